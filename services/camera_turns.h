#pragma once
// How clients on the bus reach camera control (ICameraCtrl): each caller's calls run in the order
// they came, and none keeps the service thread waiting.
//
// A Pelco D position command goes to the unit as three parts that the link keeps half a second
// apart. Its call is answered, and its caller's next camera call taken, once the last part has
// ended on the link (acknowledged, given up or dropped): about a second later. So a client that
// sends many without waiting for the answers has one on its way at a time, its calls are neither
// refused on a full line nor reordered, and its parts reach the unit in the order of its calls.
// Every other caller's calls run at once meanwhile, a stop among them; every other call is
// answered as soon as it has run.
//
// A caller's waiting calls are bounded by the replies the bus lets one connection await. Calls
// still waiting when the turns go are dropped unanswered, while the connection is still open: the
// caller's wait ends with the connection or its own time-out.
//
// Thread affinity: the service thread, whose loop runs the timer that watches the parts; made and
// destroyed there.

#include "interfaces/services/icamera_ctrl.h"
#include "platform/hresult.h"
#include "platform/service_loop.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace services {

class CameraCtrl;

class CameraTurns
{
public:
    // One member of ICameraCtrl with its arguments. It must not throw.
    using Call = std::function<HRESULT(ICameraCtrl &)>;
    // Gets the call's result once it is answered. It must not throw.
    using Answer = std::function<void(HRESULT)>;

    // How often the parts of a position command on their way are looked at: a little of the
    // link's own pace (a frame at most each 100 ms on a quiet line).
    static constexpr std::uint32_t kWatchMs = 20;

    // `paced` (may be null: nothing is ever held) tells which calls sent a position in parts.
    CameraTurns(ServiceLoop &loop, std::shared_ptr<ICameraCtrl> camera,
                std::shared_ptr<CameraCtrl> paced);
    ~CameraTurns();
    CameraTurns(const CameraTurns &) = delete;
    CameraTurns &operator=(const CameraTurns &) = delete;

    // Runs `call` at once unless an earlier call of `caller` is still held; else after it.
    void RunInTurn(const std::string &caller, Call call, Answer answer);

private:
    struct Turn
    {
        Call call;
        Answer answer;
    };
    struct Caller
    {
        std::deque<Turn> waiting;
        // The last part of the held call's position, and that call's answer and result.
        std::uint64_t onItsWay = 0;
        Answer held;
        HRESULT heldResult = S_OK;
    };

    // Runs the caller's waiting calls until one is held or none is left.
    void take(Caller &caller);
    // Answers each held call whose parts have gone, and goes on with its caller.
    void watch();

    ServiceLoop &m_loop;
    std::shared_ptr<ICameraCtrl> m_camera;
    std::shared_ptr<CameraCtrl> m_paced;
    std::map<std::string, Caller> m_callers;
    std::uint32_t m_timer = 0;
};

} // namespace services
