// What a download does with each outcome the link tells: the clear and the tables sent again
// while the unit does not take them, and what it never took reported once.
#include "services/download_delivery.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using services::DownloadDelivery;
using transport::MessageOutcome;

// A link whose messages end as a test scripts them: each sending of a named message takes the
// next outcome of that name's script (pending while the script is held back).
class ScriptedLink final : public transport::ILinkBacklog
{
public:
    std::map<std::string, std::deque<MessageOutcome>> scripts;
    std::map<std::string, int> sendings;
    bool holding = false;

    DownloadDelivery::Send sender(const std::string &name)
    {
        return [this, name] {
            ++sendings[name];
            m_names.push_back(name);
        };
    }

    HRESULT getBacklog(std::int32_t *messages) override { return tell(messages, 0); }
    HRESULT getLastMessageNumber(std::uint64_t *number) override { return tell(number, m_names.size()); }
    HRESULT getMessageOutcome(std::uint64_t number, MessageOutcome *outcome) override
    {
        if (number == 0 || number > m_names.size())
            return E_INVALIDARG;
        auto &script = scripts[m_names[number - 1]];
        if (holding || script.empty())
            return tell(outcome, MessageOutcome::Pending);
        if (!m_told.count(number)) {
            m_told[number] = script.front();
            script.pop_front();
        }
        return tell(outcome, m_told[number]);
    }
    HRESULT getAcknowledgedCount(std::uint64_t *frames) override { return tell(frames, 0); }
    HRESULT getUnitActivity(std::uint64_t *frames) override { return tell(frames, 0); }
    HRESULT dropQueuedCameraCommands(std::int32_t *dropped) override { return tell(dropped, 0); }

private:
    template <typename Value, typename Told>
    static HRESULT tell(Value *out, Told value)
    {
        *out = static_cast<Value>(value);
        return S_OK;
    }
    std::vector<std::string> m_names;
    std::map<std::uint64_t, MessageOutcome> m_told;
};

// More looks than any script needs.
constexpr int kMostWaits = 1000;

struct Reported
{
    std::string text;
    bool siteIncomplete;
};

TEST(ADownloadDelivery, SendsAgainWhatTheUnitDidNotTakeAndReportsWhatItNeverTook)
{
    constexpr auto Ack = MessageOutcome::Acknowledged;
    constexpr auto Lost = MessageOutcome::GivenUp;
    constexpr auto Dropped = MessageOutcome::Dropped;
    struct Row
    {
        const char *legend;
        std::deque<MessageOutcome> clear, table;
        bool taken;
        int clearSendings, tableSendings;
        int unacknowledged;
    };
    const Row rows[] = {
        {"taken at once", {Ack}, {Ack}, true, 1, 1, 0},
        {"clear missed twice", {Lost, Dropped, Ack}, {Ack}, true, 3, 1, 0},
        {"clear never taken", {Lost, Lost, Lost, Ack}, {}, false, 3, 0, 0},
        {"table missed once", {Ack}, {Lost, Ack}, true, 1, 2, 0},
        {"table never taken", {Ack}, {Dropped, Lost, Ack}, true, 1, 2, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.legend);
        auto link = std::make_shared<ScriptedLink>();
        link->scripts = {{"clear", row.clear}, {"presets", row.table}};
        std::vector<Reported> reports;
        // Each wait goes on at once, a bounded number of times: a delivery that waits for ever on an
        // outcome that never comes stops being polled, and the test tells what it had done.
        int waits = 0;
        DownloadDelivery delivery(link, [&waits](std::chrono::milliseconds, std::function<void()> then) {
                                      if (++waits <= kMostWaits)
                                          then();
                                  },
                                  [&](const std::string &text, bool siteIncomplete) {
                                      reports.push_back({text, siteIncomplete});
                                  });
        std::vector<std::string> steps;
        delivery.Begin();
        delivery.DeliverClear(link->sender("clear"), [&](bool taken) {
            steps.push_back(taken ? "taken" : "not taken");
            if (!taken)
                return;
            delivery.SendTable({"dispenser 1's camera presets", link->sender("presets")});
            delivery.WatchTables([&] { steps.push_back("queued"); }, [&] { steps.push_back("ended"); });
        });

        const std::vector<std::string> expected
            = row.taken ? std::vector<std::string>{"taken", "queued", "ended"} : std::vector<std::string>{"not taken"};
        EXPECT_EQ(steps, expected);
        EXPECT_LE(waits, kMostWaits) << "the delivery never ended";
        EXPECT_EQ(link->sendings["clear"], row.clearSendings);
        EXPECT_EQ(link->sendings["presets"], row.tableSendings);
        EXPECT_EQ(delivery.UnacknowledgedTables(), row.unacknowledged);
        const bool reported = !row.taken || row.unacknowledged != 0;
        ASSERT_EQ(reports.size(), reported ? 1u : 0u);
        if (!reported)
            continue;
        EXPECT_EQ(reports.front().siteIncomplete, row.taken);
        EXPECT_NE(reports.front().text.find(row.taken ? "dispenser 1's camera presets, sent 2 times: the unit's site "
                                                        "is incomplete and must be sent again"
                                                      : "its memory was not cleared and nothing was sent"),
                  std::string::npos)
            << reports.front().text;
    }
}

// A new download ends the watch of the one before: its tables are sent no more, and neither its
// end nor its losses are told.
TEST(ADownloadDelivery, ForgetsADownloadThatANewOneReplaced)
{
    auto link = std::make_shared<ScriptedLink>();
    link->scripts = {{"clear", {MessageOutcome::Acknowledged}}, {"presets", {MessageOutcome::GivenUp}}};
    std::vector<std::function<void()>> waiting;
    int reports = 0;
    DownloadDelivery delivery(link, [&](std::chrono::milliseconds, std::function<void()> then) {
        waiting.push_back(std::move(then));
    }, [&](const std::string &, bool) { ++reports; });
    bool ended = false;
    delivery.Begin();
    delivery.DeliverClear(link->sender("clear"), [](bool) {});
    delivery.SendTable({"dispenser 1's camera presets", link->sender("presets")});
    link->holding = true;
    delivery.WatchTables([] {}, [&] { ended = true; });
    ASSERT_FALSE(waiting.empty());

    delivery.Begin();
    link->holding = false;
    for (std::size_t i = 0; i < waiting.size(); ++i)
        waiting[i]();
    EXPECT_EQ(link->sendings["presets"], 1);
    EXPECT_FALSE(ended);
    EXPECT_EQ(reports, 0);
}

} // namespace
