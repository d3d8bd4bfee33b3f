#pragma once
// Steering of one selected camera: ICameraControl over the camera command encoders.
//
// Each member encodes its command with the selected camera's encoder, wraps each of its messages
// for the unit (camera_command_wrap.h) and hands them to `send` as one CameraCommand: the camera
// (its code and number), the kind (a move, a stop, or another command; camera_command.h) and the
// messages, which the owner queues for the link as a whole. The link's queue of camera commands
// alone decides what a command does to those queued (camera_command_queue.h); when it refuses the
// command (`send` gives a failure), the member returns that failure and nothing of the command is
// sent. Otherwise the result does not reflect what becomes of the messages.
// With no camera selected a member notifies "Please Select a Camera" and returns E_FAIL. A value
// beyond what the selected command set carries (CameraCommandLimitsOf) is refused with
// E_INVALIDARG and nothing is sent: the camera would get another value. SelectCamera with a
// camera number that no address byte holds leaves no camera selected ("Invalid Camera Number").
//
// Threads: any thread may call any member. The selection is kept under a lock and each call
// works on its own copy of it (the encoder is shared), so a selection made while another thread
// steers never frees an encoder in use; such a call finishes with the camera it started with.
// `send` runs on the calling thread, outside the lock. No member waits: the Pelco D position
// command's parts go as one command whose pause the link keeps between them.
//
// The transport object derives from this class beside IOrvexTransport; tests construct it
// with a recording `send`.

#include "interfaces/transport/icamera_control.h"
#include "interfaces/transport/messages.h"
#include "transport/camera_command.h"
#include "transport/camera_command_encoder.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>

namespace transport {

class CameraControl : public ICameraControl
{
public:
    // S_OK when queued (or dropped by the owner's own rule); a failure when refused.
    using SendFunction = std::function<HRESULT(const CameraCommand &command)>;

    // `positionPartPause`: the pause a Pelco D position command asks between its parts.
    explicit CameraControl(SendFunction send,
                           std::chrono::milliseconds positionPartPause = kPositionPartPause);
    ~CameraControl() override;

    CameraControl(const CameraControl &) = delete;
    CameraControl &operator=(const CameraControl &) = delete;

    HRESULT SelectCamera(std::int32_t camera, std::int32_t cameraType, std::string *result) override;
    HRESULT MoveUp(std::int16_t speed) override;
    HRESULT MoveDown(std::int16_t speed) override;
    HRESULT MoveLeft(std::int16_t speed) override;
    HRESULT MoveRight(std::int16_t speed) override;
    HRESULT MoveUpLeft(std::int16_t speed) override;
    HRESULT MoveUpRight(std::int16_t speed) override;
    HRESULT MoveDownLeft(std::int16_t speed) override;
    HRESULT MoveDownRight(std::int16_t speed) override;
    HRESULT ZoomIn(std::int16_t speed) override;
    HRESULT ZoomOut(std::int16_t speed) override;
    HRESULT FocusNear(std::int16_t speed) override;
    HRESULT FocusFar(std::int16_t speed) override;
    HRESULT OpenIris() override;
    HRESULT CloseIris() override;
    HRESULT SetPreset(std::int16_t preset) override;
    HRESULT MoveToPreset(std::int16_t preset) override;
    HRESULT ClearPreset(std::int16_t preset) override;
    HRESULT Stop() override;
    HRESULT RequestCameraPTZCoords() override;
    HRESULT GoToPTZCoords(float pan, float tilt, float zoom) override;
    HRESULT ToggleAutoPan() override;
    HRESULT ToggleAutoIris() override;
    HRESULT AccessMenu() override;

private:
    struct Selection
    {
        std::shared_ptr<const CameraCommandEncoder> encoder;
        std::int16_t camera = 0;
        std::int32_t code = 0;
        CameraCommandLimits limits{};
    };

    using Encode = std::function<ByteArray(const CameraCommandEncoder &, std::int16_t camera)>;
    // Whether the command's values are within the selected set's limits.
    using Carried = std::function<bool(const CameraCommandLimits &)>;

    // The current selection, or one without an encoder after the notice.
    Selection currentSelection() const;
    // Encodes and wraps each command in turn with one selection and sends them as one command of
    // `kind`; E_INVALIDARG, nothing sent, when `carried` says the set cannot carry the values.
    HRESULT sendCommands(CameraCommandKind kind, std::initializer_list<Encode> commands,
                         const Carried &carried = {});
    // A position command or query: for Pelco D its three complete commands, one message each in
    // the given order of their indexes, `pause` apart; for the other sets one message.
    HRESULT sendPosition(const Encode &encode, std::initializer_list<std::size_t> pelcoDOrder,
                         std::chrono::milliseconds pause, const Carried &carried = {});
    [[nodiscard]] static CameraCommand commandFor(const Selection &selection, CameraCommandKind kind);

    const SendFunction m_send;
    const std::chrono::milliseconds m_positionPartPause;
    mutable std::mutex m_mutex;
    Selection m_selection;
};

} // namespace transport
