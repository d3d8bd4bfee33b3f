// A unit that kept its last sequence number across a restart of the service, on the real service
// with the simulated unit at its port.
#include "exchange_on_bus.h"

namespace {

using namespace exchangetest;

// The unit keeps the number of the last frame it took when the service ends and another starts,
// and each link numbers its frames from 1: here the service before sent a single frame, so the
// unit's last number is 1. Whatever the new service sends first is taken: its first OrvexOnline
// carries the unit's versions, and a send as its first act leaves the unit holding exactly the
// site sent (it held four dispenser maps; the site has one). The port set again by a client, as
// the configuration tool does at its start, opens a new link that numbers from 1 too: there the
// send is certainly the first thing the link writes, the heartbeat having just decided.
TEST(AUnitThatKeptItsLastNumber, TakesTheFirstActOfARestartedServiceAndGivesItsVersions)
{
    struct Row
    {
        const char *legend;
        bool sends;
        bool setsThePortFirst;
    };
    for (const Row &row : {Row{"no act", false, false}, Row{"a send as the first act", true, false},
                           Row{"the port set again, then a send", true, true}}) {
        SCOPED_TRACE(row.legend);
        Unit unit;
        unit.plantDispenserMaps(4);
        unit.setLastReceivedSequence(1);
        PrivateBus bus(true, unit.port());
        KioskClient client(bus);
        if (row.setsThePortFirst) {
            ASSERT_TRUE(waitUntil([&] { return !client.signals.since(0, "OrvexOnline").empty(); }, scaled(30s)));
            unit.setLastReceivedSequence(1);
            auto other = bus.connect();
            auto comms = sdbus::createProxy(*other, kService, client.commsPath);
            std::int32_t hr = E_FAIL;
            comms->callMethod("SetSerialPort").onInterface("org.orvex.IOrvexComms").withArguments(std::int16_t{1})
                .storeResultsTo(hr);
            ASSERT_EQ(hr, S_OK);
        }
        if (row.sends) {
            std::atomic<bool> answered{false};
            std::atomic<std::int32_t> answer{E_FAIL};
            sendSite(*client.comms, answered, &answer);
            ASSERT_TRUE(waitUntil([&] { return answered.load(); }, scaled(60s)));
            EXPECT_EQ(answer, S_OK);
            // A clear taken for a repeat goes unseen by the unit: no tables since.
            EXPECT_TRUE(waitUntil([&] { return unit.tablesSinceTheClear() == client.tables; }, scaled(30s)))
                << unit.receivedTypes();
            EXPECT_EQ(unit.tables('M').size(), 1u) << "the unit holds the site sent, and no dispenser before it";
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !client.signals.since(0, "OrvexOnline").empty(); }, scaled(30s)));
        EXPECT_EQ(client.signals.since(0, "OrvexOnline").front(), std::string("OrvexOnline:") + Unit::kVersions);
    }
}

} // namespace
