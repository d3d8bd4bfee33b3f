// The camera control object on the bus. Made from the interface header and interfaces/*.xml;
// keep the three in step.
#include "services/bus_objects.h"

#include "interfaces/dbus/orvexservices_adaptor.h"
#include "services/bus_object.h"
#include "services/camera_ctrl.h"
#include "services/camera_turns.h"
#include "support/trace_log.h"

#include <memory>
#include <string>

namespace services {
namespace {

// Each call runs in its caller's turn (CameraTurns) and is answered when it is done: at once, or
// for a Pelco D position command once its parts have gone to the unit, while the connection
// serves every other call meanwhile.
class CameraCtrlObject : public BusObject<ICameraCtrl, org::orvex::ICameraCtrl_adaptor>
{
public:
    // The turns get the camera twice. As ICameraCtrl it runs the calls. Cast to CameraCtrl it
    // tells which calls sent a position in parts. The cast is null for any other implementation,
    // and then no call is ever held.
    CameraCtrlObject(BusContext &context, std::string path, std::shared_ptr<ICameraCtrl> camera)
        : BusObject(context, std::move(path), camera),
          m_turns(context.loop(), camera, std::dynamic_pointer_cast<CameraCtrl>(camera))
    {}

private:
    using Answer = sdbus::Result<std::int32_t>;

    // Each override hands the member and its arguments to inTurn. That queues them in the caller's
    // turn and returns before the answer is sent; the bus answer travels with the call until
    // CameraTurns answers it.
    void MoveUp(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::MoveUp, speed);
    }
    void MoveDown(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::MoveDown, speed);
    }
    void MoveLeft(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::MoveLeft, speed);
    }
    void MoveRight(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::MoveRight, speed);
    }
    void MoveUpLeft(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::MoveUpLeft, speed);
    }
    void MoveUpRight(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::MoveUpRight, speed);
    }
    void MoveDownLeft(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::MoveDownLeft, speed);
    }
    void MoveDownRight(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::MoveDownRight, speed);
    }
    void StopMoving(Answer &&answer) override
    {
        inTurn(std::move(answer), &ICameraCtrl::StopMoving);
    }
    void ZoomIn(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::ZoomIn, speed);
    }
    void ZoomOut(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::ZoomOut, speed);
    }
    void FocusNear(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::FocusNear, speed);
    }
    void FocusFar(Answer &&answer, int16_t speed) override
    {
        inTurn(std::move(answer), &ICameraCtrl::FocusFar, speed);
    }
    void OpenIris(Answer &&answer) override { inTurn(std::move(answer), &ICameraCtrl::OpenIris); }
    void CloseIris(Answer &&answer) override { inTurn(std::move(answer), &ICameraCtrl::CloseIris); }
    void SetPreset(Answer &&answer, int16_t preset) override
    {
        inTurn(std::move(answer), &ICameraCtrl::SetPreset, preset);
    }
    void MoveToPreset(Answer &&answer, int16_t preset) override
    {
        inTurn(std::move(answer), &ICameraCtrl::MoveToPreset, preset);
    }
    // SelectCamera is the one call that answers with a string as well as the result. The call
    // fills the string inside its turn, and the answer reads it, possibly later from the turns'
    // timer. Both lambdas own the shared_ptr, so the string outlives this method.
    void SelectCamera(sdbus::Result<std::int32_t, std::string> &&answer, int16_t camera,
                      int16_t cameraType) override
    {
        auto text = std::make_shared<std::string>();
        runInTurn(
            [camera, cameraType, text](ICameraCtrl &domain) {
                return BusContext::contain(
                    [&] { return domain.SelectCamera(camera, cameraType, text.get()); });
            },
            answerLater(std::move(answer), [text](auto &result, HRESULT hr) {
                result.returnResults(std::int32_t{hr}, *text);
            }));
    }
    void ClearPreset(Answer &&answer, int16_t preset) override
    {
        inTurn(std::move(answer), &ICameraCtrl::ClearPreset, preset);
    }
    void RequestCameraPTZCoords(Answer &&answer) override
    {
        inTurn(std::move(answer), &ICameraCtrl::RequestCameraPTZCoords);
    }
    void GoToPTZCoords(Answer &&answer, double pan, double tilt, double zoom) override
    {
        // Params is deduced from both the member pointer and the arguments, so the bus's doubles
        // are cast to the member's floats here. Passing the doubles would make the two deductions
        // disagree, and the template would not compile.
        inTurn(std::move(answer), &ICameraCtrl::GoToPTZCoords, static_cast<float>(pan),
               static_cast<float>(tilt), static_cast<float>(zoom));
    }
    void ToggleAutoPan(Answer &&answer) override
    {
        inTurn(std::move(answer), &ICameraCtrl::ToggleAutoPan);
    }
    void ToggleAutoIris(Answer &&answer) override
    {
        inTurn(std::move(answer), &ICameraCtrl::ToggleAutoIris);
    }
    void AccessMenu(Answer &&answer) override
    {
        inTurn(std::move(answer), &ICameraCtrl::AccessMenu);
    }

    // Wraps one member call into a CameraTurns::Call, with its arguments captured by value so it
    // can run later. It also wraps the bus answer into a CameraTurns::Answer that returns the
    // HRESULT as the reply's int32.
    template <typename... Params>
    void inTurn(Answer &&answer, HRESULT (ICameraCtrl::*member)(Params...), Params... args)
    {
        runInTurn(
            [member, args...](ICameraCtrl &domain) {
                // The member call goes through BusContext::contain; CameraTurns requires that a
                // Call not throw.
                return BusContext::contain([&] { return (domain.*member)(args...); });
            },
            answerLater(std::move(answer), [](Answer &result, HRESULT hr) {
                result.returnResults(std::int32_t{hr});
            }));
    }

    // Turns are kept per sender of the message being processed. When there is no current message,
    // the caller is the empty string, so all such calls share one turn.
    void runInTurn(CameraTurns::Call call, CameraTurns::Answer answer)
    {
        const sdbus::Message *message = getObject().getCurrentlyProcessedMessage();
        const std::string caller = message != nullptr ? message->getSender() : std::string();
        // The caller counts as a client from here on, also while it waits for its answer.
        (void)context().call(getObject(), [&] {
            m_turns.RunInTurn(caller, std::move(call), std::move(answer));
            return S_OK;
        });
    }

    // Keeps `result` until `send` answers it with the call's result, then lets the loop write
    // what the socket did not take (an answer may come from the turns' timer).
    template <typename Result, typename Send>
    CameraTurns::Answer answerLater(Result &&result, Send send)
    {
        // The result is held through a shared_ptr so the returned std::function can be copied
        // while every copy answers the same result.
        auto kept = std::make_shared<std::decay_t<Result>>(std::move(result));
        return [kept, send = std::move(send), bus = context().weak_from_this()](HRESULT hr) {
            try {
                send(*kept, hr);
            } catch (const sdbus::Error &error) {
                support::TraceError("Error Answering a Camera Command on the Bus: %s",
                                    error.getMessage().c_str());
            }
            // The bus context is held weakly; if it is gone by the time the answer comes,
            // afterSend is skipped.
            if (const auto busContext = bus.lock())
                busContext->afterSend();
        };
    }

    CameraTurns m_turns;
};

} // namespace

ORVEX_PUT_ON_BUS(ICameraCtrl, CameraCtrlObject)

} // namespace services
