/*
 * Sums busy delays and, at each timer message, stamps the unit's latest answer and the start of
 * the delays; Holds is true only while both stamps lie within the summed delay.
 */
#include "services/busy_hold.h"

namespace services {

void BusyHold::Add(std::uint32_t ms, bool answered)
{
    // Only the first delay after a Clear or Reset arms the start stamp, so later delays add time
    // without moving it.
    if (m_delay == 0)
        m_sincePending = true;
    m_delay += ms;
    m_answered = m_answered || answered;
}

void BusyHold::TakeBack(std::uint32_t ms)
{
    // Saturates at zero: taking back more than remains leaves no delay instead of wrapping.
    m_delay = m_delay > ms ? m_delay - ms : 0;
}

bool BusyHold::Holds(std::uint32_t now, std::uint64_t activity)
{
    if (m_answered || activity != m_activity) {
        m_lastAnswer = now;
        m_answerSeen = true;
    }
    if (m_sincePending) {
        m_since = now;
        m_sincePending = false;
    }
    m_answered = false;
    m_activity = activity;
    // With a delay of 60000 and the last answer stamped at 1000, a message at 61001 gives 60001,
    // so the hold ends.
    return m_delay != 0 && m_answerSeen && static_cast<std::uint32_t>(now - m_lastAnswer) <= m_delay
           && static_cast<std::uint32_t>(now - m_since) <= m_delay;
}

void BusyHold::Reset()
{
    m_delay = 0;
    m_answered = false;
    m_lastAnswer = 0;
    m_answerSeen = false;
    m_since = 0;
    m_sincePending = false;
}

} // namespace services
