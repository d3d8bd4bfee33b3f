// A unit that falls silent during a send or a retrieve, as one whose cable is pulled, on the real
// service with the simulated unit at its port.
#include "exchange_on_bus.h"

#include "services/site_exchange.h"

#include <cstddef>

namespace {

using namespace exchangetest;
using services::SiteExchange;

// Calls `member` of the hub on a connection whose event loop runs; `answer` is set with its answer.
void callAsync(sdbus::IProxy &comms, const char *member, std::atomic<bool> &answered, std::atomic<std::int32_t> &answer)
{
    comms.callMethodAsync(member).onInterface("org.orvex.IOrvexComms").uponReplyInvoke(
        [&answered, &answer](const sdbus::Error *error, std::int32_t hr) {
            answer = error == nullptr ? hr : E_FAIL;
            answered = true;
        });
}

std::size_t linesWith(const std::string &text, const std::string &line)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// As measured on a forecourt: a site of 68 tables, the unit silent right after it has taken the
// sixth, as when its cable is pulled. The send stops: the table on the line when the unit fell
// silent, the next one, and the first again are the only ones written into the silence (four
// writes each); one error tells how many of the site's tables the unit took and that the site
// must be sent again; the heartbeat then reports the unit offline at its own pace, with a
// handful of error lines in the trace, and online again once the unit speaks.
TEST(AUnitThatFallsSilent, DuringASendStopsTheSendIsToldOfAndComesBackOnlineWhenItSpeaks)
{
    constexpr int kTakenBeforeSilence = 6;
    Unit unit;
    PrivateBus bus(true, unit.port());
    auto caller = bus.connect();
    const std::string tables = loadSite(*caller, "Forecourt", 2, 32);
    ASSERT_EQ(tables.size(), 68u);
    const sdbus::ObjectPath commsPath = rootGetter(*caller, "getOrvexComms");
    CommsSignals signals(bus, commsPath);
    auto comms = sdbus::createProxy(*caller, kService, commsPath);
    caller->enterEventLoopAsync();

    unit.fallSilentAfterTables(kTakenBeforeSilence);
    std::atomic<bool> answered{false};
    std::atomic<std::int32_t> answer{E_FAIL};
    sendSite(*comms, answered, &answer);
    const std::string lost = "has taken " + std::to_string(kTakenBeforeSilence) + " of the site's 68 tables";
    ASSERT_TRUE(waitUntil([&] { return !signals.since(0, "GotMessage:Error: ").empty(); }, scaled(90s)))
        << unit.sinceTheClear();
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, S_OK) << "the unit took the clear";
    const auto errors = signals.since(0, "GotMessage:Error: ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find(lost), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find("the unit's site is incomplete and must be sent again"), std::string::npos);
    EXPECT_EQ(unit.tablesSinceTheClear(), tables.substr(0, kTakenBeforeSilence));

    // Written into the silence: the seventh table, the eighth, the seventh again.
    std::size_t writesIntoSilence = 0;
    for (const auto &entry : unit.log())
        writesIntoSilence += entry.kind == unitsim::LogKind::FaultInjected
                             && std::string_view(Unit::kTableTypes).find(static_cast<char>(entry.type)) != std::string_view::npos;
    EXPECT_LE(writesIntoSilence, 3u * 4u);

    const std::size_t silent = signals.size();
    ASSERT_TRUE(waitUntil([&] { return !signals.since(silent, "OrvexOffline").empty(); }, scaled(60s)));
    EXPECT_TRUE(signals.since(silent, "GotMessage:Error: ").empty()) << "told once";
    const std::size_t offline = signals.size();
    unit.speak();
    EXPECT_TRUE(waitUntil([&] { return !signals.since(offline, "OrvexOnline").empty(); }, scaled(30s)));
    caller->leaveEventLoop();

    // The trace holds the error, the table sent again, what the link gave up, but not a line
    // for every message given up into the silence.
    std::string trace;
    EXPECT_TRUE(waitUntil([&] {
        trace = bus.serviceTrace();
        return trace.find(lost) != std::string::npos;
    })) << trace;
    EXPECT_LE(linesWith(trace, "[ERROR]"), 10u) << trace;
}

// A retrieve from a unit that takes none of its requests, as one whose cable was pulled before
// the heartbeat noticed, leaves the site as it was and fails, with one error; a unit that misses
// only the request for the tasks refills the site but its tasks, and the error names them.
TEST(AUnitThatFallsSilent, DuringARetrieveLeavesTheSiteAsItWasOrNamesWhatWasNotRetrieved)
{
    struct Row
    {
        const char *legend;
        bool silent;
        std::int32_t answer;
        const char *told;
        std::int16_t devices, dispensers; // the site's afterwards
    };
    for (const Row &row : {Row{"silent", true, SiteExchange::kUnitTookNoRequest,
                               "did not acknowledge any of its 8 requests: nothing was retrieved, and the site was "
                               "kept as it was",
                               2, 1},
                           Row{"misses the request for the tasks", false, S_OK,
                               "did not acknowledge 1 of its 8 requests, so the site lacks the tasks", 0, 4}}) {
        SCOPED_TRACE(row.legend);
        Unit unit;
        unit.plantDispenserMaps(4);
        unit.plant('T', {3, 1, 2, 0});
        PrivateBus bus(true, unit.port());
        KioskClient client(bus);
        if (row.silent)
            unit.fallSilent();
        else
            unit.ignore('t', 4);
        std::atomic<bool> answered{false};
        std::atomic<std::int32_t> answer{E_FAIL};
        callAsync(*client.comms, "ReadDataFromOrvex", answered, answer);
        ASSERT_TRUE(waitUntil([&] { return answered.load(); }, scaled(60s)));
        EXPECT_EQ(answer, row.answer);
        ASSERT_TRUE(waitUntil([&] { return !client.signals.since(0, "GotMessage:Error: ").empty(); }, scaled(10s)));
        // The unit's replies, if any, have come: those of the first group long before the answer.
        auto other = bus.connect();
        EXPECT_TRUE(waitUntil([&] {
            return countOf(*other, "RetrieveDispenser", "org.orvex.IDispenserData", "CountDispensers") == row.dispensers;
        }));
        EXPECT_EQ(countOf(*other, "RetrieveDevice", "org.orvex.IDeviceData", "Count"), row.devices);
        const auto errors = client.signals.since(0, "GotMessage:Error: ");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().find(row.told), std::string::npos) << errors.front();
    }
}

} // namespace
