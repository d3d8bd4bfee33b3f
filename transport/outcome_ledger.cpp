/*
 * Keeps one outcome for each message number in a deque indexed from m_first, all under one mutex.
 * Open appends a pending entry, and Settle fills an entry once and then trims settled entries from
 * the front. Outcome and Last read by offset from m_first.
 */
#include "outcome_ledger.h"

namespace transport {

std::uint64_t OutcomeLedger::Open()
{
    std::lock_guard lock(m_mutex);
    m_outcomes.push_back(MessageOutcome::Pending);
    // The new entry's number: with m_first 1 and an empty deque, the first Open pushes one entry
    // and returns 1 + 1 - 1 = 1.
    return m_first + m_outcomes.size() - 1;
}

void OutcomeLedger::Settle(std::uint64_t number, MessageOutcome outcome)
{
    std::lock_guard lock(m_mutex);
    if (number < m_first || number - m_first >= m_outcomes.size() || outcome == MessageOutcome::Pending)
        return;
    MessageOutcome &kept = m_outcomes[number - m_first];
    if (kept != MessageOutcome::Pending)
        return;
    kept = outcome;
    // Trimming stops at the first pending entry, so settled numbers behind an old pending one are
    // kept beyond kKept until it settles.
    while (m_outcomes.size() > kKept && m_outcomes.front() != MessageOutcome::Pending) {
        m_outcomes.pop_front();
        ++m_first;
    }
}

std::optional<MessageOutcome> OutcomeLedger::Outcome(std::uint64_t number) const
{
    std::lock_guard lock(m_mutex);
    if (number < m_first || number - m_first >= m_outcomes.size())
        return std::nullopt;
    return m_outcomes[number - m_first];
}

std::uint64_t OutcomeLedger::Last() const
{
    std::lock_guard lock(m_mutex);
    return m_first + m_outcomes.size() - 1;
}

void OutcomeLedger::CountAcknowledged()
{
    std::lock_guard lock(m_mutex);
    ++m_acknowledged;
}

void OutcomeLedger::CountUnitFrame()
{
    std::lock_guard lock(m_mutex);
    ++m_unitFrames;
}

std::uint64_t OutcomeLedger::Acknowledged() const
{
    std::lock_guard lock(m_mutex);
    return m_acknowledged;
}

std::uint64_t OutcomeLedger::UnitActivity() const
{
    std::lock_guard lock(m_mutex);
    return m_acknowledged + m_unitFrames;
}

} // namespace transport
