#pragma once
// The trace of what the link reports as failing (a port that cannot be opened or failed, a frame
// the unit never acknowledged), without a line for every report of a unit that has fallen silent.
//
// Such a unit makes the link give up every message it is sent, the heartbeat's requests as long
// as it stays silent, each reported alike (measured: 252 error lines while the unit was silent
// during a send). The first report of a run is traced at error level; the same report again,
// while the unit has done nothing on the line since, is traced at debug level with its count. A
// report that differs, or comes once the unit has been heard from again, begins a new run; so
// does each new link (a port set again: the hub makes the trace anew).
//
// The hub's; service thread only.

#include <cstdint>
#include <string>

namespace services {

class LinkErrorTrace
{
public:
    // One report of the link on port `port`; `activity` is the count of what the unit has done
    // on the line (ILinkBacklog::getUnitActivity).
    void Report(std::int16_t port, const std::string &description, std::uint64_t activity);

private:
    bool m_traced = false;
    std::string m_last;
    std::uint64_t m_activity = 0;
    int m_repeats = 0;
};

} // namespace services
