/*
 * Implements ServiceBackend over a serviceclient bus. Each getter asks the service root for an
 * object path, checks that path, and wraps it in the matching on-bus class. The comms object from
 * the latest getOrvexComms is kept: event subscriptions and long commands go through it, while
 * those for any other comms object are passed to the base class, as are camera commands whose
 * control is not on the bus. A ServiceFollower reports when the service goes and arrives.
 */
#include "configtool/model/bus_service_backend.h"

#include "configtool/model/orvex_event_sink.h"

#include "serviceclient/bus_call.h"
#include "serviceclient/camera_ctrl_on_bus.h"
#include "serviceclient/orvex_comms_on_bus.h"
#include "serviceclient/proxies/orvexservices_proxy.h"
#include "serviceclient/service_bus.h"
#include "serviceclient/service_follower.h"
#include "serviceclient/site_data_on_bus.h"

namespace configtool {

// The manager and the bus calls must agree on this value, so that an unreachable service is
// recognised from either side.
static_assert(ServiceBackend::kServiceUnreachable == serviceclient::kBusCallFailed,
              "the manager tells an unreachable service by this result");

BusServiceBackend::BusServiceBackend(const serviceclient::ServiceBus &bus)
    : m_bus(bus), m_follower(std::make_unique<serviceclient::ServiceFollower>(bus))
{}

BusServiceBackend::~BusServiceBackend() = default;

std::shared_ptr<services::IOrvexConfigData> BusServiceBackend::getOrvexConfigData()
{
    const auto root = m_bus.root();
    const QDBusObjectPath path
        = serviceclient::CheckedPath(root->getOrvexConfigData(), "getOrvexConfigData");
    return std::make_shared<serviceclient::OrvexConfigDataOnBus>(m_bus, path);
}

std::shared_ptr<services::IOrvexComms> BusServiceBackend::getOrvexComms()
{
    const auto root = m_bus.root();
    const QDBusObjectPath path = serviceclient::CheckedPath(root->getOrvexComms(), "getOrvexComms");
    // Each call replaces the kept object, so earlier comms objects no longer receive event
    // subscriptions or the bus path for long commands.
    m_comms = std::make_shared<serviceclient::OrvexCommsOnBus>(m_bus, path);
    return m_comms;
}

std::shared_ptr<services::ICameraCtrl> BusServiceBackend::getCameraCtrl()
{
    const auto root = m_bus.root();
    const QDBusObjectPath path = serviceclient::CheckedPath(root->getCameraCtrl(), "getCameraCtrl");
    return std::make_shared<serviceclient::CameraCtrlOnBus>(m_bus, path);
}

bool BusServiceBackend::subscribeCommsEvents(OrvexEventSink &sink)
{
    // Fails when getOrvexComms has not been called yet.
    return m_comms && m_comms->connectStatusEvents(&sink);
}

void BusServiceBackend::unsubscribeCommsEvents(OrvexEventSink &sink)
{
    if (m_comms)
        m_comms->disconnectStatusEvents(&sink);
}

void BusServiceBackend::startLongCommand(services::IOrvexComms &comms, LongCommand command,
                                         QObject *context, CommandFinished finished)
{
    // The match is by identity with the kept object, so a comms object obtained earlier goes to
    // the base class.
    if (&comms != m_comms.get()) {
        ServiceBackend::startLongCommand(comms, command, context, std::move(finished));
        return;
    }
    using Bus = serviceclient::OrvexCommsOnBus::LongCommand;
    // The switch maps every LongCommand value; this initial value stays only when the command
    // holds some other value.
    Bus onBus = Bus::ToggleDebug;
    switch (command) {
    case LongCommand::SendCurrentSite:
        onBus = Bus::SendCurrentSite;
        break;
    case LongCommand::ReadData:
        onBus = Bus::ReadData;
        break;
    case LongCommand::ClearMemory:
        onBus = Bus::ClearMemory;
        break;
    case LongCommand::ToggleDebug:
        onBus = Bus::ToggleDebug;
        break;
    }
    m_comms->startLongCommand(onBus, context, std::move(finished));
}

void BusServiceBackend::startCameraCommand(services::ICameraCtrl &camera,
                                           const CameraCommand &command, QObject *context,
                                           CommandFinished answered)
{
    // Every camera control handed out since the start, a restarted service's too.
    auto *onBus = dynamic_cast<serviceclient::CameraCtrlOnBus *>(&camera);
    // Any camera control that is not an on-bus one is handled by the base class.
    if (!onBus) {
        ServiceBackend::startCameraCommand(camera, command, context, std::move(answered));
        return;
    }
    onBus->startCommand(command, context, std::move(answered));
}

void BusServiceBackend::followService(std::function<void()> gone, std::function<void()> arrived)
{
    using serviceclient::ServiceFollower;
    // Using the follower as the context ends the connections when the follower is destroyed; each
    // call adds another pair of connections without removing earlier ones.
    QObject::connect(m_follower.get(), &ServiceFollower::gone, m_follower.get(), std::move(gone));
    QObject::connect(m_follower.get(), &ServiceFollower::arrived, m_follower.get(),
                     [arrived = std::move(arrived)](const QString &) { arrived(); });
}

void BusServiceBackend::markServiceReached()
{
    m_follower->markReached();
}

bool BusServiceBackend::serviceChangedSinceReached() const
{
    return m_follower->hasChangedSinceReached();
}

} // namespace configtool
