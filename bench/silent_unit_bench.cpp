// The real service (OrvexServices on a private bus) with the simulated unit at its port, when the
// unit falls silent, as one whose cable is pulled, or kept its last sequence number across the
// service's restart.
//
// SendToAUnitThatFallsSilent: a site of 68 tables; the unit falls silent right after it has
// taken the sixth, stays silent 30 s past the first OrvexOffline, then speaks again. Counters,
// from the acknowledgement of the sixth table: last_write_s (the send's last write of a table
// into the silence), writes (how many), error_message_s (the first "Error: ..." GotMessage),
// error_messages, first_offline_s; error_lines (the trace's error lines for the whole episode);
// online_after_speaking_s (from the unit speaking again to the next OrvexOnline).
//
// RetrieveFromASilentUnit: a site of two devices and a dispenser, the unit silent; counters
// answer_s (from the call), failed (the call failed), error_messages, and the devices and
// dispensers the site holds 12 s after the answer.
//
// FirstActOfARestartedService: the unit's last sequence number 1, as a service that sent a
// single frame left it. Counters: first_online_s (from the first call), versions_given (the
// first OrvexOnline carries the unit's versions), and, after a send as the first act,
// maps_on_the_unit (the unit held four dispenser maps; the site sent has one).

#include "exchange_on_bus.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

using namespace exchangetest;

double secondsBetween(Clock::time_point from, std::optional<Clock::time_point> to)
{
    return to ? std::chrono::duration<double>(*to - from).count() : -1.0;
}

std::size_t errorLines(const PrivateBus &bus)
{
    const std::string trace = bus.serviceTrace();
    std::size_t count = 0;
    for (std::size_t at = trace.find("[ERROR]"); at != std::string::npos; at = trace.find("[ERROR]", at + 1))
        ++count;
    return count;
}

void SendToAUnitThatFallsSilent(benchmark::State &state)
{
    for (auto _ : state) {
        Unit unit;
        PrivateBus bus(true, unit.port());
        auto caller = bus.connect();
        loadSite(*caller, "Forecourt", 2, 32);
        const sdbus::ObjectPath commsPath = rootGetter(*caller, "getOrvexComms");
        CommsSignals signals(bus, commsPath);
        auto comms = sdbus::createProxy(*caller, kService, commsPath);
        caller->enterEventLoopAsync();
        unit.fallSilentAfterTables(6);
        std::atomic<bool> answered{false};
        sendSite(*comms, answered);
        if (!waitUntil([&] { return !signals.since(0, "OrvexOffline").empty() && unit.tablesSinceTheClear().size() >= 6; },
                       120s)) {
            state.SkipWithError("no OrvexOffline");
            return;
        }
        std::this_thread::sleep_for(30s);
        const auto speaking = Clock::now();
        const std::size_t beforeSpeaking = signals.size();
        unit.speak();
        waitUntil([&] { return !signals.since(beforeSpeaking, "OrvexOnline").empty(); }, 60s);
        caller->leaveEventLoop();

        Clock::time_point silence{};
        int tables = 0;
        std::optional<Clock::time_point> lastWrite;
        std::size_t writes = 0;
        for (const auto &entry : unit.log()) {
            const bool table = std::string_view(Unit::kTableTypes).find(static_cast<char>(entry.type)) != std::string_view::npos;
            if (entry.kind == unitsim::LogKind::FrameReceived && table && ++tables == 6)
                silence = entry.at;
            if (entry.kind == unitsim::LogKind::FaultInjected && table && entry.at < speaking) {
                lastWrite = entry.at;
                ++writes;
            }
        }
        state.counters["writes"] = static_cast<double>(writes);
        state.counters["last_write_s"] = secondsBetween(silence, lastWrite);
        state.counters["error_message_s"] = secondsBetween(silence, signals.firstAt(0, "GotMessage:Error: "));
        state.counters["error_messages"] = static_cast<double>(signals.since(0, "GotMessage:Error: ").size());
        state.counters["first_offline_s"] = secondsBetween(silence, signals.firstAt(0, "OrvexOffline"));
        state.counters["online_after_speaking_s"] = secondsBetween(speaking, signals.firstAt(beforeSpeaking, "OrvexOnline"));
        waitUntil([&] { return bus.serviceTrace().find("must be sent again") != std::string::npos; }, 5s);
        state.counters["error_lines"] = static_cast<double>(errorLines(bus));
    }
}
BENCHMARK(SendToAUnitThatFallsSilent)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void RetrieveFromASilentUnit(benchmark::State &state)
{
    for (auto _ : state) {
        Unit unit;
        PrivateBus bus(true, unit.port());
        KioskClient client(bus);
        unit.fallSilent();
        std::atomic<bool> answered{false};
        std::atomic<std::int32_t> answer{E_FAIL};
        const auto called = Clock::now();
        client.comms->callMethodAsync("ReadDataFromOrvex").onInterface("org.orvex.IOrvexComms").uponReplyInvoke(
            [&](const sdbus::Error *error, std::int32_t hr) {
                answer = error == nullptr ? hr : E_FAIL;
                answered = true;
            });
        if (!waitUntil([&] { return answered.load(); }, 60s)) {
            state.SkipWithError("no answer");
            return;
        }
        const auto answeredAt = Clock::now();
        std::this_thread::sleep_for(12s);
        auto other = bus.connect();
        state.counters["answer_s"] = std::chrono::duration<double>(answeredAt - called).count();
        state.counters["failed"] = FAILED(answer.load()) ? 1 : 0;
        state.counters["error_messages"] = static_cast<double>(client.signals.since(0, "GotMessage:Error: ").size());
        state.counters["devices_after_12s"] = countOf(*other, "RetrieveDevice", "org.orvex.IDeviceData", "Count");
        state.counters["dispensers_after_12s"]
            = countOf(*other, "RetrieveDispenser", "org.orvex.IDispenserData", "CountDispensers");
    }
}
BENCHMARK(RetrieveFromASilentUnit)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void FirstActOfARestartedService(benchmark::State &state)
{
    for (auto _ : state) {
        {
            Unit unit;
            unit.setLastReceivedSequence(1);
            PrivateBus bus(true, unit.port());
            const auto called = Clock::now();
            KioskClient client(bus);
            waitUntil([&] { return !client.signals.since(0, "OrvexOnline").empty(); }, 60s);
            const auto onlines = client.signals.since(0, "OrvexOnline");
            state.counters["first_online_s"] = secondsBetween(called, client.signals.firstAt(0, "OrvexOnline"));
            state.counters["versions_given"]
                = !onlines.empty() && onlines.front() == std::string("OrvexOnline:") + Unit::kVersions ? 1 : 0;
        }
        Unit unit;
        unit.plantDispenserMaps(4);
        unit.setLastReceivedSequence(1);
        PrivateBus bus(true, unit.port());
        KioskClient client(bus);
        std::atomic<bool> answered{false};
        sendSite(*client.comms, answered);
        waitUntil([&] { return answered.load(); }, 60s);
        waitUntil([&] { return unit.tablesSinceTheClear() == client.tables; }, 30s);
        state.counters["maps_on_the_unit"] = static_cast<double>(unit.tables('M').size());
    }
}
BENCHMARK(FirstActOfARestartedService)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
