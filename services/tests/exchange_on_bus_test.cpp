// A site send or read on the real service, with the simulated unit at its port: the caller waits
// for its answer, while another client and the unit's reports are served meanwhile; a stop waits
// for a send under way.
#include "bus_test_support.h"

#include "interfaces/transport/ilink_backlog.h"
#include "platform/hresult.h"
#include "platform/install_folder.h"
#include "platform/profile_file.h"
#include "services/command_turns.h"
#include "services/download_delivery.h"
#include "services/site_exchange.h"
#include "services/unit_site_exchange.h"
#include "support/tests/time_scale.h"
#include "tools/unit-sim/unit_link.h"
#include "tools/unit-sim/unit_tables.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>

namespace {

using bustest::PrivateBus;
using services::CommandTurns;
using services::DownloadDelivery;
using services::UnitSiteExchange;
using bustest::waitUntil;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char *kService = "org.orvex.OrvexServices";
constexpr const char *kRoot = "/org/orvex/Orvex";

// The simulated unit at a port of its own.
class Unit
{
public:
    Unit()
    {
        m_unit.SetHandler(m_tables.handler());
        m_unit.Start();
    }
    [[nodiscard]] const std::string &port() const { return m_unit.slavePath(); }
    [[nodiscard]] std::string receivedTypes() const { return m_unit.receivedTypes(); }
    [[nodiscard]] bool hasReceived(char type) const
    {
        return m_unit.receivedTypes().find(type) != std::string::npos;
    }
    // The type of every new frame from the PC since the last clear of the memory, that one first.
    [[nodiscard]] std::string sinceTheClear() const
    {
        const std::string types = m_unit.receivedTypes();
        const std::size_t clear = types.rfind('x');
        return clear == std::string::npos ? std::string() : types.substr(clear);
    }
    void send(unitsim::Message message) { m_unit.Send(std::move(message)); }
    // When the unit first took a frame of `type` at or after `since`.
    [[nodiscard]] std::optional<Clock::time_point> firstReceipt(char type, Clock::time_point since) const
    {
        for (const auto &entry : m_unit.log()) {
            if (entry.kind == unitsim::LogKind::FrameReceived && entry.type == type && entry.at >= since)
                return entry.at;
        }
        return std::nullopt;
    }
    // The next `writes` writes of the PC's frames of `type` go unanswered, as on a noisy line
    // (four make the PC give a message up).
    void ignore(char type, int writes)
    {
        m_unit.InjectFaultFor(unitsim::Fault::Silence, static_cast<std::uint8_t>(type), writes);
    }
    // The tables of `type` the unit holds; `plant` stores one as if the PC had sent it.
    [[nodiscard]] std::vector<unitsim::Bytes> tables(char type) const
    {
        return m_tables.tables(static_cast<std::uint8_t>(type));
    }
    void plant(char type, unitsim::Bytes payload) { m_tables.handle({static_cast<std::uint8_t>(type), std::move(payload)}); }
    [[nodiscard]] std::uint64_t cameraCommands() const { return m_tables.passThroughCount(); }
    // When the unit took its last clear, and how long after it the first table.
    [[nodiscard]] std::optional<Clock::duration> clearToFirstTable() const
    {
        const auto receipts = unitsim::lastReceiptThenNext(m_unit.log(), 'x', kTableTypes);
        if (!receipts || !receipts->next)
            return std::nullopt;
        return *receipts->next - receipts->first;
    }
    // The tables of a site the unit received since its last clear, in order.
    [[nodiscard]] std::string siteSinceTheClear() const
    {
        std::string tables = tablesSinceTheClear();
        std::erase(tables, 'p');
        return tables;
    }
    // When the unit took its last clear, and how long after it the last table.
    [[nodiscard]] std::optional<Clock::duration> clearToLastTable() const
    {
        const auto receipts = unitsim::lastReceiptThenNext(m_unit.log(), 'x', kTableTypes);
        if (!receipts || !receipts->last)
            return std::nullopt;
        return *receipts->last - receipts->first;
    }
    // The frames of a site the unit received since its last clear, in order, and the camera
    // commands among them.
    [[nodiscard]] std::string tablesSinceTheClear() const
    {
        std::string tables;
        for (const char type : sinceTheClear())
            if (type == 'p' || std::string_view(kTableTypes).find(type) != std::string_view::npos)
                tables.push_back(type);
        return tables;
    }

    static constexpr const char *kTableTypes = "TGEPMC";

private:
    unitsim::UnitTables m_tables;
    unitsim::UnitLink m_unit;
};

std::int32_t callHr(sdbus::IConnection &connection, const std::string &path, const char *iface,
                    const char *member)
{
    auto proxy = sdbus::createProxy(connection, kService, path);
    std::int32_t hr = E_FAIL;
    proxy->callMethod(member).onInterface(iface).storeResultsTo(hr);
    return hr;
}

sdbus::ObjectPath rootGetter(sdbus::IConnection &connection, const char *getter)
{
    auto proxy = sdbus::createProxy(connection, kService, kRoot);
    std::int32_t hr = E_FAIL;
    sdbus::ObjectPath path;
    proxy->callMethod(getter).onInterface("org.orvex.IOrvex").storeResultsTo(hr, path);
    EXPECT_EQ(S_OK, hr) << getter;
    return path;
}

// Makes and loads a site of `devices` devices and `dispensers` dispensers; returns the tables the
// unit receives after the clear: tasks, configuration, events, then each dispenser's map and
// presets.
std::string loadSite(sdbus::IConnection &caller, const std::string &name, int devices, int dispensers)
{
    const sdbus::ObjectPath data = rootGetter(caller, "getOrvexConfigData");
    EXPECT_EQ(S_OK, callHr(caller, data, "org.orvex.IOrvexConfigData", "InitializeStorage"));
    auto site = sdbus::createProxy(caller, kService, data);
    std::int32_t hr = E_FAIL;
    for (const char *member : {"NewSite", "LoadSite"}) {
        site->callMethod(member).onInterface("org.orvex.IOrvexConfigData").withArguments(name).storeResultsTo(hr);
        EXPECT_EQ(S_OK, hr) << member;
    }
    sdbus::ObjectPath devicesPath, dispensersPath;
    site->callMethod("RetrieveDevice").onInterface("org.orvex.IOrvexConfigData").storeResultsTo(hr, devicesPath);
    site->callMethod("RetrieveDispenser").onInterface("org.orvex.IOrvexConfigData").storeResultsTo(hr, dispensersPath);
    auto deviceTable = sdbus::createProxy(caller, kService, devicesPath);
    auto dispenserTable = sdbus::createProxy(caller, kService, dispensersPath);
    for (int i = 1; i <= devices; ++i) {
        std::int16_t index = 0;
        deviceTable->callMethod("Append").onInterface("org.orvex.IDeviceData").storeResultsTo(hr, index);
        EXPECT_EQ(S_OK, hr);
    }
    for (std::int16_t i = 1; i <= dispensers; ++i) {
        std::int16_t index = 0;
        dispenserTable->callMethod("NewDispenser").onInterface("org.orvex.IDispenserData").withArguments(i)
            .storeResultsTo(hr, index);
        EXPECT_EQ(S_OK, hr);
    }
    std::string tables(static_cast<std::size_t>(devices), 'T');
    tables += "GE";
    for (int i = 0; i < dispensers; ++i)
        tables += "MC";
    return tables;
}

std::string loadSiteOfFour(sdbus::IConnection &caller)
{
    return loadSite(caller, "Forecourt", 4, 4);
}

// The hub's status signals, in order, on a connection of its own: "GotMessage:<text>",
// "CommsError:<reason>", "OrvexOnline", "OrvexOffline".
class CommsSignals
{
public:
    CommsSignals(const PrivateBus &bus, const sdbus::ObjectPath &comms) : m_connection(bus.connect())
    {
        m_proxy = sdbus::createProxy(*m_connection, kService, comms);
        constexpr const char *events = "org.orvex.IOrvexCommsEvents";
        m_proxy->uponSignal("GotMessage").onInterface(events).call([this](const std::string &text) {
            add("GotMessage:" + text);
        });
        m_proxy->uponSignal("CommsError").onInterface(events).call([this](const std::string &reason) {
            add("CommsError:" + reason);
        });
        m_proxy->uponSignal("OrvexOnline").onInterface(events).call([this](const std::string &) { add("OrvexOnline"); });
        m_proxy->uponSignal("OrvexOffline").onInterface(events).call([this] { add("OrvexOffline"); });
        m_proxy->finishRegistration();
        m_connection->enterEventLoopAsync();
    }
    ~CommsSignals() { m_connection->leaveEventLoop(); }
    CommsSignals(const CommsSignals &) = delete;
    CommsSignals &operator=(const CommsSignals &) = delete;

    [[nodiscard]] std::size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines.size();
    }
    // Those from `from` on that begin with `prefix`.
    [[nodiscard]] std::vector<std::string> since(std::size_t from, std::string_view prefix = {}) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> lines;
        for (std::size_t i = from; i < m_lines.size(); ++i)
            if (m_lines[i].rfind(prefix, 0) == 0)
                lines.push_back(m_lines[i]);
        return lines;
    }

private:
    void add(std::string line)
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }

    std::unique_ptr<sdbus::IConnection> m_connection;
    std::unique_ptr<sdbus::IProxy> m_proxy;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Sends `count` camera position commands, one call after the other; the result of the last.
std::int32_t steerCamera(sdbus::IConnection &client, int count)
{
    auto camera = sdbus::createProxy(client, kService, rootGetter(client, "getCameraCtrl"));
    std::int32_t hr = E_FAIL;
    for (int i = 0; i < count; ++i)
        camera->callMethod("GoToPTZCoords").onInterface("org.orvex.ICameraCtrl").withArguments(10.0, 20.0, 1.0)
            .storeResultsTo(hr);
    return hr;
}

// Keeps the unit's line full of camera moves through `camera` until `done(moves taken)`: a move
// refused on a full line is called again once the unit has taken one. False when the unit took
// none for 30 s.
bool keepTheLineBusy(sdbus::IProxy &camera, const std::function<std::uint64_t()> &unitTook,
                     const std::function<bool(std::uint64_t taken)> &done)
{
    std::uint64_t taken = 0;
    while (!done(taken)) {
        const std::uint64_t tookBefore = unitTook();
        std::int32_t hr = E_FAIL;
        camera.callMethod("GoToPTZCoords").onInterface("org.orvex.ICameraCtrl").withArguments(10.0, 20.0, 1.0)
            .storeResultsTo(hr);
        if (hr == S_OK)
            ++taken;
        else if (!waitUntil([&] { return unitTook() > tookBefore; }, scaled(30s)))
            return false;
    }
    return true;
}

// Calls SendCurrentSiteToOrvex on a connection whose event loop runs; `answered` is set with the
// answer.
void sendSite(sdbus::IProxy &comms, std::atomic<bool> &answered, std::atomic<std::int32_t> *answer = nullptr)
{
    comms.callMethodAsync("SendCurrentSiteToOrvex").onInterface("org.orvex.IOrvexComms").uponReplyInvoke(
        [&answered, answer](const sdbus::Error *error, std::int32_t hr) {
            if (answer)
                *answer = error == nullptr ? hr : E_FAIL;
            answered = true;
        });
}

// A client that has loaded a small site (two devices, one dispenser, whose presets are the last
// table) and hears the hub's status signals.
struct KioskClient
{
    explicit KioskClient(const PrivateBus &bus)
        : caller(bus.connect())
        , tables(loadSite(*caller, "Kiosk", 2, 1))
        , commsPath(rootGetter(*caller, "getOrvexComms"))
        , signals(bus, commsPath)
        , comms(sdbus::createProxy(*caller, kService, commsPath))
    {
        caller->enterEventLoopAsync();
    }
    ~KioskClient() { caller->leaveEventLoop(); }
    KioskClient(const KioskClient &) = delete;
    KioskClient &operator=(const KioskClient &) = delete;

    std::unique_ptr<sdbus::IConnection> caller;
    const std::string tables;
    const sdbus::ObjectPath commsPath;
    CommsSignals signals;
    std::unique_ptr<sdbus::IProxy> comms;
};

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

// The unit's tables of a dispenser, as a site holds them and the PC would send them.
unitsim::Bytes dispenserMap(std::uint8_t number)
{
    return {number, 0, 0, 0};
}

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
        for (std::uint8_t number = 1; number <= 4; ++number)
            unit.plant('M', dispenserMap(number));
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
        const auto errors = client.signals.since(0, "GotMessage:Error: ");
        if (row.answer == S_OK) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        EXPECT_EQ(unit.receivedTypes().find_first_of(Unit::kTableTypes), std::string::npos)
            << "no table went: " << unit.receivedTypes();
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
