/*
 * Drives the unit for the service through several linked paths. Client commands run one at a time
 * through a turn queue, and a site read or send holds that queue until its exchange ends. A
 * heartbeat timer probes the unit and fires online or offline. Transport events reach the attached
 * site data when they answer an exchange, and are passed on to the comms and recorder subscribers.
 * The busy delays set by long commands hold the heartbeat back, and a send's delay is taken back
 * when its tables end. EndTurns refuses queued work and, while a send is under way, defers its
 * stop until the tables end, the unit falls silent, or a time limit passes.
 */
#include "services/orvex_comms.h"

#include "services/transport_event_sink.h"
#include "services/unit_fields.h"
#include "support/trace_log.h"

#include <chrono>
#include <optional>
#include <utility>

namespace services {

namespace {

// The heartbeat timer's period: each interval below is judged only at these ticks, so a check
// falls on the first tick after its interval has passed.
constexpr std::uint32_t kTimerPeriodMs = 1000;
// How long a probe waits for its answer: with ticks exactly a second apart, a probe sent at T is
// judged at T+3000, since the elapsed time must exceed the interval.
constexpr std::uint32_t kProbeInterval = 2000;
// The wait between an online judgement and the next probe: a unit judged online at J is probed
// again at J+16000.
constexpr std::uint32_t kOnlineInterval = 15000;
// The wait after an offline judgement: judged at J, the unit is probed again at J+2000 and judged
// at J+5000, so a silent unit is asked every 5 s.
constexpr std::uint32_t kOfflineInterval = 1000;

// How often a stop that waits for a send looks at the link.
constexpr std::uint32_t kLinkPollMs = 100;

// Busy delays added to the heartbeat hold by the commands that keep the unit busy; a send's delay
// is taken back once its tables end (sendEnded).
constexpr std::uint32_t kUploadBusyMs = 30000;
constexpr std::uint32_t kClearMemoryBusyMs = 30000;
constexpr std::uint32_t kDownloadBusyMs = 60000;
constexpr std::uint32_t kTaskDiagnosticsBusyMs = 30000;

// The flag values handed to the recorder events: -1 for true and 0 for false.
constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;
// The pump event ID that is reported as a delivery start rather than as a plain pump event.
constexpr std::int16_t kDeliveryStart = 4;
// The camera event IDs reported as a roam or as a workstation visit; any other ID is reported as a
// fuelling-position visit.
constexpr std::int16_t kCameraRoam = 0;
constexpr std::int16_t kCameraVisitWorkstation = 37;

} // namespace

// m_backlog is null when the transport does not implement ILinkBacklog; the backlog,
// acknowledgement and activity readers then return 0, and SetBusyDelay tells the hold so.
OrvexComms::OrvexComms(ServiceLoop &loop, std::shared_ptr<transport::IOrvexTransport> transport)
    : m_loop(loop)
    , m_transport(std::move(transport))
    , m_backlog(std::dynamic_pointer_cast<transport::ILinkBacklog>(m_transport))
    , m_sink(std::make_shared<TransportEventSink>(loop, this))
{
}

OrvexComms::~OrvexComms()
{
    // The hub unadvises first, so the transport stops reporting into it before the sink's Detach
    // runs and both timers are killed.
    UnadviseTransportEvents();
    m_sink->Detach();
    StopHeartbeatTimer();
    if (m_stopTimer != 0)
        m_loop.KillTimer(m_stopTimer);
}

// ---- commands ----

template <typename Fill>
HRESULT OrvexComms::sendDefault(std::uint32_t busyDelayMs, Fill &&fill)
{
    // The delay is set before the transport is checked, so the heartbeat is held back even for a
    // command that fails with E_POINTER.
    if (busyDelayMs != 0)
        SetBusyDelay(busyDelayMs);
    if (!m_transport)
        return E_POINTER;
    // Fetches the transport's default message, lets the caller fill one command into it and hands
    // it back with setDefault; a missing message gives E_POINTER and sends nothing.
    std::shared_ptr<transport::IDefault> message;
    m_transport->getDefault(&message);
    if (!message)
        return E_POINTER;
    fill(*message);
    m_transport->setDefault(message);
    return S_OK;
}

HRESULT OrvexComms::SetSerialPort(std::int16_t port)
{
    support::TraceDebug("Setting Serial Port to %d, and starting Heartbeat Timer", port);
    if (!m_transport)
        return E_POINTER;
    m_transport->setSerialPort(port);
    m_port = port;
    // A new port begins a new run of the link error trace, so the first report on that port is
    // traced at error level again.
    m_linkErrors = {};
    // Any earlier heartbeat timer is killed before the new one is set, so only one ticks; the
    // heartbeat counts as running only if SetTimer returned a non-zero id.
    StopHeartbeatTimer();
    // The heartbeat state is kept: a port change does not restart the phase.
    m_timerId = m_loop.SetTimer(kTimerPeriodMs, [this](std::uint32_t tick) { HeartbeatTimerProc(tick); });
    m_timerRunning = m_timerId != 0;
    return S_OK;
}

HRESULT OrvexComms::ReadDataFromOrvex()
{
    SetBusyDelay(kUploadBusyMs);
    if (!m_transport)
        return E_POINTER;
    // Without attached site data startExchange does nothing, so a command run in turn is answered
    // at once with S_OK.
    startExchange(Exchange::Read);
    return S_OK;
}

HRESULT OrvexComms::ClearOrvexMemory()
{
    return sendDefault(kClearMemoryBusyMs, [](transport::IDefault &m) { m.ClearMemory(); });
}

HRESULT OrvexComms::ToggleDebug(std::int16_t time)
{
    // The message would go without its byte, as no type the unit knows.
    if (!transport::kPayloadByte.contains(time)) {
        // Reported to the clients as a warning and refused with E_INVALIDARG; nothing reaches the
        // transport.
        ReportWarning(OutsideRangeText("toggle debug", "time", time, transport::kPayloadByte.min,
                                       transport::kPayloadByte.max, "not sent"));
        return E_INVALIDARG;
    }
    return sendDefault(0, [time](transport::IDefault &m) { m.ToggleDebug(time); });
}

HRESULT OrvexComms::ClearResetCount()
{
    return sendDefault(0, [](transport::IDefault &m) { m.ClearResetCount(); });
}

HRESULT OrvexComms::SendCurrentSiteToOrvex()
{
    SetBusyDelay(kDownloadBusyMs);
    // Counted once per send so that sendEnded can take back one kDownloadBusyMs for each: two
    // sends before the tables end give back 120000 ms, unless a heartbeat check has cleared the
    // count first.
    ++m_sendBusyDelays;
    if (!m_transport)
        return E_POINTER;
    // The command answers S_OK whatever the download gives, but a unit that never took the
    // clear: its caller is told that nothing was sent.
    startExchange(Exchange::Send);
    return S_OK;
}

HRESULT OrvexComms::RequestResetCount()
{
    return sendDefault(0, [](transport::IDefault &m) { m.RequestResetCount(); });
}

HRESULT OrvexComms::RequestSystemDiagnostics()
{
    return m_transport ? S_OK : E_POINTER;
}

HRESULT OrvexComms::RequestTaskDiagnostics()
{
    return sendDefault(kTaskDiagnosticsBusyMs, [](transport::IDefault &m) { m.RequestTaskDiagnostics(); });
}

// ---- command turns ----

void OrvexComms::startExchange(Exchange exchange)
{
    // Without site data the exchange never starts and m_exchange stays None, so takeTurns answers
    // the command itself.
    if (!m_siteData)
        return;
    m_exchange = exchange;
    // The end callbacks hold the hub weakly through m_life, so an exchange that ends after the hub
    // is gone calls nothing.
    const auto ended = [life = std::weak_ptr(m_life)](HRESULT hr) {
        if (auto hub = life.lock())
            (*hub)->exchangeEnded(hr);
    };
    if (exchange == Exchange::Read) {
        m_siteData->RequestSiteFromUnit(ended);
        return;
    }
    // The tables of the send before, if still on their way, are replaced by this one's.
    const std::uint64_t generation = ++m_sendGeneration;
    // Each send takes a new generation, and sendEnded ignores the tables-ended call of any older
    // send, so only the latest send gives back the busy delay or completes a stop.
    m_sendTablesOnTheirWay = true;
    m_siteData->SendCurrentSite(ended, [life = std::weak_ptr(m_life), generation] {
        if (auto hub = life.lock())
            (*hub)->sendEnded(generation);
    });
}

void OrvexComms::exchangeEnded(HRESULT hr)
{
    // Read before m_exchange is reset, because that reset is what lets takeTurns go on with the
    // queue.
    const bool sent = m_exchange == Exchange::Send;
    m_exchange = Exchange::None;
    // The command's own result, but for a send whose clear, or a read whose requests, the unit never took.
    m_exchangeFailure = hr == (sent ? SiteExchange::kUnitNotCleared : SiteExchange::kUnitTookNoRequest) ? hr : S_OK;
    // Empty when the exchange ended within its command, which takeTurns answers itself.
    if (Reply reply = std::exchange(m_replyAfterExchange, nullptr))
        reply(FAILED(m_exchangeFailure) ? m_exchangeFailure : m_exchangeCommandResult);
    // Resumes the queue; when this runs within a command, takeTurns is already running and returns
    // at once, and its own loop goes on.
    takeTurns();
}

void OrvexComms::sendEnded(std::uint64_t generation)
{
    // A stale generation, or a second end of the same send, changes nothing.
    if (generation != m_sendGeneration || !m_sendTablesOnTheirWay)
        return;
    m_sendTablesOnTheirWay = false;
    // The unit is no longer busy with the site: the heartbeat goes back to its own times.
    if (m_sendBusyDelays != 0) {
        // Gives back every download delay counted since the last reset: with two sends counted, 2
        // × 60000 ms.
        m_hold.TakeBack(kDownloadBusyMs * static_cast<std::uint32_t>(std::exchange(m_sendBusyDelays, 0)));
        support::TraceInfo("Site download ended: delay time back to %d",
                           static_cast<int>(m_interval + m_hold.delay()));
    }
    // A stop that EndTurns deferred runs now that the tables have ended.
    if (m_stop) {
        support::TraceInfo("Stopping: the site download has ended");
        stopNow();
    }
}

std::int32_t OrvexComms::linkBacklog() const
{
    // Like the two readers below, this gives 0 when the link has no backlog interface or the call
    // fails, so a missing link reads as nothing queued.
    std::int32_t messages = 0;
    if (!m_backlog || FAILED(m_backlog->getBacklog(&messages)))
        return 0;
    return messages;
}

std::uint64_t OrvexComms::acknowledgedFrames() const
{
    std::uint64_t frames = 0;
    if (!m_backlog || FAILED(m_backlog->getAcknowledgedCount(&frames)))
        return 0;
    return frames;
}

std::uint64_t OrvexComms::unitActivity() const
{
    std::uint64_t frames = 0;
    if (!m_backlog || FAILED(m_backlog->getUnitActivity(&frames)))
        return 0;
    return frames;
}

void OrvexComms::RunInTurn(Command command, Reply reply)
{
    // Once turns have ended, a new command is refused at once with an empty reply and is not
    // queued.
    if (m_turnsEnded) {
        if (reply)
            reply(std::nullopt);
        return;
    }
    m_turns.push_back(Turn{std::move(command), std::move(reply)});
    takeTurns();
}

void OrvexComms::takeTurns()
{
    // A reply that queues a command, or an exchange that ends within its command, comes back
    // here while the loop below still runs; it goes on from there.
    if (m_takingTurns)
        return;
    m_takingTurns = true;
    // Commands run one after another until one starts an exchange; the rest wait in the queue
    // until exchangeEnded calls back here.
    while (m_exchange == Exchange::None && !m_turns.empty()) {
        Turn turn = std::move(m_turns.front());
        m_turns.pop_front();
        // Cleared for each command, so a failure recorded by an exchange that ended inside an
        // earlier command cannot reach this command's reply.
        m_exchangeFailure = S_OK;
        const HRESULT hr = turn.command(*this);
        // The command started an exchange that is still running: its reply and result are parked
        // until exchangeEnded answers with them.
        if (m_exchange != Exchange::None) {
            m_replyAfterExchange = std::move(turn.reply);
            m_exchangeCommandResult = hr;
            break;
        }
        // This path is also taken when an exchange ended inside the command: exchangeEnded found
        // no parked reply and left its failure in m_exchangeFailure for this answer.
        if (turn.reply)
            turn.reply(FAILED(m_exchangeFailure) ? m_exchangeFailure : hr);
    }
    m_takingTurns = false;
}

void OrvexComms::EndTurns(std::function<void()> stop)
{
    if (m_turnsEnded)
        return;
    // Set first, so a reply below that queues a command is refused rather than queued.
    m_turnsEnded = true;
    const std::size_t refused = m_turns.size();
    // The queue is moved out before any reply runs, so it is already empty while the replies run.
    for (std::deque<Turn> waiting = std::exchange(m_turns, {}); Turn &turn : waiting) {
        if (turn.reply)
            turn.reply(std::nullopt);
    }
    if (refused != 0)
        support::TraceError("Stopping: %d unit commands that waited their turn not run", static_cast<int>(refused));
    std::int32_t dropped = 0;
    // Drops only the camera commands the link still holds unsent; a link without the backlog
    // interface drops none.
    if (m_backlog)
        (void)m_backlog->dropQueuedCameraCommands(&dropped);
    if (dropped != 0)
        support::TraceError("Stopping: %d camera commands not yet sent to the unit dropped", static_cast<int>(dropped));
    // With no send under way the stop runs at once, and any messages the unit has not acknowledged
    // are only traced.
    if (!sendUnderWay()) {
        if (const std::int32_t unsent = linkBacklog(); unsent != 0)
            support::TraceError("Stopping: %d messages to the unit not acknowledged by it", static_cast<int>(unsent));
        stop();
        return;
    }
    support::TraceInfo("Stopping after the site download: its remaining steps and the unit's acknowledgements "
                       "first, while the unit answers (%d s of silence at most), %d s at most",
                       static_cast<int>(kStopSilenceLimit.count()), static_cast<int>(kStopWaitLimit.count()));
    m_stop = std::move(stop);
    // Both clocks start here: the silence limit counts from the unit's last acknowledgement, and
    // the wait limit counts from this call.
    m_stopCameAt = m_unitAnsweredAt = m_loop.TickCount();
    m_acknowledgedThen = acknowledgedFrames();
    // checkStop looks every 100 ms until the send ends (sendEnded) or a limit passes; both paths
    // end in stopNow.
    m_stopTimer = m_loop.SetTimer(kLinkPollMs, [this](std::uint32_t now) { checkStop(now); });
}

bool OrvexComms::AdmitCameraCommand()
{
    if (!m_turnsEnded)
        return true;
    // Counted for the trace that stopNow writes.
    ++m_cameraCommandsRefused;
    return false;
}

void OrvexComms::ReportCameraCommandRefused(const std::string &record)
{
    ++m_cameraCommandsFull;
    const std::uint32_t now = m_loop.TickCount();
    // Rate limited: after a report, refusals within kCameraRefusalReportEvery ticks are only
    // counted, and the unsigned subtraction keeps this right across the tick counter's wrap.
    if (m_cameraFullReported && static_cast<std::uint32_t>(now - m_cameraFullReportedAt) < kCameraRefusalReportEvery)
        return;
    std::string text = "not sent: " + std::to_string(transport::kCameraCommandsQueued)
                       + " camera commands already wait for the line to the unit (about 2 s of it); steer again "
                         "once the camera has moved";
    // The count includes this refusal: three refusals inside the window and one after it give 4,
    // while the first refusal ever is reported with no count.
    if (m_cameraCommandsFull > 1)
        text += " (" + std::to_string(m_cameraCommandsFull) + " camera commands refused since the last report)";
    ReportError(RecordText(record, text));
    m_cameraCommandsFull = 0;
    m_cameraFullReportedAt = now;
    m_cameraFullReported = true;
}

void OrvexComms::checkStop(std::uint32_t now)
{
    constexpr auto ms = [](std::chrono::seconds s) {
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(s).count());
    };
    // Silence counts only while the link has frames for the unit: the send's wait is no silence.
    const std::uint64_t acknowledged = acknowledgedFrames();
    const std::int32_t unsettled = linkBacklog();
    // An acknowledgement since the last look, or an empty backlog, counts as the unit answering;
    // only frames still awaiting acknowledgement make time silent.
    if (acknowledged != m_acknowledgedThen || unsettled == 0) {
        m_acknowledgedThen = acknowledged;
        m_unitAnsweredAt = now;
    }
    const int tables = m_siteData ? m_siteData->UnacknowledgedTables() : 0;
    // Silence is tested before the total wait; either one stops without waiting for the tables to
    // end.
    if (static_cast<std::uint32_t>(now - m_unitAnsweredAt) >= ms(kStopSilenceLimit)) {
        support::TraceError("Stopping before the site download has ended: the unit has not acknowledged %d of "
                            "the site's tables and has been silent for %d s",
                            tables, static_cast<int>(kStopSilenceLimit.count()));
        stopNow();
    } else if (static_cast<std::uint32_t>(now - m_stopCameAt) >= ms(kStopWaitLimit)) {
        support::TraceError("Stopping before the site download has ended: the unit has not acknowledged %d of "
                            "the site's tables after %d s",
                            tables, static_cast<int>(kStopWaitLimit.count()));
        stopNow();
    }
}

void OrvexComms::stopNow()
{
    // Kills the polling timer whichever path arrives first, so no later checkStop runs.
    if (m_stopTimer != 0)
        m_loop.KillTimer(m_stopTimer);
    m_stopTimer = 0;
    // Taken only once: a sendEnded after a stop that timed out, or a second stopNow, finds m_stop
    // empty and does nothing.
    auto stop = std::exchange(m_stop, nullptr);
    if (!stop)
        return;
    if (m_cameraCommandsRefused != 0)
        support::TraceError("Stopping: %d camera commands that came during the stop not sent", m_cameraCommandsRefused);
    stop();
}

// ---- image notices and licence plates ----

HRESULT OrvexComms::ImageAvailable(std::int16_t, const std::string &)
{
    return S_OK;
}

HRESULT OrvexComms::ImageCaptureError(std::int16_t, const std::string &)
{
    return S_OK;
}

HRESULT OrvexComms::RecognizeLicencePlateNumber(std::int16_t FuellingPositionID, std::int16_t CameraID,
                                                std::int16_t NumberOfCharactersRecognized,
                                                const std::string &VehicleRegistrationNumber,
                                                const std::string &ConfidenceLevel,
                                                const std::string &ImageTimestamp)
{
    // This method and the capture methods below pass their arguments unchanged to the DVR event
    // subscribers and answer S_OK.
    FireDVREvents([&](IDVREvents &s) {
        s.OnRecognizeRegistrationNumber(FuellingPositionID, CameraID, NumberOfCharactersRecognized,
                                        VehicleRegistrationNumber, ConfidenceLevel, ImageTimestamp);
    });
    return S_OK;
}

HRESULT OrvexComms::CapturedFuellingPositionImage(std::int16_t FuellingPositionID, std::int16_t CameraID,
                                                  const std::string &ImageTimestamp,
                                                  const std::string &ImageFilename, std::int16_t EventID,
                                                  const std::string &SourceEventTimestamp,
                                                  std::int16_t SourceEventSequenceNumber)
{
    FireDVREvents([&](IDVREvents &s) {
        s.OnCapturedFuellingPositionImage(FuellingPositionID, CameraID, ImageTimestamp, ImageFilename, EventID,
                                          SourceEventTimestamp, SourceEventSequenceNumber);
    });
    return S_OK;
}

HRESULT OrvexComms::CapturedPaymentTerminalImage(std::int16_t PaymentTerminalID, std::int16_t CameraID,
                                                 const std::string &ImageTimestamp,
                                                 const std::string &ImageFilename, std::int16_t EventID,
                                                 const std::string &SourceEventTimestamp,
                                                 std::int16_t SourceEventSequenceNumber)
{
    FireDVREvents([&](IDVREvents &s) {
        s.OnCapturedPaymentTerminalImage(PaymentTerminalID, CameraID, ImageTimestamp, ImageFilename, EventID,
                                         SourceEventTimestamp, SourceEventSequenceNumber);
    });
    return S_OK;
}

HRESULT OrvexComms::CapturedWorkstationImage(const std::string &WorkstationID, std::int16_t CameraID,
                                             const std::string &ImageTimestamp, const std::string &ImageFilename,
                                             std::int16_t EventID, const std::string &SourceEventTimestamp,
                                             std::int16_t SourceEventSequenceNumber)
{
    FireDVREvents([&](IDVREvents &s) {
        s.OnCapturedWorkstationImage(WorkstationID, CameraID, ImageTimestamp, ImageFilename, EventID,
                                     SourceEventTimestamp, SourceEventSequenceNumber);
    });
    return S_OK;
}

// ---- event sources ----

HRESULT OrvexComms::AdviseCommsEvents(std::shared_ptr<IOrvexCommsEvents> sink, std::uint32_t *cookie)
{
    // Each kind of subscriber is kept apart, and the cookie given here is the one its Unadvise
    // takes back.
    return m_commsEvents.Advise(std::move(sink), cookie);
}

HRESULT OrvexComms::UnadviseCommsEvents(std::uint32_t cookie)
{
    return m_commsEvents.Unadvise(cookie);
}

HRESULT OrvexComms::AdviseDVREvents(std::shared_ptr<IDVREvents> sink, std::uint32_t *cookie)
{
    return m_dvrEvents.Advise(std::move(sink), cookie);
}

HRESULT OrvexComms::UnadviseDVREvents(std::uint32_t cookie)
{
    return m_dvrEvents.Unadvise(cookie);
}

void OrvexComms::fireGotMessage(const char *text) const
{
    const std::string msgType(text);
    fireComms([&](IOrvexCommsEvents &s) { s.GotMessage(msgType); });
}

void OrvexComms::ReportWarning(const std::string &text) const
{
    support::TraceAt(1, "%s", text.c_str());
    fireGotMessage(("Warning: " + text).c_str());
}

// Errors are always traced and sent as GotMessage; with commsError set they also fire CommsError,
// so clients that count communication errors also see those of a download.
void OrvexComms::ReportError(const std::string &text, bool commsError) const
{
    support::TraceError("%s", text.c_str());
    fireGotMessage(("Error: " + text).c_str());
    if (commsError)
        fireComms([&](IOrvexCommsEvents &s) { s.CommsError(text); });
}

// ---- heartbeat ----

void OrvexComms::AttachConfigData(SiteExchange *siteData)
{
    // Attaching site data, or detaching it with null, restarts the heartbeat state: start
    // interval, first check not yet placed, no probe awaited and no busy hold.
    m_siteData = siteData;
    m_timerRunning = false;
    m_interval = kStartInterval;
    m_lastCheck = 0;
    m_lastCheckSet = false;
    m_waiting = false;
    m_sendBusyDelays = 0;
    m_hold.Reset();
}

void OrvexComms::SetBusyDelay(std::uint32_t ms)
{
    // Before the first timer message, the first check goes where that message would put it.
    placeFirstCheck(m_loop.TickCount());
    // The hold is told whether the link lacks the backlog interface; the trace shows the interval
    // plus the whole hold.
    m_hold.Add(ms, !m_backlog);
    support::TraceInfo("Setting delay time to %d", static_cast<int>(m_interval + m_hold.delay()));
}

HRESULT OrvexComms::AdviseTransportEvents()
{
    // Calling again does no harm: an existing subscription gives S_OK without a second Advise, and
    // a missing transport gives E_POINTER.
    HRESULT hr = E_POINTER;
    if (m_transport && m_transportCookie == 0)
        hr = m_transport->Advise(m_sink, &m_transportCookie);
    else if (m_transportCookie != 0)
        hr = S_OK;
    // A failed Advise leaves the cookie at 0, so UnadviseTransportEvents skips it and a later call
    // can try again.
    if (FAILED(hr)) {
        m_transportCookie = 0;
        support::TraceError("Error Registering for events with Transport component: %s",
                            DescribeResult(hr).c_str());
        support::FlushTrace();
    }
    return hr;
}

void OrvexComms::UnadviseTransportEvents()
{
    if (m_transport && m_transportCookie != 0)
        m_transport->Unadvise(m_transportCookie);
    m_transportCookie = 0;
}

void OrvexComms::StopHeartbeatTimer()
{
    if (m_timerId != 0)
        m_loop.KillTimer(m_timerId);
    m_timerId = 0;
    m_timerRunning = false;
}

void OrvexComms::placeFirstCheck(std::uint32_t now)
{
    // The check is placed once per attach and SetBusyDelay may place it before the first tick; at
    // a first tick T the elapsed time equals the interval, which the <= test lets pass, so the
    // probe goes at T+1000.
    if (m_lastCheckSet)
        return;
    // The first check lies one interval back, so the first probe comes on the second tick.
    m_lastCheck = now - m_interval;
    m_lastCheckSet = true;
}

void OrvexComms::HeartbeatTimerProc(std::uint32_t now)
{
    placeFirstCheck(now);
    // The tick stays idle while the interval has not passed or the busy hold still holds.
    const bool held = m_hold.Holds(now, unitActivity());
    // Unsigned arithmetic keeps the elapsed time right across the tick counter's wrap.
    if (static_cast<std::uint32_t>(now - m_lastCheck) <= m_interval || held)
        return;

    // Past the hold the busy delays are spent, and the send count is cleared too, so a later
    // sendEnded takes nothing back.
    m_hold.Clear();
    m_sendBusyDelays = 0;
    // A probe is out, and this tick judges it.
    if (m_waiting) {
        // Alive: it answered the probe, or it has acknowledged or sent a frame since, which a
        // unit busy with camera commands or its own reports does before its answer comes.
        if (m_seen || unitActivity() != m_activityAtProbe) {
            const std::string versions = m_versions;
            fireComms([&](IOrvexCommsEvents &s) { s.OrvexOnline(versions); });
            support::TraceInfo("Fired OrvexOnline");
            // Online waits the long interval before the next probe and offline the short one; see
            // the constants for the resulting timings.
            m_interval = kOnlineInterval;
        } else {
            fireComms([](IOrvexCommsEvents &s) { s.OrvexOffline(); });
            support::TraceInfo("Fired OrvexOffline");
            m_interval = kOfflineInterval;
        }
        m_lastCheck = now;
        m_waiting = false;
        return;
    }

    // A new probe clears the last answer and notes the activity count now, so any later heartbeat,
    // acknowledgement or frame proves the unit alive.
    m_seen = false;
    m_activityAtProbe = unitActivity();
    // Set before sending: a request that cannot be sent counts as unanswered.
    m_waiting = true;
    // The probe is judged once this interval has passed, which is three ticks later when ticks are
    // a second apart.
    m_interval = kProbeInterval;
    sendDefault(0, [](transport::IDefault &m) { m.RequestHeartbeat(); });
    m_lastCheck = now;
}

// ---- transport events ----

void OrvexComms::OnTransportHeartBeat(const std::string &versions)
{
    // The probe's answer: the versions are kept for OrvexOnline, m_seen makes the next judgement
    // online, and the hold learns that the unit answered.
    m_versions = versions;
    m_seen = true;
    m_hold.Answered();
}

void OrvexComms::OnTransportDebug(const std::string &debugData)
{
    fireComms([&](IOrvexCommsEvents &s) { s.Debug(debugData); });
}

void OrvexComms::OnTransportBootLoadReadyRequest(std::int16_t, std::int16_t, std::int16_t)
{
    fireGotMessage("Boot Load Ready Request");
}

void OrvexComms::OnTransportDispenserMap(std::int16_t dispNumber, std::int16_t loopNumber, std::int16_t addr,
                                         std::int16_t cardAddr)
{
    // Replies that a read awaits go to the attached site data when there is one, and are then
    // announced to clients as GotMessage by type, as in the handlers below.
    if (m_siteData)
        m_siteData->OnDispenserMapReply(dispNumber, loopNumber, addr, cardAddr);
    fireGotMessage("Dispenser Map");
}

void OrvexComms::OnTransportSystemDiagnostics(std::int16_t totalMem, std::int16_t maxMsgOutstanding,
                                              std::int16_t minSpaceAvailable, std::int16_t totalLoopTime)
{
    fireComms([&](IOrvexCommsEvents &s) {
        s.SystemDiagnostics(totalMem, maxMsgOutstanding, minSpaceAvailable, totalLoopTime);
    });
}

void OrvexComms::OnTransportTaskConfig(std::int16_t taskType, std::int16_t inPort, std::int16_t outPort,
                                       std::int16_t iface)
{
    if (m_siteData)
        m_siteData->OnTaskConfigReply(taskType, inPort, outPort, iface);
    fireGotMessage("Task");
}

void OrvexComms::OnTransportVehicleReg(std::int16_t, const std::string &)
{
    fireGotMessage("Vehicle Reg");
}

void OrvexComms::OnTransportError(const std::string &description)
{
    // The transport keeps no trace of its own in the service: the link's reports are written here.
    m_linkErrors.Report(m_port, description, unitActivity());
    // Clients get every report as CommsError; only the trace folds repeated reports.
    fireComms([&](IOrvexCommsEvents &s) { s.CommsError(description); });
}

void OrvexComms::OnTransportCameraPreset(const std::shared_ptr<transport::ICameraPresetsOutput> &pCPO)
{
    if (m_siteData && pCPO)
        m_siteData->OnCameraPresetReply(pCPO);
    fireGotMessage("Camera Preset");
}

void OrvexComms::OnTransportInterestZone(std::int16_t, std::int16_t, std::int16_t, const std::string &)
{
    fireGotMessage("Interest Zone");
}

void OrvexComms::OnTransportConfigData(const std::shared_ptr<transport::IConfigDataOutput> &pCDO)
{
    if (m_siteData && pCDO)
        m_siteData->OnConfigDataReply(pCDO);
    fireGotMessage("Config Data");
}

void OrvexComms::OnTransportEvents(const std::shared_ptr<transport::IEventsOutput> &pEO)
{
    if (m_siteData && pEO)
        m_siteData->OnEventsReply(pEO);
    fireGotMessage("Events");
}

void OrvexComms::OnTransportTaskDiagnostics(std::int16_t msgType, std::int16_t memUsed, std::int16_t msgsUsed)
{
    fireComms([&](IOrvexCommsEvents &s) { s.TaskDiagnostics(msgType, memUsed, msgsUsed); });
}

void OrvexComms::OnTransportResetCount(std::int16_t ResetCount)
{
    fireComms([&](IOrvexCommsEvents &s) { s.ResetCount(ResetCount); });
}

void OrvexComms::OnTransportCameraPosition(std::int16_t cameranum, float pan, float tilt, float zoom)
{
    fireComms([&](IOrvexCommsEvents &s) { s.CameraPosition(cameranum, pan, tilt, zoom); });
}

void OrvexComms::OnTransportCameraEvent(std::int16_t eventID, std::int16_t targetID, std::int16_t cameranum,
                                        std::int16_t presetNum, std::int16_t revisiting)
{
    const std::string target = std::to_string(targetID);
    const std::string description = "Pump " + target;
    // A roam is described as "Pump N" and a workstation visit as "POS N", with N taken from
    // targetID; any other event is a fuelling-position visit that passes its event ID and
    // revisiting flag on.
    if (eventID == kCameraRoam) {
        FireDVREvents([&](IDVREvents &s) {
            s.OnCameraRoam(cameranum, description, kTrue, presetNum, kFalse, 0.0, 0.0, 0.0);
        });
    } else if (eventID == kCameraVisitWorkstation) {
        const std::string posDescription = "POS " + target;
        FireDVREvents([&](IDVREvents &s) {
            s.OnCameraVisitWorkstation(target, cameranum, posDescription, kTrue, presetNum, kFalse, 0.0, 0.0, 0.0,
                                       0.0);
        });
    } else {
        FireDVREvents([&](IDVREvents &s) {
            s.OnCameraVisitFuellingPosition(targetID, cameranum, description, kTrue, presetNum, kFalse, 0.0, 0.0,
                                            0.0, 0.0, eventID, revisiting);
        });
    }
}

void OrvexComms::OnTransportPOSMessage(std::int16_t POSNumber, std::int16_t cameranum, std::int16_t presetNum,
                                       const std::string &Text)
{
    FireDVREvents([&](IDVREvents &s) { s.OnPosMessage(POSNumber, cameranum, Text); });
    // Every POS message is forwarded; one with preset 0 and a positive camera number also fires a
    // workstation visit, flagged false and with no preset.
    if (presetNum == 0 && cameranum > 0) {
        const std::string workstation = std::to_string(POSNumber);
        FireDVREvents([&](IDVREvents &s) {
            s.OnCameraVisitWorkstation(workstation, cameranum, "POS", kFalse, 0, kFalse, 0.0, 0.0, 0.0, 0.0);
        });
    }
}

void OrvexComms::OnTransportPumpEvent(std::int16_t eventID, std::int16_t pumpNum, std::int16_t,
                                      std::int16_t cameranum)
{
    // Only the delivery-start ID gets its own event; every other pump event is passed on with its
    // ID.
    if (eventID == kDeliveryStart)
        FireDVREvents([&](IDVREvents &s) { s.OnPumpDeliveryStart(pumpNum, cameranum); });
    else
        FireDVREvents([&](IDVREvents &s) { s.OnPumpEvent(pumpNum, eventID, cameranum); });
}

void OrvexComms::OnTransportPumpEventWithDeliveryTotals(std::int16_t, std::int16_t pumpNum, std::int16_t hoseNum,
                                                        Currency unitPrice, Currency totalPrice, double volume,
                                                        std::int16_t cameranum)
{
    // The recorder event lists the total before the unit price.
    FireDVREvents([&](IDVREvents &s) {
        s.OnPumpDeliveryEnd(pumpNum, hoseNum, totalPrice, unitPrice, volume, cameranum);
    });
}

void OrvexComms::OnTransportPOSEventData(std::int16_t POSNum, std::int16_t cameranum, std::int16_t MovableFlag,
                                         std::int16_t presetNum, std::int16_t priority)
{
    // Data for camera 0 is dropped entirely: it is neither forwarded to the site data nor
    // announced.
    if (cameranum == 0)
        return;
    if (m_siteData)
        m_siteData->OnPOSEventDataReply(POSNum, cameranum, MovableFlag, presetNum, priority);
    fireGotMessage("POS");
}

} // namespace services
