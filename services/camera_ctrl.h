#pragma once
// Camera steering for clients: each member forwards one command to the transport's camera
// control. Remembers the camera last selected (1 once the service has made its start-up
// selection), whether or not the transport accepted it; a move to absolute coordinates is also
// fired to the recorder side through the hub as a licence plate localisation of that camera.
//
// Every member returns S_OK whatever the transport gives, but for a command the transport refuses
// since the camera commands waiting for the line fill their bound (about 2 s of the line; never a
// move or a stop, which replace the camera's stale moves): that one returns
// transport::kCameraCommandsFull, is not sent, and the hub reports it
// (ReportCameraCommandRefused). E_POINTER when there is no camera control;
// GoToPTZCoords refuses a coordinate that is not a finite number with E_INVALIDARG and neither
// moves nor announces. Once the service is stopping (the hub's turns have ended) every member but
// SelectCamera and StopMoving sends nothing and returns E_ABORT: a stop still goes, since a camera
// left moving would move until someone steers it again, and it goes behind the unit's messages
// (a site send's tables) like every camera command.
//
// A Pelco D position command is on its way for about a second after GoToPTZCoords returns (the
// link keeps its parts half a second apart): TakePacedMessage and OnItsWay let the bus's camera
// turns (camera_turns.h) answer its caller once it has gone.
//
// Values the selected command set cannot carry (CameraCommandLimitsOf its camera type) never
// reach the camera as another value, and the hub reports each with a warning (GotMessage and
// trace) that names the camera, the command and the field: a speed or a coordinate is sent as
// the nearest one the set carries (the camera moves as near as it can; the announced position is
// the one sent); a preset is not sent (E_INVALIDARG), since another preset would show another
// place; a camera number that no address holds leaves no camera selected, so that no command
// steers another camera. Before a selection with a known camera type, values go on unchecked and
// the transport refuses what it cannot carry.
//
// Thread affinity: the service thread. Shares the transport's camera control and the hub; owns
// nothing else.

#include "interfaces/services/icamera_ctrl.h"
#include "interfaces/transport/camera_command_limits.h"
#include "interfaces/transport/icamera_control.h"
#include "interfaces/transport/ilink_backlog.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace services {

class OrvexComms;

class CameraCtrl final : public ICameraCtrl
{
public:
    CameraCtrl(std::shared_ptr<transport::ICameraControl> control, std::shared_ptr<OrvexComms> hub);

    HRESULT MoveUp(std::int16_t speed) override;
    HRESULT MoveDown(std::int16_t speed) override;
    HRESULT MoveLeft(std::int16_t speed) override;
    HRESULT MoveRight(std::int16_t speed) override;
    HRESULT MoveUpLeft(std::int16_t speed) override;
    HRESULT MoveUpRight(std::int16_t speed) override;
    HRESULT MoveDownLeft(std::int16_t speed) override;
    HRESULT MoveDownRight(std::int16_t speed) override;
    HRESULT StopMoving() override;
    HRESULT ZoomIn(std::int16_t speed) override;
    HRESULT ZoomOut(std::int16_t speed) override;
    HRESULT FocusNear(std::int16_t speed) override;
    HRESULT FocusFar(std::int16_t speed) override;
    HRESULT OpenIris() override;
    HRESULT CloseIris() override;
    HRESULT SetPreset(std::int16_t preset) override;
    HRESULT MoveToPreset(std::int16_t preset) override;
    HRESULT SelectCamera(std::int16_t camera, std::int16_t cameraType, std::string *result) override;
    HRESULT ClearPreset(std::int16_t preset) override;
    HRESULT RequestCameraPTZCoords() override;
    HRESULT GoToPTZCoords(float pan, float tilt, float zoom) override;
    HRESULT ToggleAutoPan() override;
    HRESULT ToggleAutoIris() override;
    HRESULT AccessMenu() override;

    [[nodiscard]] std::int16_t selectedCamera() const { return m_camera; }

    // The number of the last message of the position command that the latest member sent in
    // parts (GoToPTZCoords of a Pelco D camera); 0 when it sent none. Taking it clears it.
    std::uint64_t TakePacedMessage() { return std::exchange(m_pacedMessage, 0); }
    // Whether message `number` is still queued for the unit or awaiting its answer; false when
    // the transport cannot tell.
    [[nodiscard]] bool OnItsWay(std::uint64_t number) const;

private:
    // Calls `command` on the camera control; its result is not the client's concern. Refused
    // while the service stops, unless `duringStop`.
    template <typename Command>
    HRESULT forward(const char *name, Command &&command, bool duringStop = false);
    // The transport's answer to command `name`: its refusal when the line is full, else S_OK.
    HRESULT taken(const char *name, HRESULT hr);
    // The speed, or the nearest one the selected set carries in `field`, with a warning.
    std::int16_t nearestSpeed(const char *command, std::int16_t speed,
                              transport::FieldRange transport::CameraCommandLimits::*field) const;
    float
    nearestCoordinate(const char *field, float value,
                      transport::CoordinateRange transport::CameraCommandLimits::*range) const;
    // False, with a warning, when the selected set cannot carry the preset.
    bool presetCarried(const char *command, std::int16_t preset) const;
    template <typename Command>
    HRESULT forwardPreset(const char *name, std::int16_t preset, Command &&command);
    template <typename Command>
    HRESULT forwardSpeed(const char *name, std::int16_t speed,
                         transport::FieldRange transport::CameraCommandLimits::*field,
                         Command &&command);
    [[nodiscard]] std::string commandRecord(const char *command) const;
    void warn(const std::string &text) const;

    std::shared_ptr<transport::ICameraControl> m_control;
    // The same transport, when it tells what became of its messages.
    std::shared_ptr<transport::ILinkBacklog> m_backlog;
    std::shared_ptr<OrvexComms> m_hub;
    std::int16_t m_camera = 0;
    std::int32_t m_cameraType = 0;
    std::uint64_t m_pacedMessage = 0;
    // Of the camera type selected last, when it has a command set and the camera an address.
    std::optional<transport::CameraCommandLimits> m_limits;
};

} // namespace services
