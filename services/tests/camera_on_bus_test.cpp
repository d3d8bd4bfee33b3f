// Camera steering on the real service, with the simulated unit at its port: an operator's jog and
// its stop, and a client that sends Pelco D positions without waiting while another client calls.
#include "camera_bus_support.h"

#include "interfaces/transport/camera_command_limits.h"
#include "interfaces/transport/icamera_control.h"
#include "support/tests/time_scale.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using bustest::CameraClient;
using bustest::CameraUnit;
using bustest::Clock;
using bustest::kCameraInterface;
using bustest::payloadOf;
using bustest::PrivateBus;
using bustest::waitUntil;
using namespace std::chrono_literals;

// An operator's jog, as measured on a forecourt: 60 moves of one camera in 3 s, each sent without
// waiting for the answer to the one before, then the stop on the same connection; with Pelco D on
// a quiet line, and with a one-message set while another client has just filled the line's bound
// with presets (about 2 s of the line). Every move is taken (a newer one replaces those not yet on
// the line), the camera follows the latest, the stop is taken at its first call, at most the move
// on the line and one the link took meanwhile reach the unit after the stop was called, and no
// move after the stop.
TEST(ACameraOnTheUnitLine, StopsAJogAheadOfItsStaleMovesInEachCommandSet)
{
    constexpr int kMoves = 60;
    struct Row
    {
        std::int32_t code;
        bool lineFull;
    };
    for (const Row row : {Row{transport::kPelcoDCameraCode, false},
                          Row{transport::kNibbleAddressCameraCode, true}}) {
        SCOPED_TRACE(row.code);
        CameraUnit unit;
        PrivateBus bus(true, unit.port());
        CameraClient client(bus);
        client.select(row.code);
        bustest::Jog jog(row.code, kMoves);
        const unitsim::Bytes stop = payloadOf(row.code, [](auto &e) { return e.Stop(1); });
        const unitsim::Bytes marker
            = payloadOf(row.code, [](auto &e) { return e.SetPreset(1, 99); });

        CameraClient other(bus);
        for (std::int16_t preset = 1; row.lineFull && preset <= 20; ++preset) {
            std::int32_t hr = E_FAIL;
            other.camera->callMethod("SetPreset")
                .onInterface(kCameraInterface)
                .withArguments(preset)
                .storeResultsTo(hr);
            ASSERT_EQ(S_OK, hr) << preset;
        }
        jog.send(client);
        ASSERT_TRUE(waitUntil([&] { return jog.allAnswered(); }, scaled(30s)));
        EXPECT_EQ(jog.taken(), kMoves) << "no move of the jog refused";
        const std::size_t beforeStop = unit.received().size();
        const Clock::time_point stopCalled = Clock::now();
        std::int32_t hr = E_FAIL;
        client.camera->callMethod("StopMoving").onInterface(kCameraInterface).storeResultsTo(hr);
        EXPECT_EQ(S_OK, hr) << "the stop taken at its first call";
        ASSERT_TRUE(waitUntil([&] { return unit.hasReceived(stop); }, scaled(30s)));
        // Whatever the camera control queued before it reaches the unit before it.
        client.camera->callMethod("SetPreset")
            .onInterface(kCameraInterface)
            .withArguments(std::int16_t{99})
            .storeResultsTo(hr);
        ASSERT_EQ(S_OK, hr);
        ASSERT_TRUE(waitUntil([&] { return unit.hasReceived(marker); }, scaled(30s)));

        const std::vector<CameraUnit::Received> received = unit.received();
        int lastMove = 0, movesAfterTheCall = 0;
        bool stopped = false;
        for (std::size_t i = 0; i < received.size(); ++i) {
            if (received[i].payload == stop) {
                stopped = true;
                std::cout << "[ measured ] code " << row.code << ": the stop reached the unit "
                          << std::chrono::duration_cast<std::chrono::milliseconds>(received[i].at
                                                                                   - stopCalled)
                                 .count()
                          << " ms after its call\n";
                continue;
            }
            const int move = jog.moveOf(received[i].payload);
            if (move == 0)
                continue;
            EXPECT_FALSE(stopped) << "move " << move << " after the stop";
            EXPECT_GT(move, lastMove) << "the moves in the order they were called";
            lastMove = move;
            movesAfterTheCall += i >= beforeStop ? 1 : 0;
        }
        // The line carries about half the jog: a camera that took its moves in turn would be half
        // a jog behind when the stop came.
        EXPECT_GT(lastMove, kMoves * 3 / 4) << "the camera followed the latest move";
        EXPECT_LE(movesAfterTheCall, 2) << "the stop went ahead of the moves still queued";
        EXPECT_EQ(received.back().payload, marker);
    }
}

// One client sends Pelco D positions without waiting for the answers, more than the line's
// bound of camera commands holds (24 parts); each goes to the unit as tilt, pan and zoom, half a
// second apart, and its call is answered once its zoom has gone. Meanwhile another client's calls
// are answered: the pauses hold no one but the client whose position is on its way, whose calls
// keep their order.
TEST(ACameraOnTheUnitLine, AnswersOtherClientsWhileAClientsPositionsGoInParts)
{
    constexpr int kPositions = 8;
    CameraUnit unit;
    PrivateBus bus(true, unit.port());
    CameraClient steering(bus);
    steering.select(transport::kPelcoDCameraCode);

    bustest::PipelinedPositions positions;
    positions.send(steering, kPositions);
    const std::vector<Clock::duration> took = bustest::callRootUntil(
        bus, [&] { return positions.answered() == kPositions; }, Clock::now() + scaled(60s));
    ASSERT_EQ(positions.answered(), kPositions);
    EXPECT_EQ(positions.taken(), kPositions) << "no position refused";
    std::cout << "[ measured ] " << took.size()
              << " calls of another client, the slowest answered in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     *std::max_element(took.begin(), took.end()))
                     .count()
              << " ms\n";
    // The positions take about a second each; a service thread held by the pauses would answer
    // the other client only after the last of them.
    EXPECT_GE(took.size(), 2u * kPositions) << "another client answered while the positions went";

    ASSERT_TRUE(waitUntil([&] { return unit.received().size() >= 3u * kPositions; }, scaled(30s)));
    const std::vector<CameraUnit::Received> received = unit.received();
    const std::vector<Clock::time_point> answeredAt = positions.answeredAt();
    ASSERT_EQ(received.size(), 3u * kPositions);
    for (std::size_t n = 0; n < received.size(); ++n) {
        EXPECT_TRUE(bustest::isPositionPartInCallOrder(received[n].payload, n)) << n;
        if (n % 3 != 2)
            continue;
        // Each part is handed to the camera before the unit acknowledges it, and the next goes a
        // pause after the acknowledgement.
        EXPECT_GE(received[n].at - received[n - 2].at, 2 * transport::kPositionPartPause) << n;
        EXPECT_GE(answeredAt[n / 3], received[n].at)
            << "call " << n / 3 << " answered before its zoom went";
    }
}

} // namespace
