// The Qt side of the bus against the real service, activated on a private bus: getters give
// paths, signals of the object at a path arrive, and every way a call can fail becomes a
// CallError with a text a person can read.
#include "bus_test_support.h"

#include "serviceclient/bus_call.h"
#include "serviceclient/proxies/orvexservices_proxy.h"
#include "serviceclient/proxies/recorderbridge_proxy.h"
#include "serviceclient/service_bus.h"
#include "serviceclient/service_follower.h"
#include "support/tests/time_scale.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace serviceclient;
using bustest::PrivateBus;

// The private bus's address as the QString that ServiceBus takes.
QString addressOf(const PrivateBus &bus)
{
    return QString::fromStdString(bus.address());
}

// Members are built in order, the private bus first, so its address exists when m_client connects;
// m_client is destroyed before the bus.
class AServiceBus : public ::testing::Test
{
protected:
    PrivateBus m_bus;
    ServiceBus m_client{addressOf(m_bus)};
};

TEST_F(AServiceBus, TakesTheBridgeFromTheRootAndHearsTheEventsOfItsObject)
{
    auto root = m_client.root();
    // Each proxy from the client has kCallTimeoutMs as its time-out, checked on the root here and
    // on a proxy made from a path below.
    EXPECT_EQ(kCallTimeoutMs, root->timeout());
    // CheckedPath raises for a failed call, so the path used below is one the service really gave.
    const QDBusObjectPath bridgePath = CheckedPath(root->getRecorderBridge(), "getRecorderBridge");
    auto bridge = m_client.proxy<OrgOrvexIOrvexInterfaceInterface>(bridgePath);
    auto fuelling = m_client.proxy<OrgOrvexIFuellingEventsInterface>(
        CheckedPath(bridge->getFuellingInterface(), "getFuellingInterface"));
    EXPECT_EQ(kCallTimeoutMs, fuelling->timeout());

    // Each delivered event becomes one line, so arguments taken in the wrong order show as a
    // different string.
    QStringList heard;
    QObject::connect(
        fuelling.get(), &OrgOrvexIFuellingEventsInterface::OnStartFuelDelivery,
        [&](const QString &, short, short pump, short event, const QString &text, short camera) {
            heard << QStringLiteral("%1 %2 %3 %4").arg(pump).arg(event).arg(text).arg(camera);
        });
    // FireTestMessage only asks for the event; the signal comes later on the event loop, which is
    // why the test waits.
    EXPECT_EQ(S_OK, CheckResult(bridge->FireTestMessage(), "FireTestMessage"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }, 10000));
    // Exactly one event is expected, with pump 1, event 4, its text and camera 0; a second
    // delivery would fail here.
    EXPECT_EQ(QStringList{"1 4 Delivery Start 0"}, heard);
    // A call activated the service, so its name now has an owner.
    EXPECT_FALSE(m_client.serviceOwner().isEmpty());
}

TEST_F(AServiceBus, TurnsAFailedResultIntoACallErrorWithItsText)
{
    auto root = m_client.root();
    auto configData = m_client.proxy<OrgOrvexIOrvexConfigDataInterface>(
        CheckedPath(root->getOrvexConfigData(), "getOrvexConfigData"));
    try {
        // Without storage the site data refuses every time.
        CheckResult(configData->GetDwellTime(1), "GetDwellTime");
        // Reached only if CheckResult returned instead of raising.
        FAIL() << "no error";
    } catch (const CallError &error) {
        EXPECT_EQ(E_UNEXPECTED, error.result());
        EXPECT_EQ(QStringLiteral("GetDwellTime"), error.call());
        // The text of a failed result is DescribeResult's, not text from the bus.
        EXPECT_EQ(QString::fromStdString(DescribeResult(E_UNEXPECTED)), error.text());
    }
}

TEST_F(AServiceBus, TurnsAnErrorReplyIntoACallErrorWithTheBussText)
{
    // No object lives at this path, so the bus sends an error reply instead of a result.
    auto nowhere = m_client.proxy<OrgOrvexIOrvexInterface>(QStringLiteral("/org/orvex/Nowhere"));
    try {
        (void)CheckedPath(nowhere->getRecorderBridge(), "getRecorderBridge");
        FAIL() << "no error";
    } catch (const CallError &error) {
        // An error reply becomes kBusCallFailed, with the bus's own text.
        EXPECT_EQ(kBusCallFailed, error.result());
        EXPECT_EQ(QStringLiteral("getRecorderBridge"), error.call());
        EXPECT_FALSE(error.text().isEmpty());
    }
    QString text;
    // A signal is not a reply, so ResultOf gives E_UNEXPECTED and still fills in a text.
    EXPECT_EQ(E_UNEXPECTED, ResultOf(QDBusMessage::createSignal("/a", "b.c", "D"), &text));
    EXPECT_FALSE(text.isEmpty());
}

TEST_F(AServiceBus, HandsAnAsynchronousAnswerToItsHandlerOnTheEventLoop)
{
    auto root = m_client.root();
    auto comms = m_client.proxy<OrgOrvexIOrvexCommsInterface>(
        CheckedPath(root->getOrvexComms(), "getOrvexComms"));
    // context lives to the end of the test, past the wait below.
    QObject context;
    bool answered = false;
    HRESULT hr = E_FAIL;
    WhenAnswered(comms->ToggleDebug(0), &context, [&](const QDBusMessage &reply) {
        answered = true;
        hr = ResultOf(reply);
    });
    // The handler runs later on the event loop, not inside WhenAnswered, so nothing has been
    // answered yet.
    EXPECT_FALSE(answered);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    EXPECT_EQ(S_OK, hr);
}

// The connection is made at construction; for an address whose socket does not exist it raises,
// naming the address.
TEST(AServiceBusWithoutABus, ThrowsAComErrorThatNamesTheBus)
{
    try {
        ServiceBus client(QStringLiteral("unix:path=/nonexistent/orvex-bus"));
        FAIL() << "connected";
    } catch (const ComError &error) {
        EXPECT_EQ(kBusCallFailed, error.result());
        EXPECT_NE(std::string::npos, std::string(error.what()).find("/nonexistent/orvex-bus"))
            << error.what();
    }
}

} // namespace

namespace {

// A bus that goes away (a demo's private bus, a stopped system bus) takes the service with it:
// the follower says so, as for a service that has left the bus.
TEST(AServiceFollower, SaysTheServiceHasGoneWhenItsBusHasGone)
{
    // Held by pointer so that the bus can be destroyed partway through the test.
    auto bus = std::make_unique<PrivateBus>();
    ServiceBus client(addressOf(*bus));
    ServiceFollower follower(client);
    QSignalSpy gone(&follower, &ServiceFollower::gone);
    // A call activates the service, so markReached has an owner to record.
    EXPECT_EQ(S_OK, CheckResult(client.root()->getOrvexComms(), "getOrvexComms"));
    follower.markReached();
    EXPECT_FALSE(follower.hasChangedSinceReached());
    // Destroying the private bus ends the connection, which the name watcher does not report; only
    // the follower's one-second connection check sees it and emits gone().
    bus.reset();
    // The scaled ten seconds leave room for several connection checks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.count() == 1; },
                                int(scaled(std::chrono::seconds(10)).count())));
    // With the bus gone, the owner asked now is empty and differs from the one reached.
    EXPECT_TRUE(follower.hasChangedSinceReached());
}

} // namespace
