#pragma once
// The pieces of the tests of a site exchange on the real service, with the simulated unit at its
// port: the unit, a client that loads a site, the hub's status signals, camera steering.

#include "bus_test_support.h"

#include "platform/hresult.h"
#include "support/tests/time_scale.h"
#include "tools/unit-sim/frame_log.h"
#include "tools/unit-sim/unit_link.h"
#include "tools/unit-sim/unit_tables.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchangetest {

using bustest::PrivateBus;
using bustest::waitUntil;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline constexpr const char *kService = "org.orvex.OrvexServices";
inline constexpr const char *kRoot = "/org/orvex/Orvex";

// The simulated unit at a port of its own.
class Unit
{
public:
    Unit()
    {
        m_unit.SetHandler([this, tables = m_tables.handler()](const unitsim::Message &message) {
            auto replies = tables(message);
            if (message.type == 'x')
                m_tablesTaken = 0;
            else if (std::string_view(kTableTypes).find(static_cast<char>(message.type)) != std::string_view::npos
                     && ++m_tablesTaken == m_silentAfterTables)
                fallSilent(); // after this table's acknowledgement
            return replies;
        });
        m_tables.setVersions(kVersions);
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
    // The maps of dispensers 1 to `count`, as a site sent before left them.
    void plantDispenserMaps(std::uint8_t count)
    {
        for (std::uint8_t number = 1; number <= count; ++number)
            plant('M', {number, 0, 0, 0});
    }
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

    // From now on the unit answers nothing, as one whose cable was pulled, until it speaks again.
    void fallSilent() { m_unit.InjectFault(unitsim::Fault::Silence, 1000000); }
    // The unit falls silent once it has taken `tables` tables of a site since its last clear.
    void fallSilentAfterTables(int tables) { m_silentAfterTables = tables; }
    void speak() { m_unit.Disarm(unitsim::Fault::Silence); }
    // The number of the last frame the unit took, as the service before left it.
    void setLastReceivedSequence(std::uint8_t sequence) { m_unit.SetLastReceivedSequence(sequence); }
    [[nodiscard]] std::vector<unitsim::LogEntry> log() const { return m_unit.log(); }

    static constexpr const char *kTableTypes = "TGEPMC";
    // What the unit answers a heartbeat request with.
    static constexpr const char *kVersions = "ORVEX SIM 2.1 BOOT 1.0";

private:
    unitsim::UnitTables m_tables;
    std::atomic<int> m_tablesTaken{0};
    std::atomic<int> m_silentAfterTables{-1};
    unitsim::UnitLink m_unit;
};

inline std::int32_t callHr(sdbus::IConnection &connection, const std::string &path, const char *iface,
                    const char *member)
{
    auto proxy = sdbus::createProxy(connection, kService, path);
    std::int32_t hr = E_FAIL;
    proxy->callMethod(member).onInterface(iface).storeResultsTo(hr);
    return hr;
}

inline sdbus::ObjectPath rootGetter(sdbus::IConnection &connection, const char *getter)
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
inline std::string loadSite(sdbus::IConnection &caller, const std::string &name, int devices, int dispensers)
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

inline std::string loadSiteOfFour(sdbus::IConnection &caller)
{
    return loadSite(caller, "Forecourt", 4, 4);
}

// The hub's status signals, in order, on a connection of its own: "GotMessage:<text>",
// "CommsError:<reason>", "OrvexOnline:<versions>", "OrvexOffline".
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
        m_proxy->uponSignal("OrvexOnline").onInterface(events).call([this](const std::string &versions) {
            add("OrvexOnline:" + versions);
        });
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

    // When the first of those from `from` on that begin with `prefix` came, if one has.
    [[nodiscard]] std::optional<Clock::time_point> firstAt(std::size_t from, std::string_view prefix) const
    {
        std::lock_guard lock(m_mutex);
        for (std::size_t i = from; i < m_lines.size(); ++i)
            if (m_lines[i].rfind(prefix, 0) == 0)
                return m_times[i];
        return std::nullopt;
    }

private:
    void add(std::string line)
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
        m_times.push_back(Clock::now());
    }

    std::unique_ptr<sdbus::IConnection> m_connection;
    std::unique_ptr<sdbus::IProxy> m_proxy;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::vector<Clock::time_point> m_times;
};

// Sends `count` camera position commands, one call after the other; the result of the last.
inline std::int32_t steerCamera(sdbus::IConnection &client, int count)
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
inline bool keepTheLineBusy(sdbus::IProxy &camera, const std::function<std::uint64_t()> &unitTook,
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
inline void sendSite(sdbus::IProxy &comms, std::atomic<bool> &answered, std::atomic<std::int32_t> *answer = nullptr)
{
    comms.callMethodAsync("SendCurrentSiteToOrvex").onInterface("org.orvex.IOrvexComms").uponReplyInvoke(
        [&answered, answer](const sdbus::Error *error, std::int32_t hr) {
            if (answer)
                *answer = error == nullptr ? hr : E_FAIL;
            answered = true;
        });
}

// The count of a table of the site data (`table` its getter, `member` its count).
inline std::int16_t countOf(sdbus::IConnection &caller, const char *table, const char *iface, const char *member)
{
    auto site = sdbus::createProxy(caller, kService, rootGetter(caller, "getOrvexConfigData"));
    std::int32_t hr = E_FAIL;
    sdbus::ObjectPath path;
    site->callMethod(table).onInterface("org.orvex.IOrvexConfigData").storeResultsTo(hr, path);
    auto proxy = sdbus::createProxy(caller, kService, path);
    std::int16_t count = -1;
    proxy->callMethod(member).onInterface(iface).storeResultsTo(hr, count);
    EXPECT_EQ(hr, S_OK) << member;
    return count;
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

} // namespace exchangetest
