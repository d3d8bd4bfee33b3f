// What a download does with each outcome the link tells: the clear and the tables sent again
// while the unit does not take them, the delivery stopped once the unit misses a table twice, and
// what it never took reported once.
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

// A line to the unit as the link keeps it: messages queue in the order they are sent, one at a
// time is on the line, and each move of the line (one look of the delivery) ends the message on
// it as the script of its name says, the next one going on the line. A message not yet on the
// line may be taken back. A name whose script has run out holds the line.
class ScriptedLine final : public transport::ILinkBacklog
{
public:
    std::map<std::string, std::deque<MessageOutcome>> scripts;
    std::map<std::string, int> sendings;
    // The names of the messages the line carried, in order, each once it ended.
    std::vector<std::string> carried;

    DownloadDelivery::Send sender(const std::string &name)
    {
        return [this, name] {
            ++sendings[name];
            m_names.push_back(name);
            m_queue.push_back(m_names.size());
        };
    }
    void move()
    {
        if (m_queue.empty())
            return;
        const std::uint64_t onTheLine = m_queue.front();
        auto &script = scripts[m_names[onTheLine - 1]];
        if (script.empty())
            return;
        m_ended[onTheLine] = script.front();
        script.pop_front();
        carried.push_back(m_names[onTheLine - 1]);
        m_queue.pop_front();
    }

    HRESULT getBacklog(std::int32_t *messages) override { return tell(messages, m_queue.size()); }
    HRESULT getLastMessageNumber(std::uint64_t *number) override { return tell(number, m_names.size()); }
    HRESULT getMessageOutcome(std::uint64_t number, MessageOutcome *outcome) override
    {
        if (number == 0 || number > m_names.size())
            return E_INVALIDARG;
        const auto ended = m_ended.find(number);
        return tell(outcome, ended == m_ended.end() ? MessageOutcome::Pending : ended->second);
    }
    HRESULT getAcknowledgedCount(std::uint64_t *frames) override { return tell(frames, 0); }
    HRESULT getUnitActivity(std::uint64_t *frames) override { return tell(frames, 0); }
    HRESULT dropQueuedCameraCommands(std::int32_t *dropped) override { return tell(dropped, 0); }
    HRESULT withdrawQueued(std::uint64_t number) override
    {
        // The first is on the line.
        const auto queued = std::find(m_queue.begin() + (m_queue.empty() ? 0 : 1), m_queue.end(), number);
        if (queued == m_queue.end())
            return S_FALSE;
        m_queue.erase(queued);
        m_ended[number] = MessageOutcome::Dropped;
        return S_OK;
    }

private:
    template <typename Value, typename Told>
    static HRESULT tell(Value *out, Told value)
    {
        *out = static_cast<Value>(value);
        return S_OK;
    }
    std::vector<std::string> m_names;
    std::deque<std::uint64_t> m_queue;
    std::map<std::uint64_t, MessageOutcome> m_ended;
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
    using Scripts = std::vector<std::pair<std::string, std::deque<MessageOutcome>>>;
    struct Row
    {
        const char *legend;
        std::deque<MessageOutcome> clear;
        Scripts tables;
        bool taken;
        int clearSendings;
        // What the line carried after the clear: the tables' first letters, in order.
        std::string carried;
        int unacknowledged;
        const char *reported; // empty: nothing
    };
    const char *neverCleared = "its memory was not cleared and nothing was sent";
    const Row rows[] = {
        {"taken at once", {Ack}, {{"presets", {Ack}}}, true, 1, "p", 0, ""},
        {"clear missed twice", {Lost, Dropped, Ack}, {{"presets", {Ack}}}, true, 3, "p", 0, ""},
        {"clear never taken", {Lost, Lost, Lost, Ack}, {{"presets", {Ack}}}, false, 3, "", 0, neverCleared},
        {"table missed once", {Ack}, {{"presets", {Lost, Ack}}}, true, 1, "pp", 0, ""},
        {"table never taken", {Ack}, {{"presets", {Dropped, Lost, Ack}}}, true, 1, "pp", 1,
         "the unit did not acknowledge presets, sent 2 times, and has taken 0 of the site's 1 tables; no more were "
         "sent: the unit's site is incomplete and must be sent again"},
        // The table behind the one missed went on the line at once; the rest wait for the one
        // missed, then go in their order.
        {"table missed once among others", {Ack},
         {{"a task", {Ack}}, {"b map", {Lost, Ack}}, {"c map", {Ack}}, {"d map", {Ack}}, {"e map", {Ack}}},
         true, 1, "abcbde", 0, ""},
        // The unit falls silent after the first table: the second is missed twice and the
        // third, on the line meanwhile, once; the others are never written.
        {"unit silent after the first table", {Ack},
         {{"a task", {Ack}}, {"b map", {Lost, Lost}}, {"c map", {Lost, Lost}}, {"d map", {Ack}}, {"e map", {Ack}}},
         true, 1, "abcb", 4,
         "the unit did not acknowledge b map, sent 2 times, and has taken 1 of the site's 5 tables; no more were "
         "sent: the unit's site is incomplete and must be sent again"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.legend);
        auto line = std::make_shared<ScriptedLine>();
        line->scripts["clear"] = row.clear;
        for (const auto &[name, script] : row.tables)
            line->scripts[name] = script;
        std::vector<Reported> reports;
        // Each wait moves the line and goes on at once, a bounded number of times: a delivery
        // that waits for ever on an outcome that never comes stops being polled, and the test
        // tells what it had done.
        int waits = 0;
        DownloadDelivery delivery(line,
                                  [&waits, line](std::chrono::milliseconds, std::function<void()> then) {
                                      if (++waits > kMostWaits)
                                          return;
                                      line->move();
                                      then();
                                  },
                                  [&](const std::string &text, bool siteIncomplete) {
                                      reports.push_back({text, siteIncomplete});
                                  });
        std::vector<std::string> steps;
        delivery.Begin();
        delivery.DeliverClear(line->sender("clear"), [&](bool taken) {
            steps.push_back(taken ? "taken" : "not taken");
            if (!taken)
                return;
            for (const auto &[name, script] : row.tables)
                delivery.SendTable({name, line->sender(name)});
            delivery.WatchTables([&] { steps.push_back("queued"); }, [&] { steps.push_back("ended"); });
        });

        const std::vector<std::string> expected
            = row.taken ? std::vector<std::string>{"taken", "queued", "ended"} : std::vector<std::string>{"not taken"};
        EXPECT_EQ(steps, expected);
        EXPECT_LE(waits, kMostWaits) << "the delivery never ended";
        EXPECT_EQ(line->sendings["clear"], row.clearSendings);
        std::string carried;
        for (const std::string &name : line->carried)
            if (name != "clear")
                carried.push_back(name.front());
        EXPECT_EQ(carried, row.carried);
        EXPECT_EQ(delivery.UnacknowledgedTables(), row.unacknowledged);
        const std::string reported = row.reported;
        ASSERT_EQ(reports.size(), reported.empty() ? 0u : 1u);
        if (reported.empty())
            continue;
        EXPECT_EQ(reports.front().siteIncomplete, row.taken);
        EXPECT_NE(reports.front().text.find(reported), std::string::npos) << reports.front().text;
    }
}

// A new download ends the watch of the one before: its tables are sent no more, and neither its
// end nor its losses are told.
TEST(ADownloadDelivery, ForgetsADownloadThatANewOneReplaced)
{
    auto line = std::make_shared<ScriptedLine>();
    line->scripts = {{"clear", {MessageOutcome::Acknowledged}}};
    std::vector<std::function<void()>> waiting;
    int reports = 0;
    DownloadDelivery delivery(line, [&](std::chrono::milliseconds, std::function<void()> then) {
        waiting.push_back(std::move(then));
    }, [&](const std::string &, bool) { ++reports; });
    bool ended = false;
    delivery.Begin();
    delivery.DeliverClear(line->sender("clear"), [](bool) {});
    line->move();
    delivery.SendTable({"dispenser 1's camera presets", line->sender("presets")});
    delivery.WatchTables([] {}, [&] { ended = true; });
    ASSERT_FALSE(waiting.empty());

    delivery.Begin();
    line->scripts["presets"] = {MessageOutcome::GivenUp};
    line->move();
    for (std::size_t i = 0; i < waiting.size(); ++i)
        waiting[i]();
    EXPECT_EQ(line->sendings["presets"], 1);
    EXPECT_FALSE(ended);
    EXPECT_EQ(reports, 0);
}

} // namespace
