/*
 * Keeps the camera messages waiting for the line in one deque, in the order they will be written,
 * and applies the replacement rules when a command is admitted. Admit builds the command's entries
 * first, asks firstStale where this camera's trailing run of stale messages begins, drops that
 * camera's entries from there through dropFrom (which settles each one Dropped in the ledger) and
 * inserts the new entries at that place. Pop hands out the first entry whose camera is not held
 * back by a pause that is not yet due. Ended turns a finished message's number into the due time
 * of the message that waits on it.
 */
#include "camera_command_queue.h"

#include "camera_command_wrap.h"

#include <algorithm>
#include <vector>

namespace transport {

namespace {

// Whether a queued message of `queued` kind is stale once a command of `incoming` kind comes for
// the same camera (and nothing but moves and stops of that camera came in between).
bool makesStale(CameraCommandKind incoming, CameraCommandKind queued)
{
    // A move supersedes only queued moves, and a stop supersedes moves and stops alike. An Other
    // command supersedes nothing, so firstStale finds no run for it and it goes last.
    switch (incoming) {
    case CameraCommandKind::Move:
        return queued == CameraCommandKind::Move;
    case CameraCommandKind::Stop:
        return queued != CameraCommandKind::Other;
    case CameraCommandKind::Other:
        return false;
    }
    // Reached only for a value outside the enum.
    return false;
}

} // namespace

CameraCommandQueue::CameraCommandQueue(OutcomeLedger &ledger, std::size_t bound)
    : m_ledger(ledger), m_bound(bound)
{}

std::size_t CameraCommandQueue::firstStale(const CameraId &camera, CameraCommandKind kind) const
{
    std::size_t first = m_entries.size();
    // Walks back from the end, passing over other cameras' entries, and stops at the first entry
    // of this camera that the new kind does not make stale. For example, with [A Other, B Move, A
    // Move, A Move] a new A Move gives 2, and a new A Other gives 4, the end.
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        const Entry &entry = m_entries[i];
        if (entry.camera != camera)
            continue;
        if (!makesStale(kind, entry.kind))
            break;
        first = i;
    }
    return first;
}

std::size_t CameraCommandQueue::fixedCount() const
{
    // From the end: a camera's moves and stops count once one of its other commands comes after
    // them. Few cameras are ever steered at once, so a list serves.
    std::vector<CameraId> heldBack;
    std::size_t fixed = 0;
    // For example, [A Move, A Other, A Move, B Move] counts 2: the last A Move and the B Move can
    // still be replaced, but the first A Move sits before A's Other.
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        const bool known
            = std::find(heldBack.begin(), heldBack.end(), entry->camera) != heldBack.end();
        if (entry->kind == CameraCommandKind::Other) {
            ++fixed;
            if (!known)
                heldBack.push_back(entry->camera);
        } else if (known) {
            ++fixed;
        }
    }
    return fixed;
}

template <typename Drop> std::size_t CameraCommandQueue::dropFrom(std::size_t begin, Drop &&drop)
{
    // The partition keeps the survivors in order at the front and moves the dropped entries, also
    // in order, to the tail, where they are settled and erased. Entries before begin are never
    // touched.
    const auto kept
        = std::stable_partition(m_entries.begin() + static_cast<std::ptrdiff_t>(begin),
                                m_entries.end(), [&](const Entry &entry) { return !drop(entry); });
    for (auto entry = kept; entry != m_entries.end(); ++entry)
        m_ledger.Settle(entry->message->number(), MessageOutcome::Dropped);
    const auto dropped = static_cast<std::size_t>(m_entries.end() - kept);
    m_entries.erase(kept, m_entries.end());
    return dropped;
}

CameraCommandQueue::Admitted CameraCommandQueue::Admit(const CameraCommand &command)
{
    std::lock_guard lock(m_mutex);
    // A closed queue answers with the default Admitted: Closed, with last 0.
    if (m_closed)
        return {};
    if (command.messages.empty())
        return {Admission::Queued, 0};
    // Only Other commands can be refused; moves and stops always enter.
    if (command.kind == CameraCommandKind::Other && fixedCount() >= m_bound)
        return {Admission::Full, 0};

    std::vector<Entry> made;
    made.reserve(command.messages.size());
    for (const ByteArray &payload : command.messages) {
        Entry entry;
        entry.message = std::make_unique<OutgoingMessage>(kPassThroughMessageType, payload);
        entry.camera = command.camera;
        entry.kind = command.kind;
        // Only the second and later messages carry the pause, so the first is due as soon as it is
        // reached.
        if (!made.empty() && command.pause.count() > 0)
            entry.pause = command.pause;
        made.push_back(std::move(entry));
    }
    // Made whole before anything changes, so that a command that cannot be queued has replaced
    // nothing.
    const std::size_t at = firstStale(command.camera, command.kind);
    // Drops this camera's entries from at onward, while other cameras' entries there stay, so the
    // new command lands ahead of them. When there is no stale run, at is the end and nothing
    // drops.
    dropFrom(at, [&](const Entry &entry) { return entry.camera == command.camera; });
    // Numbers are opened only after the drop, in admission order. Each pausing message records the
    // number before it as the one it waits on.
    std::uint64_t last = 0;
    for (Entry &entry : made) {
        if (entry.pause.count() > 0)
            entry.after = last;
        last = m_ledger.Open();
        entry.message->setNumber(last);
    }
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at),
                     std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    return {Admission::Queued, last};
}

std::unique_ptr<OutgoingMessage> CameraCommandQueue::Pop(Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    std::vector<CameraId> waiting;
    // Once a camera has a pausing entry that is not yet due (no Ended yet, or now is before due),
    // every later entry of that camera is skipped so its order holds, while other cameras' entries
    // may still go.
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (std::find(waiting.begin(), waiting.end(), entry->camera) != waiting.end())
            continue;
        if (entry->pause.count() > 0 && (!entry->due || now < *entry->due)) {
            waiting.push_back(entry->camera);
            continue;
        }
        std::unique_ptr<OutgoingMessage> message = std::move(entry->message);
        m_entries.erase(entry);
        return message;
    }
    return nullptr;
}

void CameraCommandQueue::Ended(std::uint64_t number, Clock::time_point at)
{
    // Entries that wait on nothing keep after at 0, so number 0 names no predecessor.
    if (number == 0)
        return;
    std::lock_guard lock(m_mutex);
    for (Entry &entry : m_entries) {
        // Only the first report for a number sets due; a later one does not push it back.
        if (entry.after == number && !entry.due)
            entry.due = at + entry.pause;
    }
}

std::size_t CameraCommandQueue::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::size_t CameraCommandQueue::DropAllButStops()
{
    std::lock_guard lock(m_mutex);
    return dropFrom(0, [](const Entry &entry) { return entry.kind != CameraCommandKind::Stop; });
}

void CameraCommandQueue::Close()
{
    std::lock_guard lock(m_mutex);
    // Closed is set under the same lock as the drop, so no Admit can slip in between.
    m_closed = true;
    dropFrom(0, [](const Entry &) { return true; });
}

} // namespace transport
