/*
 * Implements the wait shared by every plate clock. WaitUntil holds m_mutex while it records the
 * due time and loops on the subclass's WaitLocked. Wake and Interrupt set their flag under that
 * same lock before they notify, so a flag set just before a wait begins is still seen by it.
 */
#include "plate_clock.h"

namespace recorder_bridge {

PlateClock::WaitEnd PlateClock::WaitUntil(TimePoint due)
{
    std::unique_lock lock(m_mutex);
    m_waiting = due;
    while (!m_interrupted && !m_woken && Now() < due)
        WaitLocked(lock, due);
    m_waiting.reset();
    const WaitEnd end = m_interrupted ? WaitEnd::Interrupted : m_woken ? WaitEnd::Woken : WaitEnd::Due;
    // Only the wake flag is cleared here, so it ends just one wait; an interrupt stays set and
    // every later wait returns at once.
    m_woken = false;
    return end;
}

void PlateClock::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_changed.notify_all();
}

void PlateClock::Interrupt()
{
    {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_changed.notify_all();
}

void ManualPlateClock::Advance(std::chrono::milliseconds by)
{
    {
        // Under the lock, so that a wait cannot test the old time and then miss the wake-up.
        std::lock_guard lock(m_mutex);
        m_now.store(m_now.load() + by);
    }
    m_changed.notify_all();
}

std::optional<PlateClock::TimePoint> ManualPlateClock::Waiting()
{
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

} // namespace recorder_bridge
