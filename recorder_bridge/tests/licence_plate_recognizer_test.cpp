/*
 * Drives the licence plate recognizer through its settings file, its Post queue and its two
 * answers, and logs each fired event as a text line through a sink advised on every recognizer the
 * fixture makes. Settings are written into a temporary install folder before construction, because
 * the recognizer reads them only then. Timing tests give it a ManualPlateClock and wait until
 * Waiting() shows the next due time, so an early or late request is seen. The other tests set a
 * zero delay, so plate requests go out as soon as the worker takes them.
 */
#include "bridge_test_support.h"
#include "recording_sinks.h"
#include "recorder_bridge/licence_plate_recognizer.h"
#include "platform/install_folder.h"
#include "platform/profile_file.h"

#include <gtest/gtest.h>

using namespace recorder_bridge;
using namespace bridge_test;

namespace {

class ARecognizer : public testing::Test
{
protected:
    // Each call opens a new handle, so a read made after construction sees the values the
    // recognizer wrote back.
    ProfileFile settings() const { return ProfileFile(JoinPath(folder.path(), kSettingsFileName)); }

    // Every recognizer made here reports to the same sink, so its events land in `log` in the
    // order they fire.
    std::shared_ptr<LicencePlateRecognizer> Make(std::shared_ptr<PlateClock> clock = nullptr)
    {
        auto recognizer = std::make_shared<LicencePlateRecognizer>(folder.path(), std::move(clock));
        std::uint32_t cookie = 0;
        recognizer->Advise(sink, &cookie);
        return recognizer;
    }

    // For camera 3 this gives "OnRequestImageCapture(3)", the line the sink logs for a plate
    // request.
    static std::string Request(std::int16_t camera)
    {
        return "OnRequestImageCapture(" + std::to_string(camera) + ")";
    }

    // A plate capture item waits the plate capture delay after it is posted, then fires its
    // request.
    static std::unique_ptr<MessageItem> Plate(std::int16_t camera)
    {
        auto item = std::make_unique<MessageItem>(ItemType::PlateImageCapture);
        item->CameraID = camera;
        return item;
    }

    TempFolder folder;
    EventLog log;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>(log);
};

TEST_F(ARecognizer, WritesEveryDefaultBackToTheSettingsFile)
{
    auto recognizer = Make();
    const ProfileFile file = settings();
    EXPECT_EQ(file.readString("ImageCapture", "ImageCaptureEnabled", ""), "Yes");
    EXPECT_EQ(file.readString("ImageCapture", "POSCameraNumber", ""), "2");
    EXPECT_EQ(file.readString("ImageCapture", "ImageCaptureDelay", ""), "3000");
    EXPECT_EQ(file.readString("LPR", "LPREnabled", ""), "Yes");
    EXPECT_EQ(file.readString("LPR", "TriggerEvent", ""), "2");
    EXPECT_EQ(file.readString("LPR", "PlateCaptureDelay", ""), "5000");
    EXPECT_EQ(recognizer->settings().plateCaptureDelayMs, 5000u);
}

// A lower-case "yes" still enables capture, and "No" turns recognition off.
TEST_F(ARecognizer, CountsYesInAnyCase)
{
    settings().writeString("ImageCapture", "ImageCaptureEnabled", "yes");
    settings().writeString("LPR", "LPREnabled", "No");
    auto recognizer = Make();
    EXPECT_TRUE(recognizer->settings().imageCaptureEnabled);
    EXPECT_FALSE(recognizer->settings().plateRecognitionEnabled);
}

// Each case holds one PlateCaptureDelay text, the delay then in force, the key's value in the file
// afterwards, and whether a warning is traced.
struct DelayCase
{
    const char *stored; // nullptr: no such key
    std::uint32_t used;
    const char *inFile; // the key's line afterwards
    bool warned;
};

class APlateCaptureDelay : public ARecognizer, public testing::WithParamInterface<DelayCase>
{
};

TEST_P(APlateCaptureDelay, IsUsedAsWrittenOrKeptInTheFileWhenItIsNoDelay)
{
    const DelayCase &c = GetParam();
    const std::string legend = c.stored ? c.stored : "(absent)";
    // With no stored text the file is not written, so the key is absent and the default is used.
    if (c.stored)
        folder.write(std::string(kSettingsFileName),
                     std::string("[LPR]\nPlateCaptureDelay=") + c.stored + "\n");
    TraceCapture trace(folder.path());
    auto recognizer = Make();
    recognizer->ReportSettings();
    EXPECT_EQ(recognizer->settings().plateCaptureDelayMs, c.used) << legend;
    // The value is matched between a newline and the next one, so a file holding 5000 could not
    // pass for "PlateCaptureDelay=500".
    EXPECT_NE(folder.read(std::string(kSettingsFileName))
                  .find(std::string("\nPlateCaptureDelay=") + c.inFile + "\n"),
              std::string::npos)
        << legend << ":\n"
        << folder.read(std::string(kSettingsFileName));
    recognizer.reset();
    if (trace.active()) {
        EXPECT_EQ(
            HasLine(trace.lines(), "[WARNING] PlateCaptureDelay \"" + legend
                                       + "\" is not a delay of 0 to 4294967295 ms; using 5000 ms"),
            c.warned)
            << legend;
    }
}

// 4294967295 is the largest 32-bit value and is used as written. 4294967296, one more, falls back
// to 5000 ms, as do a longer number, -1 and "abc", and each of them is kept in the file as
// written. " 7000" is accepted and written back without its space.
INSTANTIATE_TEST_SUITE_P(
    Texts, APlateCaptureDelay,
    testing::Values(DelayCase{nullptr, 5000, "5000", false}, DelayCase{"0", 0, "0", false},
                    DelayCase{"5000", 5000, "5000", false},
                    DelayCase{"60001", 60001, "60001", false},
                    DelayCase{"4294967295", 4294967295u, "4294967295", false},
                    DelayCase{" 7000", 7000, "7000", false},
                    DelayCase{"4294967296", 5000, "4294967296", true},
                    DelayCase{"99999999999999999999", 5000, "99999999999999999999", true},
                    DelayCase{"-1", 5000, "-1", true}, DelayCase{"abc", 5000, "abc", true}));

TEST_F(ARecognizer, EndsTheLongestPlateWaitAtShutdown)
{
    // 4294967295 ms is about 49.7 days, so Shutdown can only return in time by interrupting the
    // wait.
    settings().writeString("LPR", "PlateCaptureDelay", "4294967295");
    TraceCapture trace(folder.path());
    auto recognizer = Make();
    ASSERT_TRUE(recognizer->Post(Plate(3)));
    // Shutdown has to meet a wait that is already in progress, not one the worker has yet to
    // begin.
    if (trace.active()) {
        ASSERT_TRUE(WaitUntil([&] {
            return HasLine(ReadTraceLines(folder.path()),
                           "[DEBUG]   Sleeping for a while before requesting plate image capture");
        }));
    }
    recognizer->Shutdown(); // would wait out the 49 days if the wait did not end at a stop
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(ARecognizer, SettlesTheOldestRequestWithEachAnswerWhateverItsCamera)
{
    settings().writeInt("LPR", "PlateCaptureDelay", 0);
    auto recognizer = Make();
    // An answer that comes while no request is open changes nothing.
    EXPECT_EQ(recognizer->ImageCaptureError(1, "nothing open"), S_OK);
    ASSERT_TRUE(recognizer->Post(Plate(3)));
    ASSERT_TRUE(recognizer->Post(Plate(4)));
    ASSERT_TRUE(WaitUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"OnRequestImageCapture(3)", "OnRequestImageCapture(4)"}));
    EXPECT_EQ(recognizer->OpenRequests(), (std::vector<std::int16_t>{3, 4}));
    // The answer names camera 4, yet it settles the request for camera 3 because that one is the
    // oldest open.
    EXPECT_EQ(recognizer->ImageAvailable(4, "/img/4.jpg"), S_OK);
    EXPECT_EQ(recognizer->OpenRequests(), (std::vector<std::int16_t>{4}));
    EXPECT_EQ(recognizer->ImageCaptureError(7, "lens"), S_OK);
    EXPECT_TRUE(recognizer->OpenRequests().empty());
    // A late answer, after every request has been settled, is still accepted.
    EXPECT_EQ(recognizer->ImageAvailable(4, "/img/late.jpg"), S_OK);
    EXPECT_TRUE(recognizer->OpenRequests().empty());
}

// A registration number read while a camera settles is passed on at once, ahead of the plate
// request posted before it, which still waits for its own time.
TEST_F(ARecognizer, FiresARegistrationPostedDuringAPlateWaitAtOnce)
{
    using namespace std::chrono_literals;
    auto clock = std::make_shared<ManualPlateClock>();
    auto recognizer = Make(clock);
    ASSERT_EQ(recognizer->settings().plateCaptureDelayMs, 5000u);
    // The plate falls due 5 s after it is posted; the registration posted 200 ms later must not
    // wait for it.
    const PlateClock::TimePoint due = clock->Now() + 5s;
    ASSERT_TRUE(recognizer->Post(Plate(3)));
    clock->Advance(200ms);
    auto rego = std::make_unique<MessageItem>(ItemType::RecognizeRegistrationNumber);
    rego->FuellingPositionID = 2;
    rego->CameraID = 3;
    rego->NumberOfCharactersRecognized = 7;
    rego->VehicleRegistrationNumber = "AB12CDE";
    rego->ConfidenceLevel = "90";
    rego->ImageTimestamp = "img";
    const std::string fired =
        "OnRecognizeRegistrationNumber(TS," + std::to_string(rego->EventSequenceNumber) + ",2,3,7,AB12CDE,90,img)";
    ASSERT_TRUE(recognizer->Post(std::move(rego)));
    // When Waiting() equals `due`, the registration has fired and the worker is back waiting for
    // the plate.
    ASSERT_TRUE(WaitUntil([&] { return log.size() == 1 && clock->Waiting() == due; }))
        << log.size() << " events";
    EXPECT_EQ(log.lines(), std::vector<std::string>{fired});
    // 200 + 4800 = 5000 ms, so the plate is now exactly due.
    clock->Advance(4800ms);
    ASSERT_TRUE(WaitUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{fired, Request(3)}));
}

// A camera that moves every second under the shipped 5 s delay: each request goes out 5 s after
// its own posting, in order.
TEST_F(ARecognizer, SendsEachPlateRequestTheDelayAfterItsOwnPosting)
{
    using namespace std::chrono_literals;
    auto clock = std::make_shared<ManualPlateClock>();
    auto recognizer = Make(clock);
    ASSERT_EQ(recognizer->settings().plateCaptureDelayMs, 5000u);
    const PlateClock::TimePoint start = clock->Now();
    constexpr std::int16_t kMoves = 6;
    std::vector<std::string> expected;
    for (std::int16_t camera = 1; camera <= kMoves; ++camera) {
        if (camera > 1)
            clock->Advance(1s);
        ASSERT_TRUE(recognizer->Post(Plate(camera)));
        expected.push_back(Request(camera));
    }
    // The clock reads 5 s past the first posting: each step lets exactly one request fall due,
    // and the recognizer must then be waiting for the next one, having fired nothing early.
    for (std::int16_t fired = 1; fired <= kMoves; ++fired) {
        // The first step is zero, because the first request is already due; each later 1 s step
        // lets the next posting's 5 s pass.
        clock->Advance(fired == 1 ? 0s : 1s);
        const auto lines = static_cast<std::size_t>(fired);
        const std::optional<PlateClock::TimePoint> next =
            fired < kMoves ? std::optional(start + std::chrono::seconds(5 + fired)) : std::nullopt;
        ASSERT_TRUE(WaitUntil([&] { return log.size() >= lines && clock->Waiting() == next; }))
            << "after request " << fired << ": " << log.size() << " events";
        EXPECT_EQ(log.lines(), std::vector<std::string>(expected.begin(), expected.begin() + lines));
    }
}

TEST_F(ARecognizer, DiscardsImageRequestsAndUnknownItemsAndGoesOn)
{
    settings().writeInt("LPR", "PlateCaptureDelay", 0);
    auto recognizer = Make();
    // Neither item is a plate or registration item, so neither fires an event. The plate request
    // after them still goes out, which shows the worker kept taking items.
    ASSERT_TRUE(recognizer->Post(std::make_unique<MessageItem>(ItemType::RequestImageCapture)));
    ASSERT_TRUE(recognizer->Post(std::make_unique<MessageItem>(ItemType::PumpEvent)));
    ASSERT_TRUE(recognizer->Post(Plate(5)));
    ASSERT_TRUE(WaitUntil([&] { return log.size() == 1; }));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"OnRequestImageCapture(5)"});
}

TEST_F(ARecognizer, RefusesItemsAndFiresNothingOnceShutDown)
{
    settings().writeInt("LPR", "PlateCaptureDelay", 0);
    auto recognizer = Make();
    // Shutdown comes before anything is posted, and the second call must do no harm.
    recognizer->Shutdown();
    EXPECT_FALSE(recognizer->Post(Plate(1)));
    recognizer->Shutdown();
    EXPECT_EQ(log.size(), 0u);
}

} // namespace
