/*
 * Turns the operator's camera commands into CameraCommands and hands each one to m_send, whose
 * result it returns. SelectCamera stores the chosen camera's encoder, number, code and limits
 * under m_mutex. Each command method takes a copy of that selection, checks its arguments against
 * the limits, encodes one message per step and wraps each with the camera code. Motions of pan,
 * tilt, zoom, focus and iris are Move kind and Stop is Stop kind; presets, position commands,
 * toggles and the menu are Other. Pelco D position commands are split into their parts, which are
 * sent in a chosen order with a pause between them.
 */
#include "transport/camera_control.h"

#include "platform/notifier.h"
#include "transport/camera_command_wrap.h"
#include "transport/pelco_d_protocol.h"

#include <algorithm>
#include <optional>

namespace transport {

namespace {

// Texts for the operator: the notice raised when no camera is selected, and the results that
// SelectCamera writes.
constexpr const char *kNoCameraNotice = "Please Select a Camera";
constexpr const char *kInvalidCodeResult = "Invalid Camera Code";
constexpr const char *kInvalidNumberResult = "Invalid Camera Number";

// Each of these helpers builds a check of one argument against the selected camera's limits.
// sendCommands runs the check before encoding and, when it fails, returns E_INVALIDARG and sends
// nothing.
auto moveSpeedCarried(std::int16_t speed)
{
    return [speed](const CameraCommandLimits &limits) { return limits.moveSpeed.contains(speed); };
}

auto lensSpeedCarried(std::int16_t speed)
{
    return [speed](const CameraCommandLimits &limits) { return limits.lensSpeed.contains(speed); };
}

auto presetCarried(std::int16_t preset)
{
    return [preset](const CameraCommandLimits &limits) { return limits.preset.contains(preset); };
}

} // namespace

// send receives every built command, and positionPartPause is the pause GoToPTZCoords puts between
// Pelco D parts.
CameraControl::CameraControl(SendFunction send, std::chrono::milliseconds positionPartPause)
    : m_send(std::move(send)), m_positionPartPause(positionPartPause)
{
}

CameraControl::~CameraControl() = default;

HRESULT CameraControl::SelectCamera(std::int32_t camera, std::int32_t cameraType, std::string *result)
{
    // The encoder is made before the lock is taken. A type without an encoder is reported below as
    // an invalid code.
    std::shared_ptr<const CameraCommandEncoder> encoder = MakeCameraCommandEncoder(cameraType);
    std::lock_guard lock(m_mutex);
    // Whatever happens, the camera chosen before is no longer selected. A call still steering
    // it holds its own reference to the old encoder.
    m_selection = Selection{};
    const std::optional<CameraCommandLimits> limits = CameraCommandLimitsOf(cameraType);
    if (!encoder || !limits) {
        if (result)
            *result = kInvalidCodeResult;
        // result may be null, and is then left as it is.
        return E_FAIL;
    }
    // Another number would address the camera its low byte names.
    if (!limits->camera.contains(camera)) {
        if (result)
            *result = kInvalidNumberResult;
        return E_INVALIDARG;
    }
    m_selection
        = Selection{std::move(encoder), static_cast<std::int16_t>(camera), cameraType, *limits};
    if (result)
        result->clear();
    return S_OK;
}

CameraControl::Selection CameraControl::currentSelection() const
{
    Selection selection;
    {
        std::lock_guard lock(m_mutex);
        // The selection is copied under the lock and the notice is raised outside it. The copy's
        // shared encoder stays alive for the whole command, even if SelectCamera replaces the
        // selection meanwhile.
        selection = m_selection;
    }
    if (!selection.encoder)
        Notify(kNoCameraNotice, NoticeKind::Error);
    return selection;
}

CameraCommand CameraControl::commandFor(const Selection &selection, CameraCommandKind kind)
{
    CameraCommand command;
    // The command set code and the number together identify the camera, so the same number under
    // two codes is two cameras.
    command.camera = CameraId{selection.code, selection.camera};
    command.kind = kind;
    return command;
}

HRESULT CameraControl::sendCommands(CameraCommandKind kind, std::initializer_list<Encode> commands,
                                    const Carried &carried)
{
    const Selection selection = currentSelection();
    // With no camera selected, the notice has already been raised and nothing is sent.
    if (!selection.encoder)
        return E_FAIL;
    if (carried && !carried(selection.limits))
        return E_INVALIDARG;
    CameraCommand command = commandFor(selection, kind);
    // Produces one message per encoder step, in the list's order; a zoom, for example, gives its
    // speed message, then the motion.
    for (const Encode &encode : commands)
        command.messages.push_back(
            WrapCameraCommand(selection.code, encode(*selection.encoder, selection.camera)));
    return m_send(command);
}

HRESULT CameraControl::sendPosition(const Encode &encode,
                                    std::initializer_list<std::size_t> pelcoDOrder,
                                    std::chrono::milliseconds pause, const Carried &carried)
{
    const Selection selection = currentSelection();
    if (!selection.encoder)
        return E_FAIL;
    if (carried && !carried(selection.limits))
        return E_INVALIDARG;
    const ByteArray encoded = encode(*selection.encoder, selection.camera);
    CameraCommand command = commandFor(selection, CameraCommandKind::Other);
    // Other command sets send the whole position encoding as a single message.
    if (selection.code != kPelcoDCameraCode) {
        command.messages.push_back(WrapCameraCommand(selection.code, encoded));
        return m_send(command);
    }
    constexpr std::size_t partSize = PelcoDProtocol::kCompleteCommandSize;
    // encoded holds the Pelco D parts back to back, with part i at bytes i*partSize up to
    // (i+1)*partSize. pelcoDOrder picks which parts go and in what order, and any index whose part
    // runs past the end is skipped.
    for (const std::size_t index : pelcoDOrder) {
        const std::size_t begin = index * partSize;
        if (begin + partSize > encoded.size())
            continue;
        // Lay the part out as a single command (spare byte first, check left off), so that the
        // wrapping puts the port in front and writes the same check back.
        ByteArray part(partSize, 0x00);
        // part[0] stays 0 as the spare byte, and the last byte of the source part is not copied.
        std::copy_n(encoded.begin() + static_cast<std::ptrdiff_t>(begin), partSize - 1,
                    part.begin() + 1);
        command.messages.push_back(WrapCameraCommand(selection.code, part));
    }
    // An encoding too short for any part leaves the command without messages.
    command.pause = pause;
    return m_send(command);
}

HRESULT CameraControl::MoveUp(std::int16_t speed)
{
    // Each direction is one Move message whose speed must lie in limits.moveSpeed.
    return sendCommands(
        CameraCommandKind::Move,
        {[speed](const CameraCommandEncoder &e, std::int16_t c) { return e.MoveUp(c, speed); }},
        moveSpeedCarried(speed));
}

HRESULT CameraControl::MoveDown(std::int16_t speed)
{
    return sendCommands(
        CameraCommandKind::Move,
        {[speed](const CameraCommandEncoder &e, std::int16_t c) { return e.MoveDown(c, speed); }},
        moveSpeedCarried(speed));
}

HRESULT CameraControl::MoveLeft(std::int16_t speed)
{
    return sendCommands(
        CameraCommandKind::Move,
        {[speed](const CameraCommandEncoder &e, std::int16_t c) { return e.MoveLeft(c, speed); }},
        moveSpeedCarried(speed));
}

HRESULT CameraControl::MoveRight(std::int16_t speed)
{
    return sendCommands(
        CameraCommandKind::Move,
        {[speed](const CameraCommandEncoder &e, std::int16_t c) { return e.MoveRight(c, speed); }},
        moveSpeedCarried(speed));
}

HRESULT CameraControl::MoveUpLeft(std::int16_t speed)
{
    return sendCommands(
        CameraCommandKind::Move,
        {[speed](const CameraCommandEncoder &e, std::int16_t c) { return e.MoveUpLeft(c, speed); }},
        moveSpeedCarried(speed));
}

HRESULT CameraControl::MoveUpRight(std::int16_t speed)
{
    return sendCommands(CameraCommandKind::Move,
                        {[speed](const CameraCommandEncoder &e, std::int16_t c) {
                            return e.MoveUpRight(c, speed);
                        }},
                        moveSpeedCarried(speed));
}

HRESULT CameraControl::MoveDownLeft(std::int16_t speed)
{
    return sendCommands(CameraCommandKind::Move,
                        {[speed](const CameraCommandEncoder &e, std::int16_t c) {
                            return e.MoveDownLeft(c, speed);
                        }},
                        moveSpeedCarried(speed));
}

HRESULT CameraControl::MoveDownRight(std::int16_t speed)
{
    return sendCommands(CameraCommandKind::Move,
                        {[speed](const CameraCommandEncoder &e, std::int16_t c) {
                            return e.MoveDownRight(c, speed);
                        }},
                        moveSpeedCarried(speed));
}

HRESULT CameraControl::ZoomIn(std::int16_t speed)
{
    // Sends two messages, the speed and then the motion, checked against limits.lensSpeed. Being
    // one command, they travel together.
    return sendCommands(CameraCommandKind::Move,
                        {[speed](const CameraCommandEncoder &e, std::int16_t c) {
                             return e.SetZoomSpeed(c, speed);
                         },
                         [](const CameraCommandEncoder &e, std::int16_t c) { return e.ZoomIn(c); }},
                        lensSpeedCarried(speed));
}

HRESULT CameraControl::ZoomOut(std::int16_t speed)
{
    return sendCommands(
        CameraCommandKind::Move,
        {[speed](const CameraCommandEncoder &e, std::int16_t c) {
             return e.SetZoomSpeed(c, speed);
         },
         [](const CameraCommandEncoder &e, std::int16_t c) { return e.ZoomOut(c); }},
        lensSpeedCarried(speed));
}

HRESULT CameraControl::FocusNear(std::int16_t speed)
{
    // Focus follows the zoom pattern: the speed message, then the motion.
    return sendCommands(
        CameraCommandKind::Move,
        {[speed](const CameraCommandEncoder &e, std::int16_t c) {
             return e.SetFocusSpeed(c, speed);
         },
         [](const CameraCommandEncoder &e, std::int16_t c) { return e.FocusNear(c); }},
        lensSpeedCarried(speed));
}

HRESULT CameraControl::FocusFar(std::int16_t speed)
{
    return sendCommands(
        CameraCommandKind::Move,
        {[speed](const CameraCommandEncoder &e, std::int16_t c) {
             return e.SetFocusSpeed(c, speed);
         },
         [](const CameraCommandEncoder &e, std::int16_t c) { return e.FocusFar(c); }},
        lensSpeedCarried(speed));
}

HRESULT CameraControl::OpenIris()
{
    // Iris motions carry no speed, so no limit is checked.
    return sendCommands(CameraCommandKind::Move, {[](const CameraCommandEncoder &e,
                                                     std::int16_t c) { return e.OpenIris(c); }});
}

HRESULT CameraControl::CloseIris()
{
    return sendCommands(CameraCommandKind::Move, {[](const CameraCommandEncoder &e,
                                                     std::int16_t c) { return e.CloseIris(c); }});
}

HRESULT CameraControl::SetPreset(std::int16_t preset)
{
    // Preset commands are Other kind, and the preset must lie in limits.preset.
    return sendCommands(CameraCommandKind::Other,
                        {[preset](const CameraCommandEncoder &e, std::int16_t c) {
                            return e.SetPreset(c, preset);
                        }},
                        presetCarried(preset));
}

HRESULT CameraControl::MoveToPreset(std::int16_t preset)
{
    return sendCommands(CameraCommandKind::Other,
                        {[preset](const CameraCommandEncoder &e, std::int16_t c) {
                            return e.MoveToPreset(c, preset);
                        }},
                        presetCarried(preset));
}

HRESULT CameraControl::ClearPreset(std::int16_t preset)
{
    return sendCommands(CameraCommandKind::Other,
                        {[preset](const CameraCommandEncoder &e, std::int16_t c) {
                            return e.ClearPreset(c, preset);
                        }},
                        presetCarried(preset));
}

HRESULT CameraControl::Stop()
{
    // Stop kind, with no argument to check.
    return sendCommands(CameraCommandKind::Stop,
                        {[](const CameraCommandEncoder &e, std::int16_t c) { return e.Stop(c); }});
}

HRESULT CameraControl::RequestCameraPTZCoords()
{
    // Pan, tilt and zoom queries, straight after one another.
    return sendPosition(
        [](const CameraCommandEncoder &e, std::int16_t c) { return e.RequestCameraPTZCoords(c); },
        {0, 1, 2}, std::chrono::milliseconds(0));
}

HRESULT CameraControl::GoToPTZCoords(float pan, float tilt, float zoom)
{
    // For Pelco D cameras the three parts go tilt, pan, zoom, half a second apart on the line, so
    // that each has been taken before the next arrives.
    return sendPosition(
        [pan, tilt, zoom](const CameraCommandEncoder &e, std::int16_t c) {
            return e.GoToPTZCoords(c, pan, tilt, zoom);
        },
        {1, 0, 2}, m_positionPartPause,
        [pan, tilt, zoom](const CameraCommandLimits &limits) {
            return limits.pan.contains(pan) && limits.tilt.contains(tilt)
                   && limits.zoom.contains(zoom);
        });
}

HRESULT CameraControl::ToggleAutoPan()
{
    // Toggles and the menu are Other kind, with nothing to check.
    return sendCommands(
        CameraCommandKind::Other,
        {[](const CameraCommandEncoder &e, std::int16_t c) { return e.ToggleAutoPan(c); }});
}

HRESULT CameraControl::ToggleAutoIris()
{
    return sendCommands(
        CameraCommandKind::Other,
        {[](const CameraCommandEncoder &e, std::int16_t c) { return e.ToggleAutoIris(c); }});
}

HRESULT CameraControl::AccessMenu()
{
    return sendCommands(CameraCommandKind::Other, {[](const CameraCommandEncoder &e,
                                                      std::int16_t c) { return e.AccessMenu(c); }});
}

} // namespace transport
