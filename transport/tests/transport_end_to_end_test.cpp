/*
 * End-to-end tests drive the fixture's transport against a simulated unit on the line. Tables the
 * PC downloads are stored by the unit and compared byte for byte with the PC's own encoding.
 * Reports the unit sends back reach the advised sink as text lines. Other tests check message
 * numbers, outcomes and the backlog, the bounded camera-command queue, and camera steering in
 * three command sets. Every test except the no-port one calls connect() before sending, and frame
 * counts are taken against the fixture's framesBefore.
 */
#include "unit_fixture.h"

#include "tools/unit-sim/unit_reports.h"
#include "transport/camera_command_encoder.h"
#include "transport/camera_position_reply_count.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace transport;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::ElementsAreArray;
using Bytes = std::vector<std::uint8_t>;

namespace {


// Serialises a message through its own getBuffer, so a stored table can be matched against what
// the PC would encode for the same object.
template <typename Message>
Bytes bufferOf(const std::shared_ptr<Message> &msg)
{
    ByteArray bytes;
    msg->getBuffer(&bytes);
    return bytes;
}

} // namespace

// Waits until the unit has taken `frames` frames from the PC since the link's opening.
bool AUnitOnTheLine::unitReceived(std::uint64_t frames) const
{
    // Uses >= rather than == so that a frame the unit takes again later does not make the wait
    // fail; the result is whatever waitUntil returns.
    return waitUntil([&] { return unit->stats().framesReceived >= framesBefore + frames; });
}

TEST_F(AUnitOnTheLine, StoresEachDownloadedTableAndSendsItBackEqual)
{
    connect();
    std::shared_ptr<IConfigData> config;
    transport->getConfigData(&config);
    config->setNumberOfCameras(2);
    for (std::int16_t p = 1; p <= 5; ++p) {
        config->InsertDwellTime(static_cast<std::int16_t>(p * 10), p);
        config->InsertIntervisitTime(static_cast<std::int16_t>(p * 20), p);
    }
    config->setCameraID(0, 5);
    config->setCameraID(1, 6);
    std::shared_ptr<IEvents> events;
    transport->getEvents(&events);
    events->AppendTotalEvents(2);
    events->AppendEvent(4, 1, 0);
    events->AppendEvent(7, 5, 1);
    std::vector<std::shared_ptr<ICameraPresets>> presets(2);
    for (std::int16_t d = 0; d < 2; ++d) {
        transport->getCameraPresets(&presets[static_cast<std::size_t>(d)]);
        presets[static_cast<std::size_t>(d)]->AppendLogicalDispenser(static_cast<std::int16_t>(d + 1));
        presets[static_cast<std::size_t>(d)]->AppendPreset(4, 1, static_cast<std::int16_t>(10 + d));
    }
    ASSERT_EQ(transport->setConfigData(config), S_OK);
    ASSERT_EQ(transport->setEvents(events), S_OK);
    ASSERT_EQ(transport->setCameraPresets(presets[0]), S_OK);
    ASSERT_EQ(transport->setCameraPresets(presets[1]), S_OK);
    sendDefault([](IDefault &m) { m.CreateDispenserMap(1, 2, 3, 4); });
    sendDefault([](IDefault &m) { m.CreateDispenserMap(2, 2, 5, 6); });
    sendDefault([](IDefault &m) { m.CreateTaskConfig(1, 3, 4, 0); });
    sendDefault([](IDefault &m) { m.CreateInterestZoneTable(1, 2, 3, ByteArray{'D', 'o', 'o', 'r', 0xE9}); });
    sendDefault([](IDefault &m) { m.CreatePOSEventConfig(2, 1, -1, 7, 3); });
    // Nine frames: the four set* tables and the five default messages above.
    ASSERT_TRUE(unitReceived(9));

    // The unit files each table under its type letter; each list holds the stored copies in the
    // order they arrived.
    EXPECT_THAT(tables.tables('G'), ElementsAre(bufferOf(config)));
    EXPECT_THAT(tables.tables('E'), ElementsAre(bufferOf(events)));
    EXPECT_THAT(tables.tables('C'), ElementsAre(bufferOf(presets[0]), bufferOf(presets[1])));
    // Dispenser maps are stored as the four arguments of CreateDispenserMap.
    EXPECT_THAT(tables.tables('M'), ElementsAre(Bytes{1, 2, 3, 4}, Bytes{2, 2, 5, 6}));

    sendDefault([](IDefault &m) { m.RequestConfigData(); });
    sendDefault([](IDefault &m) { m.RequestEvents(); });
    sendDefault([](IDefault &m) { m.RequestCameraPresets(); });
    sendDefault([](IDefault &m) { m.RequestDispenserMap(); });
    sendDefault([](IDefault &m) { m.RequestTaskConfig(); });
    sendDefault([](IDefault &m) { m.RequestInterestZone(); });
    sendDefault([](IDefault &m) { m.RequestPOSEventConfig(2); });
    // Nine requests, nine report lines. The config line lists p, p*10, p*20 from the insert loop
    // (p=3 gives 3,30,60). The name's 0xE9 byte comes back as the two bytes C3 A9.
    ASSERT_TRUE(sink->waitForCount(9));
    EXPECT_THAT(sink->lines(), ElementsAre("OnConfigData(n=2;1,10,20;2,20,40;3,30,60;4,40,80;5,50,100;ids,5,6)",
                                           "OnEvents(n=2;4,1,0;7,5,1)", "OnCameraPreset(n=1;4,1,10)",
                                           "OnCameraPreset(n=2;4,1,11)", "DispenserMap(1,2,3,4)",
                                           "DispenserMap(2,2,5,6)", "TaskConfig(1,3,4,0)",
                                           "InterestZone(1,2,3,Door\xC3\xA9)", "OnPOSEventData(2,1,-1,7,3)"));
}

TEST_F(AUnitOnTheLine, AnswersEveryRequestWithItsReport)
{
    connect();
    tables.setVersions("SIM 2.1");
    tables.setResetCount(3);
    sendDefault([](IDefault &m) { m.RequestHeartbeat(); });
    sendDefault([](IDefault &m) { m.RequestResetCount(); });
    sendDefault([](IDefault &m) { m.ClearResetCount(); });
    sendDefault([](IDefault &m) { m.RequestResetCount(); });
    sendDefault([](IDefault &m) { m.CreateTaskConfig(1, 3, 4, 0); });
    sendDefault([](IDefault &m) { m.RequestTaskDiagnostics(); });
    sendDefault([](IDefault &m) { m.RequestBootLoad(); });
    sendDefault([](IDefault &m) { m.CreateBootLoadData(0x0100, 0x0080, ByteArray(128, 0x55)); });
    sendDefault([](IDefault &m) { m.ToggleDebug(5); });
    sendDefault([](IDefault &m) { m.ClearMemory(); });
    sendDefault([](IDefault &m) { m.RequestConfigData(); });
    sendDefault([](IDefault &m) { m.RequestEvents(); });
    sendDefault([](IDefault &m) { m.RequestCameraPresets(); });
    sendDefault([](IDefault &m) { m.RequestResetCount(); });
    // Fourteen sends give eleven lines. ClearResetCount, CreateTaskConfig, ClearMemory and
    // RequestCameraPresets add none. RequestTaskDiagnostics adds two: SystemDiagnostics and
    // TaskDiagnostics.
    ASSERT_TRUE(sink->waitForCount(11));
    EXPECT_THAT(sink->lines(),
                ElementsAre("HeartBeat(SIM 2.1)", "ResetCount(3)", "ResetCount(0)", "SystemDiagnostics(64,8,100,12)",
                            "TaskDiagnostics(0,0,0)", "BootLoadReadyRequest(0,128,0)",
                            "BootLoadReadyRequest(0,128,384)", "Debug(Debug on)",
                            "OnConfigData(n=0;1,0,0;2,0,0;3,0,0;4,0,0;5,0,0;ids)", "OnEvents(n=0)", "ResetCount(1)"));
    // After ClearMemory the task table stored by CreateTaskConfig is gone; the later config and
    // events reports show zeroed tables too.
    EXPECT_TRUE(tables.tables('T').empty());
}

TEST_F(AUnitOnTheLine, DeliversTheUnitsReportsAsEvents)
{
    connect();
    // Position replies arrive in parts, joined by a count kept outside the transport. Resetting it
    // before and after stops one test's leftover parts from joining another's replies.
    ResetCameraPositionReplyCount();
    unit->Send(unitsim::PumpEvent(4, 1, 2, 3));
    // Currency values are reported as their raw counts (12590, 503600), and 40.0 prints as 40.
    unit->Send(unitsim::DeliveryTotals(5, 1, 2, Currency{12590}, Currency{503600}, 40.0, 3));
    unit->Send(unitsim::POSMessage(1, 2, 3, "TOTAL \xE2\x82\xAC" "12.00"));
    // The true flag of the camera event shows up as -1 in the reported line.
    unit->Send(unitsim::CameraEvent(1, 2, 3, 4, true));
    unit->Send(unitsim::VehicleReg(2, "AB12 CDE"));
    unit->Send(unitsim::SystemDiagnostics(1, 2, 3, 4));
    unit->Send(unitsim::HeartBeat("V1"));
    unit->Send(unitsim::DebugText("trace"));
    unit->Send(unitsim::BootLoadReady(1, 256, -1));
    for (auto &reply : unitsim::PositionReplies('Z', 3, 120.5, 45.25, 2.5))
        unit->Send(reply);
    for (auto &reply : unitsim::PositionReplies('_', 1, 112.5, 9.6, 18))
        unit->Send(reply);
    for (auto &reply : unitsim::PositionReplies('P', 2, -1.5, 83.5, 66.5))
        unit->Send(reply);
    // Nine single reports plus the three multi-part position replies make twelve lines.
    ASSERT_TRUE(sink->waitForCount(12));
    EXPECT_THAT(sink->lines(),
                ElementsAre("OnPumpEvent(4,1,2,3)", "OnPumpEventWithDeliveryTotals(5,1,2,12590,503600,40,3)",
                            "OnPOSMessage(1,2,3,TOTAL \xE2\x82\xAC" "12.00)", "OnCameraEvent(1,2,3,4,-1)",
                            "VehicleReg(2,AB12 CDE)", "SystemDiagnostics(1,2,3,4)", "HeartBeat(V1)", "Debug(trace)",
                            "BootLoadReadyRequest(1,256,-1)", "CameraPosition(3,120.5,45.25,2.5)",
                            "CameraPosition(1,112.5,9.6,18)", "CameraPosition(2,-1.5,83.5,66.5)"));
    ResetCameraPositionReplyCount();
}

TEST_F(AUnitOnTheLine, WarnsOnceWithoutAPortAndStartsEachNewPortAtSequenceOne)
{
    sendDefault([](IDefault &m) { m.RequestHeartbeat(); });
    sendDefault([](IDefault &m) { m.RequestHeartbeat(); });
    // Two sends without a port give a single notice, not one per message.
    EXPECT_THAT(notices.texts(), ElementsAre("No Serial Port Selected"));

    connect();
    sendDefault([](IDefault &m) { m.RequestResetCount(); });
    sendDefault([](IDefault &m) { m.RequestResetCount(); });
    ASSERT_TRUE(unitReceived(2));
    connect();
    sendDefault([](IDefault &m) { m.RequestHeartbeat(); });
    ASSERT_TRUE(unitReceived(1));
    // Each link's opening frame, then its messages.
    std::vector<unsigned> sequences;
    for (const auto &entry : unit->log())
        if (entry.kind == unitsim::LogKind::FrameReceived)
            sequences.push_back(entry.sequence);
    // The first link numbers its opening frame 1 and its two messages 2 and 3; the second link
    // starts again at 1 for its opening and 2 for its message.
    EXPECT_THAT(sequences, ElementsAre(1u, 2u, 3u, 1u, 2u));
    EXPECT_THAT(notices.texts(), ElementsAre("No Serial Port Selected"));
}

// What a site send and a stopping service wait for: each message ends once, acknowledged by the
// unit, given up after its 4 writes, or dropped (no port, a port the link could not open, another
// port set while it was queued); until then it counts in the backlog.
TEST_F(AUnitOnTheLine, EndsEachMessageOnceAcknowledgedGivenUpOrDropped)
{
    // A link that gives up after its 4 writes within a test's time.
    transport
        = std::make_unique<OrvexTransport>(linktest::fastLink(), std::chrono::milliseconds(0));
    const auto backlog = [&] {
        std::int32_t messages = -1;
        EXPECT_EQ(transport->getBacklog(&messages), S_OK);
        return messages;
    };
    const auto outcome = [&](std::uint64_t number) {
        MessageOutcome ended = MessageOutcome::Pending;
        EXPECT_EQ(transport->getMessageOutcome(number, &ended), S_OK) << number;
        return ended;
    };
    const auto sendThree = [&] {
        for (int i = 0; i < 3; ++i)
            sendDefault([](IDefault &m) { m.RequestResetCount(); });
    };
    // Without a port, messages 1 to 3 end as Dropped at once and never count in the backlog.
    sendThree();
    EXPECT_EQ(backlog(), 0) << "no port";
    for (std::uint64_t number = 1; number <= 3; ++number)
        EXPECT_EQ(outcome(number), MessageOutcome::Dropped) << number;
    // Port 2 points at a path that does not exist, so the link cannot open it. Waiting on 6, the
    // last of messages 4 to 6, waits for all three.
    pointPortAt(2, (m_folder / "no-such-device").string());
    ASSERT_EQ(transport->setSerialPort(2), S_OK);
    sendThree();
    EXPECT_TRUE(waitUntil([&] { return outcome(6) == MessageOutcome::Dropped; })) << "a port that cannot be opened";
    EXPECT_EQ(backlog(), 0);
    EXPECT_EQ(outcome(4), MessageOutcome::Dropped);

    advise();
    connect();
    // kMaxWrites silences use up every write of message 7, the first on the line, so it ends
    // GivenUp without any report reaching the sink.
    unit->InjectFault(unitsim::Fault::Silence, LinkProtocolThread::kMaxWrites);
    sendThree();
    ASSERT_TRUE(waitUntil([&] { return backlog() == 0; }));
    EXPECT_EQ(outcome(7), MessageOutcome::GivenUp);
    // The others ended too: acknowledged, unless a stall of the unit's thread outlasted their
    // four quick writes.
    EXPECT_NE(outcome(8), MessageOutcome::Pending);
    EXPECT_NE(outcome(9), MessageOutcome::Pending);
    // A frame given up is still on the line: a stalled unit reads it later.
    EXPECT_TRUE(waitUntil([&] { return unit->stats().framesReceived == framesBefore + 2u; }));
    // faultsInjected counts across the whole unit's life, so 4 means only message 7's writes were
    // silenced.
    EXPECT_EQ(unit->stats().faultsInjected, 4u) << "the first message was given up after its 4th write";

    // Held by a frame the unit ignored and the link waits to write again: the messages queued
    // behind it end with the link.
    transport = std::make_unique<OrvexTransport>(LinkTiming{scaled(20ms), 60s},
                                                 std::chrono::milliseconds(0));
    // A new transport numbers its messages from 1 again; hence outcomes 1 to 3 below refer to this
    // transport's messages.
    advise();
    connect();
    // With no timed rewrite, the message the unit ignores stays on the line indefinitely. The two
    // behind it stay queued, and all three count in the backlog.
    unit->InjectFault(unitsim::Fault::Silence, 1);
    sendThree();
    // 5 is the four earlier silences plus this one.
    ASSERT_TRUE(waitUntil([&] { return unit->stats().faultsInjected == 5; }));
    EXPECT_EQ(backlog(), 3);
    // A queued message can be taken back, one on the line cannot.
    EXPECT_EQ(transport->withdrawQueued(3), S_OK);
    EXPECT_EQ(outcome(3), MessageOutcome::Dropped);
    EXPECT_EQ(transport->withdrawQueued(3), S_FALSE);
    EXPECT_EQ(transport->withdrawQueued(1), S_FALSE);
    EXPECT_EQ(outcome(1), MessageOutcome::Pending);
    EXPECT_EQ(backlog(), 2);
    // Connecting again replaces the link, which ends the held message and the one still queued as
    // Dropped.
    connect();
    for (std::uint64_t number = 1; number <= 3; ++number)
        EXPECT_EQ(outcome(number), MessageOutcome::Dropped) << number;
    EXPECT_EQ(backlog(), 0);

    MessageOutcome ended{};
    // Numbers start at 1, and 4 was never issued by this transport; both are invalid arguments.
    EXPECT_EQ(transport->getMessageOutcome(0, &ended), E_INVALIDARG);
    EXPECT_EQ(transport->getMessageOutcome(4, &ended), E_INVALIDARG);
    EXPECT_EQ(transport->getMessageOutcome(3, nullptr), E_POINTER);
    EXPECT_EQ(transport->getBacklog(nullptr), E_POINTER);
}

// The order of the queue: every message to the unit goes ahead of the camera commands queued
// before it, each class in its own order; camera commands that no move or stop replaces are
// refused past the bound, unnumbered, while a move and a stop are still taken; a stop of the
// service's drop ends those still queued but the camera's stop. The first frame waits for a NAK,
// since the unit ignores it and the link does not write it again on silence.
TEST_F(AUnitOnTheLine, SendsUnitMessagesAheadOfABoundedQueueOfCameraCommands)
{
    // Retransmission after silence is pushed out to 60s, so the ignored first message moves only
    // on the NAK sent further down.
    transport = std::make_unique<OrvexTransport>(LinkTiming{scaled(20ms), 60s},
                                                 std::chrono::milliseconds(0));
    std::uint32_t cookie = 0;
    ASSERT_EQ(transport->Advise(sink, &cookie), S_OK);
    const auto last = [&] {
        std::uint64_t number = 0;
        EXPECT_EQ(transport->getLastMessageNumber(&number), S_OK);
        return number;
    };
    const auto outcome = [&](std::uint64_t number) {
        MessageOutcome ended = MessageOutcome::Pending;
        EXPECT_EQ(transport->getMessageOutcome(number, &ended), S_OK) << number;
        return ended;
    };
    std::string selected;
    ASSERT_EQ(transport->SelectCamera(1, 'P', &selected), S_OK);
    connect();
    // Message 1 is ignored and held on the line. Everything queued after it shows the queue's
    // order once the NAK frees it.
    unit->InjectFault(unitsim::Fault::Silence, 1);
    sendDefault([](IDefault &m) { m.RequestResetCount(); });
    ASSERT_TRUE(waitUntil([&] { return unit->stats().faultsInjected == 1; }));

    // Camera commands fill the queue to its bound, taking numbers 2 to lastTaken.
    for (std::size_t i = 0; i < LinkProtocolThread::kCameraCommandsQueued; ++i)
        ASSERT_EQ(transport->SetPreset(static_cast<std::int16_t>(i + 1)), S_OK) << i;
    const std::uint64_t lastTaken = last();
    // Past the bound, commands that are neither a move nor a stop get kCameraCommandsFull and use
    // up no number.
    EXPECT_EQ(transport->ClearPreset(1), kCameraCommandsFull);
    EXPECT_EQ(transport->GoToPTZCoords(1.0f, 2.0f, 3.0f), kCameraCommandsFull);
    EXPECT_EQ(last(), lastTaken) << "a refused command has no number";
    EXPECT_EQ(transport->MoveDown(1), S_OK) << "a move is never refused";
    EXPECT_EQ(transport->Stop(), S_OK) << "nor a stop";
    // The move took lastTaken+1 and the stop took lastTaken+2. The stop replaced the queued move,
    // which therefore ends Dropped.
    const std::uint64_t stop = last();
    ASSERT_EQ(stop, lastTaken + 2);
    EXPECT_EQ(outcome(stop - 1), MessageOutcome::Dropped) << "the stop replaced the move";
    sendDefault([](IDefault &m) { m.ClearResetCount(); });
    sendDefault([](IDefault &m) { m.RequestResetCount(); });
    // The two unit messages take stop+1 and stop+2. At this point everything but the replaced move
    // is still Pending.
    ASSERT_EQ(last(), stop + 2);
    for (std::uint64_t number = 1; number <= last(); ++number)
        EXPECT_EQ(outcome(number),
                  number == stop - 1 ? MessageOutcome::Dropped : MessageOutcome::Pending)
            << number;

    // The NAK makes the link rewrite message 1. After it, the two unit messages go ahead of every
    // queued camera command, so waiting on the last number waits for all of them.
    unit->SendRaw({control::NAK});
    ASSERT_TRUE(waitUntil([&] { return outcome(last()) == MessageOutcome::Acknowledged; }));
    std::int32_t dropped = -1;
    // Camera commands still queued are dropped, while the stop is kept. The backlog reaches zero
    // once the stop is acknowledged.
    EXPECT_EQ(transport->dropQueuedCameraCommands(&dropped), S_OK);
    EXPECT_TRUE(waitUntil([&] {
        std::int32_t backlog = -1;
        return transport->getBacklog(&backlog) == S_OK && backlog == 0;
    }));
    EXPECT_EQ(outcome(stop), MessageOutcome::Acknowledged) << "the drop keeps the stop";

    const std::string types = unit->receivedTypes();
    // Opening frame, message 1, then the two later unit messages in the order sent, all before any
    // camera frame.
    EXPECT_EQ(types.substr(0, 4), "hrzr") << "the unit's messages went ahead of the camera commands";
    const auto moved = static_cast<std::size_t>(std::count(types.begin(), types.end(), 'p'));
    // Every queued preset plus the stop either went out as a camera frame or was dropped, so the
    // two add up to the bound plus one.
    EXPECT_EQ(moved + static_cast<std::size_t>(dropped),
              LinkProtocolThread::kCameraCommandsQueued + 1);
    std::size_t acknowledged = 0, droppedSeen = 0;
    for (std::uint64_t number = 2; number <= lastTaken; ++number) {
        acknowledged += outcome(number) == MessageOutcome::Acknowledged;
        droppedSeen += outcome(number) == MessageOutcome::Dropped;
    }
    // The stop lies outside numbers 2..lastTaken, so it is the one moved frame not counted here.
    EXPECT_EQ(acknowledged + 1, moved);
    EXPECT_EQ(droppedSeen, static_cast<std::size_t>(dropped));

    // Every frame acknowledged, and every frame the unit sent (its two reset counts, and any
    // copy of them it wrote again while the link's thread was stalled), is the unit's doing.
    std::uint64_t frames = 0, activity = 0;
    ASSERT_TRUE(sink->waitForCount(2));
    EXPECT_EQ(transport->getAcknowledgedCount(&frames), S_OK);
    // For example, with five camera frames moved the link counts 1 + 3 + 5 = 9 acknowledgements.
    EXPECT_EQ(frames, 1u + 3u + moved) << "the opening frame, the three messages and the moves";
    EXPECT_EQ(transport->getUnitActivity(&activity), S_OK);
    // The unit's activity also counts its two reset-count reports, and any copies it wrote again,
    // so it is at least two more than the acknowledged frames.
    EXPECT_GE(activity, frames + 2u);
    EXPECT_EQ(transport->getLastMessageNumber(nullptr), E_POINTER);
    EXPECT_EQ(transport->getAcknowledgedCount(nullptr), E_POINTER);
    EXPECT_EQ(transport->getUnitActivity(nullptr), E_POINTER);
}

TEST_F(AUnitOnTheLine, SteersACameraAndReportsItsPositionInEachCommandSet)
{
    connect();
    ResetCameraPositionReplyCount();
    struct Case
    {
        std::int32_t code;
        std::int32_t camera;
        const char *expected;
    };
    const Case cases[] = {
        {kPelcoDCameraCode, 3, "CameraPosition(3,120.5,45.25,2.5)"},
        {kA5FrameCameraCode, 1, "CameraPosition(1,112.5,9.6,18)"},
        {kNibbleAddressCameraCode, 2, "CameraPosition(2,120.5,45,2.5)"},
    };
    std::size_t events = 0;
    // Each case selects a camera in one command set, moves it, sends coordinates and asks for its
    // position, which yields exactly one position event.
    for (const auto &c : cases) {
        std::string result;
        ASSERT_EQ(transport->SelectCamera(c.camera, c.code, &result), S_OK);
        ASSERT_EQ(transport->MoveUp(16), S_OK);
        const float pan = c.code == kA5FrameCameraCode ? 112.5f : 120.5f;
        // The nibble-address case gets tilt 45.0, which prints as 45 in its expected line.
        const float tilt = c.code == kA5FrameCameraCode ? 9.6f : (c.code == kPelcoDCameraCode ? 45.25f : 45.0f);
        const float zoom = c.code == kA5FrameCameraCode ? 18.0f : 2.5f;
        ASSERT_EQ(transport->GoToPTZCoords(pan, tilt, zoom), S_OK);
        ASSERT_EQ(transport->RequestCameraPTZCoords(), S_OK);
        ASSERT_TRUE(sink->waitForCount(++events)) << c.expected;
        EXPECT_EQ(sink->lines().back(), c.expected);
    }
    EXPECT_EQ(tables.passThroughCount(), 7u + 3u + 3u); // Pelco D positions go in three parts
    ResetCameraPositionReplyCount();
}
