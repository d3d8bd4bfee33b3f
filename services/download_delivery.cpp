/*
 * Delivers a site download to the unit and checks that the unit takes it, by polling the link's
 * outcome for each message number. Begin resets the state and makes a new token for the polls.
 * DeliverClear sends the clear of the unit's memory, up to kClearSendings times, and SendTable
 * queues each table. WatchTables then polls the tables until each is taken or lost. A missed table
 * is resent ahead of those still queued; one lost after kTableSendings sendings stops the download
 * and withdraws the unwritten tables.
 */
#include "services/download_delivery.h"

#include "services/exchange_poll.h"
#include "support/trace_log.h"

#include <algorithm>
#include <utility>

namespace services {

namespace {

using transport::MessageOutcome;

const char *describe(MessageOutcome outcome)
{
    // Only called for outcomes that are neither pending nor acknowledged, so anything other than
    // GivenUp reads as dropped.
    return outcome == MessageOutcome::GivenUp ? "given up after 4 writes" : "dropped";
}

} // namespace

DownloadDelivery::DownloadDelivery(std::shared_ptr<transport::ILinkBacklog> link, ExchangeWait wait, Report report)
    : m_link(std::move(link)), m_wait(std::move(wait)), m_report(std::move(report))
{
}

void DownloadDelivery::Begin()
{
    // A fresh token for each download; an earlier download's watch is tied to the old one.
    m_download = std::make_shared<int>(0);
    m_tables.clear();
    m_stoppedBy.clear();
    m_stopped = false;
}

void DownloadDelivery::DeliverClear(Send send, std::function<void(bool taken)> then)
{
    auto sendings = std::make_shared<int>(0);
    auto number = std::make_shared<std::uint64_t>(0);
    // sendings and number are shared by the resend and the poll. number is read right after each
    // send, so the poll watches the latest sending of the clear.
    const auto sendOnce = [this, send = std::move(send), sendings, number] {
        ++*sendings;
        send();
        *number = transport::LastMessageNumber(m_link.get());
    };
    sendOnce();
    PollUntilDone(m_wait, kPoll, m_download, [this, sendOnce, sendings, number, then = std::move(then)] {
        const MessageOutcome outcome = transport::OutcomeOf(m_link.get(), *number);
        if (outcome == MessageOutcome::Pending)
            return false;
        if (outcome == MessageOutcome::Acknowledged) {
            then(true);
            return true;
        }
        // Example: after a first sending that was given up, sendings is 1, so the clear is sent
        // again and traced as 2 of kClearSendings. Once sendings reaches kClearSendings, the
        // failure is reported and then gets false.
        if (*sendings < kClearSendings) {
            support::TraceError("Site download: the clear of the unit's memory was %s; sending it again (%d of %d)",
                                describe(outcome), *sendings + 1, kClearSendings);
            sendOnce();
            return false;
        }
        report("Site download: the unit did not acknowledge the clear of its memory, sent "
                   + std::to_string(kClearSendings) + " times: its memory was not cleared and nothing was sent",
               false);
        then(false);
        return true;
    });
}

void DownloadDelivery::SendTable(Table table)
{
    m_tables.push_back(Sent{std::move(table)});
    sendAgain(m_tables.back());
}

void DownloadDelivery::WatchTables(std::function<void()> queued, std::function<void()> ended)
{
    // Copied before queued() runs, since queued may call Begin and replace m_download.
    const std::weak_ptr<int> download = m_download;
    support::TraceDebug("Site download: %d tables queued", static_cast<int>(m_tables.size()));
    // The caller may begin another download here, which ends this one's watch.
    queued();
    PollUntilDone(m_wait, kPoll, download, [this, ended = std::move(ended)] {
        if (!lookAtTables())
            return false;
        const int total = static_cast<int>(m_tables.size());
        // Every table not Taken counts as unacknowledged, Held and Lost included: with 10 tables
        // and 3 not taken, taken is 7.
        const int taken = total - UnacknowledgedTables();
        if (m_stopped) {
            report("Site download: the unit did not acknowledge " + m_stoppedBy + ", sent "
                       + std::to_string(kTableSendings) + " times, and has taken " + std::to_string(taken)
                       + " of the site's " + std::to_string(total)
                       + " tables; no more were sent: the unit's site is incomplete and must be sent again",
                   true);
        } else {
            support::TraceInfo("Site download: the unit has acknowledged each of its %d tables", total);
        }
        ended();
        return true;
    });
}

int DownloadDelivery::UnacknowledgedTables() const
{
    return static_cast<int>(std::count_if(m_tables.begin(), m_tables.end(),
                                          [](const Sent &sent) { return sent.stage != Stage::Taken; }));
}

void DownloadDelivery::sendAgain(Sent &sent)
{
    ++sent.sendings;
    sent.stage = Stage::OnItsWay;
    sent.table.send();
    // The number is the link's last message right after the send, taken as this table's.
    sent.number = transport::LastMessageNumber(m_link.get());
}

bool DownloadDelivery::lookAtTables()
{
    std::vector<Sent *> missed;
    for (Sent &sent : m_tables) {
        if (sent.stage != Stage::OnItsWay)
            continue;
        const MessageOutcome outcome = transport::OutcomeOf(m_link.get(), sent.number);
        if (outcome == MessageOutcome::Pending)
            continue;
        if (outcome == MessageOutcome::Acknowledged) {
            sent.stage = Stage::Taken;
            continue;
        }
        // After a stop, every failed table is only marked lost; none is sent again.
        if (m_stopped) {
            sent.stage = Stage::Lost;
            continue;
        }
        if (sent.sendings >= kTableSendings) {
            sent.stage = Stage::Lost;
            stop(sent);
            continue;
        }
        support::TraceError("Site download: %s was %s; sending it again", sent.table.name.c_str(),
                            describe(outcome));
        missed.push_back(&sent);
    }
    // A stop made later in the loop also applies to tables already collected as missed.
    if (m_stopped) {
        for (Sent *sent : missed)
            sent->stage = Stage::Lost;
    } else if (!missed.empty()) {
        // Ahead of the tables the link has not yet written: a unit that missed one may miss
        // the next, and the table's second sending decides. One missed while another's second
        // sending is on its way waits for that one with the others.
        withdrawQueued(Stage::Held, false);
        const bool sentAgainOnItsWay = secondSendingOnItsWay();
        for (Sent *sent : missed) {
            if (sentAgainOnItsWay)
                sent->stage = Stage::Held;
            else
                sendAgain(*sent);
        }
    }
    // Held tables go out again only when no table is on its last sending. The download has ended
    // when no table is on its way or held.
    const bool release = !secondSendingOnItsWay();
    bool ended = true;
    for (Sent &sent : m_tables) {
        if (sent.stage == Stage::Held && release)
            sendAgain(sent);
        ended = ended && sent.stage != Stage::OnItsWay && sent.stage != Stage::Held;
    }
    return ended;
}

bool DownloadDelivery::secondSendingOnItsWay() const
{
    return std::any_of(m_tables.begin(), m_tables.end(), [](const Sent &sent) {
        return sent.stage == Stage::OnItsWay && sent.sendings == kTableSendings;
    });
}

void DownloadDelivery::withdrawQueued(Stage to, bool all)
{
    for (Sent &sent : m_tables) {
        // A stop turns held tables lost directly, since they are not on the link.
        if (to == Stage::Lost && sent.stage == Stage::Held) {
            sent.stage = Stage::Lost;
            continue;
        }
        // Only tables the link accepts to withdraw are taken back. Their sending count is undone,
        // so a withdrawn first sending counts as unsent when sendAgain sends it later.
        if (sent.stage != Stage::OnItsWay || (!all && sent.sendings != 1) || !m_link
            || m_link->withdrawQueued(sent.number) != S_OK)
            continue;
        --sent.sendings;
        sent.stage = to;
    }
}

void DownloadDelivery::stop(const Sent &lost)
{
    m_stopped = true;
    m_stoppedBy = lost.table.name;
    support::TraceDebug("Site download: %s not acknowledged after %d sendings; the tables not yet written are "
                        "not sent",
                        lost.table.name.c_str(), kTableSendings);
    withdrawQueued(Stage::Lost, true);
}

void DownloadDelivery::report(const std::string &text, bool siteIncomplete) const
{
    if (m_report)
        m_report(text, siteIncomplete);
    else
        support::TraceError("%s", text.c_str());
}

} // namespace services
