/*
 * Forwards each client camera command to the transport's camera control through forward, which
 * asks the hub for admission unless the service is stopping, then reduces the transport's answer
 * through taken. Speed and coordinate values first pass nearestSpeed or nearestCoordinate against
 * the limits SelectCamera stored, and presets pass presetCarried; each correction or refusal warns
 * through the hub, or the trace without one. No range check applies until SelectCamera has stored
 * limits. GoToPTZCoords also keeps the paced message number and fires the plate localisation to
 * the recorder side.
 */
#include "services/camera_ctrl.h"

#include "services/orvex_comms.h"

#include "interfaces/transport/ilink_backlog.h"
#include "services/unit_fields.h"
#include "support/trace_log.h"

#include <cmath>

namespace services {

// m_backlog is cast from m_control after m_control is moved in, which works because m_control is
// declared first; the cast leaves m_backlog null for a transport without ILinkBacklog.
CameraCtrl::CameraCtrl(std::shared_ptr<transport::ICameraControl> control,
                       std::shared_ptr<OrvexComms> hub)
    : m_control(std::move(control)),
      m_backlog(std::dynamic_pointer_cast<transport::ILinkBacklog>(m_control)),
      m_hub(std::move(hub))
{
}

bool CameraCtrl::OnItsWay(std::uint64_t number) const
{
    // Number 0 is what TakePacedMessage gives when nothing was sent in parts, so it never counts
    // as pending; without the backlog interface the answer is false.
    return number != 0 && m_backlog
           && transport::OutcomeOf(m_backlog.get(), number) == transport::MessageOutcome::Pending;
}

template <typename Command>
HRESULT CameraCtrl::forward(const char *name, Command &&command, bool duringStop)
{
    // Checked before admission, so a missing control gives E_POINTER even while the service stops.
    if (!m_control)
        return E_POINTER;
    // A stopping service sends the unit nothing that could hold back a site send's tables.
    if (!duringStop && m_hub && !m_hub->AdmitCameraCommand())
        return E_ABORT;
    // The command's own result goes only to taken.
    return taken(name, command(*m_control));
}

HRESULT CameraCtrl::taken(const char *name, HRESULT hr)
{
    // Any other transport result, failures included, reaches the client as S_OK; only the
    // full-line refusal is passed back.
    if (hr != transport::kCameraCommandsFull)
        return S_OK;
    // Without a hub the refusal still leaves a record, in the error trace.
    if (m_hub)
        m_hub->ReportCameraCommandRefused(commandRecord(name));
    else
        support::TraceError("%s", RecordText(commandRecord(name), "not sent: the line to the unit is full").c_str());
    return hr;
}

std::string CameraCtrl::commandRecord(const char *command) const
{
    // Camera 3 and "MoveUp" give "camera 3, MoveUp".
    return "camera " + std::to_string(m_camera) + ", " + command;
}

void CameraCtrl::warn(const std::string &text) const
{
    if (m_hub)
        m_hub->ReportWarning(text);
    else
        support::TraceAt(1, "%s", text.c_str());
}

std::int16_t
CameraCtrl::nearestSpeed(const char *command, std::int16_t speed,
                         transport::FieldRange transport::CameraCommandLimits::*field) const
{
    // Before a camera type with a command set is selected, the speed goes on unchanged.
    if (!m_limits)
        return speed;
    const transport::FieldRange range = (*m_limits).*field;
    const auto sent = static_cast<std::int16_t>(range.nearest(speed));
    // A speed the set carries comes back equal and raises no warning.
    if (sent != speed)
        warn(OutsideRangeText(commandRecord(command), "speed", speed, range.min, range.max,
                              SentAs(sent)));
    return sent;
}

float CameraCtrl::nearestCoordinate(
    const char *field, float value,
    transport::CoordinateRange transport::CameraCommandLimits::*range) const
{
    // No stored limits: the coordinate goes on unchecked.
    if (!m_limits)
        return value;
    const transport::CoordinateRange carried = (*m_limits).*range;
    const float sent = carried.nearest(value);
    // The exact float comparison warns only when the carried value differs; the record names
    // GoToPTZCoords, its only caller.
    if (sent != value)
        warn(OutsideRangeText(commandRecord("GoToPTZCoords"), field, value, carried.min,
                              carried.max, SentAs(sent)));
    return sent;
}

bool CameraCtrl::presetCarried(const char *command, std::int16_t preset) const
{
    // Without limits every preset passes and the transport decides.
    if (!m_limits || m_limits->preset.contains(preset))
        return true;
    // The caller turns this false into E_INVALIDARG.
    warn(OutsideRangeText(commandRecord(command), "preset", preset, m_limits->preset.min,
                          m_limits->preset.max, "not sent"));
    return false;
}

template <typename Command>
HRESULT CameraCtrl::forwardPreset(const char *name, std::int16_t preset, Command &&command)
{
    if (!m_control)
        return E_POINTER;
    // The control check comes first, so a missing control gives E_POINTER without a preset
    // warning.
    if (!presetCarried(name, preset))
        return E_INVALIDARG;
    // The lambda holds `preset` by reference, which is safe because forward calls it before
    // returning.
    return forward(name, [&](transport::ICameraControl &c) { return command(c, preset); });
}

template <typename Command>
HRESULT CameraCtrl::forwardSpeed(const char *name, std::int16_t speed,
                                 transport::FieldRange transport::CameraCommandLimits::*field,
                                 Command &&command)
{
    if (!m_control)
        return E_POINTER;
    // The speed is corrected, and any warning raised, before forward checks admission, so a
    // command refused during a stop may still have warned.
    const std::int16_t sent = nearestSpeed(name, speed, field);
    return forward(name, [&](transport::ICameraControl &c) { return command(c, sent); });
}

HRESULT CameraCtrl::MoveUp(std::int16_t speed)
{
    // The eight moves share the moveSpeed range; zoom and focus use lensSpeed.
    return forwardSpeed("MoveUp", speed, &transport::CameraCommandLimits::moveSpeed,
                        [](transport::ICameraControl &c, std::int16_t sent) { return c.MoveUp(sent); });
}

HRESULT CameraCtrl::MoveDown(std::int16_t speed)
{
    return forwardSpeed("MoveDown", speed, &transport::CameraCommandLimits::moveSpeed,
                        [](transport::ICameraControl &c, std::int16_t sent) { return c.MoveDown(sent); });
}

HRESULT CameraCtrl::MoveLeft(std::int16_t speed)
{
    return forwardSpeed("MoveLeft", speed, &transport::CameraCommandLimits::moveSpeed,
                        [](transport::ICameraControl &c, std::int16_t sent) { return c.MoveLeft(sent); });
}

HRESULT CameraCtrl::MoveRight(std::int16_t speed)
{
    return forwardSpeed("MoveRight", speed, &transport::CameraCommandLimits::moveSpeed,
                        [](transport::ICameraControl &c, std::int16_t sent) { return c.MoveRight(sent); });
}

HRESULT CameraCtrl::MoveUpLeft(std::int16_t speed)
{
    return forwardSpeed(
        "MoveUpLeft", speed, &transport::CameraCommandLimits::moveSpeed,
        [](transport::ICameraControl &c, std::int16_t sent) { return c.MoveUpLeft(sent); });
}

HRESULT CameraCtrl::MoveUpRight(std::int16_t speed)
{
    return forwardSpeed(
        "MoveUpRight", speed, &transport::CameraCommandLimits::moveSpeed,
        [](transport::ICameraControl &c, std::int16_t sent) { return c.MoveUpRight(sent); });
}

HRESULT CameraCtrl::MoveDownLeft(std::int16_t speed)
{
    return forwardSpeed(
        "MoveDownLeft", speed, &transport::CameraCommandLimits::moveSpeed,
        [](transport::ICameraControl &c, std::int16_t sent) { return c.MoveDownLeft(sent); });
}

HRESULT CameraCtrl::MoveDownRight(std::int16_t speed)
{
    return forwardSpeed(
        "MoveDownRight", speed, &transport::CameraCommandLimits::moveSpeed,
        [](transport::ICameraControl &c, std::int16_t sent) { return c.MoveDownRight(sent); });
}

HRESULT CameraCtrl::StopMoving()
{
    // Also while the service stops: one frame behind the unit's messages, where a camera left
    // moving would move until someone steers it again.
    return forward(
        "Stop", [](transport::ICameraControl &c) { return c.Stop(); }, true);
}

HRESULT CameraCtrl::ZoomIn(std::int16_t speed)
{
    return forwardSpeed("ZoomIn", speed, &transport::CameraCommandLimits::lensSpeed,
                        [](transport::ICameraControl &c, std::int16_t sent) { return c.ZoomIn(sent); });
}

HRESULT CameraCtrl::ZoomOut(std::int16_t speed)
{
    return forwardSpeed("ZoomOut", speed, &transport::CameraCommandLimits::lensSpeed,
                        [](transport::ICameraControl &c, std::int16_t sent) { return c.ZoomOut(sent); });
}

HRESULT CameraCtrl::FocusNear(std::int16_t speed)
{
    return forwardSpeed("FocusNear", speed, &transport::CameraCommandLimits::lensSpeed,
                        [](transport::ICameraControl &c, std::int16_t sent) { return c.FocusNear(sent); });
}

HRESULT CameraCtrl::FocusFar(std::int16_t speed)
{
    return forwardSpeed("FocusFar", speed, &transport::CameraCommandLimits::lensSpeed,
                        [](transport::ICameraControl &c, std::int16_t sent) { return c.FocusFar(sent); });
}

HRESULT CameraCtrl::OpenIris()
{
    // Iris, toggle and menu commands carry no value, so no limit applies and they go straight
    // through forward.
    return forward("OpenIris", [](transport::ICameraControl &c) { return c.OpenIris(); });
}

HRESULT CameraCtrl::CloseIris()
{
    return forward("CloseIris", [](transport::ICameraControl &c) { return c.CloseIris(); });
}

HRESULT CameraCtrl::SetPreset(std::int16_t preset)
{
    // Set, move to and clear preset all pass the same preset range check.
    return forwardPreset("SetPreset", preset, [](transport::ICameraControl &c, std::int16_t sent) {
        return c.SetPreset(sent);
    });
}

HRESULT CameraCtrl::MoveToPreset(std::int16_t preset)
{
    return forwardPreset(
        "MoveToPreset", preset,
        [](transport::ICameraControl &c, std::int16_t sent) { return c.MoveToPreset(sent); });
}

HRESULT CameraCtrl::SelectCamera(std::int16_t camera, std::int16_t cameraType, std::string *result)
{
    // Stored before any check, so selectedCamera reports even a number outside the range.
    m_camera = camera;
    m_cameraType = cameraType;
    // Each selection replaces the limits with those of the new type, or none when the type has no
    // command set.
    m_limits = transport::CameraCommandLimitsOf(cameraType);
    if (m_limits && !m_limits->camera.contains(camera)) {
        // The transport refuses it too and drops the camera selected before.
        warn(OutsideRangeText("camera " + std::to_string(camera), "number", camera,
                              m_limits->camera.min, m_limits->camera.max, "no camera selected"));
        // With the limits cleared, later values go on unchecked.
        m_limits.reset();
    }
    // Sends nothing: allowed during a stop too.
    if (!m_control)
        return E_POINTER;
    // The transport's answer reaches the caller only through `result`; once a control exists this
    // member returns S_OK.
    m_control->SelectCamera(static_cast<std::int32_t>(camera), static_cast<std::int32_t>(cameraType), result);
    return S_OK;
}

HRESULT CameraCtrl::ClearPreset(std::int16_t preset)
{
    return forwardPreset(
        "ClearPreset", preset,
        [](transport::ICameraControl &c, std::int16_t sent) { return c.ClearPreset(sent); });
}

HRESULT CameraCtrl::RequestCameraPTZCoords()
{
    return forward("RequestCameraPTZCoords", [](transport::ICameraControl &c) { return c.RequestCameraPTZCoords(); });
}

HRESULT CameraCtrl::GoToPTZCoords(float pan, float tilt, float zoom)
{
    // No camera protocol can encode such a coordinate, and the recorder side could not place it.
    if (!std::isfinite(pan) || !std::isfinite(tilt) || !std::isfinite(zoom))
        return E_INVALIDARG;
    // Clamped only with a control present, so without one no warning is raised and forward returns
    // E_POINTER.
    if (m_control) {
        pan = nearestCoordinate("pan", pan, &transport::CameraCommandLimits::pan);
        tilt = nearestCoordinate("tilt", tilt, &transport::CameraCommandLimits::tilt);
        zoom = nearestCoordinate("zoom", zoom, &transport::CameraCommandLimits::zoom);
    }
    // E_FAIL until the lambda runs, so a command forward never sent can't be taken as queued.
    HRESULT queued = E_FAIL;
    const HRESULT hr = forward("GoToPTZCoords", [&](transport::ICameraControl &c) {
        // Keeps the transport's own result, which taken would reduce to S_OK.
        return queued = c.GoToPTZCoords(pan, tilt, zoom);
    });
    // A refusal, a stop or a missing control leaves neither a paced number nor an announcement.
    if (FAILED(hr))
        return hr;
    // Its parts were numbered last, one after the other, on this thread.
    if (queued == S_OK && transport::PositionGoesInParts(m_cameraType))
        m_pacedMessage = transport::LastMessageNumber(m_backlog.get());
    // The localisation goes out whenever forward gave S_OK, including when the transport failed in
    // some other way, and it carries the corrected coordinates.
    if (m_hub) {
        const std::int16_t camera = m_camera;
        m_hub->FireDVREvents([&](IDVREvents &s) {
            // The float coordinates are widened to double for the event.
            s.OnCameraLocalizeRegistrationPlate(0, camera, "Licence Plate", 0, 0, -1, static_cast<double>(pan),
                                                static_cast<double>(tilt), static_cast<double>(zoom), 0.0);
        });
    }
    return S_OK;
}

HRESULT CameraCtrl::ToggleAutoPan()
{
    return forward("ToggleAutoPan", [](transport::ICameraControl &c) { return c.ToggleAutoPan(); });
}

HRESULT CameraCtrl::ToggleAutoIris()
{
    return forward("ToggleAutoIris", [](transport::ICameraControl &c) { return c.ToggleAutoIris(); });
}

HRESULT CameraCtrl::AccessMenu()
{
    return forward("AccessMenu", [](transport::ICameraControl &c) { return c.AccessMenu(); });
}

} // namespace services
