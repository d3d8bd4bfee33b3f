// What an upload does with each outcome the link tells of its requests: the site emptied only
// once the unit has taken one, and what it never took told once.
#include "services/site_exchange.h"
#include "services/upload_requests.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using services::UploadRequests;
using transport::MessageOutcome;

// A link whose messages end as a test sets them, once the test lets the line move.
class SettableLink final : public transport::ILinkBacklog
{
public:
    std::map<std::uint64_t, MessageOutcome> ended; // what the line tells once it moves
    bool moved = false;
    std::uint64_t sent = 0;

    HRESULT getBacklog(std::int32_t *messages) override { return tell(messages, 0); }
    HRESULT getLastMessageNumber(std::uint64_t *number) override { return tell(number, sent); }
    HRESULT getMessageOutcome(std::uint64_t number, MessageOutcome *outcome) override
    {
        const auto found = ended.find(number);
        return tell(outcome, moved && found != ended.end() ? found->second : MessageOutcome::Pending);
    }
    HRESULT getAcknowledgedCount(std::uint64_t *frames) override { return tell(frames, 0); }
    HRESULT getUnitActivity(std::uint64_t *frames) override { return tell(frames, 0); }
    HRESULT dropQueuedCameraCommands(std::int32_t *dropped) override { return tell(dropped, 0); }
    HRESULT withdrawQueued(std::uint64_t) override { return S_FALSE; }

private:
    template <typename Value, typename Told>
    static HRESULT tell(Value *out, Told value)
    {
        *out = static_cast<Value>(value);
        return S_OK;
    }
};

TEST(AnUploadsRequests, EmptyTheSiteOnceTheUnitTakesOneAndTellWhatItNeverTook)
{
    constexpr auto Ack = MessageOutcome::Acknowledged;
    constexpr auto Lost = MessageOutcome::GivenUp;
    struct Row
    {
        const char *legend;
        std::vector<MessageOutcome> outcomes; // of the three requests
        bool replyBeforeTheLineMoves;
        HRESULT result;
        const char *told; // empty: nothing
    };
    const Row rows[] = {
        {"all taken", {Ack, Ack, Ack}, false, S_OK, ""},
        {"the last missed", {Ack, Ack, Lost}, false, S_OK,
         "the unit did not acknowledge 1 of its 3 requests, so the site lacks the tasks"},
        {"the first two missed", {Lost, MessageOutcome::Dropped, Ack}, false, S_OK,
         "the unit did not acknowledge 2 of its 3 requests, so the site lacks the cameras and times and the events"},
        {"none taken", {Lost, Lost, Lost}, false, services::SiteExchange::kUnitTookNoRequest,
         "the unit did not acknowledge any of its 3 requests: nothing was retrieved, and the site was kept as it was"},
        // A reply shows that the unit takes the requests, though their acknowledgements were lost.
        {"a reply, every acknowledgement lost", {Lost, Lost, Lost}, true, S_OK,
         "the unit did not acknowledge 3 of its 3 requests, so the site lacks the cameras and times, the events and "
         "the tasks"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.legend);
        auto link = std::make_shared<SettableLink>();
        int emptied = 0;
        std::vector<std::string> told;
        int waits = 0;
        UploadRequests requests(
            link,
            [&](std::chrono::milliseconds, std::function<void()> then) {
                // The line moves at the first look's wait; a bounded number of looks.
                link->moved = true;
                if (++waits <= 100)
                    then();
            },
            [&](const std::string &text, bool) { told.push_back(text); }, [&] { ++emptied; });
        requests.Begin();
        for (const char *what : {"the cameras and times", "the events", "the tasks"}) {
            requests.Request(what, [&] { ++link->sent; });
            link->ended[link->sent] = row.outcomes[link->sent - 1];
        }
        EXPECT_EQ(emptied, 0) << "before the unit has taken any";
        if (row.replyBeforeTheLineMoves)
            requests.ReplyCame();
        HRESULT result = E_FAIL;
        requests.WatchRequests([&](HRESULT hr) { result = hr; });
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(emptied, row.result == S_OK ? 1 : 0);
        requests.ReplyCame(); // a late reply, once the upload has ended, empties nothing
        EXPECT_EQ(emptied, row.result == S_OK ? 1 : 0);
        const std::string expected = row.told;
        ASSERT_EQ(told.size(), expected.empty() ? 0u : 1u);
        if (!expected.empty()) {
            EXPECT_NE(told.front().find(expected), std::string::npos) << told.front();
        }
    }
}

} // namespace
