// Camera steering onto the transport's camera control, and the canned recorder events.

#include "fakes.h"
#include "services/camera_ctrl.h"
#include "services/dvr_test.h"
#include "services/orvex_comms.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

using fakes::Call;

namespace {

using i16 = std::int16_t;
using i32 = std::int32_t;

// Fixture wiring one recording transport, a hub on its own loop, a DVR event recorder and the
// camera control under test; camera calls land in transport->log and announced moves in
// recorder->log.
class ACameraCtrl : public ::testing::Test
{
protected:
    // The recorder is subscribed before any test body runs, so every event a camera call fires in
    // a test reaches recorder->log.
    ACameraCtrl()
    {
        // The advise call writes its cookie here; the fixture never unadvises, so the value is not
        // kept.
        std::uint32_t cookie = 0;
        hub->AdviseDVREvents(recorder, &cookie);
    }

    // Members initialise in declaration order, so loop and transport exist before hub takes them,
    // and hub before camera; reordering these lines would hand the constructors unbuilt objects.
    ServiceLoop loop;
    std::shared_ptr<fakes::RecordingTransport> transport = std::make_shared<fakes::RecordingTransport>();
    std::shared_ptr<services::OrvexComms> hub = std::make_shared<services::OrvexComms>(loop, transport);
    std::shared_ptr<fakes::RecordingDVRSink> recorder = std::make_shared<fakes::RecordingDVRSink>();
    services::CameraCtrl camera{transport, hub};
};

// Each of the 24 ICameraCtrl members must reach the transport as exactly one call with the same
// arguments; StopMoving is the one whose transport name differs ("Stop"), and SelectCamera's
// arguments arrive widened to i32.
TEST_F(ACameraCtrl, ForwardsEachMemberToItsCameraControlMember)
{
    // Captured by reference in the SelectCamera row, so it must outlive rows.
    std::string result;
    const std::vector<std::pair<std::function<HRESULT(services::ICameraCtrl &)>, std::string>> rows{
        {[](auto &c) { return c.MoveUp(1); }, Call("MoveUp", i16{1})},
        {[](auto &c) { return c.MoveDown(2); }, Call("MoveDown", i16{2})},
        {[](auto &c) { return c.MoveLeft(3); }, Call("MoveLeft", i16{3})},
        {[](auto &c) { return c.MoveRight(4); }, Call("MoveRight", i16{4})},
        {[](auto &c) { return c.MoveUpLeft(5); }, Call("MoveUpLeft", i16{5})},
        {[](auto &c) { return c.MoveUpRight(6); }, Call("MoveUpRight", i16{6})},
        {[](auto &c) { return c.MoveDownLeft(7); }, Call("MoveDownLeft", i16{7})},
        {[](auto &c) { return c.MoveDownRight(8); }, Call("MoveDownRight", i16{8})},
        {[](auto &c) { return c.StopMoving(); }, Call("Stop")},
        {[](auto &c) { return c.ZoomIn(9); }, Call("ZoomIn", i16{9})},
        {[](auto &c) { return c.ZoomOut(10); }, Call("ZoomOut", i16{10})},
        {[](auto &c) { return c.FocusNear(11); }, Call("FocusNear", i16{11})},
        {[](auto &c) { return c.FocusFar(12); }, Call("FocusFar", i16{12})},
        {[](auto &c) { return c.OpenIris(); }, Call("OpenIris")},
        {[](auto &c) { return c.CloseIris(); }, Call("CloseIris")},
        {[](auto &c) { return c.SetPreset(13); }, Call("SetPreset", i16{13})},
        {[](auto &c) { return c.MoveToPreset(-14); }, Call("MoveToPreset", i16{-14})},
        {[&](auto &c) { return c.SelectCamera(3, 80, &result); }, Call("SelectCamera", i32{3}, i32{80})},
        {[](auto &c) { return c.ClearPreset(15); }, Call("ClearPreset", i16{15})},
        {[](auto &c) { return c.RequestCameraPTZCoords(); }, Call("RequestCameraPTZCoords")},
        {[](auto &c) { return c.GoToPTZCoords(10.5f, 2.f, 1.f); }, Call("GoToPTZCoords", 10.5f, 2.f, 1.f)},
        {[](auto &c) { return c.ToggleAutoPan(); }, Call("ToggleAutoPan")},
        {[](auto &c) { return c.ToggleAutoIris(); }, Call("ToggleAutoIris")},
        {[](auto &c) { return c.AccessMenu(); }, Call("AccessMenu")},
    };
    // Guards the table against a silently dropped row; adding a member means updating this count.
    ASSERT_EQ(rows.size(), 24u);
    // The SelectCamera(3, 80) row leaves camera 3 of type 80 selected for the rows after it, and
    // their values stay within what that set carries in kCameraBoundCases, so they are forwarded
    // unchanged.
    for (const auto &[member, expected] : rows) {
        SCOPED_TRACE(expected);
        // Cleared per row so the expectation holds only that row's call, not the rows before.
        transport->log.clear();
        EXPECT_EQ(member(camera), S_OK);
        EXPECT_EQ(transport->log.lines(), std::vector<std::string>{expected});
    }
}

// A move to coordinates is announced to DVR sinks as a registration-plate localisation that
// carries the selected camera's number.
TEST_F(ACameraCtrl, AnnouncesAMoveToCoordinatesAsAPlateLocalisationOfTheSelectedCamera)
{
    std::string result;
    // Without this selection the event's camera field would not be 3.
    camera.SelectCamera(3, 80, &result);
    EXPECT_EQ(camera.GoToPTZCoords(10.5f, 2.f, 1.f), S_OK);
    // The second field is the camera selected above; pan, tilt and zoom follow as doubles (10.5f
    // widens exactly to 10.5), with the fixed values around them as shown.
    EXPECT_EQ(recorder->log.lines(), std::vector<std::string>{Call("OnCameraLocalizeRegistrationPlate", i16{0},
                                                                   i16{3}, "Licence Plate", i16{0}, i16{0},
                                                                   i16{-1}, 10.5, 2.0, 1.0, 0.0)});
}

// One row of the bound table: which command set to select, what to call, and what must come out of
// the transport and the warning sink.
struct CameraBoundCase
{
    const char *legend;
    // Passed as SelectCamera(3, cameraType); the set it chooses decides the ranges, e.g. 90
    // carries speeds 0 to 255 and 95 only 0 to 63, while set 40 clamps lens speeds but sends
    // positions unchecked.
    i16 cameraType;
    std::function<HRESULT(services::ICameraCtrl &)> call;
    // E_INVALIDARG for a preset that is not sent; S_OK for a speed or position that is clamped or
    // passed through.
    HRESULT result;
    // The transport lines expected; empty when the value is not sent at all.
    std::vector<std::string> forwarded;
    std::string warning; // the GotMessage text, empty for none
};

// Camera 3 of each command set, given values at and beyond what its commands carry: a speed or a
// position goes as the nearest value carried, a preset does not go at all, each with a warning
// naming the camera, the command and the field.
const CameraBoundCase kCameraBoundCases[] = {
    {"speed over a byte", 90, [](auto &c) { return c.MoveUp(300); }, S_OK, {Call("MoveUp", i16{255})},
     "Warning: Camera 3, MoveUp: speed 300 is outside 0 to 255; sent as 255"},
    {"speed at the byte's top", 90, [](auto &c) { return c.MoveDownRight(255); }, S_OK,
     {Call("MoveDownRight", i16{255})}, ""},
    {"negative speed", 95, [](auto &c) { return c.MoveLeft(-5); }, S_OK, {Call("MoveLeft", i16{0})},
     "Warning: Camera 3, MoveLeft: speed -5 is outside 0 to 63; sent as 0"},
    {"speed past the seven steps", 95, [](auto &c) { return c.MoveUpLeft(64); }, S_OK,
     {Call("MoveUpLeft", i16{63})}, "Warning: Camera 3, MoveUpLeft: speed 64 is outside 0 to 63; sent as 63"},
    {"lens speed a set does not send", 95, [](auto &c) { return c.ZoomIn(-5); }, S_OK, {Call("ZoomIn", i16{-5})},
     ""},
    {"lens speed over a byte", 40, [](auto &c) { return c.FocusFar(256); }, S_OK, {Call("FocusFar", i16{255})},
     "Warning: Camera 3, FocusFar: speed 256 is outside 0 to 255; sent as 255"},
    {"preset over a byte", 80, [](auto &c) { return c.MoveToPreset(300); }, E_INVALIDARG, {},
     "Warning: Camera 3, MoveToPreset: preset 300 is outside 0 to 255; not sent"},
    {"negative preset", 90, [](auto &c) { return c.ClearPreset(-14); }, E_INVALIDARG, {},
     "Warning: Camera 3, ClearPreset: preset -14 is outside 0 to 255; not sent"},
    {"preset at the top of the sixteens", 95, [](auto &c) { return c.SetPreset(2047); }, S_OK,
     {Call("SetPreset", i16{2047})}, ""},
    {"preset past the sixteens", 95, [](auto &c) { return c.SetPreset(2048); }, E_INVALIDARG, {},
     "Warning: Camera 3, SetPreset: preset 2048 is outside 0 to 2047; not sent"},
    {"tilt below the half degrees", 80, [](auto &c) { return c.GoToPTZCoords(10.5f, -2.f, 1.f); }, S_OK,
     {Call("GoToPTZCoords", 10.5f, 0.f, 1.f)},
     "Warning: Camera 3, GoToPTZCoords: tilt -2 is outside 0 to 127.5; sent as 0"},
    {"pan over the hundredths", 90, [](auto &c) { return c.GoToPTZCoords(700.f, 1.f, 2.f); }, S_OK,
     {Call("GoToPTZCoords", 655.35f, 1.f, 2.f)},
     "Warning: Camera 3, GoToPTZCoords: pan 700 is outside 0 to 655.35; sent as 655.35"},
    {"positions a set does not send", 40, [](auto &c) { return c.GoToPTZCoords(-900.f, 5000.f, 9000.f); }, S_OK,
     {Call("GoToPTZCoords", -900.f, 5000.f, 9000.f)}, ""},
};

// Runs every row of kCameraBoundCases, then checks that the localisations announced for the sent
// moves carry the clamped values.
TEST_F(ACameraCtrl, SendsNoValueItsCommandSetWouldTurnIntoAnother)
{
    // Warnings come out as GotMessage events on the comms sink; the ASSERT keeps the warning
    // checks from passing vacuously if subscribing failed.
    auto messages = std::make_shared<fakes::RecordingCommsSink>();
    std::uint32_t cookie = 0;
    ASSERT_EQ(hub->AdviseCommsEvents(messages, &cookie), S_OK);
    for (const CameraBoundCase &row : kCameraBoundCases) {
        SCOPED_TRACE(row.legend);
        std::string result;
        // Selected anew per row so the row's camera type applies; the logs are cleared afterwards
        // so the selection's own transport call does not count against row.forwarded.
        camera.SelectCamera(3, row.cameraType, &result);
        transport->log.clear();
        messages->log.clear();
        // The recorder log is not cleared, so it collects one localisation per GoToPTZCoords row
        // that was sent, in table order.
        EXPECT_EQ(row.call(camera), row.result);
        EXPECT_EQ(transport->log.lines(), row.forwarded);
        EXPECT_EQ(messages->log.lines(),
                  row.warning.empty() ? std::vector<std::string>{} : std::vector{Call("GotMessage", row.warning)});
    }
    // The move announced is the one sent.
    ASSERT_FALSE(recorder->log.lines().empty());
    // Second localisation is the "pan over the hundredths" row: the float clamp 655.35f widened to
    // double, which differs from the double literal 655.35, so the event carries the value
    // actually sent.
    EXPECT_EQ(recorder->log.lines()[1], Call("OnCameraLocalizeRegistrationPlate", i16{0}, i16{3}, "Licence Plate",
                                             i16{0}, i16{0}, i16{-1}, 655.35f * 1.0, 1.0, 2.0, 0.0));
    // First localisation is the "tilt below the half degrees" row: tilt -2 goes out and is
    // announced as 0.
    EXPECT_EQ(recorder->log.lines()[0], Call("OnCameraLocalizeRegistrationPlate", i16{0}, i16{3}, "Licence Plate",
                                             i16{0}, i16{0}, i16{-1}, 10.5, 0.0, 1.0, 0.0));
}

// Another number would steer the camera the address byte's low bits name.
TEST_F(ACameraCtrl, SelectsNoCameraForANumberNoAddressHoldsAndSaysSo)
{
    auto messages = std::make_shared<fakes::RecordingCommsSink>();
    std::uint32_t cookie = 0;
    ASSERT_EQ(hub->AdviseCommsEvents(messages, &cookie), S_OK);
    std::string result;
    // A number no address byte holds still returns S_OK and is remembered as selected; only the
    // warning tells the caller.
    EXPECT_EQ(camera.SelectCamera(300, 90, &result), S_OK);
    EXPECT_EQ(camera.selectedCamera(), 300);
    EXPECT_EQ(messages->log.lines(),
              std::vector{Call("GotMessage", std::string("Warning: Camera 300: number 300 is outside 0 to 255; "
                                                         "no camera selected"))});
    // The transport refuses the number too and keeps no camera; nothing is checked on its behalf.
    EXPECT_EQ(camera.MoveUp(2000), S_OK);
    // The SelectCamera call still reaches the transport with 300, and the 2000 speed goes out
    // unclamped, since no camera type was taken for the bounds.
    EXPECT_EQ(transport->log.lines(),
              (std::vector{Call("SelectCamera", i32{300}, i32{90}), Call("MoveUp", i16{2000})}));
}

// A coordinate that is no number would reach the camera as garbage and the recorder side as a
// localisation nobody can place.
TEST_F(ACameraCtrl, RefusesCoordinatesThatAreNotFiniteWithoutMovingOrAnnouncing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Six triples, each with exactly one coordinate NaN or infinite, covering both signs of
    // infinity.
    for (const auto &[pan, tilt, zoom] :
         std::vector<std::tuple<float, float, float>>{{nan, 0.f, 1.f},
                                                      {0.f, nan, 1.f},
                                                      {0.f, 0.f, nan},
                                                      {inf, 0.f, 1.f},
                                                      {0.f, -inf, 1.f},
                                                      {0.f, 0.f, inf}}) {
        SCOPED_TRACE(std::to_string(pan) + " " + std::to_string(tilt) + " " + std::to_string(zoom));
        transport->log.clear();
        // E_INVALIDARG, not a clamp: non-finite values get no nearest carried value.
        EXPECT_EQ(camera.GoToPTZCoords(pan, tilt, zoom), E_INVALIDARG);
        EXPECT_EQ(transport->log.size(), 0u);
        // The recorder log is never cleared in the loop, so a size of 0 here proves that none of
        // the six rows announced anything.
        EXPECT_EQ(recorder->log.size(), 0u);
    }
}

// A failed selection on the transport side (cameraResult = E_FAIL) is reported only through the
// result text; the camera number is kept and later calls still go out.
TEST_F(ACameraCtrl, ReturnsSuccessAndRemembersTheCameraWhenTheTransportRefuses)
{
    transport->cameraResult = E_FAIL;
    std::string result;
    EXPECT_EQ(camera.SelectCamera(5, 0x41, &result), S_OK);
    EXPECT_EQ(result, "Invalid Camera Code");
    EXPECT_EQ(camera.selectedCamera(), 5);
    EXPECT_EQ(camera.StopMoving(), S_OK);
    EXPECT_EQ(camera.GoToPTZCoords(1.f, 2.f, 3.f), S_OK);
    ASSERT_EQ(recorder->log.size(), 1u);
    // Looks for the event's first two fields, 0 and camera 5, in the form Call renders them,
    // showing that the remembered number is used even though the transport refused it.
    EXPECT_NE(recorder->log.lines()[0].find("(0,5,"), std::string::npos);
}

// A stopping service sends nothing that could hold a site send's tables back, but a camera's
// stop: a camera left moving would move until someone steers it again.
TEST_F(ACameraCtrl, SendsOnlyTheStopOnceTheServiceStops)
{
    // EndTurns runs the callback before returning, so stops is 1 here and the service counts as
    // stopped for the rest of the test.
    int stops = 0;
    hub->EndTurns([&] { ++stops; });
    ASSERT_EQ(stops, 1);
    transport->log.clear();
    // Moves, positions and presets are refused with E_ABORT once the service has stopped.
    EXPECT_EQ(camera.MoveUp(1), E_ABORT);
    EXPECT_EQ(camera.GoToPTZCoords(1.f, 2.f, 3.f), E_ABORT);
    EXPECT_EQ(camera.SetPreset(2), E_ABORT);
    // The stop alone still reaches the transport and succeeds.
    EXPECT_EQ(camera.StopMoving(), S_OK);
    EXPECT_EQ(transport->log.lines(), std::vector<std::string>{Call("Stop")});
    // The refused GoToPTZCoords fired no localisation either.
    EXPECT_EQ(recorder->log.size(), 0u);
}

// With a null transport the camera calls fail with E_POINTER and no event reaches the recorder.
TEST(ACameraCtrlWithoutControl, RefusesWithoutFiring)
{
    ServiceLoop loop;
    auto hub = std::make_shared<services::OrvexComms>(loop, nullptr);
    auto recorder = std::make_shared<fakes::RecordingDVRSink>();
    std::uint32_t cookie = 0;
    hub->AdviseDVREvents(recorder, &cookie);
    // Both the hub and the camera are given a null transport here.
    services::CameraCtrl camera(nullptr, hub);
    EXPECT_EQ(camera.MoveUp(1), E_POINTER);
    EXPECT_EQ(camera.GoToPTZCoords(1.f, 2.f, 3.f), E_POINTER);
    EXPECT_EQ(recorder->log.size(), 0u);
}

// Each DVRTest member fires exactly one DVR event with fixed values; an argument, where a member
// takes one (7, 4, 11, the empty text), is passed through into its event.
TEST(ADVRTest, FiresEachCannedEventWithItsFixedValues)
{
    ServiceLoop loop;
    auto hub = std::make_shared<services::OrvexComms>(loop, nullptr);
    auto recorder = std::make_shared<fakes::RecordingDVRSink>();
    std::uint32_t cookie = 0;
    hub->AdviseDVREvents(recorder, &cookie);
    services::DVRTest test(hub);

    // Shorthand for the i16 values -1 and 0 that recur in the expected camera events.
    const i16 t = -1, f = 0;
    const std::vector<std::pair<std::function<HRESULT(services::IDVRTest &)>, std::string>> rows{
        {[](auto &d) { return d.PumpDeliveryStart(); }, Call("OnPumpDeliveryStart", i16{1}, i16{1})},
        {[](auto &d) { return d.PumpDeliveryEnd(); },
         Call("OnPumpDeliveryEnd", i16{1}, i16{3}, Currency{12340056}, Currency{10235}, 1000.0, i16{1})},
        {[](auto &d) { return d.PumpEvent(7); }, Call("OnPumpEvent", i16{1}, i16{7}, i16{1})},
        {[](auto &d) { return d.CardRead(); }, Call("OnCardRead", i16{1}, i16{1}, "Card Data Here")},
        {[](auto &d) { return d.PaymentTransactionAuthorised(); },
         Call("OnPaymentTransactionAuthorized", i16{1}, i16{1}, "12345")},
        {[](auto &d) { return d.PaymentTransactionCancelled(); }, Call("OnPaymentTransactionCancelled", i16{1})},
        {[](auto &d) { return d.PrintReceipt(); }, Call("OnPrintReceipt", i16{1})},
        {[](auto &d) { return d.PaymentTerminalEvent(4); }, Call("OnPaymentTerminalEvent", i16{1}, i16{4})},
        {[](auto &d) { return d.CameraVisitPump(); },
         Call("OnCameraVisitFuellingPosition", i16{1}, i16{1}, "Pump 1", t, i16{1}, f, 0.0, 0.0, 0.0, 0.0, i16{2}, f)},
        {[](auto &d) { return d.CameraVisitCRIND(); },
         Call("OnCameraVisitPaymentTerminal", i16{1}, i16{1}, "CRIND 1", t, i16{2}, f, 0.0, 0.0, 0.0, 0.0, i16{6}, f)},
        {[](auto &d) { return d.CameraLeave(); },
         Call("OnCameraLeavePosition", i16{1}, "Pump 1", t, i16{1}, f, 0.0, 0.0, 0.0, 0.0)},
        {[](auto &d) { return d.CameraVisitPOS(); },
         Call("OnCameraVisitWorkstation", "1", i16{2}, "POS One", t, i16{1}, f, 0.0, 0.0, 0.0, 0.0)},
        {[](auto &d) { return d.CameraVisit(11); },
         Call("OnCameraVisit", i16{1}, "Forecourt", t, i16{1}, f, 0.0, 0.0, 0.0, 0.0, i16{11}, f)},
        {[](auto &d) { return d.CameraRoam(); }, Call("OnCameraRoam", i16{1}, "Pumps", t, i16{6}, f, 0.0, 0.0, 0.0)},
        {[](auto &d) { return d.CameraVisitRego(); },
         Call("OnCameraLocalizeRegistrationPlate", i16{1}, i16{1}, "Pump 1", t, i16{9}, f, 0.0, 0.0, 0.0, 0.0)},
        {[](auto &d) { return d.RecognizeRegoNumber(); },
         Call("OnRecognizeRegistrationNumber", i16{1}, i16{1}, i16{6}, "AB1234", "[80,80,80,80,80,80]",
              "2002-12-31T23:59:59")},
        {[](auto &d) { return d.POSInputText(""); }, Call("OnPosMessage", i16{1}, i16{1}, std::string())},
        {[](auto &d) { return d.RequestImageCapture(); }, Call("OnRequestImageCapture", i16{1})},
        {[](auto &d) { return d.CapturedFuellingPositionImage(); },
         Call("OnCapturedFuellingPositionImage", i16{1}, i16{1}, "2002-02-01T12:12:12", "hello.bmp", i16{2},
              "2002-02-01T12:12:11", i16{1})},
        {[](auto &d) { return d.CapturedPaymentTerminalImage(); },
         Call("OnCapturedPaymentTerminalImage", i16{1}, i16{1}, "2002-02-01T12:12:12", "hello.bmp", i16{2},
              "2002-02-01T12:12:11", i16{1})},
        {[](auto &d) { return d.CapturedWorkstationImage(); },
         Call("OnCapturedWorkstationImage", "One", i16{1}, "2002-02-01T12:12:12", "hello.bmp", i16{2},
              "2002-02-01T12:12:11", i16{1})},
    };
    // Count guard, as in the camera table; a new canned event needs a row and a new count.
    ASSERT_EQ(rows.size(), 21u);
    for (const auto &[member, expected] : rows) {
        SCOPED_TRACE(expected);
        // Cleared per row so each member is shown to fire one event and no other.
        recorder->log.clear();
        EXPECT_EQ(member(test), S_OK);
        // The event name may differ from the member's name, e.g. PaymentTransactionAuthorised
        // fires OnPaymentTransactionAuthorized and CameraVisitPump fires
        // OnCameraVisitFuellingPosition.
        EXPECT_EQ(recorder->log.lines(), std::vector<std::string>{expected});
    }
}

} // namespace
