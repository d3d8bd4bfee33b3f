#pragma once
// The exchange of the in-memory site with the unit: the download (every table as unit
// messages), the upload's three groups of requests, and the handlers that turn the unit's
// replies back into site data.
//
// Owned by OrvexConfigData, which it reads and fills; the transport is shared with the hub.
// Service thread only. Each direction is a short list of steps: a step sends its messages, then
// the unit gets its time before the next one. The waits go through the injected Wait; in the
// service the next step runs from a timer of the service loop (OnLoop), so that the thread
// serves other clients, the heartbeat and the unit's reports meanwhile, and the site needs no
// lock. A test hands in a Wait that notes the wait and goes on at once. Messages are fetched
// from the transport, filled and handed back one at a time.
//
// The download's messages must reach the unit: DownloadDelivery watches how the link ended each
// (with a transport that tells, ILinkBacklog), sends again what the unit did not take, and
// reports what it never took. The unit's time to clear its memory counts from when it has
// acknowledged the clear; a clear it never takes ends the download with SiteExchange::kUnitNotCleared and no
// table goes. A Wait that goes on at once makes the watch a busy poll.
//
// The completion of a direction runs once, after its last step or with the failure that ended
// it. When the exchange object goes first, a step still waiting does nothing and the
// completion is dropped without running.

#include "services/download_delivery.h"
#include "services/exchange_wait.h"
#include "services/site_exchange.h"
#include "services/upload_requests.h"

#include "interfaces/transport/ilink_backlog.h"
#include "interfaces/transport/iorvex_transport.h"
#include "platform/hresult.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class ServiceLoop;

namespace services {

class OrvexConfigData;

class UnitSiteExchange
{
public:
    // Runs `then` once `delay` has passed.
    using Wait = ExchangeWait;
    using Completion = std::function<void(HRESULT)>;

    static constexpr std::chrono::milliseconds kClearMemoryWait{10000};
    static constexpr std::chrono::milliseconds kRequestGroupWait{3000};
    // How often the download looks at what the link has done with its messages.
    static constexpr std::chrono::milliseconds kSettlePoll = DownloadDelivery::kPoll;
    // A task of this device type is sent before all others.
    static constexpr std::int16_t kFirstTaskType = 7;

    // Each wait a one-shot timer of `loop`; call it on the loop's thread. Once the loop has quit
    // nothing runs.
    [[nodiscard]] static Wait OnLoop(ServiceLoop &loop);

    // A null transport makes both directions fail with E_POINTER; an empty wait sleeps on the
    // calling thread and goes on. `report` gets what the unit did not take of a download or an
    // upload (see DownloadDelivery and UploadRequests; null: traced only).
    UnitSiteExchange(OrvexConfigData &site, std::shared_ptr<transport::IOrvexTransport> transport, Wait wait,
                     DownloadDelivery::Report report = {});
    UnitSiteExchange(const UnitSiteExchange &) = delete;
    UnitSiteExchange &operator=(const UnitSiteExchange &) = delete;

    // The download: the clear (sent again while the unit does not take it), 10 s once the unit
    // has acknowledged it, then every table. `done` gets E_UNEXPECTED, with nothing (more) sent,
    // when the site has no tables (storage not initialised, at the start or once the wait is
    // over); E_POINTER without a transport; SiteExchange::kUnitNotCleared, nothing sent after the clear, when
    // the unit never took it; else S_OK once every table is queued. `tablesEnded` runs once
    // after `done`: when each table has been acknowledged or given up for good, or at once when
    // no table went; not for a download a later one replaced.
    void sendSite(Completion done, std::function<void()> tablesEnded = {});
    // The tables of the last download that the unit has not acknowledged (on their way, or lost).
    [[nodiscard]] int unacknowledgedTables() const { return m_delivery.UnacknowledgedTables(); }
    // The upload: three groups of requests 3 s apart. `done` gets E_POINTER without a transport
    // (nothing is emptied or sent), else once every request has ended S_OK, or
    // SiteExchange::kUnitTookNoRequest when the unit took none. The tables are emptied and the
    // site marked loaded (only when it has storage) once the unit has taken a request, before
    // its first reply is applied (UploadRequests), so that every reply, also one that arrives
    // during a wait, is kept, and a unit that takes none leaves the site as it was.
    void requestSite(Completion done);

    void onDispenserMap(std::int16_t dispNumber, std::int16_t loopNumber, std::int16_t addr,
                        std::int16_t cardAddr);
    void onTaskConfig(std::int16_t taskType, std::int16_t inPort, std::int16_t outPort, std::int16_t iface);
    void onCameraPreset(transport::ICameraPresetsOutput &reply);
    void onConfigData(transport::IConfigDataOutput &reply);
    void onEvents(transport::IEventsOutput &reply);
    void onPOSEventData(std::int16_t POSNum, std::int16_t cameranum, std::int16_t MovableFlag,
                        std::int16_t presetNum, std::int16_t priority);

private:
    // One step of the upload: what it sends (a failure ends the direction), and the time the
    // unit gets before the next step.
    struct Step
    {
        HRESULT (UnitSiteExchange::*send)();
        std::chrono::milliseconds waitAfter;
    };
    static const Step kUpload[3];

    // Runs the first of `steps`, then, after its wait, the rest; `done` after the last.
    void run(const char *direction, std::span<const Step> steps, std::size_t total, Completion done);
    // The download once the unit has taken the clear: its tables after the unit's time.
    void sendTablesAfterTheWait(Completion done, std::function<void()> tablesEnded);

    HRESULT requestFirstGroup();
    HRESULT requestSecondGroup();
    HRESULT requestThirdGroup();

    // A default message from the transport, built by `fill`; null when the transport gives none.
    std::shared_ptr<transport::IDefault> filledDefault(const std::function<void(transport::IDefault &)> &fill);
    // Fetches a default message, lets `fill` build it and sends it.
    void sendDefault(const std::function<void(transport::IDefault &)> &fill);
    // Sends one request of the upload, watched, named for what it retrieves.
    void request(std::string what, const std::function<void(transport::IDefault &)> &fill);
    // Each sends its tables through the delivery, named, which may send the same message again.
    void sendTable(std::string name, const std::function<void(transport::IDefault &)> &fill);
    void sendTasks();
    void sendConfigData();
    void sendEvents();
    void sendPointsOfSale();
    void sendDispensers();

    OrvexConfigData &m_site;
    std::shared_ptr<transport::IOrvexTransport> m_transport;
    std::shared_ptr<transport::ILinkBacklog> m_link; // the same object, when it tells
    Wait m_wait;
    DownloadDelivery m_delivery;
    UploadRequests m_requests;
    // Expires with this object: a step that waits holds it weakly.
    std::shared_ptr<UnitSiteExchange *> m_life = std::make_shared<UnitSiteExchange *>(this);
};

} // namespace services
