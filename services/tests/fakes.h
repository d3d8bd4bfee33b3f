/*
 * Fakes that record every call as one "Name(args)" line in a CallLog, whose lines and writing
 * threads sit in two vectors under one mutex. RecordingTransport hands out a new RecordingDefault
 * on each getDefault, sharing its own log, so a default message's request, the "setDefault()" that
 * sends it and every camera command fall into one ordered log. RecordingLink adds a backlog view
 * in which nothing is ever pending, every message is acknowledged and the unit's activity is
 * whatever a test stores. The two sinks log each event and can run a hook inside it, and
 * RecordingSite completes every send and read at once with S_OK, keeping the send's tables-ended
 * callback for the test to call.
 */
#pragma once
// Recording fakes for the hub's tests: a transport (messages and camera control), the hub's
// two kinds of subscribers and the site seam. Every call is written to a log as one line,
// "Name(arg,arg,...)", so a test compares whole calls, every argument included.

#include "support/tests/wait_until.h"
#include "interfaces/services/idvr_events.h"
#include "interfaces/services/iorvex_comms_events.h"
#include "interfaces/transport/icamera_control.h"
#include "interfaces/transport/ilink_backlog.h"
#include "interfaces/transport/iorvex_transport.h"
#include "platform/connection_point.h"
#include "services/site_exchange.h"

#include <chrono>
#include <functional>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fakes {

using ::waitUntil;

// The overloads choose a format by the argument's exact type; texts go between double quotes as
// they stand, with no escaping of what they hold.
inline void put(std::ostream &out, const std::string &v) { out << '"' << v << '"'; }
inline void put(std::ostream &out, const char *v) { out << '"' << v << '"'; }
// Currency is written as "cy" and its scaled field, so a scaled value of 12345 gives cy12345.
inline void put(std::ostream &out, const Currency &v) { out << "cy" << v.scaled; }
// Seventeen significant digits let two different doubles never print alike, so a comparison of
// lines also compares values exactly.
inline void put(std::ostream &out, double v) { out << std::setprecision(17) << v; }
// Floats carry an "f" so they cannot be taken for doubles in a line, and nine digits are enough
// for any float; 10.0f prints as f10.
inline void put(std::ostream &out, float v) { out << "f" << std::setprecision(9) << v; }
// Both integer widths print as plain numbers, with no mark telling a 16-bit value from a 32-bit
// one.
inline void put(std::ostream &out, std::int16_t v) { out << v; }
inline void put(std::ostream &out, std::int32_t v) { out << v; }

// "Name(a,b,c)" with texts quoted, currency as its scaled value, floats marked.
template <typename... Args>
std::string Call(const std::string &name, const Args &...args)
{
    // A fresh stream per call, so the precision that put() sets never carries over from one line
    // to the next.
    std::ostringstream out;
    out << name << '(';
    // The fold writes a separator before each argument except the first: Call("GoToPTZCoords",
    // 10.0f, 20.0f, 1.0f) gives GoToPTZCoords(f10,f20,f1), and a call with no arguments gives
    // Name().
    bool first = true;
    ((out << (first ? "" : ","), put(out, args), first = false), ...);
    out << ')';
    return out.str();
}

// A log that any thread may write; each line remembers the thread that wrote it.
class CallLog
{
public:
    // The line and its thread are pushed under one lock, so index i of lines() and of threads()
    // always describe the same call.
    void add(std::string line)
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
        m_threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy, so a test can go through it while other threads keep adding.
    [[nodiscard]] std::vector<std::string> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    [[nodiscard]] std::vector<std::thread::id> threads() const
    {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }
    [[nodiscard]] std::size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines.size();
    }
    // Empties both vectors together, keeping them the same length.
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
        m_threads.clear();
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::vector<std::thread::id> m_threads;
};

// A default message that logs the one request it is given.
class RecordingDefault final : public transport::IDefault
{
public:
    // Holds a reference, so the log must live at least as long as this message.
    explicit RecordingDefault(CallLog &log) : m_log(log) {}

    // The accessors return S_OK without writing their outputs and leave nothing in the log.
    HRESULT getBuffer(transport::ByteArray *) override { return S_OK; }
    HRESULT getLength(std::int16_t *) override { return S_OK; }
    HRESULT setBuffer(const transport::ByteArray &, std::int16_t) override { return S_OK; }
    HRESULT getMessageType(std::int32_t *) override { return S_OK; }
    HRESULT AttendantTagTable() override { return log(Call("AttendantTagTable")); }
    // The table builders log only their name, not their arguments; a test sees which table was
    // asked for but not its contents.
    HRESULT CreateInterestZoneTable(std::int16_t, std::int16_t, std::int16_t, const transport::ByteArray &) override
    {
        return log(Call("CreateInterestZoneTable"));
    }
    HRESULT CreateDispenserMap(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override
    {
        return log(Call("CreateDispenserMap"));
    }
    HRESULT CreateTaskConfig(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override
    {
        return log(Call("CreateTaskConfig"));
    }
    HRESULT CreateVehicleRegistration(std::int16_t, const transport::ByteArray &) override
    {
        return log(Call("CreateVehicleRegistration"));
    }
    HRESULT CreateBootLoadData(std::int16_t, std::int16_t, const transport::ByteArray &) override
    {
        return log(Call("CreateBootLoadData"));
    }
    HRESULT PassThrough(std::int16_t, const transport::ByteArray &) override { return log(Call("PassThrough")); }
    // Unlike the builders, ToggleDebug and RequestPOSEventConfig log their argument.
    HRESULT ToggleDebug(std::int16_t tTime) override { return log(Call("ToggleDebug", tTime)); }
    HRESULT RequestTaskDiagnostics() override { return log(Call("RequestTaskDiagnostics")); }
    HRESULT RequestBootLoad() override { return log(Call("RequestBootLoad")); }
    HRESULT RequestCameraPresets() override { return log(Call("RequestCameraPresets")); }
    HRESULT RequestEvents() override { return log(Call("RequestEvents")); }
    HRESULT RequestDispenserMap() override { return log(Call("RequestDispenserMap")); }
    HRESULT RequestConfigData() override { return log(Call("RequestConfigData")); }
    HRESULT RequestHeartbeat() override { return log(Call("RequestHeartbeat")); }
    HRESULT RequestInterestZone() override { return log(Call("RequestInterestZone")); }
    HRESULT RequestTaskConfig() override { return log(Call("RequestTaskConfig")); }
    HRESULT ClearMemory() override { return log(Call("ClearMemory")); }
    HRESULT RequestResetCount() override { return log(Call("RequestResetCount")); }
    HRESULT ClearResetCount() override { return log(Call("ClearResetCount")); }
    HRESULT RequestPOSEventConfig(std::int16_t POSNum) override { return log(Call("RequestPOSEventConfig", POSNum)); }
    HRESULT CreatePOSEventConfig(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) override
    {
        return log(Call("CreatePOSEventConfig"));
    }

private:
    // Every logged request succeeds, so a test of the caller never sees a builder fail.
    HRESULT log(std::string line)
    {
        m_log.add(std::move(line));
        return S_OK;
    }
    CallLog &m_log;
};

// The transport and its camera control. `log` holds what was sent: the request a default
// message carried, then "setDefault()", and every camera command. Tests fire the transport's
// events with fire() from any thread, as the dispatcher would.
class RecordingTransport : public transport::IOrvexTransport, public transport::ICameraControl
{
public:
    CallLog log;
    // When set, getDefault leaves the caller's pointer as it was and still returns S_OK, so a test
    // can see what the caller does with no default message.
    bool giveNoDefault = false;
    // A failing value is returned before subscribing, so subscriberCount stays as it was.
    HRESULT adviseResult = S_OK;
    // Returned by every camera command; SelectCamera also fills its text when this is a failure.
    HRESULT cameraResult = S_OK;

    // These getters and setters return S_OK and write or log nothing.
    HRESULT getConfigData(std::shared_ptr<transport::IConfigData> *) override { return S_OK; }
    HRESULT setConfigData(const std::shared_ptr<transport::IConfigData> &) override { return S_OK; }
    HRESULT getEvents(std::shared_ptr<transport::IEvents> *) override { return S_OK; }
    HRESULT setEvents(const std::shared_ptr<transport::IEvents> &) override { return S_OK; }
    HRESULT getCameraPresets(std::shared_ptr<transport::ICameraPresets> *) override { return S_OK; }
    HRESULT setCameraPresets(const std::shared_ptr<transport::ICameraPresets> &) override { return S_OK; }
    // Each call makes a new message, but all of them write into this transport's log.
    HRESULT getDefault(std::shared_ptr<transport::IDefault> *pDefault) override
    {
        if (!giveNoDefault)
            *pDefault = std::make_shared<RecordingDefault>(log);
        return S_OK;
    }
    // Only the fact of sending is logged; the message given is not inspected.
    HRESULT setDefault(const std::shared_ptr<transport::IDefault> &) override { return record(Call("setDefault")); }
    HRESULT setSerialPort(std::int16_t port) override { return record(Call("setSerialPort", port)); }
    // Subscribers are kept in the connection point, which fire() calls through.
    HRESULT Advise(std::shared_ptr<transport::IOrvexTransportEvents> sink, std::uint32_t *cookie) override
    {
        if (FAILED(adviseResult))
            return adviseResult;
        return m_events.Advise(std::move(sink), cookie);
    }
    HRESULT Unadvise(std::uint32_t cookie) override { return m_events.Unadvise(cookie); }

    [[nodiscard]] std::size_t subscriberCount() const { return m_events.Count(); }
    // Hands the call to the connection point, on whichever thread calls fire().
    template <typename Call>
    void fire(Call &&call)
    {
        m_events.Fire(std::forward<Call>(call));
    }

    // ICameraControl
    HRESULT SelectCamera(std::int32_t camera, std::int32_t cameraType, std::string *result) override
    {
        // The text is written only when the caller passed somewhere to put it and cameraResult is
        // a failure; the call is logged either way.
        if (result && FAILED(cameraResult))
            *result = "Invalid Camera Code";
        log.add(Call("SelectCamera", camera, cameraType));
        return cameraResult;
    }
    // Each command logs its name and speed and answers with cameraResult.
    HRESULT MoveUp(std::int16_t speed) override { return camResult(Call("MoveUp", speed)); }
    HRESULT MoveDown(std::int16_t speed) override { return camResult(Call("MoveDown", speed)); }
    HRESULT MoveLeft(std::int16_t speed) override { return camResult(Call("MoveLeft", speed)); }
    HRESULT MoveRight(std::int16_t speed) override { return camResult(Call("MoveRight", speed)); }
    HRESULT MoveUpLeft(std::int16_t speed) override { return camResult(Call("MoveUpLeft", speed)); }
    HRESULT MoveUpRight(std::int16_t speed) override { return camResult(Call("MoveUpRight", speed)); }
    HRESULT MoveDownLeft(std::int16_t speed) override { return camResult(Call("MoveDownLeft", speed)); }
    HRESULT MoveDownRight(std::int16_t speed) override { return camResult(Call("MoveDownRight", speed)); }
    HRESULT ZoomIn(std::int16_t speed) override { return camResult(Call("ZoomIn", speed)); }
    HRESULT ZoomOut(std::int16_t speed) override { return camResult(Call("ZoomOut", speed)); }
    HRESULT FocusNear(std::int16_t speed) override { return camResult(Call("FocusNear", speed)); }
    HRESULT FocusFar(std::int16_t speed) override { return camResult(Call("FocusFar", speed)); }
    HRESULT OpenIris() override { return camResult(Call("OpenIris")); }
    HRESULT CloseIris() override { return camResult(Call("CloseIris")); }
    HRESULT SetPreset(std::int16_t preset) override { return camResult(Call("SetPreset", preset)); }
    HRESULT MoveToPreset(std::int16_t preset) override { return camResult(Call("MoveToPreset", preset)); }
    HRESULT ClearPreset(std::int16_t preset) override { return camResult(Call("ClearPreset", preset)); }
    HRESULT Stop() override { return camResult(Call("Stop")); }
    HRESULT RequestCameraPTZCoords() override { return camResult(Call("RequestCameraPTZCoords")); }
    HRESULT GoToPTZCoords(float pan, float tilt, float zoom) override
    {
        return camResult(Call("GoToPTZCoords", pan, tilt, zoom));
    }
    HRESULT ToggleAutoPan() override { return camResult(Call("ToggleAutoPan")); }
    HRESULT ToggleAutoIris() override { return camResult(Call("ToggleAutoIris")); }
    HRESULT AccessMenu() override { return camResult(Call("AccessMenu")); }

private:
    HRESULT record(std::string line)
    {
        log.add(std::move(line));
        return S_OK;
    }
    // Logs first, then answers with the configured result, so a refused command still shows in the
    // log.
    HRESULT camResult(std::string line)
    {
        log.add(std::move(line));
        return cameraResult;
    }
    ConnectionPoint<transport::IOrvexTransportEvents> m_events;
};

// A recording transport that also tells what its link did: every message acknowledged at once,
// nothing on its way, and the unit's activity on the line as a test sets it.
class RecordingLink final : public RecordingTransport, public transport::ILinkBacklog
{
public:
    // Atomic because a test sets it from its own thread while the service reads it through the
    // getters below.
    std::atomic<std::uint64_t> activity{0};

    // The backlog is always empty and the last message number always 0.
    HRESULT getBacklog(std::int32_t *messages) override { return tell(messages, 0); }
    HRESULT getLastMessageNumber(std::uint64_t *number) override { return tell(number, 0); }
    // Any message number, known or not, is reported as acknowledged.
    HRESULT getMessageOutcome(std::uint64_t, transport::MessageOutcome *outcome) override
    {
        return tell(outcome, transport::MessageOutcome::Acknowledged);
    }
    // The acknowledged count and the unit's activity both read activity, so raising it by 5 moves
    // both by 5.
    HRESULT getAcknowledgedCount(std::uint64_t *frames) override { return tell(frames, activity.load()); }
    HRESULT getUnitActivity(std::uint64_t *frames) override { return tell(frames, activity.load()); }
    // Reports that no queued camera command was dropped.
    HRESULT dropQueuedCameraCommands(std::int32_t *dropped) override { return tell(dropped, 0); }
    // S_FALSE tells the caller nothing was withdrawn, whatever number it gives.
    HRESULT withdrawQueued(std::uint64_t) override { return S_FALSE; }

private:
    // Writes the value cast to the output's type, or returns E_POINTER and writes nothing when the
    // output is null.
    template <typename Value, typename Told>
    static HRESULT tell(Value *out, Told value)
    {
        if (!out)
            return E_POINTER;
        *out = static_cast<Value>(value);
        return S_OK;
    }
};

// A sink's log, and a hook that runs inside each call (to unsubscribe from within a firing).
class RecordingSink
{
public:
    CallLog log;
    // Runs on the thread that made the call, after the line is logged, so a sink that unsubscribes
    // from within a firing has its own call already in the log.
    std::function<void()> onCall;

protected:
    HRESULT add(std::string line)
    {
        log.add(std::move(line));
        if (onCall)
            onCall();
        return S_OK;
    }
};

// Each event is logged with all its arguments; CameraPosition(1, 0.5f, 0.25f, 2.0f) becomes
// CameraPosition(1,f0.5,f0.25,f2).
class RecordingCommsSink final : public services::IOrvexCommsEvents, public RecordingSink
{
public:
    HRESULT Debug(const std::string &debugData) override { return add(Call("Debug", debugData)); }
    HRESULT OrvexOnline(const std::string &ver) override { return add(Call("OrvexOnline", ver)); }
    HRESULT OrvexOffline() override { return add(Call("OrvexOffline")); }
    HRESULT CommsError(const std::string &reason) override { return add(Call("CommsError", reason)); }
    HRESULT SystemDiagnostics(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d) override
    {
        return add(Call("SystemDiagnostics", a, b, c, d));
    }
    HRESULT TaskDiagnostics(std::int16_t a, std::int16_t b, std::int16_t c) override
    {
        return add(Call("TaskDiagnostics", a, b, c));
    }
    HRESULT ResetCount(std::int16_t count) override { return add(Call("ResetCount", count)); }
    HRESULT GotMessage(const std::string &msgType) override { return add(Call("GotMessage", msgType)); }
    HRESULT CameraPosition(std::int16_t camera, float pan, float tilt, float zoom) override
    {
        return add(Call("CameraPosition", camera, pan, tilt, zoom));
    }

};

class RecordingDVRSink final : public services::IDVREvents, public RecordingSink
{
public:
    HRESULT OnPosMessage(std::int16_t a, std::int16_t b, const std::string &c) override
    {
        return add(Call("OnPosMessage", a, b, c));
    }
    HRESULT OnPumpEvent(std::int16_t a, std::int16_t b, std::int16_t c) override
    {
        return add(Call("OnPumpEvent", a, b, c));
    }
    HRESULT OnPumpDeliveryStart(std::int16_t a, std::int16_t b) override
    {
        return add(Call("OnPumpDeliveryStart", a, b));
    }
    // The two currency amounts appear as cy values and the double with seventeen digits, so a
    // delivery's figures are compared exactly.
    HRESULT OnPumpDeliveryEnd(std::int16_t a, std::int16_t b, Currency c, Currency d, double e,
                              std::int16_t f) override
    {
        return add(Call("OnPumpDeliveryEnd", a, b, c, d, e, f));
    }
    HRESULT OnCardRead(std::int16_t a, std::int16_t b, const std::string &c) override
    {
        return add(Call("OnCardRead", a, b, c));
    }
    HRESULT OnPaymentTransactionAuthorized(std::int16_t a, std::int16_t b, const std::string &c) override
    {
        return add(Call("OnPaymentTransactionAuthorized", a, b, c));
    }
    HRESULT OnPaymentTransactionCancelled(std::int16_t a) override
    {
        return add(Call("OnPaymentTransactionCancelled", a));
    }
    HRESULT OnPrintReceipt(std::int16_t a) override { return add(Call("OnPrintReceipt", a)); }
    HRESULT OnPaymentTerminalEvent(std::int16_t a, std::int16_t b) override
    {
        return add(Call("OnPaymentTerminalEvent", a, b));
    }
    HRESULT OnCameraVisitFuellingPosition(std::int16_t a, std::int16_t b, const std::string &c, std::int16_t d,
                                          std::int16_t e, std::int16_t f, double g, double h, double i, double j,
                                          std::int16_t k, std::int16_t l) override
    {
        return add(Call("OnCameraVisitFuellingPosition", a, b, c, d, e, f, g, h, i, j, k, l));
    }
    HRESULT OnCameraVisitPaymentTerminal(std::int16_t a, std::int16_t b, const std::string &c, std::int16_t d,
                                         std::int16_t e, std::int16_t f, double g, double h, double i, double j,
                                         std::int16_t k, std::int16_t l) override
    {
        return add(Call("OnCameraVisitPaymentTerminal", a, b, c, d, e, f, g, h, i, j, k, l));
    }
    HRESULT OnCameraLeavePosition(std::int16_t a, const std::string &b, std::int16_t c, std::int16_t d,
                                  std::int16_t e, double f, double g, double h, double i) override
    {
        return add(Call("OnCameraLeavePosition", a, b, c, d, e, f, g, h, i));
    }
    HRESULT OnCameraVisitWorkstation(const std::string &a, std::int16_t b, const std::string &c, std::int16_t d,
                                     std::int16_t e, std::int16_t f, double g, double h, double i,
                                     double j) override
    {
        return add(Call("OnCameraVisitWorkstation", a, b, c, d, e, f, g, h, i, j));
    }
    HRESULT OnCameraVisit(std::int16_t a, const std::string &b, std::int16_t c, std::int16_t d, std::int16_t e,
                          double f, double g, double h, double i, std::int16_t j, std::int16_t k) override
    {
        return add(Call("OnCameraVisit", a, b, c, d, e, f, g, h, i, j, k));
    }
    HRESULT OnCameraRoam(std::int16_t a, const std::string &b, std::int16_t c, std::int16_t d, std::int16_t e,
                         double f, double g, double h) override
    {
        return add(Call("OnCameraRoam", a, b, c, d, e, f, g, h));
    }
    HRESULT OnCameraLocalizeRegistrationPlate(std::int16_t a, std::int16_t b, const std::string &c,
                                              std::int16_t d, std::int16_t e, std::int16_t f, double g,
                                              double h, double i, double j) override
    {
        return add(Call("OnCameraLocalizeRegistrationPlate", a, b, c, d, e, f, g, h, i, j));
    }
    HRESULT OnRecognizeRegistrationNumber(std::int16_t a, std::int16_t b, std::int16_t c, const std::string &d,
                                          const std::string &e, const std::string &f) override
    {
        return add(Call("OnRecognizeRegistrationNumber", a, b, c, d, e, f));
    }
    HRESULT OnRequestImageCapture(std::int16_t a) override { return add(Call("OnRequestImageCapture", a)); }
    HRESULT OnCapturedFuellingPositionImage(std::int16_t a, std::int16_t b, const std::string &c,
                                            const std::string &d, std::int16_t e, const std::string &f,
                                            std::int16_t g) override
    {
        return add(Call("OnCapturedFuellingPositionImage", a, b, c, d, e, f, g));
    }
    HRESULT OnCapturedPaymentTerminalImage(std::int16_t a, std::int16_t b, const std::string &c,
                                           const std::string &d, std::int16_t e, const std::string &f,
                                           std::int16_t g) override
    {
        return add(Call("OnCapturedPaymentTerminalImage", a, b, c, d, e, f, g));
    }
    HRESULT OnCapturedWorkstationImage(const std::string &a, std::int16_t b, const std::string &c,
                                       const std::string &d, std::int16_t e, const std::string &f,
                                       std::int16_t g) override
    {
        return add(Call("OnCapturedWorkstationImage", a, b, c, d, e, f, g));
    }

};

// The site seam; the reader replies are logged by kind only.
class RecordingSite final : public services::SiteExchange
{
public:
    // Holds the sends, reads and reader replies in the order the hub made them.
    CallLog log;

    // A send's tables stay on their way until a test calls endTables.
    std::function<void()> endTables;

    // The completion runs before the callback is stored, so code inside done() still finds the
    // previous send's endTables; endTables stays set after a test calls it.
    void SendCurrentSite(Completion done, std::function<void()> tablesEnded) override
    {
        done(add(Call("SendCurrentSite")));
        endTables = std::move(tablesEnded);
    }
    // Always zero, so a caller never sees tables left unacknowledged.
    [[nodiscard]] int UnacknowledgedTables() const override { return 0; }
    // Completes at once with S_OK on the calling thread; no reply from the unit is awaited.
    void RequestSiteFromUnit(Completion done) override { done(add(Call("RequestSiteFromUnit"))); }
    void OnDispenserMapReply(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d) override
    {
        add(Call("OnDispenserMapReply", a, b, c, d));
    }
    void OnTaskConfigReply(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d) override
    {
        add(Call("OnTaskConfigReply", a, b, c, d));
    }
    // The presets are logged by kind alone; their contents are not read.
    void OnCameraPresetReply(const std::shared_ptr<transport::ICameraPresetsOutput> &) override
    {
        add(Call("OnCameraPresetReply"));
    }
    void OnConfigDataReply(const std::shared_ptr<transport::IConfigDataOutput> &) override
    {
        add(Call("OnConfigDataReply"));
    }
    void OnEventsReply(const std::shared_ptr<transport::IEventsOutput> &) override { add(Call("OnEventsReply")); }
    void OnPOSEventDataReply(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d,
                             std::int16_t e) override
    {
        add(Call("OnPOSEventDataReply", a, b, c, d, e));
    }

private:
    // Every logged call reports S_OK.
    HRESULT add(std::string line)
    {
        log.add(std::move(line));
        return S_OK;
    }
};

} // namespace fakes
