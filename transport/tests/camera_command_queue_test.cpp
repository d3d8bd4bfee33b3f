// The queue of camera commands: what a move, a stop or another command does to the commands of
// its camera not yet written, the bound, the pauses between the parts of a command, and the
// outcome of every message.

#include "interfaces/transport/camera_command_limits.h"
#include "transport/camera_command_queue.h"
#include "transport/outcome_ledger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace transport {
namespace {

using namespace std::chrono_literals;
using Clock = CameraCommandQueue::Clock;

// A queue whose messages carry their names as payload, so that what comes out reads back.
class ACameraCommandQueue : public ::testing::Test
{
protected:
    // `what`: a camera ("D1": Pelco D camera 1, "P1": the 'P' set's camera 1), a kind (M, S or
    // O) and the name of each message ("D1 M zs zi"); `pause` between its messages.
    CameraCommandQueue::Admission admit(const std::string &what,
                                        std::chrono::milliseconds pause = 0ms)
    {
        std::istringstream in(what);
        std::string camera, kind, name;
        in >> camera >> kind;
        CameraCommand command;
        command.camera = CameraId{camera[0] == 'D' ? kPelcoDCameraCode : kNibbleAddressCameraCode,
                                  static_cast<std::int16_t>(std::stoi(camera.substr(1)))};
        command.kind = kind == "M"   ? CameraCommandKind::Move
                       : kind == "S" ? CameraCommandKind::Stop
                                     : CameraCommandKind::Other;
        command.pause = pause;
        std::vector<std::string> names;
        while (in >> name) {
            names.push_back(name);
            command.messages.emplace_back(name.begin(), name.end());
        }
        const CameraCommandQueue::Admitted admitted = queue.Admit(command);
        for (std::size_t i = 0; i < names.size() && admitted.last != 0; ++i)
            numbers[names[i]] = admitted.last - (names.size() - 1 - i);
        return admitted.admission;
    }

    // The names of the messages due at `at`, taken in turn.
    std::string take(Clock::time_point at)
    {
        std::string taken;
        while (const auto message = queue.Pop(at)) {
            EXPECT_EQ(message->type(), 0x70);
            if (!taken.empty())
                taken += ' ';
            taken.append(message->data().begin(), message->data().end());
        }
        return taken;
    }
    std::string takeAll() { return take(Clock::now() + 1h); }

    std::optional<MessageOutcome> outcome(const std::string &name)
    {
        return ledger.Outcome(numbers.at(name));
    }

    OutcomeLedger ledger;
    CameraCommandQueue queue{ledger, 3};
    std::map<std::string, std::uint64_t> numbers;
};

struct QueueCase
{
    const char *legend;
    std::vector<const char *> commands;
    const char *taken; // in the order the link writes them
};

const QueueCase kQueueCases[] = {
    {"a jog: each move replaces the one not yet written", {"D1 M a", "D1 M b", "D1 M c"}, "c"},
    {"the moves of another camera are left alone", {"D1 M a", "D2 M b", "D1 M c"}, "c b"},
    {"the same number in another command set is another camera",
     {"D1 M a", "P1 M b", "D1 S s"},
     "s b"},
    {"a move takes the place of the first it replaces", {"D1 M a", "D2 O x", "D1 M b"}, "b x"},
    {"a stop replaces the jog and goes ahead of what came after its first move",
     {"D1 M a", "D2 O x", "D1 M b", "D1 S s"},
     "s x"},
    {"a stop with no move queued goes last", {"D2 O x", "D1 S s"}, "x s"},
    {"a move before another command of its camera keeps its place and goes out",
     {"D1 M a", "D1 O p", "D1 M b", "D1 S s"},
     "a p s"},
    {"a move after another command does not pass it",
     {"D1 M a", "D1 O p", "D1 M b", "D1 M c"},
     "a p c"},
    {"a move does not replace a stop", {"D1 M a", "D1 S s", "D1 M b", "D1 M c"}, "s c"},
    {"a stop replaces an earlier stop and the moves around it",
     {"D1 M a", "D1 S s", "D1 M b", "D1 S t"},
     "t"},
    {"a zoom's speed and motion go and are replaced together",
     {"D1 M zs zi", "D2 O x", "D1 M fs fn", "D1 M a"},
     "a x"},
    {"a stop ends a zoom", {"D1 M zs zi", "D1 S s"}, "s"},
    {"other commands keep their order", {"D1 O p", "D2 O q", "D1 O r"}, "p q r"},
};

TEST_F(ACameraCommandQueue, ReplacesOnlyACamerasStaleMovesAndStops)
{
    for (const QueueCase &row : kQueueCases) {
        SCOPED_TRACE(row.legend);
        numbers.clear();
        for (const char *command : row.commands)
            EXPECT_EQ(admit(command), CameraCommandQueue::Admission::Queued) << command;
        EXPECT_EQ(queue.Count(),
                  std::count(row.taken, row.taken + std::strlen(row.taken), ' ') + 1u);
        EXPECT_EQ(takeAll(), row.taken);
        // What was not taken was replaced, and ended dropped; what was taken is on its way.
        std::istringstream takenNames(row.taken);
        const std::set<std::string> takenSet{std::istream_iterator<std::string>(takenNames),
                                             std::istream_iterator<std::string>()};
        for (const auto &[name, number] : numbers) {
            const bool taken = takenSet.count(name) != 0;
            EXPECT_EQ(ledger.Outcome(number),
                      taken ? MessageOutcome::Pending : MessageOutcome::Dropped)
                << name;
        }
    }
}

// Messages that no later move or stop replaces count toward the bound: other commands, and a
// camera's moves and stops before one of its other commands. A move or a stop is never refused.
TEST_F(ACameraCommandQueue, RefusesOnlyWhatCannotBeReplacedPastItsBound)
{
    using enum CameraCommandQueue::Admission;
    EXPECT_EQ(admit("D1 M a"), Queued);
    EXPECT_EQ(admit("D1 O p"), Queued);
    EXPECT_EQ(admit("D3 O x"), Queued);
    EXPECT_EQ(admit("D2 O y"), Full) << "the move before p counts: no later move replaces it";
    EXPECT_EQ(numbers.count("y"), 0u) << "a refused command has no number";
    EXPECT_EQ(admit("D1 M b"), Queued);
    EXPECT_EQ(admit("D1 M c"), Queued);
    EXPECT_EQ(admit("D3 S s"), Queued);
    EXPECT_EQ(admit("D3 M d"), Queued);
    EXPECT_EQ(takeAll(), "a p x c s d");

    EXPECT_EQ(admit("D2 O q r"), Queued);
    EXPECT_EQ(admit("D3 O w u"), Queued) << "its first message within the bound";
    EXPECT_EQ(admit("D3 O v"), Full);
    EXPECT_EQ(admit("D1 M e"), Queued);
    EXPECT_EQ(admit("D2 S t"), Queued);
    EXPECT_EQ(queue.DropAllButStops(), 5u);
    EXPECT_EQ(outcome("q"), MessageOutcome::Dropped);
    EXPECT_EQ(outcome("e"), MessageOutcome::Dropped);
    EXPECT_EQ(outcome("t"), MessageOutcome::Pending);
    queue.Close();
    EXPECT_EQ(outcome("t"), MessageOutcome::Dropped);
    EXPECT_EQ(admit("D1 S z"), Closed);
    EXPECT_EQ(queue.Pop(Clock::now()), nullptr);
}

// A Pelco D position: each later part goes the pause after the one before ended on the line;
// the camera's own commands wait behind them, other cameras' go ahead.
TEST_F(ACameraCommandQueue, KeepsThePauseBetweenPartsAndLetsOtherCamerasPass)
{
    const Clock::time_point t0 = Clock::now();
    ASSERT_EQ(admit("D1 O tilt pan zoom", 500ms), CameraCommandQueue::Admission::Queued);
    ASSERT_EQ(admit("D1 S s"), CameraCommandQueue::Admission::Queued);
    ASSERT_EQ(admit("D2 M a"), CameraCommandQueue::Admission::Queued);
    EXPECT_EQ(take(t0), "tilt a");
    EXPECT_EQ(take(t0 + 2s), "") << "the tilt has not ended";
    queue.Ended(numbers.at("tilt"), t0 + 100ms);
    ASSERT_EQ(admit("D2 O b"), CameraCommandQueue::Admission::Queued);
    EXPECT_EQ(take(t0 + 599ms), "b");
    EXPECT_EQ(take(t0 + 600ms), "pan");
    queue.Ended(numbers.at("pan"), t0 + 700ms);
    EXPECT_EQ(take(t0 + 1199ms), "");
    EXPECT_EQ(queue.Count(), 2u);
    EXPECT_EQ(take(t0 + 1200ms), "zoom s");
    // Without a pause the parts go straight after one another.
    ASSERT_EQ(admit("D1 O q1 q2 q3"), CameraCommandQueue::Admission::Queued);
    EXPECT_EQ(take(t0 + 1200ms), "q1 q2 q3");
}

} // namespace
} // namespace transport
