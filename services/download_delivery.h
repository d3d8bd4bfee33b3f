#pragma once
// Sees a site download's messages onto the unit, and tells when the unit did not take one.
//
// The unit holds the site it was sent only if it took the clear and then every table, so each is
// watched until the link tells how it ended (ILinkBacklog): acknowledged, or not (given up after
// its fourth write, or dropped). The clear not acknowledged is sent again, as a new message, up
// to kClearSendings in all; still not taken, nothing more goes and the failure is reported (the
// unit's memory was not cleared and nothing was sent).
//
// The tables are queued all at once, so that they go ahead of camera commands one after the
// other. A table not acknowledged is sent again once, at once (or, while another table's second
// sending is on its way, once that one has been taken): the tables queued behind it that the link
// has not yet written are taken back (ILinkBacklog::withdrawQueued) and held until every table
// sent again has been acknowledged, then queued again in their order. A table whose second
// sending is not acknowledged either stops the delivery: a unit that misses a message twice in a
// row has most likely fallen silent, and the tables still held or queued would only be written
// into that silence (measured: 4 writes, about 1 s, for each; 100 s for the 62 tables left of a
// site of 68). The tables not yet written are taken back and not sent; once none is on its way,
// one report says which table the unit never took and how many of the site's tables it took
// (the unit's site is incomplete and must be sent again). With a transport that does not tell,
// every message counts as acknowledged once sent.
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
    // took its clear but not every table (the line's fault as well: the service reports it among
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
    // acknowledged, or the delivery has stopped and none is on its way any more.
    void WatchTables(std::function<void()> queued, std::function<void()> ended);
    // The tables of the current download that the unit has not acknowledged (still on their way,
    // held, lost, or never sent once the delivery stopped); 0 before its tables go.
    [[nodiscard]] int UnacknowledgedTables() const;

private:
    enum class Stage : std::uint8_t {
        OnItsWay, // handed to the link, which has not told how it ended
        Held,     // waits for the tables sent again before it
        Taken,    // acknowledged
        Lost,     // not taken: given up twice, or left when the delivery stopped
    };
    struct Sent
    {
        Table table;
        std::uint64_t number = 0;
        int sendings = 0; // those the link wrote or may still write
        Stage stage = Stage::OnItsWay;
    };

    // One look at the tables; true once none is on its way or held.
    bool lookAtTables();
    void sendAgain(Sent &sent);
    [[nodiscard]] bool secondSendingOnItsWay() const;
    // Takes back from the link the tables it has not yet written (of their first sending only,
    // unless `all`), which become `to`.
    void withdrawQueued(Stage to, bool all);
    void stop(const Sent &lost);
    void report(const std::string &text, bool siteIncomplete) const;

    std::shared_ptr<transport::ILinkBacklog> m_link;
    ExchangeWait m_wait;
    Report m_report;
    std::vector<Sent> m_tables;
    // The table whose second sending the unit did not take, which stopped the delivery.
    std::string m_stoppedBy;
    bool m_stopped = false;
    // Replaced by each download: what waits holds it weakly.
    std::shared_ptr<int> m_download = std::make_shared<int>(0);
};

} // namespace services
