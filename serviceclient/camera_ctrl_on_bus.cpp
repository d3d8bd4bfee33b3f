/*
 * Implements services::ICameraCtrl over the bus: each camera method forwards to the generated
 * proxy and returns S_OK as soon as the call is sent. startCommand is the way to learn a command's
 * real outcome. It stashes a handler and context, runs the caller's command against this object,
 * and send() hands the stashed handler to the first call that the command makes. When the command
 * makes no call through send, startCommand answers the handler itself with the command's own
 * result.
 */
#include "serviceclient/camera_ctrl_on_bus.h"

#include "serviceclient/bus_reply.h"
#include "serviceclient/proxies/orvexservices_proxy.h"

#include <utility>

namespace serviceclient {

CameraCtrlOnBus::CameraCtrlOnBus(const ServiceBus &bus, const QDBusObjectPath &path)
    : m_proxy(bus.proxy<OrgOrvexICameraCtrlInterface>(path))
{}

CameraCtrlOnBus::~CameraCtrlOnBus() = default;

void CameraCtrlOnBus::startCommand(const std::function<HRESULT(services::ICameraCtrl &)> &command,
                                   QObject *context, Answered answered)
{
    // Both must be set before the command runs, because send() reads them during it.
    m_answerContext = context;
    m_answered = std::move(answered);
    HRESULT hr = E_UNEXPECTED;
    try {
        hr = command(*this);
    } catch (...) {
        // Cleared so that a later call made outside startCommand finds no stale handler.
        m_answered = nullptr;
        m_answerContext = nullptr;
        throw;
    }
    m_answerContext = nullptr;
    // send() took the handler when the command made its call.
    if (const Answered unsent = std::exchange(m_answered, nullptr))
        unsent(hr, FAILED(hr) ? QString::fromStdString(DescribeResult(hr)) : QString());
}

HRESULT CameraCtrlOnBus::send(const QDBusPendingCall &pending)
{
    // The exchange gives the handler only to the first call a command makes. Later calls, and
    // calls outside startCommand, find it empty and go out unwatched.
    Answered answered = std::exchange(m_answered, nullptr);
    // The QPointer turns null if the caller's context is destroyed before the answer comes.
    const QPointer<QObject> context = std::exchange(m_answerContext, nullptr);
    if (!answered)
        return S_OK;
    // The watcher lives in this object, so that no answer outlives the proxy; the caller's
    // context may go first.
    WhenAnswered(pending, &m_answers,
                 [context, answered = std::move(answered)](const QDBusMessage &reply) {
                     // The caller's context is gone, so nobody is left to take the answer.
                     if (context.isNull())
                         return;
                     QString text;
                     // An error reply yields kBusCallFailed with the bus's text; an answer with hr
                     // S_FALSE yields (S_FALSE, empty text).
                     const HRESULT hr = ResultOf(reply, &text);
                     answered(hr, text);
                 });
    // Returned whatever the service later answers; the service's own hr reaches only the handler.
    return S_OK;
}

HRESULT CameraCtrlOnBus::MoveUp(std::int16_t speed)
{
    // Like each forwarding method below, returns send's S_OK at once.
    return send(m_proxy->MoveUp(speed));
}

HRESULT CameraCtrlOnBus::MoveDown(std::int16_t speed)
{
    return send(m_proxy->MoveDown(speed));
}

HRESULT CameraCtrlOnBus::MoveLeft(std::int16_t speed)
{
    return send(m_proxy->MoveLeft(speed));
}

HRESULT CameraCtrlOnBus::MoveRight(std::int16_t speed)
{
    return send(m_proxy->MoveRight(speed));
}

HRESULT CameraCtrlOnBus::MoveUpLeft(std::int16_t speed)
{
    return send(m_proxy->MoveUpLeft(speed));
}

HRESULT CameraCtrlOnBus::MoveUpRight(std::int16_t speed)
{
    return send(m_proxy->MoveUpRight(speed));
}

HRESULT CameraCtrlOnBus::MoveDownLeft(std::int16_t speed)
{
    return send(m_proxy->MoveDownLeft(speed));
}

HRESULT CameraCtrlOnBus::MoveDownRight(std::int16_t speed)
{
    return send(m_proxy->MoveDownRight(speed));
}

HRESULT CameraCtrlOnBus::StopMoving()
{
    return send(m_proxy->StopMoving());
}

HRESULT CameraCtrlOnBus::ZoomIn(std::int16_t speed)
{
    return send(m_proxy->ZoomIn(speed));
}

HRESULT CameraCtrlOnBus::ZoomOut(std::int16_t speed)
{
    return send(m_proxy->ZoomOut(speed));
}

HRESULT CameraCtrlOnBus::FocusNear(std::int16_t speed)
{
    return send(m_proxy->FocusNear(speed));
}

HRESULT CameraCtrlOnBus::FocusFar(std::int16_t speed)
{
    return send(m_proxy->FocusFar(speed));
}

HRESULT CameraCtrlOnBus::OpenIris()
{
    return send(m_proxy->OpenIris());
}

HRESULT CameraCtrlOnBus::CloseIris()
{
    return send(m_proxy->CloseIris());
}

HRESULT CameraCtrlOnBus::SetPreset(std::int16_t preset)
{
    return send(m_proxy->SetPreset(preset));
}

HRESULT CameraCtrlOnBus::MoveToPreset(std::int16_t preset)
{
    return send(m_proxy->MoveToPreset(preset));
}

HRESULT CameraCtrlOnBus::ClearPreset(std::int16_t preset)
{
    return send(m_proxy->ClearPreset(preset));
}

HRESULT CameraCtrlOnBus::RequestCameraPTZCoords()
{
    return send(m_proxy->RequestCameraPTZCoords());
}

HRESULT CameraCtrlOnBus::ToggleAutoPan()
{
    return send(m_proxy->ToggleAutoPan());
}

HRESULT CameraCtrlOnBus::ToggleAutoIris()
{
    return send(m_proxy->ToggleAutoIris());
}

HRESULT CameraCtrlOnBus::AccessMenu()
{
    return send(m_proxy->AccessMenu());
}

HRESULT CameraCtrlOnBus::GoToPTZCoords(float pan, float tilt, float zoom)
{
    return send(m_proxy->GoToPTZCoords(pan, tilt, zoom));
}

HRESULT CameraCtrlOnBus::SelectCamera(std::int16_t camera, std::int16_t cameraType,
                                      std::string *result)
{
    // Unlike the other methods, this one bypasses send, so a handler stashed by startCommand is
    // left in place. startCommand then answers it with this method's returned hr.
    return detail::ask(result, "SelectCamera",
                       [&] { return m_proxy->SelectCamera(camera, cameraType); });
}

} // namespace serviceclient
