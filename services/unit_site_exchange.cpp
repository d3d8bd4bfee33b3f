/*
 * Moves a site between the in-memory OrvexConfigData and the unit, in both directions. The
 * download (sendSite) sends the clear through DownloadDelivery and waits for the unit's time once
 * the clear is taken. It then builds every table from the site records and queues each one with
 * the delivery, which watches the link and sends again. The upload (requestSite) walks the kUpload
 * steps through run: each step sends its requests through UploadRequests, with a wait between
 * steps, and the requests are then watched until they end. The on* handlers file each reply into
 * the site, first telling UploadRequests a reply came, so the site is emptied once before the
 * first reply is kept.
 */
#include "services/unit_site_exchange.h"

#include "services/orvex_config_data.h"
#include "services/unit_fields.h"

#include "platform/service_loop.h"
#include "support/trace_log.h"

#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace services {

namespace {

// A reader that never reports its end (a broken payload) must not hold the service thread: a
// message of at most 1000 bytes cannot hold more tuples than that.
constexpr int kMaxTuplesPerReply = transport::kMaxMessageSize;

// A failing isDone counts as the end, so a reader that cannot answer stops the loop rather than
// being asked again.
bool readerDone(transport::IOrvexOutput &reader)
{
    std::int16_t done = 0;
    return FAILED(reader.isDone(&done)) || done != 0;
}

// The first camera with that number, from the first index; 0 when none has it.
std::int16_t findCamera(ICameraData &cameras, std::int16_t cameraNumber)
{
    // The walk ends when the index comes back as 0, which is why 0 also serves as the not-found
    // result.
    std::int16_t index = 0;
    for (cameras.FirstCamera(&index); index != 0; cameras.NextCamera(&index)) {
        std::int16_t number = 0;
        if (SUCCEEDED(cameras.GetCameraNumber(index, &number)) && number == cameraNumber)
            return index;
    }
    return 0;
}

// Gives the camera with that number the preset unless it already has one of that number.
void addCameraPresetIfMissing(ICameraData &cameras, std::int16_t cameraNumber, std::int16_t presetNumber)
{
    // With no camera of that number nothing is added and the preset number is dropped.
    const std::int16_t camera = findCamera(cameras, cameraNumber);
    if (camera == 0)
        return;
    std::int16_t preset = 0;
    // An existing preset with the same number ends the search, so replies that name the same
    // camera and preset twice give one preset.
    for (cameras.FirstPreset(camera, &preset); preset != 0; cameras.NextPreset(camera, &preset)) {
        std::int16_t number = 0;
        if (SUCCEEDED(cameras.GetPresetNumber(camera, preset, &number)) && number == presetNumber)
            return;
    }
    cameras.NewPreset(camera, presetNumber, &preset);
}

} // namespace

// The last step's wait is never used: run completes after the last step without waiting.
const UnitSiteExchange::Step UnitSiteExchange::kUpload[3] = {
    {&UnitSiteExchange::requestFirstGroup, kRequestGroupWait},
    {&UnitSiteExchange::requestSecondGroup, kRequestGroupWait},
    {&UnitSiteExchange::requestThirdGroup, {}},
};

// The loop is captured by reference, so it must outlive every Wait made here and every timer such
// a Wait sets.
UnitSiteExchange::Wait UnitSiteExchange::OnLoop(ServiceLoop &loop)
{
    return [&loop](std::chrono::milliseconds delay, std::function<void()> then) {
        // A loop timer repeats: this one ends at its first run.
        auto id = std::make_shared<std::uint32_t>(0);
        // The id and the callback are shared by pointer because the timer's lambda is built before
        // SetTimer returns the id that the lambda must kill.
        auto next = std::make_shared<std::function<void()>>(std::move(then));
        *id = loop.SetTimer(static_cast<std::uint32_t>(delay.count()), [&loop, id, next](std::uint32_t) {
            // The timer is killed at its first run and the callback is taken out with exchange, so
            // any later firing finds null and runs nothing.
            loop.KillTimer(*id);
            if (auto step = std::exchange(*next, nullptr))
                step();
        });
    };
}

// m_link is the transport itself when it implements ILinkBacklog, else null. Members are built in
// declaration order, so m_link and m_wait are ready before m_delivery and m_requests take them.
// For the same reason `report` is copied into m_delivery before it is moved into m_requests.
UnitSiteExchange::UnitSiteExchange(OrvexConfigData &site,
                                   std::shared_ptr<transport::IOrvexTransport> transport, Wait wait,
                                   DownloadDelivery::Report report)
    : m_site(site)
    , m_transport(std::move(transport))
    , m_link(std::dynamic_pointer_cast<transport::ILinkBacklog>(m_transport))
    , m_wait(wait ? std::move(wait) : Wait([](std::chrono::milliseconds delay, std::function<void()> then) {
        // The default wait blocks the calling thread for the whole delay, e.g. 10 s after the
        // clear, and then continues on that same thread.
        std::this_thread::sleep_for(delay);
        then();
    }))
    , m_delivery(m_link, m_wait, report)
    , m_requests(m_link, m_wait, std::move(report), [this] {
        // Runs once per upload, when UploadRequests first sees a request taken or a reply come.
        m_site.UnloadSiteButKeepCameraData();
        // The replies are kept only by a loaded site.
        m_site.markLoadedFromUnit();
    })
{
}

// The step number is total - steps.size() + 1: with total 3 and one step left it traces "step
// 3/3". A failure or the last step ends the direction here and passes that result to done;
// otherwise the rest runs after the step's waitAfter.
void UnitSiteExchange::run(const char *direction, std::span<const Step> steps, std::size_t total,
                           Completion done)
{
    const Step &step = steps.front();
    support::TraceDebug("Site %s: step %d/%d", direction, static_cast<int>(total - steps.size() + 1),
                        static_cast<int>(total));
    const HRESULT hr = (this->*step.send)();
    if (FAILED(hr) || steps.size() == 1) {
        done(hr);
        return;
    }
    // rest is a subspan of the static kUpload, so it stays valid across the wait. The object is
    // reached only through the weak m_life, so after destruction the wait ends with nothing run
    // and done dropped.
    m_wait(step.waitAfter, [life = std::weak_ptr(m_life), direction, rest = steps.subspan(1), total,
                            done = std::move(done)] {
        if (auto self = life.lock())
            (*self)->run(direction, rest, total, done);
    });
}

// fill runs only on a message the transport gave; a null result makes every caller skip that
// message.
std::shared_ptr<transport::IDefault> UnitSiteExchange::filledDefault(const std::function<void(transport::IDefault &)> &fill)
{
    std::shared_ptr<transport::IDefault> message;
    m_transport->getDefault(&message);
    if (message)
        fill(*message);
    return message;
}

void UnitSiteExchange::sendDefault(const std::function<void(transport::IDefault &)> &fill)
{
    if (auto message = filledDefault(fill))
        m_transport->setDefault(message);
}

void UnitSiteExchange::request(std::string what, const std::function<void(transport::IDefault &)> &fill)
{
    // Request calls the sender at once and does not keep it, so capturing message by reference is
    // enough here.
    if (auto message = filledDefault(fill))
        m_requests.Request(std::move(what), [&] { m_transport->setDefault(message); });
}

void UnitSiteExchange::sendTable(std::string name, const std::function<void(transport::IDefault &)> &fill)
{
    // The delivery may send the table again later, so the sender holds its own shared copies of
    // the transport and the message.
    if (auto message = filledDefault(fill))
        m_delivery.SendTable({std::move(name), [transport = m_transport, message] { transport->setDefault(message); }});
}

void UnitSiteExchange::sendSite(Completion done, std::function<void()> tablesEnded)
{
    // An empty tablesEnded becomes a no-op, so every path can call it.
    if (!tablesEnded)
        tablesEnded = [] {};
    m_delivery.Begin();
    // Both early failures report done first and tablesEnded after, as the failed-clear path below
    // does too.
    const auto fail = [&](HRESULT hr) {
        done(hr);
        tablesEnded();
    };
    if (!m_site.devices()) {
        fail(E_UNEXPECTED);
        return;
    }
    if (!m_transport) {
        fail(E_POINTER);
        return;
    }
    support::TraceDebug("Site download: the clear");
    // The first lambda sends the clear, and the delivery may call it again while the unit has not
    // taken it. The second lambda learns whether the unit took the clear in the end.
    m_delivery.DeliverClear([this] { sendDefault([](transport::IDefault &message) { message.ClearMemory(); }); },
                            [this, done = std::move(done), tablesEnded = std::move(tablesEnded)](bool taken) {
                                if (!taken) {
                                    done(SiteExchange::kUnitNotCleared);
                                    tablesEnded();
                                    return;
                                }
                                support::TraceDebug("Site download: the unit has taken the clear; its tables "
                                                    "in %d s",
                                                    static_cast<int>(kClearMemoryWait.count() / 1000));
                                // The wait counts from the acknowledgement, not from the first
                                // send of the clear.
                                m_wait(kClearMemoryWait,
                                       [life = std::weak_ptr(m_life), done, tablesEnded] {
                                           if (auto self = life.lock())
                                               (*self)->sendTablesAfterTheWait(done, tablesEnded);
                                       });
                            });
}

void UnitSiteExchange::sendTablesAfterTheWait(Completion done, std::function<void()> tablesEnded)
{
    // The site is served during the wait: a client may have let go of its storage.
    if (!m_site.devices()) {
        done(E_UNEXPECTED);
        tablesEnded();
        return;
    }
    // The tables are queued in this order: tasks, configuration data, events, points of sale,
    // dispensers.
    sendTasks();
    sendConfigData();
    sendEvents();
    sendPointsOfSale();
    sendDispensers();
    // done(S_OK) marks the tables as queued; tablesEnded is handed to the delivery, to run once
    // every table is acknowledged or given up.
    m_delivery.WatchTables([done = std::move(done)] { done(S_OK); }, std::move(tablesEnded));
}

void UnitSiteExchange::sendTasks()
{
    const UnitFields fields = m_site.unitFields();
    // The unit wants its type-7 tasks first; otherwise the table order holds.
    for (const bool firstPass : {true, false}) {
        // position counts every record in both passes, so a task keeps its table number. With
        // types 3, 7, 5 the unit gets task 2 first, then task 1 and task 3.
        int position = 0;
        for (const auto &device : m_site.devices()->records()) {
            ++position;
            if ((device.deviceType == kFirstTaskType) != firstPass)
                continue;
            // A record that fields.carried refuses is skipped, but its position is still used up,
            // so later tasks keep their names.
            if (!fields.carried("task " + std::to_string(position),
                                {{"type", device.deviceType},
                                 {"inport", device.inport},
                                 {"outport", device.outport},
                                 {"interface", device.iface}},
                                kUnitNumber))
                continue;
            // fill runs inside sendTable before the loop moves on, so taking device by reference
            // holds.
            sendTable("task " + std::to_string(position), [&device](transport::IDefault &message) {
                message.CreateTaskConfig(device.deviceType, device.inport, device.outport, device.iface);
            });
        }
    }
}

void UnitSiteExchange::sendConfigData()
{
    // Without a configuration message from the transport, neither the cameras nor the times are
    // sent.
    std::shared_ptr<transport::IConfigData> message;
    m_transport->getConfigData(&message);
    if (!message)
        return;
    const UnitFields fields = m_site.unitFields();
    std::vector<std::int16_t> cameraIds;
    for (const auto &camera : m_site.cameras()->records()) {
        const std::string record = "camera " + std::to_string(camera.cameraNumber);
        if (!fields.carried(record, {{"number", camera.cameraNumber}}, kUnitNumber))
            continue;
        // At most kMaxUnitRecords cameras go; each further carried camera is warned about and left
        // out. The count set below is the number actually kept.
        if (std::ssize(cameraIds) == kMaxUnitRecords) {
            fields.warn(RecordText(record, "the unit takes " + std::to_string(kMaxUnitRecords)
                                               + " cameras at most; not sent"));
            continue;
        }
        cameraIds.push_back(camera.cameraNumber);
    }
    message->setNumberOfCameras(static_cast<std::int16_t>(cameraIds.size()));
    // Camera IDs fill slots from 0 in the site's record order.
    std::int16_t slot = 0;
    for (const std::int16_t id : cameraIds)
        message->setCameraID(slot++, id);
    const auto priorityName
        = [](std::int16_t priority) { return "priority " + std::to_string(priority); };
    // Priorities run from 1 to OrvexConfigData::kPriorities. Each value goes through
    // fields.nearest against kDwellTimes here and kIntervisitTimes below, under the record name
    // "priority N".
    for (std::int16_t priority = 1; priority <= OrvexConfigData::kPriorities; ++priority)
        message->InsertDwellTime(fields.nearest(priorityName(priority), "dwell time",
                                                m_site.dwellTime(priority), kDwellTimes),
                                 priority);
    for (std::int16_t priority = 1; priority <= OrvexConfigData::kPriorities; ++priority)
        message->InsertIntervisitTime(fields.nearest(priorityName(priority), "intervisit time",
                                                     m_site.intervisitTime(priority),
                                                     kIntervisitTimes),
                                      priority);
    // One message carries both the cameras and the times, so it is queued as a single table.
    m_delivery.SendTable({"the configuration data (cameras and times)",
                          [transport = m_transport, message] { transport->setConfigData(message); }});
}

void UnitSiteExchange::sendEvents()
{
    std::shared_ptr<transport::IEvents> message;
    m_transport->getEvents(&message);
    if (!message)
        return;
    const UnitFields fields = m_site.unitFields();
    // sent counts only appended events, so the total written after them matches the tuples even
    // when records were skipped or were over the limit.
    int sent = 0;
    for (const auto &event : m_site.events()->records()) {
        const std::string record = "event " + std::to_string(event.eventNumber);
        if (!fields.carried(record, {{"number", event.eventNumber}}, kUnitNumber))
            continue;
        if (sent == kMaxUnitRecords) {
            fields.warn(RecordText(record, "the unit takes " + std::to_string(kMaxUnitRecords)
                                               + " events at most; not sent"));
            continue;
        }
        // Both priorities go through fields.nearest against kPriorities under the event's record
        // name.
        const std::int16_t priority
            = fields.nearest(record, "priority", event.priority, kPriorities);
        const std::int16_t transition
            = fields.nearest(record, "transition priority", event.transitionPriority, kPriorities);
        message->AppendEvent(event.eventNumber, priority, transition);
        ++sent;
    }
    message->AppendTotalEvents(static_cast<std::int16_t>(sent));
    m_delivery.SendTable({"the events table", [transport = m_transport, message] { transport->setEvents(message); }});
}

void UnitSiteExchange::sendPointsOfSale()
{
    const UnitFields fields = m_site.unitFields();
    for (const auto &pos : m_site.pointsOfSale()->records()) {
        const std::string record = "POS " + std::to_string(pos.POSNumber);
        if (!fields.carried(
                record, {{"number", pos.POSNumber}, {"camera", pos.camera}, {"preset", pos.preset}},
                kUnitNumber))
            continue;
        // priority is worked out once and captured by value. pos is captured by reference, which
        // holds because sendTable runs fill before returning.
        const std::int16_t priority = fields.nearest(record, "priority", pos.priority, kPriorities);
        sendTable(record, [&pos, priority](transport::IDefault &message) {
            message.CreatePOSEventConfig(pos.POSNumber, pos.camera, pos.movableFlag, pos.preset,
                                         priority);
        });
    }
}

void UnitSiteExchange::sendDispensers()
{
    const UnitFields fields = m_site.unitFields();
    for (const auto &dispenser : m_site.dispensers()->records()) {
        // Without its map the unit knows no dispenser for the presets, and the reverse.
        const std::string record = "dispenser " + std::to_string(dispenser.logicalNumber);
        // A dispenser that carried refuses sends neither its map nor its presets.
        if (!fields.carried(record,
                            {{"number", dispenser.logicalNumber},
                             {"loop", dispenser.loop},
                             {"address", dispenser.address},
                             {"card terminal address", dispenser.cardTerminalAddress}},
                            kUnitNumber))
            continue;
        // The map is queued before the presets message is fetched, so it goes even when the
        // transport gives no presets message below.
        sendTable(record + "'s map", [&dispenser](transport::IDefault &message) {
            message.CreateDispenserMap(dispenser.logicalNumber, dispenser.loop, dispenser.address,
                                       dispenser.cardTerminalAddress);
        });
        std::shared_ptr<transport::ICameraPresets> presets;
        m_transport->getCameraPresets(&presets);
        if (!presets)
            continue;
        // The message starts with the dispenser's logical number, then takes one tuple per carried
        // entry.
        presets->AppendLogicalDispenser(dispenser.logicalNumber);
        for (const auto &entry : dispenser.presets) {
            const std::string entryRecord
                = record + ", entry for event " + std::to_string(entry->eventNumber());
            if (!fields.carried(entryRecord,
                                {{"event", entry->eventNumber()},
                                 {"camera", entry->cameraNumber()},
                                 {"preset", entry->presetNumber()}},
                                kUnitNumber))
                continue;
            // An entry that AppendPreset refuses is warned about and left out; the remaining
            // entries are still tried, and the message is sent with what it holds.
            if (FAILED(presets->AppendPreset(entry->eventNumber(), entry->cameraNumber(),
                                             entry->presetNumber())))
                fields.warn(
                    RecordText(entryRecord, "the dispenser's presets message is full; not sent"));
        }
        // Sent even when every entry was skipped, with only the dispenser number in it.
        m_delivery.SendTable({record + "'s camera presets",
                              [transport = m_transport, presets] { transport->setCameraPresets(presets); }});
    }
}

void UnitSiteExchange::requestSite(Completion done)
{
    // Only a failed step reaches done directly. After the third step succeeds, the result comes
    // from WatchRequests once every request has ended.
    run("upload", kUpload, std::size(kUpload), [this, done = std::move(done)](HRESULT hr) {
        if (FAILED(hr))
            done(hr);
        else
            m_requests.WatchRequests(done);
    });
}

HRESULT UnitSiteExchange::requestFirstGroup()
{
    // Checked before Begin, so a missing transport leaves the last upload's request list and the
    // site untouched, and ends run at the first step.
    if (!m_transport)
        return E_POINTER;
    // Begin clears the request list and the emptied flag, so this upload empties the site only on
    // its own first taken request or reply.
    m_requests.Begin();
    request("the cameras and times", [](transport::IDefault &message) { message.RequestConfigData(); });
    // Points of sale 1 to 3 are asked for in one message each.
    for (std::int16_t pos = 1; pos <= 3; ++pos)
        request("point of sale " + std::to_string(pos),
                [pos](transport::IDefault &message) { message.RequestPOSEventConfig(pos); });
    request("the dispenser maps", [](transport::IDefault &message) { message.RequestDispenserMap(); });
    return S_OK;
}

HRESULT UnitSiteExchange::requestSecondGroup()
{
    request("the dispensers' camera presets", [](transport::IDefault &message) { message.RequestCameraPresets(); });
    return S_OK;
}

HRESULT UnitSiteExchange::requestThirdGroup()
{
    request("the events", [](transport::IDefault &message) { message.RequestEvents(); });
    request("the tasks", [](transport::IDefault &message) { message.RequestTaskConfig(); });
    return S_OK;
}

void UnitSiteExchange::onDispenserMap(std::int16_t dispNumber, std::int16_t loopNumber, std::int16_t addr,
                                      std::int16_t cardAddr)
{
    // Called first, so the first reply of an upload empties the site before anything is stored in
    // it.
    m_requests.ReplyCame();
    std::shared_ptr<IDispenserData> dispensers;
    if (FAILED(m_site.RetrieveDispenser(&dispensers)))
        return;
    std::int16_t index = 0;
    // When NewDispenser fails the reply is dropped and no field is set.
    if (FAILED(dispensers->NewDispenser(dispNumber, &index)))
        return;
    dispensers->SetDispenserLoop(index, loopNumber);
    dispensers->SetDispenserAddress(index, addr);
    dispensers->SetCardTerminalAddress(index, cardAddr);
}

void UnitSiteExchange::onTaskConfig(std::int16_t taskType, std::int16_t inPort, std::int16_t outPort,
                                    std::int16_t iface)
{
    m_requests.ReplyCame();
    std::shared_ptr<IDeviceData> devices;
    if (FAILED(m_site.RetrieveDevice(&devices)))
        return;
    std::int16_t index = 0;
    // Each reply appends a device, in the order the replies arrive.
    if (FAILED(devices->Append(&index)))
        return;
    devices->SetDeviceType(index, taskType);
    devices->SetInport(index, inPort);
    devices->SetOutport(index, outPort);
    devices->SetInterface(index, iface);
}

void UnitSiteExchange::onCameraPreset(transport::ICameraPresetsOutput &reply)
{
    m_requests.ReplyCame();
    // Begin is called before the dispenser number is read.
    reply.Begin();
    std::int16_t dispenserNumber = 0;
    reply.getDispenserNumber(&dispenserNumber);
    std::shared_ptr<IDispenserData> dispensers;
    std::shared_ptr<ICameraData> cameras;
    if (FAILED(m_site.RetrieveDispenser(&dispensers)) || FAILED(m_site.RetrieveCamera(&cameras)))
        return;
    // Reads at most kMaxTuplesPerReply tuples, ending early once the reader reports it is done.
    for (int tuples = 0; !readerDone(reply) && tuples < kMaxTuplesPerReply; ++tuples) {
        std::int16_t event = 0, camera = 0, preset = 0;
        reply.getTuple(&event, &camera, &preset);
        std::int16_t dispenser = 0;
        // Looks for the dispenser record with the reply's logical number; when none matches, the
        // walk ends at 0 and the tuple is skipped.
        for (dispensers->FirstDispenser(&dispenser); dispenser != 0; dispensers->NextDispenser(&dispenser)) {
            std::int16_t number = 0;
            if (SUCCEEDED(dispensers->GetDispenserLogicalNumber(dispenser, &number)) && number == dispenserNumber)
                break;
        }
        if (dispenser == 0)
            continue;
        std::int16_t entryIndex = 0;
        std::shared_ptr<ICameraPresetData> entry;
        // A tuple whose entry cannot be made or fetched is skipped; the rest are still read.
        if (FAILED(dispensers->NewPreset(dispenser, event, &entryIndex))
            || FAILED(dispensers->RetrieveCameraPreset(dispenser, entryIndex, &entry)))
            continue;
        entry->SetCameraNumber(camera);
        entry->SetPresetNumber(preset);
        entry.reset();
        // The camera is given the preset too: tuple (event 4, camera 2, preset 9) adds preset 9 to
        // camera 2 unless it already has one.
        addCameraPresetIfMissing(*cameras, camera, preset);
    }
}

void UnitSiteExchange::onConfigData(transport::IConfigDataOutput &reply)
{
    m_requests.ReplyCame();
    std::shared_ptr<ICameraData> cameras;
    if (FAILED(m_site.RetrieveCamera(&cameras)))
        return;
    std::int16_t total = 0;
    reply.getTotalCameras(&total);
    std::int16_t camera = 0;
    // Deletes from the last camera until none is left, so the reply's camera list replaces what
    // the site held.
    for (cameras->LastCamera(&camera); camera != 0; cameras->LastCamera(&camera))
        cameras->DeleteCamera(&camera);
    // Slots run from 0 to total - 1; a total of 0 or below makes no camera.
    for (std::int16_t slot = 0; slot < total; ++slot) {
        std::int16_t number = 0;
        reply.getCameraID(slot, &number);
        cameras->NewCamera(number, &camera);
    }
    // The tuples are read after Begin; the camera IDs before it are read by slot.
    reply.Begin();
    for (int tuples = 0; !readerDone(reply) && tuples < kMaxTuplesPerReply; ++tuples) {
        std::int16_t priority = 0, dwell = 0, intervisit = 0;
        reply.getTuple(&priority, &dwell, &intervisit);
        // A priority the site does not have is refused there and dropped here.
        m_site.SetDwellTime(priority, dwell);
        m_site.SetIntervisitTime(priority, intervisit);
    }
}

void UnitSiteExchange::onEvents(transport::IEventsOutput &reply)
{
    m_requests.ReplyCame();
    std::shared_ptr<IEventData> events;
    if (FAILED(m_site.RetrieveEvent(&events)))
        return;
    // The unit's own count is not needed: the tuples end the reply.
    std::int16_t total = 0;
    reply.getTotalEvents(&total);
    reply.Begin();
    for (int tuples = 0; !readerDone(reply) && tuples < kMaxTuplesPerReply; ++tuples) {
        std::int16_t number = 0, priority = 0, transition = 0;
        reply.getTuple(&number, &priority, &transition);
        std::int16_t index = 0;
        // An event that NewEvent refuses is skipped along with its priorities.
        if (FAILED(events->NewEvent(number, &index)))
            continue;
        events->SetPriority(index, priority);
        events->SetTransitionPriority(index, transition);
    }
}

void UnitSiteExchange::onPOSEventData(std::int16_t POSNum, std::int16_t cameranum, std::int16_t MovableFlag,
                                      std::int16_t presetNum, std::int16_t priority)
{
    // The movable flag value that, in the check below, marks a point of sale as movable.
    constexpr std::int16_t kTrue = -1;
    // A reply with camera 0 returns before ReplyCame, so it makes no record, does not count as a
    // reply and does not empty the site.
    if (cameranum == 0)
        return;
    m_requests.ReplyCame();
    std::shared_ptr<IPOSData> points;
    if (FAILED(m_site.RetrievePOS(&points)))
        return;
    std::int16_t index = 0;
    // When NewPOS fails the fields are not set, but the preset is still added to the camera below.
    if (SUCCEEDED(points->NewPOS(POSNum, &index))) {
        points->SetCamera(index, cameranum);
        points->SetMovableFlag(index, MovableFlag);
        points->SetPreset(index, presetNum);
        points->SetPriority(index, priority);
    }
    // Only a movable point of sale with a non-zero preset gives its camera that preset.
    if (MovableFlag != kTrue || presetNum == 0)
        return;
    std::shared_ptr<ICameraData> cameras;
    if (SUCCEEDED(m_site.RetrieveCamera(&cameras)))
        addCameraPresetIfMissing(*cameras, cameranum, presetNum);
}

} // namespace services
