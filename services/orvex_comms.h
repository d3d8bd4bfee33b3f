#pragma once
// The communications hub: the service's one point of contact with the Orvex unit.
//
// It turns client commands into transport messages, watches the unit's heartbeat on a
// one-second timer of the service loop (probe, then decide online or offline, at every cycle),
// and translates every transport event into status events (IOrvexCommsEvents), recorder events
// (IDVREvents) or updates of the in-memory site (SiteExchange, followed by GotMessage).
//
// Thread affinity: the service thread. Commands, the timer and the translation handlers run
// there; transport events reach the handlers through the loop (TransportEventSink), one at a
// time and in the order the transport fired them. A site send or read (SendCurrentSiteToOrvex,
// ReadDataFromOrvex) returns once it has begun and goes on from loop timers; clients on the
// bus reach the commands through RunInTurn, which keeps them in order behind it. A send's
// caller is answered once its tables are queued (with kUnitNotCleared when the unit never took
// the clear), a read's once its requests have ended (with kUnitTookNoRequest when the unit took
// none); the send counts as under way until the unit has acknowledged or lost each of its
// tables, or the delivery has stopped (a table missed twice). A stop waits for it (EndTurns),
// and camera control asks AdmitCameraCommand meanwhile; the send's busy delay ends then too, so
// that a unit gone silent is reported on the heartbeat's own times.
//
// The heartbeat counts the unit alive at a decision when it answered the probe, or when the
// link tells that it has acknowledged or sent any frame since the probe was handed to the
// transport (ILinkBacklog::getUnitActivity): a unit busy with a flood of camera commands or of
// its own reports is alive although its answer waits behind them. A command's busy delay holds
// the heartbeat off from the unit's last answer (BusyHold), and the link's reports are traced
// once for each run of a silent unit (LinkErrorTrace). The members
// of IOrvexComms called directly run at once: they are for the service's own start and tests.
// Both event sources fire synchronously on the calling thread, slot by slot. The hub must be
// destroyed on the service thread or after the loop has ended; its destructor unsubscribes from
// the transport and kills the timer.
//
// Ownership: shares the transport; holds the site data without owning it; keeps a strong
// reference to each subscriber until it unsubscribes or the hub ends. Made with
// std::make_shared (the bridge keeps the hub as its event source).

#include "interfaces/services/idvr_comms.h"
#include "interfaces/services/idvr_event_source.h"
#include "interfaces/services/ilicence_plate.h"
#include "interfaces/services/iorvex_comms.h"
#include "interfaces/services/iorvex_comms_event_source.h"
#include "interfaces/transport/ilink_backlog.h"
#include "interfaces/transport/iorvex_transport.h"
#include "platform/connection_point.h"
#include "platform/service_loop.h"
#include "services/busy_hold.h"
#include "services/command_turns.h"
#include "services/link_error_trace.h"
#include "services/site_exchange.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace services {

class TransportEventSink;

class OrvexComms final : public IOrvexComms,
                         public IDVRComms,
                         public ILicencePlate,
                         public IOrvexCommsEventSource,
                         public IDVREventSource,
                         public CommandTurns
{
public:
    OrvexComms(ServiceLoop &loop, std::shared_ptr<transport::IOrvexTransport> transport);
    ~OrvexComms() override;

    OrvexComms(const OrvexComms &) = delete;
    OrvexComms &operator=(const OrvexComms &) = delete;

    // IOrvexComms
    HRESULT SetSerialPort(std::int16_t port) override;
    HRESULT ReadDataFromOrvex() override;
    HRESULT ClearOrvexMemory() override;
    HRESULT ToggleDebug(std::int16_t time) override;
    HRESULT ClearResetCount() override;
    HRESULT SendCurrentSiteToOrvex() override;
    HRESULT RequestResetCount() override;
    HRESULT RequestSystemDiagnostics() override;
    HRESULT RequestTaskDiagnostics() override;

    // CommandTurns
    void RunInTurn(Command command, Reply reply) override;
    void EndTurns(std::function<void()> stop) override;
    // False once the turns have ended (the service is stopping): the camera command is not to be
    // sent. The refusals are counted for the stop's trace. A camera's stop does not ask: it goes
    // whatever.
    bool AdmitCameraCommand();

    // IDVRComms
    HRESULT ImageAvailable(std::int16_t CameraID, const std::string &fileName) override;
    HRESULT ImageCaptureError(std::int16_t CameraID, const std::string &reason) override;

    // ILicencePlate
    HRESULT RecognizeLicencePlateNumber(std::int16_t FuellingPositionID, std::int16_t CameraID,
                                        std::int16_t NumberOfCharactersRecognized,
                                        const std::string &VehicleRegistrationNumber,
                                        const std::string &ConfidenceLevel,
                                        const std::string &ImageTimestamp) override;
    HRESULT CapturedFuellingPositionImage(std::int16_t FuellingPositionID, std::int16_t CameraID,
                                          const std::string &ImageTimestamp, const std::string &ImageFilename,
                                          std::int16_t EventID, const std::string &SourceEventTimestamp,
                                          std::int16_t SourceEventSequenceNumber) override;
    HRESULT CapturedPaymentTerminalImage(std::int16_t PaymentTerminalID, std::int16_t CameraID,
                                         const std::string &ImageTimestamp, const std::string &ImageFilename,
                                         std::int16_t EventID, const std::string &SourceEventTimestamp,
                                         std::int16_t SourceEventSequenceNumber) override;
    HRESULT CapturedWorkstationImage(const std::string &WorkstationID, std::int16_t CameraID,
                                     const std::string &ImageTimestamp, const std::string &ImageFilename,
                                     std::int16_t EventID, const std::string &SourceEventTimestamp,
                                     std::int16_t SourceEventSequenceNumber) override;

    // The two event sources.
    HRESULT AdviseCommsEvents(std::shared_ptr<IOrvexCommsEvents> sink, std::uint32_t *cookie) override;
    HRESULT UnadviseCommsEvents(std::uint32_t cookie) override;
    HRESULT AdviseDVREvents(std::shared_ptr<IDVREvents> sink, std::uint32_t *cookie) override;
    HRESULT UnadviseDVREvents(std::uint32_t cookie) override;

    // Fires a recorder event to every subscriber (camera control and the test generator use
    // it): `call(IDVREvents &)`.
    template <typename Call>
    void FireDVREvents(Call &&call) const
    {
        m_dvrEvents.FireSlots(std::forward<Call>(call));
    }

    // A value that cannot reach the unit as a client or the site gave it (see unit_fields.h):
    // traced at warning level and fired to the status subscribers as GotMessage("Warning: " +
    // text), which the configuration tool shows.
    void ReportWarning(const std::string &text) const;
    // Something the unit does not have that a client sent it: traced at error level and fired
    // as GotMessage("Error: " + text); with `commsError`, also as CommsError(text).
    void ReportError(const std::string &text, bool commsError = false) const;
    // A camera command of `record` ("camera 1, MoveUp") refused since the camera commands waiting
    // for the line fill their bound. A client steering faster than the line carries meets many
    // in a row: the first is reported as an error, then at most one report each
    // kCameraRefusalReportEvery, which counts those refused since the last.
    void ReportCameraCommandRefused(const std::string &record);
    static constexpr std::uint32_t kCameraRefusalReportEvery = 10000;

    // Operations of the service host.
    // Keeps `siteData` (not owned; may be null) and restarts the heartbeat from its first phase.
    void AttachConfigData(SiteExchange *siteData);
    // Holds the next heartbeat step off until the unit has been silent for `ms` (BusyHold), also
    // before the first timer message; delays of several commands add up.
    void SetBusyDelay(std::uint32_t ms);
    // Subscribes the hub to the transport's events; on failure traces the reason and returns
    // it (the hub then hears no reports).
    HRESULT AdviseTransportEvents();
    // Leaves the transport's events; the hub hears no further reports. Idempotent.
    void UnadviseTransportEvents();
    void StopHeartbeatTimer();
    // One step of the heartbeat; `now` is the tick count of the timer message.
    void HeartbeatTimerProc(std::uint32_t now);

    // Handlers of the transport's events, on the service thread.
    void OnTransportHeartBeat(const std::string &versions);
    void OnTransportDebug(const std::string &debugData);
    void OnTransportBootLoadReadyRequest(std::int16_t statusCode, std::int16_t blockSize,
                                         std::int16_t nextAddress);
    void OnTransportDispenserMap(std::int16_t dispNumber, std::int16_t loopNumber, std::int16_t addr,
                                 std::int16_t cardAddr);
    void OnTransportSystemDiagnostics(std::int16_t totalMem, std::int16_t maxMsgOutstanding,
                                      std::int16_t minSpaceAvailable, std::int16_t totalLoopTime);
    void OnTransportTaskConfig(std::int16_t taskType, std::int16_t inPort, std::int16_t outPort,
                               std::int16_t iface);
    void OnTransportVehicleReg(std::int16_t logicalPump, const std::string &regNumber);
    void OnTransportError(const std::string &description);
    void OnTransportCameraPreset(const std::shared_ptr<transport::ICameraPresetsOutput> &pCPO);
    void OnTransportInterestZone(std::int16_t zone, std::int16_t camera, std::int16_t preset,
                                 const std::string &intText);
    void OnTransportConfigData(const std::shared_ptr<transport::IConfigDataOutput> &pCDO);
    void OnTransportEvents(const std::shared_ptr<transport::IEventsOutput> &pEO);
    void OnTransportTaskDiagnostics(std::int16_t msgType, std::int16_t memUsed, std::int16_t msgsUsed);
    void OnTransportResetCount(std::int16_t ResetCount);
    void OnTransportCameraPosition(std::int16_t cameranum, float pan, float tilt, float zoom);
    void OnTransportCameraEvent(std::int16_t eventID, std::int16_t targetID, std::int16_t cameranum,
                                std::int16_t presetNum, std::int16_t revisiting);
    void OnTransportPOSMessage(std::int16_t POSNumber, std::int16_t cameranum, std::int16_t presetNum,
                               const std::string &Text);
    void OnTransportPumpEvent(std::int16_t eventID, std::int16_t pumpNum, std::int16_t hoseNum,
                              std::int16_t cameranum);
    void OnTransportPumpEventWithDeliveryTotals(std::int16_t eventID, std::int16_t pumpNum,
                                                std::int16_t hoseNum, Currency unitPrice, Currency totalPrice,
                                                double volume, std::int16_t cameranum);
    void OnTransportPOSEventData(std::int16_t POSNum, std::int16_t cameranum, std::int16_t MovableFlag,
                                 std::int16_t presetNum, std::int16_t priority);

private:
    // Busy delay, then a fresh default message filled by `fill` and handed back to the
    // transport. E_POINTER without a transport or a message.
    template <typename Fill>
    HRESULT sendDefault(std::uint32_t busyDelayMs, Fill &&fill);
    template <typename Call>
    void fireComms(Call &&call) const
    {
        m_commsEvents.FireSlots(std::forward<Call>(call));
    }
    void fireGotMessage(const char *text) const;
    // Places the heartbeat's first check one interval before `now`, once after AttachConfigData.
    void placeFirstCheck(std::uint32_t now);
    enum class Exchange { None, Send, Read };
    // Starts a site send or read; the turns wait until it has ended.
    void startExchange(Exchange exchange);
    void exchangeEnded(HRESULT hr);
    // Runs the waiting commands until none is left or one starts an exchange.
    void takeTurns();
    // The send of `generation` has had each of its tables acknowledged or lost.
    void sendEnded(std::uint64_t generation);
    [[nodiscard]] bool sendUnderWay() const { return m_exchange == Exchange::Send || m_sendTablesOnTheirWay; }
    // What the link tells (ILinkBacklog); a transport that does not tell has nothing on its way
    // and no activity of the unit to show.
    [[nodiscard]] std::int32_t linkBacklog() const;
    [[nodiscard]] std::uint64_t acknowledgedFrames() const;
    [[nodiscard]] std::uint64_t unitActivity() const;
    // One look of a stop that waits for a send: ends it when the unit has been silent too long,
    // or the stop has waited its longest.
    void checkStop(std::uint32_t now);
    // Runs the stop that waits, once.
    void stopNow();

    ServiceLoop &m_loop;
    std::shared_ptr<transport::IOrvexTransport> m_transport;
    std::shared_ptr<transport::ILinkBacklog> m_backlog; // the same object, when it tells
    std::shared_ptr<TransportEventSink> m_sink;
    std::uint32_t m_transportCookie = 0;
    std::int16_t m_port = 0; // the port last set, for the trace
    SiteExchange *m_siteData = nullptr;

    // Command turns.
    struct Turn
    {
        Command command;
        Reply reply;
    };
    std::deque<Turn> m_turns;
    bool m_takingTurns = false;
    Exchange m_exchange = Exchange::None;
    // The latest send, counted; its tables are queued and not all acknowledged or lost yet.
    std::uint64_t m_sendGeneration = 0;
    bool m_sendTablesOnTheirWay = false;
    // Sends' busy delays still in the heartbeat's hold (no heartbeat step since they were added),
    // taken back when the latest send's tables have ended.
    int m_sendBusyDelays = 0;
    // Once EndTurns was called: every command is refused.
    bool m_turnsEnded = false;
    int m_cameraCommandsRefused = 0;
    // Camera commands refused on a full line since the last report, and when that was.
    int m_cameraCommandsFull = 0;
    std::uint32_t m_cameraFullReportedAt = 0;
    bool m_cameraFullReported = false;
    // The stop that waits for a send, and the timer that bounds the wait: when the stop came,
    // when the unit was last seen answering (or with nothing to answer), and the count of its
    // acknowledgements then.
    std::function<void()> m_stop;
    std::uint32_t m_stopTimer = 0;
    std::uint32_t m_stopCameAt = 0;
    std::uint32_t m_unitAnsweredAt = 0;
    std::uint64_t m_acknowledgedThen = 0;
    // The reply of the command whose exchange is running, that command's result, and the
    // failure its exchange ended with, which its caller gets instead (S_OK: none).
    Reply m_replyAfterExchange;
    HRESULT m_exchangeCommandResult = S_OK;
    HRESULT m_exchangeFailure = S_OK;
    // Expires with the hub: an exchange's completion holds it weakly.
    std::shared_ptr<OrvexComms *> m_life = std::make_shared<OrvexComms *>(this);

    ConnectionPoint<IOrvexCommsEvents> m_commsEvents;
    ConnectionPoint<IDVREvents> m_dvrEvents;

    // Heartbeat state.
    static constexpr std::uint32_t kStartInterval = 1000;
    std::uint32_t m_timerId = 0;
    bool m_timerRunning = false;
    // The heartbeat's own time to its next step; the commands' busy delays hold it off beyond.
    std::uint32_t m_interval = kStartInterval;
    BusyHold m_hold;
    // The tick of the last probe or decision; unset until the first timer message.
    std::uint32_t m_lastCheck = 0;
    bool m_lastCheckSet = false;
    bool m_waiting = false;
    bool m_seen = false;
    // The unit's activity on the line when the probe was handed to the transport.
    std::uint64_t m_activityAtProbe = 0;
    std::string m_versions;
    LinkErrorTrace m_linkErrors;
};

} // namespace services
