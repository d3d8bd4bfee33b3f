#include "configtool/model/camera_steering.h"

#include "configtool/model/camera_type_state.h"
#include "configtool/model/guarded.h"
#include "configtool/model/orvex_config_manager.h"
#include "configtool/model/tool_host.h"

#include "interfaces/transport/ilink_backlog.h"

#include <string>
#include <utility>

namespace configtool {

CameraSteering::CameraSteering(OrvexConfigManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this,
            [this] { guarded(m_manager.GetHost().prompter(), [this] { sendNext(); }); });
}

void CameraSteering::setRetryTimes(std::chrono::milliseconds interval,
                                   std::chrono::milliseconds limit)
{
    m_retryInterval = interval;
    m_retryTime = limit;
}

void CameraSteering::steer(Command command)
{
    const bool endsMoves = command.kind == Kind::Move || command.kind == Kind::Stop;
    if (endsMoves)
        dropMovesWaiting(command.camera);
    const Clock::time_point deadline = Clock::now() + m_retryTime;
    // One stop waiting is as good as two; the later release gives it its time.
    if (command.kind == Kind::Stop && !m_commands.empty()) {
        Waiting &last = m_commands.back();
        if (!last.underWay && last.command.kind == Kind::Stop
            && last.command.camera == command.camera && last.command.type == command.type) {
            last.deadline = deadline;
            return;
        }
    }
    m_commands.push_back({std::move(command), deadline});
    sendNext();
}

void CameraSteering::dropMovesWaiting(int camera)
{
    // From the newest back to the camera's last command that is not a move waiting: that one
    // may depend on the moves before it (a preset stored where they left the camera).
    for (auto it = m_commands.end(); it != m_commands.begin();) {
        --it;
        if (it->command.camera != camera)
            continue;
        if (it->underWay || it->command.kind != Kind::Move)
            return;
        if (it == m_commands.begin())
            m_retry.stop();
        it = m_commands.erase(it);
    }
}

void CameraSteering::sendNext()
{
    if (m_sending)
        return;
    m_sending = true;
    while (!m_commands.empty() && !m_commands.front().underWay && !m_retry.isActive())
        sendFirst();
    m_sending = false;
}

void CameraSteering::sendFirst()
{
    const Command &command = m_commands.front().command;
    // A call would start the service again; the tool takes a service up before it steers.
    if (m_manager.IsServiceAway()) {
        finishFirst(ServiceBackend::kServiceUnreachable,
                    QStringLiteral("OrvexServices is not running"));
        return;
    }
    const std::shared_ptr<services::ICameraCtrl> control = m_manager.GetCameraCtrl();
    if (control != m_selectedOn || command.camera != m_selectedCamera
        || command.type != m_selectedType)
        selectThrough(control, command.camera, command.type);
    m_commands.front().underWay = true;
    // The answer may come before this returns (a service in process) and end the command.
    const ServiceBackend::CameraCommand call = command.call;
    m_manager.StartCameraCommand(call, this, [this](HRESULT hr, const QString &reason) {
        guarded(m_manager.GetHost().prompter(), [&] { answered(hr, reason); });
    });
}

void CameraSteering::answered(HRESULT hr, const QString &reason)
{
    if (m_commands.empty() || !m_commands.front().underWay)
        return;
    ++m_answers;
    Waiting &first = m_commands.front();
    first.underWay = false;
    if (hr == transport::kCameraCommandsFull) {
        first.refusedBusy = true;
        if (first.command.kind == Kind::Move && firstIsSuperseded()) {
            m_commands.pop_front();
            sendNext();
            return;
        }
        if (Clock::now() + m_retryInterval <= first.deadline) {
            m_retry.start(m_retryInterval);
            return;
        }
    }
    finishFirst(hr, reason);
    sendNext();
}

void CameraSteering::finishFirst(HRESULT hr, const QString &reason)
{
    const Waiting done = std::move(m_commands.front());
    m_commands.pop_front();
    if (SUCCEEDED(hr))
        return;
    const Command &command = done.command;
    QString why = reason;
    if (done.refusedBusy && hr == transport::kCameraCommandsFull)
        why += QStringLiteral(" (tried for %1 s)")
                   .arg(std::chrono::duration<double>(m_retryTime).count());
    QString line = QStringLiteral("Camera %1, %2: not done: %3.")
                       .arg(command.camera)
                       .arg(command.name, why);
    if (!command.consequence.isEmpty())
        line += QLatin1Char(' ') + command.consequence;
    m_manager.tell(QStringLiteral("Camera %1: %2 not done").arg(command.camera).arg(command.name),
                   line);
}

bool CameraSteering::firstIsSuperseded() const
{
    const int camera = m_commands.front().command.camera;
    for (auto it = m_commands.begin() + 1; it != m_commands.end(); ++it) {
        if (it->command.camera == camera)
            return it->command.kind != Kind::Other;
    }
    return false;
}

void CameraSteering::select(int camera, int type)
{
    // A call would start the service; the next command selects once it has been taken up.
    if (m_manager.IsServiceAway()) {
        m_selectedOn.reset();
        return;
    }
    selectThrough(m_manager.GetCameraCtrl(), camera, type);
}

void CameraSteering::selectThrough(const std::shared_ptr<services::ICameraCtrl> &control,
                                   int camera, int type)
{
    if (type == CameraTypeState::Unset)
        return;
    m_selectedOn = control;
    m_selectedCamera = camera;
    m_selectedType = type;
    if (!control)
        return;
    try {
        std::string answer;
        control->SelectCamera(static_cast<std::int16_t>(camera), static_cast<std::int16_t>(type),
                              &answer);
    } catch (...) {
        // Not reached: selected again before the next command. A type the transport does not
        // know stays selected; its commands go nowhere, as they would again.
        m_selectedOn.reset();
    }
}

} // namespace configtool
