#pragma once
// How long the heartbeat holds off its next probe or decision while commands keep the unit busy.
//
// A command that keeps the unit busy (a site send or read, a clear of its memory, task
// diagnostics) gives the heartbeat its busy delay, since a busy unit may not answer a probe. The
// delay runs from the unit's last answer, not from the heartbeat's last step: a unit that has
// fallen silent has it only from its last answer, and once that is over the heartbeat decides at
// its own pace. Measured before: a unit that fell silent during a send was reported offline 66 s
// later, the send's 60 s counted from the heartbeat's last decision. Nor does the delay outlast
// its command's time: a unit that keeps answering (camera moves, forecourt reports) would
// otherwise renew it with every frame and hold the heartbeat's decisions off for as long as the
// forecourt is busy. Delays of several commands add up, counted from the first of them; the
// heartbeat's next step uses them up.
//
// The unit's answers are seen at the heartbeat's timer messages and stamped with them: one that
// came between two messages counts from the later. A transport that cannot tell what the unit
// does on the line has each command counted as answered, as it has each message counted as
// acknowledged.
//
// The hub's; service thread only. Times are the tick counts of the timer messages, whose wrap is
// harmless (unsigned differences).

#include <cstdint>

namespace services {

class BusyHold
{
public:
    // A command's busy delay, added to those not yet used up; `answered`: the command counts as
    // an answer of the unit (a transport that cannot tell).
    void Add(std::uint32_t ms, bool answered);
    // Part of the delay that is over early (a send whose tables have all ended).
    void TakeBack(std::uint32_t ms);
    // The unit answered since the last timer message.
    void Answered() { m_answered = true; }
    // At the timer message of `now`, with `activity` the count of what the unit has done on the
    // line (ILinkBacklog::getUnitActivity): true while the delay holds the heartbeat off.
    bool Holds(std::uint32_t now, std::uint64_t activity);
    // The heartbeat's step has used the delays up.
    void Clear()
    {
        m_delay = 0;
        m_sincePending = false;
    }
    // No delay, and no answer seen yet.
    void Reset();
    [[nodiscard]] std::uint32_t delay() const { return m_delay; }

private:
    std::uint32_t m_delay = 0;
    bool m_answered = false;
    std::uint64_t m_activity = 0;
    // When the unit was last seen answering; unset until it has been.
    std::uint32_t m_lastAnswer = 0;
    bool m_answerSeen = false;
    // When the delays began: the first timer message after the first of them.
    std::uint32_t m_since = 0;
    bool m_sincePending = false;
};

} // namespace services
