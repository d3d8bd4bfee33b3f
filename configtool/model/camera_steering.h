#pragma once
// The configuration tool's camera commands on their way to the service. Each is sent without
// waiting, so the window keeps painting, and its answer is taken when it comes. The service
// refuses a camera command as busy (transport::kCameraCommandsFull, "Device or resource busy")
// while the camera commands that wait for the line to the unit fill their bound; such a command
// is tried again every 0.2 s until 10 s after it was given. A command that fails for good, still
// busy then or refused for another reason, is told in panel 0 and the Messages window with its
// camera ("Camera 1, SetPreset 4: not done: Device or resource busy (tried for 10 s).").
//
// Commands go one at a time, in the order given, so that none overtakes one that is tried again:
// a stop never goes before the move it ends, a preset is stored where the moves before it left
// the camera. A newer move or stop of a camera drops that camera's moves that wait behind the
// command under way or for their next try (a released arrow's stop does not wait for the move it
// ends to get through), and a move answered busy while a move or stop of its camera waits next
// is not tried again. A stop, a command of any other kind (a preset stored, gone to or cleared,
// a toggle) and a move that such a command waits behind are never dropped. A stop given while
// one waits for its turn only gives the waiting one more time.
//
// The service steers the camera it selected last, for every client. Before a command goes, its
// camera is selected for its type when the service's selection, as far as this object made it,
// is another, or was made through another camera control than the manager's: the manager takes
// a new one when it reaches a service anew, and a restarted service steers its start-up camera
// type. While the service has stopped nothing is sent (a call would start it): the waiting
// commands fail.
//
// Ownership: keeps the commands that wait; answers that come after it has gone are dropped.
// User-interface thread only; the handlers it runs from the event loop never throw (a failure
// of theirs goes to the manager's error box).

#include "configtool/model/service_backend.h"

#include "interfaces/services/icamera_ctrl.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>
#include <memory>

namespace configtool {

class OrvexConfigManager;

class CameraSteering : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    enum class Kind {
        // A movement that a stop ends: pan and tilt, zoom, focus, iris.
        Move,
        Stop,
        // Anything else: presets, the toggles, the camera's menu.
        Other,
    };

    struct Command
    {
        Kind kind = Kind::Other;
        // How the command is named where it is told: its member and argument ("SetPreset 4").
        QString name;
        int camera = 0;
        // The camera type (metadata ID); CameraTypeState::Unset selects nothing.
        int type = -1;
        ServiceBackend::CameraCommand call;
        // What its failure leaves for the person to know, told after it ("The camera has not
        // stored preset 4 ..."); empty when nothing.
        QString consequence;
    };

    // The bound holds about 2 s of the line; 10 s outlasts a line another client keeps full for
    // a while, yet the failure still comes while the person remembers the click. Measured: with
    // another client keeping the line full, a released arrow's stop was refused once, taken at
    // its second try and reached the unit 2.1 s after the release, behind the 20 commands
    // waiting.
    static constexpr std::chrono::milliseconds kRetryInterval{200};
    static constexpr std::chrono::milliseconds kRetryTime{10000};

    explicit CameraSteering(OrvexConfigManager &manager, QObject *parent = nullptr);

    // Sends `command` once the commands given before it are done.
    void steer(Command command);
    // Selects `camera` for `type` on the service now (the camera shown or the type changed). The
    // transport's text for a type it does not know is not used; a selection the bus refused, or
    // not made while the service has stopped, is made before the next command.
    void select(int camera, int type);

    // No command waits or is under way.
    [[nodiscard]] bool isIdle() const { return m_commands.empty(); }
    [[nodiscard]] std::chrono::milliseconds retryTime() const { return m_retryTime; }
    // The service's answers taken so far, busy ones included (tests wait on it).
    [[nodiscard]] int answers() const { return m_answers; }
    // Shorter times for tests.
    void setRetryTimes(std::chrono::milliseconds interval, std::chrono::milliseconds limit);

private:
    struct Waiting
    {
        Command command;
        Clock::time_point deadline;
        bool underWay = false;
        bool refusedBusy = false;
    };

    void dropMovesWaiting(int camera);
    // Sends the first command while none is under way or waits for its next try.
    void sendNext();
    void sendFirst();
    void answered(HRESULT hr, const QString &reason);
    // The first command ends; told when it failed (`reason`: the readable text of hr).
    void finishFirst(HRESULT hr, const QString &reason);
    // A move or stop of the first command's camera waits next behind it.
    [[nodiscard]] bool firstIsSuperseded() const;
    void selectThrough(const std::shared_ptr<services::ICameraCtrl> &control, int camera,
                       int type);

    OrvexConfigManager &m_manager;
    std::deque<Waiting> m_commands;
    QTimer m_retry;
    std::chrono::milliseconds m_retryInterval = kRetryInterval;
    std::chrono::milliseconds m_retryTime = kRetryTime;
    // Set while sendNext runs: an answer that comes at once continues its loop.
    bool m_sending = false;
    int m_answers = 0;
    // The service's selection as this object made it, and the camera control it went through.
    std::shared_ptr<services::ICameraCtrl> m_selectedOn;
    int m_selectedCamera = 0;
    int m_selectedType = -1;
};

} // namespace configtool
