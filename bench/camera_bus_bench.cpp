// Camera steering on the real service over the bus, with the simulated unit at its port.
//
// BM_JogThenStop: one client sends 60 moves of camera 1 in 3 s (20 a second, each without waiting
// for the answer to the one before), then StopMoving on the same connection; Arg is the camera
// type (90: Pelco D, 80: a one-message set). Counters: moves_refused, stop_refused (its first
// call), stop_to_unit_ms and stop_to_unit_max_ms (from the call to the unit's receipt of the
// stop's frame, mean and most over the runs), moves_after_stop (moves the unit received after the
// stop), moves_at_unit.
//
// BM_PipelinedPelcoDPositions: one client sends 30 Pelco D GoToPTZCoords without waiting for the
// answers, while another calls getOrvexComms every 0.2 s until the positions are all answered.
// Counters: other_p50_ms and other_max_ms (the other client's answers), positions_refused,
// parts_at_unit, parts_out_of_order (parts whose kind or value is not the one that call order
// gives), min_tilt_to_zoom_ms (at the unit, over the calls), positions_s (the first call to the
// last answer).
// Run: build/default/bench/camera_bus_bench
#include "services/tests/camera_bus_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using bustest::CameraClient;
using bustest::CameraUnit;
using bustest::Clock;
using bustest::kCameraInterface;
using bustest::PrivateBus;
using namespace std::chrono_literals;

double msOf(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_JogThenStop(benchmark::State &state)
{
    constexpr int kMoves = 60;
    const auto code = static_cast<std::int32_t>(state.range(0));
    double refused = 0, stopRefused = 0, stopToUnitMs = 0, stopToUnitMaxMs = 0, movesAfterStop = 0,
           movesAtUnit = 0;
    for (auto _ : state) {
        CameraUnit unit;
        PrivateBus bus(true, unit.port());
        CameraClient client(bus);
        client.select(code);
        bustest::Jog jog(code, kMoves);
        const unitsim::Bytes stop = bustest::payloadOf(code, [](auto &e) { return e.Stop(1); });

        jog.send(client);
        const Clock::time_point stopCalled = Clock::now();
        std::int32_t hr = E_FAIL;
        client.camera->callMethod("StopMoving").onInterface(kCameraInterface).storeResultsTo(hr);
        stopRefused += hr == S_OK ? 0 : 1;
        bustest::waitUntil([&] { return jog.allAnswered() && unit.hasReceived(stop); }, 30s);
        std::this_thread::sleep_for(1s); // anything still queued behind the stop reaches the unit
        refused += kMoves - jog.taken();

        bool stopped = false;
        for (const CameraUnit::Received &command : unit.received()) {
            if (command.payload == stop && !stopped) {
                stopped = true;
                stopToUnitMs += msOf(command.at - stopCalled);
                stopToUnitMaxMs = std::max(stopToUnitMaxMs, msOf(command.at - stopCalled));
            } else if (jog.moveOf(command.payload) != 0) {
                ++movesAtUnit;
                movesAfterStop += stopped ? 1 : 0;
            }
        }
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["moves_refused"] = refused / runs;
    state.counters["stop_refused"] = stopRefused / runs;
    state.counters["stop_to_unit_ms"] = stopToUnitMs / runs;
    state.counters["stop_to_unit_max_ms"] = stopToUnitMaxMs;
    state.counters["moves_after_stop"] = movesAfterStop / runs;
    state.counters["moves_at_unit"] = movesAtUnit / runs;
}
BENCHMARK(BM_JogThenStop)->Arg(90)->Arg(80)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PipelinedPelcoDPositions(benchmark::State &state)
{
    constexpr int kPositions = 30;
    std::vector<double> otherMs;
    double refused = 0, partsAtUnit = 0, outOfOrder = 0, minTiltToZoomMs = 1e9, positionsS = 0;
    for (auto _ : state) {
        CameraUnit unit;
        PrivateBus bus(true, unit.port());
        CameraClient steering(bus);
        steering.select(90);

        bustest::PipelinedPositions positions;
        const Clock::time_point start = Clock::now();
        positions.send(steering, kPositions);
        for (const Clock::duration took : bustest::callRootUntil(
                 bus, [&] { return positions.answered() == kPositions; }, start + 120s))
            otherMs.push_back(msOf(took));
        refused += kPositions - positions.taken();
        positionsS += std::chrono::duration<double>(Clock::now() - start).count();
        bustest::waitUntil([&] { return unit.received().size() >= 3u * kPositions; }, 30s);

        const std::vector<CameraUnit::Received> received = unit.received();
        partsAtUnit += static_cast<double>(received.size());
        for (std::size_t n = 0; n < received.size(); ++n) {
            outOfOrder += bustest::isPositionPartInCallOrder(received[n].payload, n) ? 0 : 1;
            if (n % 3 == 2)
                minTiltToZoomMs
                    = std::min(minTiltToZoomMs, msOf(received[n].at - received[n - 2].at));
        }
    }
    const auto runs = static_cast<double>(state.iterations());
    std::sort(otherMs.begin(), otherMs.end());
    state.counters["other_p50_ms"] = otherMs.empty() ? 0 : otherMs[otherMs.size() / 2];
    state.counters["other_max_ms"] = otherMs.empty() ? 0 : otherMs.back();
    state.counters["positions_refused"] = refused / runs;
    state.counters["parts_at_unit"] = partsAtUnit / runs;
    state.counters["parts_out_of_order"] = outOfOrder / runs;
    state.counters["min_tilt_to_zoom_ms"] = minTiltToZoomMs;
    state.counters["positions_s"] = positionsS / runs;
}
BENCHMARK(BM_PipelinedPelcoDPositions)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
