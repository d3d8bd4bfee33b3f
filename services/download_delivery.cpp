#include "services/download_delivery.h"

#include "support/trace_log.h"

#include <utility>

namespace services {

namespace {

using transport::MessageOutcome;

const char *describe(MessageOutcome outcome)
{
    return outcome == MessageOutcome::GivenUp ? "given up after 4 writes" : "dropped";
}

} // namespace

DownloadDelivery::DownloadDelivery(std::shared_ptr<transport::ILinkBacklog> link, ExchangeWait wait, Report report)
    : m_link(std::move(link)), m_wait(std::move(wait)), m_report(std::move(report))
{
}

void DownloadDelivery::Begin()
{
    m_download = std::make_shared<int>(0);
    m_tables.clear();
}

void DownloadDelivery::DeliverClear(Send send, std::function<void(bool taken)> then)
{
    auto sendings = std::make_shared<int>(0);
    auto number = std::make_shared<std::uint64_t>(0);
    const auto sendOnce = [this, send = std::move(send), sendings, number] {
        ++*sendings;
        send();
        *number = transport::LastMessageNumber(m_link.get());
    };
    sendOnce();
    poll(m_download, [this, sendOnce, sendings, number, then = std::move(then)] {
        const MessageOutcome outcome = transport::OutcomeOf(m_link.get(), *number);
        if (outcome == MessageOutcome::Pending)
            return false;
        if (outcome == MessageOutcome::Acknowledged) {
            then(true);
            return true;
        }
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
    const Token download = m_download;
    support::TraceDebug("Site download: %d tables queued", static_cast<int>(m_tables.size()));
    // The caller may begin another download here, which ends this one's watch.
    queued();
    poll(download, [this, ended = std::move(ended)] {
        if (!tablesEnded())
            return false;
        const int lost = UnacknowledgedTables();
        if (lost == 0)
            support::TraceInfo("Site download: the unit has acknowledged each of its %d tables",
                               static_cast<int>(m_tables.size()));
        else
            support::TraceError("Site download: the unit has not acknowledged %d of its %d tables", lost,
                                static_cast<int>(m_tables.size()));
        ended();
        return true;
    });
}

int DownloadDelivery::UnacknowledgedTables() const
{
    int unacknowledged = 0;
    for (const Sent &sent : m_tables)
        unacknowledged += sent.outcome != MessageOutcome::Acknowledged ? 1 : 0;
    return unacknowledged;
}

void DownloadDelivery::sendAgain(Sent &sent)
{
    ++sent.sendings;
    sent.outcome = MessageOutcome::Pending;
    sent.table.send();
    sent.number = transport::LastMessageNumber(m_link.get());
}

bool DownloadDelivery::tablesEnded()
{
    bool ended = true;
    for (Sent &sent : m_tables) {
        if (sent.final)
            continue;
        sent.outcome = transport::OutcomeOf(m_link.get(), sent.number);
        if (sent.outcome == MessageOutcome::Pending) {
            ended = false;
            continue;
        }
        if (sent.outcome == MessageOutcome::Acknowledged) {
            sent.final = true;
            continue;
        }
        if (sent.sendings < kTableSendings) {
            support::TraceError("Site download: %s was %s; sending it again", sent.table.name.c_str(),
                                describe(sent.outcome));
            sendAgain(sent);
            ended = false;
            continue;
        }
        sent.final = true;
        report("Site download: the unit did not acknowledge " + sent.table.name + ", sent "
                   + std::to_string(kTableSendings) + " times: the unit's site is incomplete and must be sent again",
               true);
    }
    return ended;
}

void DownloadDelivery::poll(Token token, std::function<bool()> step)
{
    // A wait that goes on within the call (a sleep, or a test's that keeps no time) polls here,
    // without piling up one call per look.
    while (!token.expired() && !step()) {
        auto ranWithin = std::make_shared<bool>(false);
        auto inCall = std::make_shared<bool>(true);
        m_wait(kPoll, [this, token, step, ranWithin, inCall] {
            if (*inCall) {
                *ranWithin = true;
                return;
            }
            // The token lives in this object: alive, so is the object.
            if (!token.expired())
                poll(token, step);
        });
        *inCall = false;
        if (!*ranWithin)
            return;
    }
}

void DownloadDelivery::report(const std::string &text, bool siteIncomplete) const
{
    if (m_report)
        m_report(text, siteIncomplete);
    else
        support::TraceError("%s", text.c_str());
}

} // namespace services
