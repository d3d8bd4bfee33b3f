// Cost of one camera command from the control's call to the command handed to the send path, per
// command set, with the selection lock taken each call; the wall time of a Pelco D position
// command's call, which no longer waits between its three parts (the link keeps the pauses); and
// the queue of camera commands taking a jog's moves and stop.

#include "transport/camera_command_encoder.h"
#include "transport/camera_command_queue.h"
#include "transport/camera_control.h"

#include <benchmark/benchmark.h>

namespace {

void MoveUpThroughControl(benchmark::State &state)
{
    std::size_t bytes = 0;
    transport::CameraControl control([&](const transport::CameraCommand &command) {
        for (const transport::ByteArray &payload : command.messages)
            bytes += payload.size();
        return S_OK;
    });
    control.SelectCamera(1, static_cast<std::int32_t>(state.range(0)), nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(control.MoveUp(20));
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(MoveUpThroughControl)
    ->Arg(transport::kPelcoPCameraCode)
    ->Arg(transport::kPelcoDCameraCode)
    ->Arg(transport::kNibbleAddressCameraCode)
    ->Arg(transport::kA5FrameCameraCode);

void PelcoDGoToWallTime(benchmark::State &state)
{
    transport::CameraControl control([](const transport::CameraCommand &) { return S_OK; });
    control.SelectCamera(1, transport::kPelcoDCameraCode, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(control.GoToPTZCoords(12.34F, 5.0F, 1.0F));
}
BENCHMARK(PelcoDGoToWallTime)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One move of a jog admitted to the queue with `state.range(0)` other commands of other cameras
// queued before it: the move replaces the one before it; every 20th move a stop replaces it.
void JogIntoTheCameraQueue(benchmark::State &state)
{
    transport::OutcomeLedger ledger;
    transport::CameraCommandQueue queue(ledger, transport::kCameraCommandsQueued);
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        transport::CameraCommand other{
            {transport::kPelcoDCameraCode, static_cast<std::int16_t>(2 + i % 4)},
            transport::CameraCommandKind::Other,
            {{0x01, 0x02}},
            {}};
        (void)queue.Admit(other);
    }
    transport::CameraCommand move{{transport::kPelcoDCameraCode, 1},
                                  transport::CameraCommandKind::Move,
                                  {{0x01, 0xFF, 0x01, 0x00, 0x02, 0x20, 0x00, 0x23}},
                                  {}};
    transport::CameraCommand stop = move;
    stop.kind = transport::CameraCommandKind::Stop;
    std::int64_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(queue.Admit(++n % 20 == 0 ? stop : move));
    state.counters["queued"] = static_cast<double>(queue.Count());
}
BENCHMARK(JogIntoTheCameraQueue)->Arg(0)->Arg(20);

} // namespace

BENCHMARK_MAIN();
