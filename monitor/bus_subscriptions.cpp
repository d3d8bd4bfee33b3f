/*
 * Connects the monitor window to the service's bus objects. start() asks the root object for the
 * recorder bridge, asks the bridge for the paths of its five event interfaces, makes a proxy for
 * each and routes every signal through the formatter of the same name into the window. It also
 * subscribes to the hub's debug and online/offline events and keeps a command proxy of the hub for
 * ToggleDebug. All proxies live in m_subscriptions until the next start(). followServiceRestarts
 * makes a reappearing service run start() again.
 */
#include "bus_subscriptions.h"

#include "event_line_formatter.h"
#include "guarded.h"
#include "monitor_window.h"

#include "serviceclient/bus_call.h"
#include "serviceclient/proxies/orvexservices_proxy.h"
#include "serviceclient/proxies/recorderbridge_proxy.h"
#include "serviceclient/service_bus.h"

#include <memory>

namespace monitor {

namespace {

using serviceclient::CheckedPath;

using F = EventLineFormatter;

// Each event of the bridge goes to the formatter of the same name, whose parameters are the
// signal's own, and its pieces into the transactions log.
template <typename Proxy, typename... Args>
void route(Proxy *proxy, void (Proxy::*signal)(Args...), QStringList (*format)(Args...),
           MonitorWindow *window)
{
    // Args is deduced from both the signal and the formatter, so their parameter lists must match
    // exactly or the call does not compile. With `window` as the context object, Qt drops the
    // connection when either the window or the proxy is destroyed.
    QObject::connect(proxy, signal, window, [window, format](Args... args) {
        // The formatter turns the signal's arguments into the list of pieces the window shows as
        // event lines.
        RunGuarded([&] { window->showEventLines(format(args...)); });
    });
}

void routeFuelling(OrgOrvexIFuellingEventsInterface *p, MonitorWindow *w)
{
    using P = OrgOrvexIFuellingEventsInterface;
    // Every signal gets a connection of its own, so an interface signal left out here never
    // reaches the window.
    route(p, &P::OnStartFuelDelivery, &F::OnStartFuelDelivery, w);
    route(p, &P::OnFuellingEvent, &F::OnFuellingEvent, w);
    route(p, &P::OnFinishFuelDelivery, &F::OnFinishFuelDelivery, w);
}

void routeCamera(OrgOrvexIForecourtCameraEventsInterface *p, MonitorWindow *w)
{
    using P = OrgOrvexIForecourtCameraEventsInterface;
    route(p, &P::OnCameraVisitFuellingPosition, &F::OnCameraVisitFuellingPosition, w);
    route(p, &P::OnCameraVisitPaymentTerminal, &F::OnCameraVisitPaymentTerminal, w);
    route(p, &P::OnCameraLeavePosition, &F::OnCameraLeavePosition, w);
    route(p, &P::OnCameraVisitWorkstation, &F::OnCameraVisitWorkstation, w);
    route(p, &P::OnCameraVisit, &F::OnCameraVisit, w);
    route(p, &P::OnCameraRoam, &F::OnCameraRoam, w);
    route(p, &P::OnCameraLocalizeRegistrationPlate, &F::OnCameraLocalizeRegistrationPlate, w);
}

void routePayment(OrgOrvexIPaymentTerminalEventsInterface *p, MonitorWindow *w)
{
    using P = OrgOrvexIPaymentTerminalEventsInterface;
    route(p, &P::OnCardRead, &F::OnCardRead, w);
    route(p, &P::OnPaymentTransactionAuthorized, &F::OnPaymentTransactionAuthorized, w);
    route(p, &P::OnPaymentTransactionCancelled, &F::OnPaymentTransactionCancelled, w);
    route(p, &P::OnPrintReceipt, &F::OnPrintReceipt, w);
    route(p, &P::OnPaymentTerminalEvent, &F::OnPaymentTerminalEvent, w);
}

void routeRetail(OrgOrvexIRetailEventsInterface *p, MonitorWindow *w)
{
    using P = OrgOrvexIRetailEventsInterface;
    route(p, &P::OnBeginRetailTransaction, &F::OnBeginRetailTransaction, w);
    route(p, &P::OnEndRetailTransaction, &F::OnEndRetailTransaction, w);
    route(p, &P::OnCancelRetailTransactionID, &F::OnCancelRetailTransactionID, w);
    route(p, &P::OnPOSNoSaleTransaction, &F::OnPOSNoSaleTransaction, w);
    route(p, &P::OnFuelSalesLineItem, &F::OnFuelSalesLineItem, w);
    route(p, &P::OnMerchandiseLineItem, &F::OnMerchandiseLineItem, w);
    route(p, &P::OnTaxLineItem, &F::OnTaxLineItem, w);
    route(p, &P::OnSubTotalLineItem, &F::OnSubTotalLineItem, w);
    route(p, &P::OnTenderLineItem, &F::OnTenderLineItem, w);
    route(p, &P::OnTenderChangeLineItem, &F::OnTenderChangeLineItem, w);
    route(p, &P::OnVoidModifier, &F::OnVoidModifier, w);
    route(p, &P::OnQuantityModifier, &F::OnQuantityModifier, w);
    route(p, &P::OnPriceModifier, &F::OnPriceModifier, w);
    route(p, &P::OnDiscountLineItem, &F::OnDiscountLineItem, w);
}

void routeLicencePlates(OrgOrvexILicencePlateRecognizerEventsInterface *p, MonitorWindow *w)
{
    using P = OrgOrvexILicencePlateRecognizerEventsInterface;
    route(p, &P::OnRequestImageCapture, &F::OnRequestImageCapture, w);
    route(p, &P::OnRecognizeRegistrationNumber, &F::OnRecognizeRegistrationNumber, w);
}

// The hub's other status events (diagnostics, comms errors, site replies, camera positions)
// are not the console's business and stay unsubscribed.
void routeStatus(OrgOrvexIOrvexCommsEventsInterface *p, MonitorWindow *w)
{
    using P = OrgOrvexIOrvexCommsEventsInterface;
    // Only these three hub signals are shown; OrvexOnline's text argument is ignored.
    QObject::connect(p, &P::Debug, w,
                     [w](const QString &text) { RunGuarded([&] { w->showDebug(text); }); });
    QObject::connect(p, &P::OrvexOnline, w,
                     [w](const QString &) { RunGuarded([&] { w->showOnline(); }); });
    QObject::connect(p, &P::OrvexOffline, w, [w] { RunGuarded([&] { w->showOffline(); }); });
}

// A proxy of the object whose path `getter` answers, its signals routed to the window.
template <typename Proxy>
std::unique_ptr<QDBusAbstractInterface>
subscribe(const serviceclient::ServiceBus &bus, const QDBusPendingCall &getter, const char *call,
          void (*routeTo)(Proxy *, MonitorWindow *), MonitorWindow *window)
{
    // CheckedPath is given the pending getter call and its name, so a failure can be reported
    // against that call.
    auto proxy = bus.proxy<Proxy>(CheckedPath(getter, QLatin1String(call)));
    // Signals are connected before the proxy is handed back, so nothing is lost between storing it
    // and routing it.
    routeTo(proxy.get(), window);
    return proxy;
}

} // namespace

BusSubscriptions::BusSubscriptions(const serviceclient::ServiceBus &bus, MonitorWindow &window)
    : m_bus(bus), m_window(window), m_follower(bus)
{
    // The window's debug toggle is wired once, here. Until start() has made the hub's command
    // proxy, toggleDebug does nothing.
    connect(&m_window, &MonitorWindow::toggleDebugRequested, this,
            [this] { RunGuarded([this] { toggleDebug(); }); });
}

BusSubscriptions::~BusSubscriptions() = default;

void BusSubscriptions::start()
{
    // Destroying the proxies of an earlier start first drops their connections, so after a restart
    // each event is shown once, not twice. Resetting m_comms keeps a start that throws part-way
    // from leaving a stale command proxy behind.
    m_subscriptions.clear();
    m_comms.reset();
    const auto root = m_bus.root();
    const auto bridge = m_bus.proxy<OrgOrvexIOrvexInterfaceInterface>(
        CheckedPath(root->getRecorderBridge(), "getRecorderBridge"));
    MonitorWindow *w = &m_window;
    m_subscriptions.push_back(
        subscribe(m_bus, bridge->getFuellingInterface(), "getFuellingInterface", routeFuelling, w));
    m_subscriptions.push_back(
        subscribe(m_bus, bridge->getForecourtCamera(), "getForecourtCamera", routeCamera, w));
    m_subscriptions.push_back(
        subscribe(m_bus, bridge->getPaymentTerminal(), "getPaymentTerminal", routePayment, w));
    m_subscriptions.push_back(subscribe(m_bus, bridge->getRetail(), "getRetail", routeRetail, w));
    m_subscriptions.push_back(subscribe(m_bus, bridge->getLicencePlateRecognizer(),
                                        "getLicencePlateRecognizer", routeLicencePlates, w));
    // One hub path serves two proxies: the event interface here and the command interface at the
    // end.
    const QDBusObjectPath hub = CheckedPath(root->getOrvexComms(), "getOrvexComms");
    auto status = m_bus.proxy<OrgOrvexIOrvexCommsEventsInterface>(hub);
    routeStatus(status.get(), w);
    m_subscriptions.push_back(std::move(status));
    m_comms = m_bus.proxy<OrgOrvexIOrvexCommsInterface>(hub);
    // Reached only when every getter above succeeded; a throwing start() neither marks the
    // follower nor emits started().
    m_follower.markReached();
    emit started();
}

void BusSubscriptions::followServiceRestarts()
{
    using serviceclient::ServiceFollower;
    // Each call adds another pair of connections, so calling it twice would handle every gone and
    // arrived twice.
    connect(&m_follower, &ServiceFollower::gone, this,
            [this] { RunGuarded([this] { m_window.showOffline(); }); });
    connect(&m_follower, &ServiceFollower::arrived, this,
            [this](const QString &owner) { RunGuarded([&] { onArrived(owner); }); });
}

void BusSubscriptions::onArrived(const QString &owner)
{
    try {
        start();
    } catch (const serviceclient::CallError &error) {
        // That service has gone again (the name has lost or changed its owner meanwhile).
        if (error.result() == serviceclient::kBusCallFailed && m_follower.ownerNow() != owner) {
            m_window.showOffline();
            return;
        }
        emit failed(failureText(error.call(), error.text()));
    }
}

void BusSubscriptions::toggleDebug()
{
    // Nothing is sent before a start() has reached the hub's command proxy.
    if (!m_comms)
        return;
    // The call does not block; the reply is handled later on this object's thread. ResultOf splits
    // the reply into its HRESULT and text, and only a failure is reported.
    serviceclient::WhenAnswered(m_comms->ToggleDebug(0), this, [this](const QDBusMessage &reply) {
        QString text;
        if (FAILED(serviceclient::ResultOf(reply, &text)))
            emit failed(failureText(QStringLiteral("ToggleDebug"), text));
    });
}

QString BusSubscriptions::failureText(const QString &call, const QString &text)
{
    // Yields, for example, "ToggleDebug failed: <the service's text>"; the pattern goes through tr
    // so it can be translated.
    return tr("%1 failed: %2").arg(call, text);
}

} // namespace monitor
