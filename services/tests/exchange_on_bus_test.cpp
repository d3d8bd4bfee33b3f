// A site send or read on the real service, with the simulated unit at its port: the caller waits
// for its answer, while another client and the unit's reports are served meanwhile; a stop waits
// for a send under way.
#include "exchange_on_bus.h"

#include "interfaces/transport/ilink_backlog.h"
#include "platform/install_folder.h"
#include "platform/profile_file.h"
#include "services/command_turns.h"
#include "services/download_delivery.h"
#include "services/site_exchange.h"
#include "services/unit_site_exchange.h"

#include <sys/wait.h>

namespace {

using namespace exchangetest;
using services::CommandTurns;
using services::DownloadDelivery;
using services::UnitSiteExchange;

TEST(AServiceOnTheBusDuringASiteExchange, AnswersOtherClientsAndPassesUnitEventsOnWhileItsCallerWaits)
{
    Unit unit;
    PrivateBus bus(true, unit.port());

    bustest::FuellingDeliveries deliveries(bus);

    auto caller = bus.connect();
    const sdbus::ObjectPath comms = rootGetter(*caller, "getOrvexComms");
    ASSERT_EQ(S_OK, callHr(*caller, rootGetter(*caller, "getOrvexConfigData"), "org.orvex.IOrvexConfigData",
                           "InitializeStorage"));
    auto callerComms = sdbus::createProxy(*caller, kService, comms);
    caller->enterEventLoopAsync();
    auto other = bus.connect();

    struct Row
    {
        const char *member;
        std::chrono::milliseconds wait; // between the command's first and last messages
        char firstMessage;              // the type the unit receives when the command begins
    };
    for (const Row &row :
         {Row{"SendCurrentSiteToOrvex", 10000ms, 'x'}, Row{"ReadDataFromOrvex", 6000ms, 'g'}}) {
        SCOPED_TRACE(row.member);
        std::atomic<bool> answered{false};
        std::atomic<std::int32_t> answer{E_FAIL};
        const auto called = Clock::now();
        callerComms->callMethodAsync(row.member)
            .onInterface("org.orvex.IOrvexComms")
            .uponReplyInvoke([&](const sdbus::Error *error, std::int32_t hr) {
                answer = error == nullptr ? hr : E_FAIL;
                answered = true;
            });
        ASSERT_TRUE(waitUntil([&] { return unit.hasReceived(row.firstMessage); }));
        // The command's wait runs from after the unit took its first message, by the unit's own
        // log: counted from the call, the time a busy machine took to get that message to the unit
        // would count against the getter and the event.
        const auto begun = unit.firstReceipt(row.firstMessage, called).value_or(called);

        // Served within the command's wait, which the caller's answer cannot come before: a
        // stalled machine may take its time, but one that held them back would take the whole wait.
        EXPECT_EQ(comms, rootGetter(*other, "getOrvexComms"));
        EXPECT_LT(Clock::now() - begun, row.wait) << "the getter waited for the exchange";
        EXPECT_FALSE(answered);

        const int before = deliveries.count();
        unit.send(unitsim::PumpEvent(4, 3, 1, 2));
        EXPECT_TRUE(waitUntil([&] { return deliveries.count() > before; }, scaled(30s)));
        EXPECT_LT(Clock::now() - begun, row.wait) << "the event waited for the exchange";
        EXPECT_FALSE(answered);

        ASSERT_TRUE(waitUntil([&] { return answered.load(); }, scaled(30s)));
        EXPECT_EQ(S_OK, answer);
        EXPECT_GE(Clock::now() - called, row.wait);
    }
    caller->leaveEventLoop();
}

// A service told to stop, or left by its last client, while a send and a command queued behind it
// wait: the send runs to its end first (the rest of its wait, then every table until the unit
// has taken it), the command behind it is refused at once, and the service then ends cleanly.
TEST(AServiceOnTheBusDuringASiteExchange, EndsCleanlyWithCommandsStillWaiting)
{
    struct Row
    {
        const char *legend;
        bool callerLeaves;
    };
    for (const Row &row : {Row{"stopped", false}, Row{"last client gone", true}}) {
        SCOPED_TRACE(row.legend);
        Unit unit;
        PrivateBus bus(true, unit.port());
        ProfileFile(JoinPath(bus.installDir().string(), kSettingsFileName)).writeInt("OrvexServices", "TraceLevel", 3);
        bustest::Child service({ORVEX_SERVICES_PROGRAM}, bus.env(), true);
        auto watcher = bus.connect();
        ASSERT_TRUE(waitUntil([&] { return !bus.ownerOf(*watcher, kService).empty(); }));

        auto caller = bus.connect();
        const std::string tables = loadSiteOfFour(*caller);

        auto comms = sdbus::createProxy(*caller, kService, rootGetter(*caller, "getOrvexComms"));
        caller->enterEventLoopAsync();
        std::atomic<std::int32_t> sent{E_FAIL};
        std::atomic<bool> sendAnswered{false}, clearRefused{false};
        comms->callMethodAsync("SendCurrentSiteToOrvex").onInterface("org.orvex.IOrvexComms").uponReplyInvoke(
            [&](const sdbus::Error *error, std::int32_t result) {
                sent = error == nullptr ? result : E_FAIL;
                sendAnswered = true;
            });
        comms->callMethodAsync("ClearOrvexMemory").onInterface("org.orvex.IOrvexComms").uponReplyInvoke(
            [&](const sdbus::Error *error, std::int32_t) {
                clearRefused = error != nullptr && error->getName() == "org.freedesktop.DBus.Error.NoReply";
            });
        ASSERT_TRUE(waitUntil([&] { return unit.hasReceived('x'); }));

        const auto ending = Clock::now();
        if (row.callerLeaves) {
            caller->leaveEventLoop();
            comms.reset();
            caller.reset();
        } else {
            ::kill(service.pid(), SIGTERM);
            // Refused before the send, which goes on for the rest of its wait, is answered.
            EXPECT_TRUE(waitUntil([&] { return clearRefused || sendAnswered; }, scaled(30s)));
            EXPECT_TRUE(clearRefused);
            EXPECT_FALSE(sendAnswered) << "the command behind the send waited for it";
        }
        const int status = service.wait();
        const auto stopTook = Clock::now() - ending;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // The stop took the rest of the send's 10 s wait and its tables' time on the line.
        EXPECT_GE(stopTook, 8s);
        EXPECT_LT(stopTook, scaled(30s));
        // The tables, each taken by the unit before the service ended (the unit logs a frame
        // before it acknowledges it).
        EXPECT_EQ(unit.sinceTheClear(), "x" + tables);
        if (!row.callerLeaves) {
            EXPECT_TRUE(sendAnswered);
            EXPECT_EQ(S_OK, sent);
            caller->leaveEventLoop();
        }
        const std::string trace = bus.serviceTrace();
        EXPECT_NE(trace.find("Stopping after the site download"), std::string::npos) << trace;
        EXPECT_NE(trace.find("Stopping: the site download has ended"), std::string::npos) << trace;
    }
}

// The unit's time to clear its memory counts from when it has taken the clear, which goes ahead of
// the camera commands queued before it; none of those is lost.
TEST(AServiceOnTheBusDuringASiteExchange, CountsTheWaitAfterTheClearFromWhenTheUnitHasTakenIt)
{
    const int kCameraCommands = static_cast<int>(transport::kCameraCommandsQueued);
    Unit unit;
    PrivateBus bus(true, unit.port());
    auto steering = bus.connect();
    auto caller = bus.connect();
    const std::string tables = loadSiteOfFour(*caller);
    auto comms = sdbus::createProxy(*caller, kService, rootGetter(*caller, "getOrvexComms"));
    caller->enterEventLoopAsync();

    EXPECT_EQ(S_OK, steerCamera(*steering, kCameraCommands));
    // The clear goes ahead of the camera commands: the unit takes it late only when it misses
    // writes of it (each written again about 150 ms later).
    unit.ignore('x', 3);
    std::atomic<bool> answered{false};
    sendSite(*comms, answered);
    ASSERT_TRUE(waitUntil([&] { return answered.load(); }, scaled(60s)));
    // The camera commands went after the clear, during the unit's time to clear its memory.
    ASSERT_TRUE(waitUntil([&] { return unit.siteSinceTheClear() == tables; }, scaled(30s))) << unit.sinceTheClear();
    caller->leaveEventLoop();

    EXPECT_TRUE(waitUntil([&] { return unit.cameraCommands() == static_cast<std::uint64_t>(kCameraCommands); }));
    const auto gap = unit.clearToFirstTable();
    ASSERT_TRUE(gap);
    EXPECT_GE(*gap, UnitSiteExchange::kClearMemoryWait);
}

// A stop while a second send waits (as when two clients send at once) and a third client keeps the
// line full of camera commands that the unit does not take: the commands not yet on the line are
// dropped and those that come during the stop refused, the second send runs to its end, and the
// unit holds the whole site. What the stop left unsent is in the trace at its default level.
TEST(AServiceOnTheBusDuringASiteExchange, EndsWithTheWholeSiteOnTheUnitWhenCameraCommandsWereQueued)
{
    Unit unit;
    PrivateBus bus(true, unit.port());
    bustest::Child service({ORVEX_SERVICES_PROGRAM}, bus.env(), true);
    auto first = bus.connect();
    ASSERT_TRUE(waitUntil([&] { return !bus.ownerOf(*first, kService).empty(); }));
    const std::string tables = loadSiteOfFour(*first);
    auto second = bus.connect();
    auto steering = bus.connect();
    auto firstComms = sdbus::createProxy(*first, kService, rootGetter(*first, "getOrvexComms"));
    auto secondComms = sdbus::createProxy(*second, kService, rootGetter(*second, "getOrvexComms"));
    first->enterEventLoopAsync();
    second->enterEventLoopAsync();

    std::atomic<bool> firstAnswered{false}, secondAnswered{false};
    sendSite(*firstComms, firstAnswered);
    sendSite(*secondComms, secondAnswered);
    ASSERT_TRUE(waitUntil([&] { return firstAnswered.load(); }, scaled(60s)));
    ASSERT_FALSE(secondAnswered) << "the second send waits its turn";
    // Each camera command now holds the line for its four writes.
    unit.ignore('p', 1000000);
    ASSERT_TRUE(waitUntil([&] { return steerCamera(*steering, 1) == transport::kCameraCommandsFull; }));

    const auto stopped = Clock::now();
    ::kill(service.pid(), SIGTERM);
    // Refused once the service has taken the signal; a command before that is dropped with the
    // others. (Not longer: a call after the service has ended would start another.)
    EXPECT_TRUE(waitUntil([&] { return steerCamera(*steering, 1) == E_ABORT; }, scaled(5s)))
        << "a camera command during the stop";
    const int status = service.wait();
    const auto stopTook = Clock::now() - stopped;
    EXPECT_TRUE(waitUntil([&] { return secondAnswered.load(); }));
    first->leaveEventLoop();
    second->leaveEventLoop();

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_LT(stopTook, CommandTurns::kStopWaitLimit);
    EXPECT_EQ(unit.tablesSinceTheClear(), tables) << unit.sinceTheClear();
    const auto gap = unit.clearToFirstTable();
    ASSERT_TRUE(gap);
    EXPECT_GE(*gap, UnitSiteExchange::kClearMemoryWait);
    const std::string trace = bus.serviceTrace();
    EXPECT_NE(trace.find("camera commands not yet sent to the unit dropped"), std::string::npos) << trace;
    EXPECT_NE(trace.find("camera commands that came during the stop not sent"), std::string::npos) << trace;
}

// ---- what the unit missed, and a line busy with camera commands ----

// A unit on a noisy line misses the next clear of its memory: the service writes it again, so
// that the unit drops the dispensers of the site before; one it never takes sends nothing more,
// and the caller and the clients are told. The unit held four dispensers; the site sent has one.
TEST(AUnitThatMissesMessages, HoldsOnlyTheSiteSentOnceItHasTakenTheClearAndIsToldWhenItNeverDoes)
{
    struct Row
    {
        const char *legend;
        int clearWritesMissed;
        std::int32_t answer;
        std::size_t maps; // the dispenser maps the unit holds at the end
    };
    for (const Row &row : {Row{"missed once", 4, S_OK, 1},
                           Row{"never taken", 4 * DownloadDelivery::kClearSendings,
                               services::SiteExchange::kUnitNotCleared, 4}}) {
        SCOPED_TRACE(row.legend);
        Unit unit;
        unit.plantDispenserMaps(4);
        PrivateBus bus(true, unit.port());
        KioskClient client(bus);

        unit.ignore('x', row.clearWritesMissed);
        std::atomic<bool> answered{false};
        std::atomic<std::int32_t> answer{E_FAIL};
        sendSite(*client.comms, answered, &answer);
        ASSERT_TRUE(waitUntil([&] { return answered.load(); }, scaled(60s)));
        EXPECT_EQ(answer, row.answer);
        if (row.answer == S_OK) {
            EXPECT_TRUE(waitUntil([&] { return unit.tablesSinceTheClear() == client.tables; }, scaled(30s)))
                << unit.sinceTheClear();
        }

        EXPECT_EQ(unit.tables('M').size(), row.maps);
        if (row.answer == S_OK) {
            const auto errors = client.signals.since(0, "GotMessage:Error: ");
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        // The tables of a send whose clear the unit took go after the unit's time to clear its
        // memory: none may have gone by then, or a little after.
        EXPECT_FALSE(waitUntil([&] { return unit.receivedTypes().find_first_of(Unit::kTableTypes) != std::string::npos; },
                               UnitSiteExchange::kClearMemoryWait + scaled(3s)))
            << "no table went: " << unit.receivedTypes();
        // The error comes as a signal of its own, which may follow the answer.
        ASSERT_TRUE(waitUntil([&] { return !client.signals.since(0, "GotMessage:Error: ").empty(); }, scaled(10s)));
        const auto errors = client.signals.since(0, "GotMessage:Error: ");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().find("its memory was not cleared and nothing was sent"), std::string::npos)
            << errors.front();
        EXPECT_TRUE(waitUntil([&] {
            return bus.serviceTrace().find("its memory was not cleared and nothing was sent") != std::string::npos;
        })) << bus.serviceTrace();
    }
}

// A table the unit misses is written again; one it never takes is named to the clients, as an
// error and a communication error, and in the trace. The site's last table is its one
// dispenser's presets.
TEST(AUnitThatMissesMessages, TakesATableItMissedOnceAndIsToldOfOneItNeverTakes)
{
    struct Row
    {
        const char *legend;
        int writesMissed;
        bool lost;
    };
    for (const Row &row : {Row{"missed once", 4, false},
                           Row{"never taken", 4 * DownloadDelivery::kTableSendings, true}}) {
        SCOPED_TRACE(row.legend);
        Unit unit;
        PrivateBus bus(true, unit.port());
        KioskClient client(bus);
        const std::string &tables = client.tables;

        unit.ignore('C', row.writesMissed);
        std::atomic<bool> answered{false};
        sendSite(*client.comms, answered);
        // The unit takes the presets, or the clients are told it never will (both ways).
        ASSERT_TRUE(waitUntil([&] {
            return unit.tables('C').size() == 1
                || (!client.signals.since(0, "GotMessage:Error: ").empty()
                    && !client.signals.since(0, "CommsError:Site download").empty());
        }, scaled(60s))) << unit.sinceTheClear();
        EXPECT_TRUE(answered);

        EXPECT_EQ(unit.tables('C').size(), row.lost ? 0u : 1u);
        EXPECT_EQ(unit.tablesSinceTheClear(), row.lost ? tables.substr(0, tables.size() - 1) : tables);
        const std::string lostTable = "the unit did not acknowledge dispenser 1's camera presets";
        const auto errors = client.signals.since(0, "GotMessage:Error: ");
        const auto commsErrors = client.signals.since(0, "CommsError:Site download");
        if (!row.lost) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_TRUE(commsErrors.empty()) << commsErrors.front();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().find(lostTable), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find("the unit's site is incomplete and must be sent again"), std::string::npos);
        ASSERT_EQ(commsErrors.size(), 1u);
        EXPECT_EQ(commsErrors.front().substr(std::string("CommsError:").size()),
                  errors.front().substr(std::string("GotMessage:Error: ").size()));
        EXPECT_TRUE(waitUntil([&] { return bus.serviceTrace().find(lostTable) != std::string::npos; }));
    }
}

// As measured on a forecourt: a send, and while the unit clears its memory another client sends
// 1,000 camera moves, as fast as the bus carries them, then keeps the line full of moves. The
// moves past what the line carries in about 2 s are refused, and the site's tables go ahead of
// those queued: the first table within 11 s of the clear, and no move among the tables.
TEST(ABusyLineToTheUnit, SendsTheTablesAheadOfAThousandMovesThatCameDuringTheWait)
{
    constexpr int kMoves = 1000;
    Unit unit;
    PrivateBus bus(true, unit.port());
    auto caller = bus.connect();
    const std::string tables = loadSiteOfFour(*caller);
    const sdbus::ObjectPath commsPath = rootGetter(*caller, "getOrvexComms");
    CommsSignals signals(bus, commsPath);
    auto comms = sdbus::createProxy(*caller, kService, commsPath);
    caller->enterEventLoopAsync();
    auto steering = bus.connect();
    auto camera = sdbus::createProxy(*steering, kService, rootGetter(*steering, "getCameraCtrl"));
    steering->enterEventLoopAsync();

    std::atomic<bool> answered{false};
    sendSite(*comms, answered);
    ASSERT_TRUE(waitUntil([&] { return unit.hasReceived('x'); }));
    // Pipelined, within the bus's limit of replies a connection may await.
    constexpr int kInFlight = 64;
    std::atomic<int> replies{0}, taken{0}, refused{0};
    for (int i = 0; i < kMoves; ++i) {
        ASSERT_TRUE(waitUntil([&] { return i - replies < kInFlight; }, scaled(30s)));
        camera->callMethodAsync("GoToPTZCoords").onInterface("org.orvex.ICameraCtrl").withArguments(10.0, 20.0, 1.0)
            .uponReplyInvoke([&](const sdbus::Error *error, std::int32_t hr) {
                taken += error == nullptr && hr == S_OK;
                refused += error == nullptr && hr == transport::kCameraCommandsFull;
                ++replies;
            });
    }
    ASSERT_TRUE(waitUntil([&] { return replies == kMoves; }, scaled(60s)));
    auto refilling = bus.connect();
    auto refill = sdbus::createProxy(*refilling, kService, rootGetter(*refilling, "getCameraCtrl"));
    ASSERT_TRUE(keepTheLineBusy(*refill, [&] { return unit.cameraCommands(); },
                                [&](std::uint64_t) { return unit.siteSinceTheClear() == tables; }))
        << unit.sinceTheClear();
    ASSERT_TRUE(waitUntil([&] { return answered.load(); }, scaled(60s)));
    steering->leaveEventLoop();
    caller->leaveEventLoop();

    EXPECT_EQ(taken + refused, kMoves);
    EXPECT_GT(refused, 0);
    const auto gap = unit.clearToFirstTable();
    ASSERT_TRUE(gap);
    EXPECT_LT(*gap, UnitSiteExchange::kClearMemoryWait + 1s);
    EXPECT_NE(unit.tablesSinceTheClear().find(tables), std::string::npos)
        << "no move among the tables: " << unit.tablesSinceTheClear();
    const auto errors = signals.since(0, "GotMessage:Error: Camera 1, GoToPTZCoords: not sent: ");
    EXPECT_FALSE(errors.empty());
}

// A client keeps the line busy with 400 camera moves (as fast as the service takes them), which
// the unit acknowledges one by one: its answer to the heartbeat may wait, but it is alive, and
// the heartbeat says so at each decision meanwhile.
TEST(ABusyLineToTheUnit, ReportsAUnitThatAcknowledgesEveryMoveOnline)
{
    constexpr std::uint64_t kMoves = 400;
    Unit unit;
    PrivateBus bus(true, unit.port());
    auto steering = bus.connect();
    const sdbus::ObjectPath commsPath = rootGetter(*steering, "getOrvexComms");
    CommsSignals signals(bus, commsPath);
    ASSERT_TRUE(waitUntil([&] { return !signals.since(0, "OrvexOnline").empty(); }, scaled(30s)));

    const std::size_t from = signals.size();
    auto camera = sdbus::createProxy(*steering, kService, rootGetter(*steering, "getCameraCtrl"));
    ASSERT_TRUE(keepTheLineBusy(*camera, [&] { return unit.cameraCommands(); },
                                [&](std::uint64_t taken) { return taken == kMoves; }));
    // Two decisions at least, while the line was busy, and until the unit has taken every move.
    const auto decisions = [&] {
        return signals.since(from, "OrvexOnline").size() + signals.since(from, "OrvexOffline").size();
    };
    ASSERT_TRUE(waitUntil([&] { return unit.cameraCommands() == kMoves && decisions() >= 2; }, scaled(120s)));
    EXPECT_EQ(signals.since(from, "OrvexOffline").size(), 0u);
}

} // namespace
