/*
 * A report equal to the last, with the unit's activity unchanged, is traced at debug with its
 * count; any other report starts a new run at error level.
 */
#include "services/link_error_trace.h"

#include "support/trace_log.h"

namespace services {

void LinkErrorTrace::Report(std::int16_t port, const std::string &description, std::uint64_t activity)
{
    if (m_traced && description == m_last && activity == m_activity) {
        // The error-level line is counted too: the second equal report says 2 times.
        ++m_repeats;
        support::TraceDebug("Comms Error on Port %d: %s (again, %d times since the unit was last heard from)",
                            port, description.c_str(), m_repeats + 1);
        return;
    }
    support::TraceError("Comms Error on Port %d: %s", port, description.c_str());
    m_traced = true;
    m_last = description;
    m_activity = activity;
    m_repeats = 0;
}

} // namespace services
