#pragma once
// Camera steering over the bus (services::ICameraCtrl). The steering commands are sent without
// waiting, so the window keeps painting while the service thread is busy: a member returns S_OK
// once its call is on its way. The service's answer comes later: S_OK, or a refusal (a command
// refused as busy while the camera commands waiting for the unit fill their bound, a value the
// camera's commands cannot carry, a stopping service), or the bus's own refusal (no service, no
// answer in time). startCommand hands it to the caller; the answer to a member called directly
// is dropped. SelectCamera waits for its answer, which carries the transport's text.
//
// Ownership: keeps its proxy; must go before the ServiceBus it was made on. Threads: that bus's
// thread only. Errors: SelectCamera raises CallError for an answer the bus refused.

#include "serviceclient/service_bus.h"

#include "interfaces/services/icamera_ctrl.h"

#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class OrgOrvexICameraCtrlInterface;

namespace serviceclient {

class CameraCtrlOnBus final : public services::ICameraCtrl
{
public:
    CameraCtrlOnBus(const ServiceBus &bus, const QDBusObjectPath &path);
    ~CameraCtrlOnBus() override;
    CameraCtrlOnBus(const CameraCtrlOnBus &) = delete;
    CameraCtrlOnBus &operator=(const CameraCtrlOnBus &) = delete;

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
    HRESULT ClearPreset(std::int16_t preset) override;
    HRESULT RequestCameraPTZCoords() override;
    HRESULT ToggleAutoPan() override;
    HRESULT ToggleAutoIris() override;
    HRESULT AccessMenu() override;
    HRESULT SelectCamera(std::int16_t camera, std::int16_t cameraType,
                         std::string *result) override;
    HRESULT GoToPTZCoords(float pan, float tilt, float zoom) override;

    // A steering command's result and, for a failure, its readable text.
    using Answered = std::function<void(HRESULT hr, const QString &text)>;
    // Sends the one steering command that `command` calls on this object and hands its answer
    // to `answered`, later on this thread, unless `context` (which must be given) or this object
    // has gone by then. A command that makes no call of its own (SelectCamera, which waits, or
    // none) is answered before this returns.
    void startCommand(const std::function<HRESULT(services::ICameraCtrl &)> &command,
                      QObject *context, Answered answered);

private:
    HRESULT send(const QDBusPendingCall &pending);

    std::unique_ptr<OrgOrvexICameraCtrlInterface> m_proxy;
    // Where the answer of the command being sent goes, set by startCommand for its call.
    QPointer<QObject> m_answerContext;
    Answered m_answered;
    // The context of the answers still to come; they are dropped once it is gone.
    QObject m_answers;
};

} // namespace serviceclient
