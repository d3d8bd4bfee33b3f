#pragma once
// What became of each message handed to the link, and how much the unit has done on the line:
// the record a caller reads to learn whether the unit took a given message, and whether the unit
// is alive.
//
// Numbers are given from 1 in the order Open is called, for the life of the ledger, which
// outlives every link of a transport: a message of a link that was replaced keeps its outcome.
// Each number starts Pending and is settled once (a later Settle of a settled number is ignored).
// The outcomes of the latest kKept settled numbers are kept, and every pending one however old,
// so that memory is bounded by what is still on its way; an older number reads as forgotten.
//
// Thread-safe: the link thread settles and counts, the sender's thread opens, any thread reads.
// Never calls out, so it may be used under another lock (the link's queue numbers under its own).

#include "interfaces/transport/ilink_backlog.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace transport {

class OutcomeLedger
{
public:
    static constexpr std::size_t kKept = 4096;

    // A new number, pending.
    std::uint64_t Open();
    void Settle(std::uint64_t number, MessageOutcome outcome);
    // The outcome of `number`; empty for 0, a number not yet given, or one forgotten.
    [[nodiscard]] std::optional<MessageOutcome> Outcome(std::uint64_t number) const;
    // The number given last; 0 before the first.
    [[nodiscard]] std::uint64_t Last() const;

    // A frame of ours the unit acknowledged; a frame the unit sent us (new or repeated).
    void CountAcknowledged();
    void CountUnitFrame();
    [[nodiscard]] std::uint64_t Acknowledged() const;
    // Frames acknowledged and frames sent by the unit, together: it grows while the unit lives.
    [[nodiscard]] std::uint64_t UnitActivity() const;

private:
    mutable std::mutex m_mutex;
    // The outcomes of the numbers from m_first on.
    std::deque<MessageOutcome> m_outcomes;
    std::uint64_t m_first = 1;
    std::uint64_t m_acknowledged = 0;
    std::uint64_t m_unitFrames = 0;
};

} // namespace transport
