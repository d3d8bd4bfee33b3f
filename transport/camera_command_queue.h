#pragma once
// The camera commands waiting for the line to the unit: the one place that knows what each
// camera has queued and decides what a new command does to it.
//
// Problem and conditions: the line carries about ten camera commands a second
// (kCameraCommandsQueued is about 2 s of it), while a joystick or a held arrow sends twenty moves a
// second, and the operator's stop must reach the camera at once, not behind the moves it ends. So,
// per camera (CameraId), with the commands not yet written:
//   - a move replaces that camera's moves queued after its last other command or stop; it takes
//     the place of the first of them (or goes last when there is none) and is never refused;
//   - a stop replaces that camera's moves and stops queued after its last other command; it takes
//     the place of the first of them (or goes last) and is never refused, so it reaches the unit
//     behind everything queued before that camera's stale moves and ahead of what came after;
//   - any other command goes last, and is refused (Full) when kCameraCommandsQueued messages
//     that no later move or stop can replace wait already: other commands, and the moves and
//     stops of a camera queued before one of its other commands, which the later command may
//     depend on (a preset stored where the move before it left the camera).
// Nothing but a camera's own stale moves and stops is ever dropped, and no other command is
// ever moved: a move before a preset stored keeps its place and goes out.
//
// Order: Pop takes the first message that is due. A later message of a command with a pause is
// due once that pause has passed since the message before it ended on the line (Ended: the unit
// acknowledged it, or the link gave it up), so that the camera has had the pause to act on it
// however late the unit read it; until then, the messages of that camera queued behind it wait
// too, so that each camera gets its commands in order, while other cameras' messages go ahead.
//
// Outcomes: every message admitted is numbered in the ledger in the order of admission; a message
// replaced, dropped (DropAllButStops) or still held when the queue closes ends Dropped there.
// Once closed, the queue refuses every command.
//
// Thread-safe: commands are admitted on any thread, taken on the link's; the ledger is used under
// the queue's lock (it never calls out).

#include "camera_command.h"
#include "outcome_ledger.h"
#include "queued_message.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace transport {

class CameraCommandQueue
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Admission : std::uint8_t { Queued, Full, Closed };
    struct Admitted
    {
        Admission admission = Admission::Closed;
        std::uint64_t last = 0; // the number of the command's last message, when queued
    };

    // `bound`: the most messages that no later move or stop can replace (kCameraCommandsQueued).
    CameraCommandQueue(OutcomeLedger &ledger, std::size_t bound);
    CameraCommandQueue(const CameraCommandQueue &) = delete;
    CameraCommandQueue &operator=(const CameraCommandQueue &) = delete;

    // Queues the messages of `command` (a command without messages is taken and queues nothing),
    // replacing what it makes stale. Any thread.
    Admitted Admit(const CameraCommand &command);
    // The first message due at `now` (its type is the pass-through type), or null. The link's
    // thread.
    std::unique_ptr<OutgoingMessage> Pop(Clock::time_point now);
    // Message `number`, taken before, ended on the line `at`. The link's thread.
    void Ended(std::uint64_t number, Clock::time_point at);

    [[nodiscard]] std::size_t Count() const;
    [[nodiscard]] bool IsEmpty() const { return Count() == 0; }
    // Drops every message queued but the stops, which keep their order. Returns how many went.
    std::size_t DropAllButStops();
    // Drops every message queued; later commands are refused.
    void Close();

private:
    struct Entry
    {
        std::unique_ptr<OutgoingMessage> message;
        CameraId camera;
        CameraCommandKind kind = CameraCommandKind::Other;
        // For a message that waits for the one before it: that one's number, how long after it
        // has ended, and then when it is due.
        std::uint64_t after = 0;
        std::chrono::milliseconds pause{0};
        std::optional<Clock::time_point> due;
    };

    // Under the lock: the index of the first of `camera`'s messages that a new command of `kind`
    // makes stale, or the queue's end when none.
    [[nodiscard]] std::size_t firstStale(const CameraId &camera, CameraCommandKind kind) const;
    // Under the lock: the messages that no later move or stop can replace.
    [[nodiscard]] std::size_t fixedCount() const;
    // Under the lock: drops the entries from `begin` to the end that `drop` picks.
    template <typename Drop> std::size_t dropFrom(std::size_t begin, Drop &&drop);

    OutcomeLedger &m_ledger;
    const std::size_t m_bound;
    mutable std::mutex m_mutex;
    std::deque<Entry> m_entries;
    bool m_closed = false;
};

} // namespace transport
