#pragma once
// What the communications hub asks of the site held in memory when it exchanges the site with
// the unit: the download, the upload's requests, and the handling of each reply the unit sends
// back. The site data object implements it; the hub holds it without owning it
// (AttachConfigData) and calls it on the service thread only.

#include "interfaces/transport/messages.h"
#include "platform/hresult.h"

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>

namespace services {

class SiteExchange
{
public:
    virtual ~SiteExchange() = default;

    // Runs once with the result of an exchange, on the service thread.
    using Completion = std::function<void(HRESULT)>;

    // The download: clear the unit (sent again while the unit does not take it), wait 10 s from
    // when the unit has acknowledged the clear, then every table in order, each sent once more
    // when the unit does not take it. Returns once it has begun; in the service the waits are the
    // loop's timers. `done` gets S_OK once every table is queued; E_UNEXPECTED, with nothing
    // (more) sent, when there is no site to send (storage not initialised); E_POINTER without a
    // transport; kUnitNotCleared when the unit never took the clear (nothing else was sent).
    // `tablesEnded` runs after `done`, once every table has been acknowledged or given up for
    // good (at once when none went), and not at all for a download that a later one replaced.
    virtual void SendCurrentSite(Completion done, std::function<void()> tablesEnded) = 0;
    // The tables of the last download that the unit has not acknowledged (on their way, or
    // lost); 0 before its tables go.
    [[nodiscard]] virtual int UnacknowledgedTables() const = 0;

    // A download's result when the unit never took the clear of its memory: nothing was sent.
    static constexpr HRESULT kUnitNotCleared = ResultFromErrno(ECOMM);
    // An upload's result when the unit took none of its requests: the site was kept as it was.
    // The same code: in both the unit did not take what was sent ("Communication error on send").
    static constexpr HRESULT kUnitTookNoRequest = ResultFromErrno(ECOMM);

    // The upload after the hub has applied its busy delay: send the three groups of requests 3 s
    // apart; once the unit has taken one (acknowledged, or a reply came), empty the tables but
    // the cameras and mark the site loaded (only when storage is initialised: without it there
    // are no tables to fill). `done` gets the result once every request has ended: S_OK, with
    // those the unit did not take reported; kUnitTookNoRequest, the site untouched, when it took
    // none. Replies come through the handlers below, during the waits too; a handler drops a
    // reply when the site has no loaded tables.
    virtual void RequestSiteFromUnit(Completion done) = 0;

    // Replies of the unit; each updates the in-memory site. The hub fires GotMessage afterwards.
    virtual void OnDispenserMapReply(std::int16_t dispNumber, std::int16_t loopNumber, std::int16_t addr,
                                     std::int16_t cardAddr) = 0;
    virtual void OnTaskConfigReply(std::int16_t taskType, std::int16_t inPort, std::int16_t outPort,
                                   std::int16_t iface) = 0;
    virtual void OnCameraPresetReply(const std::shared_ptr<transport::ICameraPresetsOutput> &reply) = 0;
    virtual void OnConfigDataReply(const std::shared_ptr<transport::IConfigDataOutput> &reply) = 0;
    virtual void OnEventsReply(const std::shared_ptr<transport::IEventsOutput> &reply) = 0;
    // Called only for a camera number other than 0.
    virtual void OnPOSEventDataReply(std::int16_t POSNum, std::int16_t cameranum, std::int16_t MovableFlag,
                                     std::int16_t presetNum, std::int16_t priority) = 0;
};

} // namespace services
