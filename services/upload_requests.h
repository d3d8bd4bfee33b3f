#pragma once
// Watches a site upload's requests onto the unit: the site is emptied only once the unit has
// shown that it takes them, and what it never took is told.
//
// An upload empties the site's tables (the cameras kept) so that the unit's replies refill them.
// A unit that takes none of the requests (a cable pulled before the heartbeat has noticed) sends
// no reply, so emptying at once would leave the site empty (measured: devices, dispensers,
// events, points of sale and times gone, no message, and the call answered S_OK); an engineer
// who then saves it loses the stored site. So the site is emptied at the first sign that the
// unit takes the requests: the link tells that it acknowledged one (ILinkBacklog), or one of its
// replies comes, whichever is first (a reply follows its request's acknowledgement on the line,
// so no reply is applied to the site before it is emptied). Once every request has ended, those
// the unit did not acknowledge are named in one report (the site lacks what they would have
// brought); when it took none, the site was never emptied and the upload fails with
// SiteExchange::kUnitTookNoRequest. With a transport that does not tell, every request counts as
// taken once sent.
//
// Service thread only. The outcomes are looked at every kPoll through the exchange's wait. A new
// upload (Begin) replaces the one before, whose watch ends without running anything more; so does
// destroying the object.

#include "services/exchange_wait.h"

#include "interfaces/transport/ilink_backlog.h"
#include "platform/hresult.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace services {

class UploadRequests
{
public:
    // What the unit did not take, said for a person; `siteIncomplete` when it took some requests
    // but not all (the line's fault as well: reported among the communication errors too).
    using Report = std::function<void(const std::string &text, bool siteIncomplete)>;

    static constexpr std::chrono::milliseconds kPoll{100};

    // `emptySite` empties the tables the replies refill; it runs at most once for each upload.
    UploadRequests(std::shared_ptr<transport::ILinkBacklog> link, ExchangeWait wait, Report report,
                   std::function<void()> emptySite);
    UploadRequests(const UploadRequests &) = delete;
    UploadRequests &operator=(const UploadRequests &) = delete;

    // A new upload; the one before ends here.
    void Begin();
    // Sends one request of the current upload now (`send` hands the message to the transport);
    // `what` names what it retrieves ("the dispenser maps").
    void Request(std::string what, const std::function<void()> &send);
    // One of the unit's replies has come: during an upload, the unit takes its requests.
    void ReplyCame();
    // Once the last request is sent: `done` gets S_OK once each request has ended and the unit
    // took one or more, SiteExchange::kUnitTookNoRequest once each has ended and it took none.
    void WatchRequests(std::function<void(HRESULT)> done);

private:
    struct Sent
    {
        std::string what;
        std::uint64_t number = 0;
        transport::MessageOutcome outcome = transport::MessageOutcome::Pending;
    };

    // One look at the requests: empties the site once the unit has taken one; true once each
    // has ended.
    bool lookAtRequests();
    void emptyOnce();
    HRESULT ended() const;

    std::shared_ptr<transport::ILinkBacklog> m_link;
    ExchangeWait m_wait;
    Report m_report;
    std::function<void()> m_emptySite;
    std::vector<Sent> m_requests;
    bool m_emptied = false;
    // Between Begin and the end of the watch: a reply empties the site.
    bool m_open = false;
    // Replaced by each upload: what waits holds it weakly.
    std::shared_ptr<int> m_upload = std::make_shared<int>(0);
};

} // namespace services
