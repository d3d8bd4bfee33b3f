#pragma once
// Sees a site download's messages onto the unit, and tells when the unit did not take one.
//
// The unit holds the site it was sent only if it took the clear and then every table, so each is
// watched until the link tells how it ended (ILinkBacklog): acknowledged, or not (given up after
// its fourth write, or dropped). The clear not acknowledged is sent again, as a new message, up
// to kClearSendings in all; still not taken, nothing more goes and the failure is reported (the
// unit's memory was not cleared and nothing was sent). Each table not acknowledged is sent again
// once (after the tables already queued); still not taken, it is reported by name (the unit's
// site is incomplete and must be sent again), and the others go on. With a transport that does
// not tell, every message counts as acknowledged once sent.
//
// The outcomes are looked at every kPoll through the exchange's wait, so that the service thread
// is never held. Service thread only. A new download (Begin) replaces the one before: its
// watch ends, its tables are sent no more and nothing more of it is reported or run; so does
// destroying the object.

#include "services/exchange_wait.h"

#include "interfaces/transport/ilink_backlog.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace services {

class DownloadDelivery
{
public:
    // Sends one message (fetch, fill and hand back, or hand back the same one again).
    using Send = std::function<void()>;
    // A failure to tell: what the unit lacks, said for a person; `siteIncomplete` when the unit
    // took its clear but not this table (the line's fault as well: the service reports it among
    // the communication errors too).
    using Report = std::function<void(const std::string &text, bool siteIncomplete)>;

    struct Table
    {
        std::string name; // "dispenser 4's map", as a message names it
        Send send;
    };

    static constexpr int kClearSendings = 3;
    static constexpr int kTableSendings = 2;
    static constexpr std::chrono::milliseconds kPoll{100};

    DownloadDelivery(std::shared_ptr<transport::ILinkBacklog> link, ExchangeWait wait, Report report);
    DownloadDelivery(const DownloadDelivery &) = delete;
    DownloadDelivery &operator=(const DownloadDelivery &) = delete;

    // A new download; the one before ends here.
    void Begin();
    // Sends the clear; `then(true)` once the unit has acknowledged it, `then(false)` once the
    // link has ended kClearSendings of them without (reported before).
    void DeliverClear(Send send, std::function<void(bool taken)> then);
    // Sends one table of the current download now, and keeps it to be watched.
    void SendTable(Table table);
    // Once every table is sent: runs `queued`, then watches them; `ended` runs once each has been
    // acknowledged or given up for good.
    void WatchTables(std::function<void()> queued, std::function<void()> ended);
    // The tables of the current download that the unit has not acknowledged (still on their way,
    // or lost); 0 before its tables go.
    [[nodiscard]] int UnacknowledgedTables() const;

private:
    struct Sent
    {
        Table table;
        std::uint64_t number = 0;
        int sendings = 0;
        transport::MessageOutcome outcome = transport::MessageOutcome::Pending;
        bool final = false;
    };
    using Token = std::weak_ptr<int>;

    // Runs `step` now and again every kPoll until it returns true; nothing once `token` has
    // expired (the download was replaced).
    void poll(Token token, std::function<bool()> step);
    void sendAgain(Sent &sent);
    // One look at the tables; true once none is on its way.
    bool tablesEnded();
    void report(const std::string &text, bool siteIncomplete) const;

    std::shared_ptr<transport::ILinkBacklog> m_link;
    ExchangeWait m_wait;
    Report m_report;
    std::vector<Sent> m_tables;
    // Replaced by each download: what waits holds it weakly.
    std::shared_ptr<int> m_download = std::make_shared<int>(0);
};

} // namespace services
