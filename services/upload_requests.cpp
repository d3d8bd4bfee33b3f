/*
 * Tracks the requests of one upload and decides when, and whether, the site is emptied for the
 * replies. Begin starts an upload, and Request sends a message and notes the link's message number
 * for it. lookAtRequests reads each pending outcome and empties the site once when any request is
 * acknowledged; ReplyCame empties it too while the upload is open. WatchRequests polls until no
 * request is pending, closes the upload and passes the result of ended to done.
 */
#include "services/upload_requests.h"

#include "services/exchange_poll.h"
#include "services/site_exchange.h"

#include "support/trace_log.h"

#include <algorithm>
#include <utility>

namespace services {

namespace {

using transport::MessageOutcome;

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string> &items)
{
    // Each item but the first gets a separator before it: " and " before the last, ", " before the
    // others. An empty list gives an empty string.
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0)
            text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

} // namespace

UploadRequests::UploadRequests(std::shared_ptr<transport::ILinkBacklog> link, ExchangeWait wait, Report report,
                               std::function<void()> emptySite)
    : m_link(std::move(link))
    , m_wait(std::move(wait))
    , m_report(std::move(report))
    , m_emptySite(std::move(emptySite))
{
}

void UploadRequests::Begin()
{
    // Each upload gets a fresh token, which is handed to PollUntilDone.
    m_upload = std::make_shared<int>(0);
    m_requests.clear();
    m_emptied = false;
    m_open = true;
}

void UploadRequests::Request(std::string what, const std::function<void()> &send)
{
    send();
    // The number is read right after send, so it names the message just sent.
    m_requests.push_back({std::move(what), transport::LastMessageNumber(m_link.get())});
    // A transport that does not tell has it taken at once.
    lookAtRequests();
}

void UploadRequests::ReplyCame()
{
    // Only while the upload is open: once WatchRequests has closed it, a late reply no longer
    // empties the site.
    if (m_open)
        emptyOnce();
}

void UploadRequests::WatchRequests(std::function<void(HRESULT)> done)
{
    PollUntilDone(m_wait, kPoll, m_upload, [this, done = std::move(done)] {
        if (!lookAtRequests())
            return false;
        m_open = false;
        done(ended());
        return true;
    });
}

bool UploadRequests::lookAtRequests()
{
    // An outcome that has left Pending is not asked again. The result is true only when no request
    // is pending, which includes an empty list.
    bool ended = true;
    for (Sent &sent : m_requests) {
        if (sent.outcome == MessageOutcome::Pending)
            sent.outcome = transport::OutcomeOf(m_link.get(), sent.number);
        if (sent.outcome == MessageOutcome::Acknowledged)
            emptyOnce();
        ended = ended && sent.outcome != MessageOutcome::Pending;
    }
    return ended;
}

void UploadRequests::emptyOnce()
{
    if (m_emptied)
        return;
    m_emptied = true;
    support::TraceDebug("Site upload: the unit takes the requests; the site is emptied for its replies");
    m_emptySite();
}

HRESULT UploadRequests::ended() const
{
    const auto report = [this](const std::string &text, bool siteIncomplete) {
        if (m_report)
            m_report(text, siteIncomplete);
        else
            support::TraceError("%s", text.c_str());
    };
    std::vector<std::string> missed;
    for (const Sent &sent : m_requests) {
        if (sent.outcome != MessageOutcome::Acknowledged)
            missed.push_back(sent.what);
    }
    const std::string count = std::to_string(missed.size()) + " of its " + std::to_string(m_requests.size());
    // Not emptied means no request was acknowledged and no reply came, so the site is untouched
    // and the report says so with siteIncomplete false.
    if (!m_emptied) {
        report("Site retrieve: the unit did not acknowledge any of its " + std::to_string(m_requests.size())
                   + " requests: nothing was retrieved, and the site was kept as it was",
               false);
        return SiteExchange::kUnitTookNoRequest;
    }
    // With 2 of 6 requests missed the text reads "did not acknowledge 2 of its 6 requests". The
    // upload still returns S_OK, since the site was already emptied and holds what came.
    if (!missed.empty()) {
        report("Site retrieve: the unit did not acknowledge " + count + " requests, so the site lacks " + listed(missed),
               true);
    }
    return S_OK;
}

} // namespace services
