/*
 * Runs camera calls in each caller's order, taking a caller's queue until a call is held. A call
 * is held when the paced CameraCtrl reports it put a position on the link in parts still on their
 * way. The held answer and result wait for a timer, shared by all callers and ticking every
 * kWatchMs, to see the parts end; then that caller's queue resumes. Callers with nothing queued or
 * held are erased, and the timer is killed once nothing is held.
 */
#include "services/camera_turns.h"

#include "services/camera_ctrl.h"

#include <utility>

namespace services {

CameraTurns::CameraTurns(ServiceLoop &loop, std::shared_ptr<ICameraCtrl> camera,
                         std::shared_ptr<CameraCtrl> paced)
    : m_loop(loop), m_camera(std::move(camera)), m_paced(std::move(paced))
{}

CameraTurns::~CameraTurns()
{
    // The timer's callback captures this, so the timer is killed before the object goes.
    if (m_timer != 0)
        m_loop.KillTimer(m_timer);
}

void CameraTurns::RunInTurn(const std::string &caller, Call call, Answer answer)
{
    const auto [entry, made] = m_callers.try_emplace(caller);
    Caller &turns = entry->second;
    turns.waiting.push_back(Turn{std::move(call), std::move(answer)});
    if (turns.onItsWay != 0)
        return;
    take(turns);
    if (turns.onItsWay == 0 && turns.waiting.empty())
        m_callers.erase(entry);
}

void CameraTurns::take(Caller &caller)
{
    while (caller.onItsWay == 0 && !caller.waiting.empty()) {
        Turn turn = std::move(caller.waiting.front());
        caller.waiting.pop_front();
        const HRESULT hr = turn.call(*m_camera);
        // Asked right after each call, so a returned last part belongs to the call just run. Zero
        // means no position went in parts. A part that has already ended means the answer goes out
        // at once below.
        const std::uint64_t lastPart = m_paced ? m_paced->TakePacedMessage() : 0;
        if (lastPart != 0 && m_paced->OnItsWay(lastPart)) {
            caller.onItsWay = lastPart;
            caller.held = std::move(turn.answer);
            caller.heldResult = hr;
            if (m_timer == 0)
                m_timer = m_loop.SetTimer(kWatchMs, [this](std::uint32_t) { watch(); });
            return;
        }
        if (turn.answer)
            turn.answer(hr);
    }
}

void CameraTurns::watch()
{
    bool holding = false;
    for (auto entry = m_callers.begin(); entry != m_callers.end();) {
        Caller &caller = entry->second;
        // onItsWay is only set when m_paced is present, so m_paced is only used for callers that
        // hold a call.
        if (caller.onItsWay != 0 && !m_paced->OnItsWay(caller.onItsWay)) {
            caller.onItsWay = 0;
            // The held answer is cleared before it is called, then the caller's queue is taken
            // again and may hold a new call.
            if (const Answer answer = std::exchange(caller.held, {}))
                answer(caller.heldResult);
            take(caller);
        }
        holding = holding || caller.onItsWay != 0;
        if (caller.onItsWay == 0 && caller.waiting.empty())
            entry = m_callers.erase(entry);
        else
            ++entry;
    }
    if (!holding && m_timer != 0) {
        m_loop.KillTimer(m_timer);
        m_timer = 0;
    }
}

} // namespace services
