/*
 * Drives the Presets tab through an EditorSite fixture and checks three things: what each control
 * sends to the recording camera control, what the grid and fields show afterwards, and what the
 * site stores. Every test starts from a new site holding camera device 1 with camera type 80 set.
 * Camera calls are recorded as strings such as "SetPreset(5)" and are cleared just before the
 * action under test, so only that action's calls are compared. The retry test runs a table of rows
 * against one fixture, resetting the page and the scripted answers for each row, and waits for the
 * steering to go idle before comparing.
 */
#include "configtool/editors/arrow_spin_box.h"
#include "configtool/model/camera_type_state.h"
#include "editor_site.h"
#include "screenshots.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QAccessible>

#include <algorithm>
#include <deque>

#include "interfaces/transport/ilink_backlog.h"

namespace configtool {
namespace {

using testing::EditorSite;
using testing::columnOf;

class APresetEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tool.newSite(false);
        // Type 80 is the type carried by expected calls such as "SelectCamera(3,80)", and the
        // preset limit of 16 checked later is the one for this type.
        tool.addDevice(testing::Camera, 1, 80);
        tool.host.cameraType().set(80);
    }

    Mgrid &grid() { return *tool.presetPage.GridPresets; }
    ArrowSpinBox &presetNumber() { return *tool.presetPage.SpnPresetsSelectPreset; }
    QLineEdit &comment() { return *tool.presetPage.TxtPresetComment; }
    QComboBox &cameraList() { return *tool.presetPage.CmbPresetsSelectCamera; }
    std::vector<std::string> &calls() { return tool.cameraCalls(); }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The lines told in the Messages window so far.
    QStringList toldLines()
    {
        QStringList lines;
        // Pops until the queue is empty and drops anything that is not a line, so each call also
        // forgets what was told before it; the retry test relies on this to start each row with
        // nothing told.
        while (const std::optional<StringMsg> message = tool.queue.Pop()) {
            if (message->kind == StringMsg::Kind::Line)
                lines << message->text;
        }
        return lines;
    }
    // Writes the site to a file, so that it counts as unchanged.
    void saveSite()
    {
        ASSERT_TRUE(m_folder.isValid());
        // On failure the prompts shown so far are printed, joined by '|', to explain why the save
        // was refused.
        ASSERT_TRUE(tool.manager.SaveSiteAs(m_folder.filePath(QStringLiteral("site.ovx"))))
            << tool.shown().join('|').toStdString();
        // A save clears the modified flag, so a later IsModified() of true proves that the action
        // under test changed the site.
        ASSERT_FALSE(tool.manager.IsModified());
    }
    std::string storedComment(int cameraIndex, int presetIndex)
    {
        std::string text;
        tool.cameraTable->GetComment(static_cast<std::int16_t>(cameraIndex),
                                     static_cast<std::int16_t>(presetIndex), &text);
        return text;
    }

    EditorSite tool;

private:
    // The folder and the saved site in it are removed when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_F(APresetEditor, SetsANewPresetAndMovesOnToTheNextNumber)
{
    tool.addCamera(1, {{1, "Gate"}, {6, "Pump six"}});
    tool.show(*tool.presets);
    calls().clear();

    presetNumber().setValue(5);
    comment().setText(QStringLiteral("Forecourt"));
    click(tool.presetPage.BtnPresetsSetPreset);

    // Preset 5 does not exist yet, so Set sends it to the camera and adds a row for it.
    EXPECT_EQ(calls(), std::vector<std::string>{"SetPreset(5)"});
    // The new preset is appended after presets 1 and 6, not sorted among them, and the grid's row
    // follows it to 3.
    EXPECT_EQ(columnOf(grid(), 0), (QStringList{"Preset 1", "Preset 6", "Preset 5"}));
    EXPECT_EQ(columnOf(grid(), 1), (QStringList{"Gate", "Pump six", "Forecourt"}));
    EXPECT_EQ(grid().gridRow(), 3);
    // The number moves on to 6, which already exists, so the comment field shows that preset's
    // text rather than staying blank.
    EXPECT_EQ(presetNumber().value(), 6);
    EXPECT_EQ(comment().text(), "Pump six");
}

TEST_F(APresetEditor, OnlyStoresThePositionOfAnExistingPresetWithItsCommentUnchanged)
{
    tool.addCamera(1, {{1, "Gate"}, {2, "Pump"}});
    tool.show(*tool.presets);
    saveSite();
    // Row 2 is preset 2 ("Pump"); both the grid row and the editor's selection are set so that the
    // number and comment fields follow it.
    grid().setGridRow(2);
    tool.presets->SelectRow(2);
    ASSERT_EQ(comment().text(), "Pump");
    calls().clear();

    click(tool.presetPage.BtnPresetsSetPreset);
    // With the comment unchanged, Set only tells the camera to store its position; the site stays
    // unmodified.
    EXPECT_EQ(calls(), std::vector<std::string>{"SetPreset(2)"});
    EXPECT_FALSE(tool.manager.IsModified());

    comment().setText(QStringLiteral("Pump island"));
    // A changed comment is stored in the grid and in the site's camera table, and marks the site
    // modified.
    click(tool.presetPage.BtnPresetsSetPreset);
    EXPECT_EQ(columnOf(grid(), 1), (QStringList{"Gate", "Pump island"}));
    EXPECT_EQ(storedComment(1, 2), "Pump island");
    EXPECT_TRUE(tool.manager.IsModified());
}

TEST_F(APresetEditor, ClearsTheCameraPresetAlsoWhenTheSiteHasNone)
{
    tool.addCamera(1, {{1, "Gate"}, {6, "Pump six"}});
    tool.addDispenser(1, 1, 1, {{4, 1, 6}, {5, 1, 1}});
    tool.show(*tool.presets);
    calls().clear();

    presetNumber().setValue(3);
    click(tool.presetPage.BtnPresetsClearPresets);
    // The camera is told to clear preset 3 even though the site has no preset 3; the grid is left
    // as it was.
    EXPECT_EQ(calls(), std::vector<std::string>{"ClearPreset(3)"});
    EXPECT_EQ(columnOf(grid(), 0), (QStringList{"Preset 1", "Preset 6"}));

    presetNumber().setValue(6);
    click(tool.presetPage.BtnPresetsClearPresets);
    EXPECT_EQ(calls().back(), "ClearPreset(6)");
    EXPECT_EQ(columnOf(grid(), 0), QStringList{"Preset 1"});
    // The dispenser entry {4, 1, 6} names preset 6, so clearing that preset removes it too,
    // leaving only {5, 1, 1}.
    EXPECT_EQ(tool.dispenserEntries(), 1) << "the entry naming preset 6 went with it";
}

TEST_F(APresetEditor, HoldsPresetNumbersToTheCameraTypesLimit)
{
    tool.addCamera(1);
    tool.show(*tool.presets);
    // The limit of 16 comes from camera type 80, set in SetUp.
    EXPECT_EQ(presetNumber().maximum(), 16);

    // A wider field, as an older limit would leave it: the limit still holds at Set.
    presetNumber().setMaximum(50);
    presetNumber().setValue(17);
    calls().clear();
    click(tool.presetPage.BtnPresetsSetPreset);
    EXPECT_EQ(tool.shown(), QStringList{"error: Preset number cannot exceed 16"});
    // The camera still receives SetPreset(17) even though the site rejects the number and keeps
    // "No Presets".
    EXPECT_EQ(calls(), std::vector<std::string>{"SetPreset(17)"}) << "the camera is told anyway";
    EXPECT_EQ(columnOf(grid(), 0), QStringList{"No Presets"});

    presetNumber().setMinimum(0);
    presetNumber().setValue(0);
    // Clears the prompts already shown, so the next check sees only what this click shows.
    tool.host.scriptedPrompter.shown.clear();
    click(tool.presetPage.BtnPresetsSetPreset);
    EXPECT_TRUE(tool.shown().isEmpty()) << "no preset 0, and nothing to say about it";
    EXPECT_EQ(columnOf(grid(), 0), QStringList{"No Presets"});

    tool.host.cameraType().set(33);
    // Changing the camera type selects camera 1 again with the new type.
    EXPECT_EQ(calls().back(), "SelectCamera(1,33)");
    EXPECT_EQ(presetNumber().maximum(), 1) << "a type the catalogue does not know";
    // For an unknown type the field and the editor's MaxCount agree on a limit of 1.
    EXPECT_EQ(tool.presets->MaxCount(), 1);
}

TEST_F(APresetEditor, SteersWithTheSpeedsOfTheTrackBar)
{
    struct Case
    {
        int position;
        int panTilt;
        int lens;
    };
    // The track bar position gives the pan/tilt speed and the lens speed; in these cases pan/tilt
    // rises by 7 per position (5 gives 28, 10 gives 63), and the lens speed rises in steps from 0
    // to 3.
    const Case cases[] = {{1, 0, 0}, {2, 7, 0}, {3, 14, 1}, {5, 28, 1}, {6, 35, 2},
                          {8, 49, 2}, {9, 56, 3}, {10, 63, 3}};
    for (const Case &c : cases) {
        EXPECT_EQ(PresetEditor::panTiltSpeed(c.position), c.panTilt) << c.position;
        EXPECT_EQ(PresetEditor::lensSpeed(c.position), c.lens) << c.position;
    }

    tool.addCamera(1);
    tool.show(*tool.presets);
    tool.presets->DisableEditing();
    // DisableEditing turns off only the commands that change presets; the steering buttons stay
    // enabled.
    EXPECT_FALSE(tool.presetPage.BtnPresetsSetPreset->isEnabled());
    EXPECT_FALSE(tool.presetPage.BtnPresetsClearPresets->isEnabled());
    EXPECT_TRUE(tool.presetPage.BtnPresetsUp->isEnabled()) << "steering stays usable";
    calls().clear();

    // At position 1 both speeds are 0, so the up move and the zoom are sent with 0.
    tool.presetPage.TrackBarCameraSpeed->setValue(1);
    click(tool.presetPage.BtnPresetsUp);
    click(tool.presetPage.BtnPresetsZoomIn);
    // At position 10 the diagonal move gets pan/tilt speed 63 and the focus gets lens speed 3.
    tool.presetPage.TrackBarCameraSpeed->setValue(10);
    click(tool.presetPage.BtnPresetsDownLeft);
    click(tool.presetPage.BtnPresetsFocusFar);
    click(tool.presetPage.BtnPresetsIrisOpen);
    click(tool.presetPage.BtnPresetsAutoPan);
    click(tool.presetPage.BtnPresetsCameraMenu);

    // From here on every camera call answers E_FAIL.
    tool.site.cameraCtrl->result = E_FAIL;
    click(tool.presetPage.BtnPresetsGotoPreset);
    EXPECT_TRUE(tool.shown().isEmpty()) << "a camera's failure is told without a box";
    // Drops the failed goto's own call, so the comparison below covers only the steering clicks.
    calls().pop_back();

    // Each move, lens and iris click sends its command and then StopMoving() on release; the auto
    // pan and menu toggles send no stop.
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "MoveUp(0)", "StopMoving()", "ZoomIn(0)",
                           "StopMoving()", "MoveDownLeft(63)", "StopMoving()", "FocusFar(3)",
                           "StopMoving()", "OpenIris()", "StopMoving()", "ToggleAutoPan()",
                           "AccessMenu()"}));
}

TEST_F(APresetEditor, SteersTheCameraItShowsAfterASiteLoad)
{
    tool.addCamera(2, {{1, "Gate"}});
    tool.addCamera(3);
    tool.host.cameraType().set(40);
    tool.presets->AfterSiteLoad();
    tool.show(*tool.presets);
    ASSERT_EQ(cameraList().currentText(), "2");

    click(tool.presetPage.BtnPresetsGotoPreset);

    // Finds the goto's call, then searches backwards from it for the selection that preceded it.
    const auto moved = std::find(calls().begin(), calls().end(), "MoveToPreset(1)");
    ASSERT_NE(moved, calls().end());
    const auto selected = std::find_if(std::make_reverse_iterator(moved), calls().rend(),
                                       [](const std::string &call) { return call.starts_with("SelectCamera"); });
    ASSERT_NE(selected, calls().rend());
    // After a site load with type 40, the goto goes to camera 2, the one the list shows, under the
    // new type.
    EXPECT_EQ(*selected, "SelectCamera(2,40)");
}

TEST_F(APresetEditor, ShowsThePresetsOfTheChosenCamera)
{
    tool.addCamera(1, {{1, "Gate"}});
    tool.addCamera(3, {{2, "Shop door"}, {4, "Air"}});
    tool.addCamera(12);
    tool.show(*tool.presets);
    // Camera 12 is left out of the list, and each item's data holds the camera number, here 3 at
    // index 1.
    EXPECT_EQ(cameraList().count(), 2) << "cameras 1..10 only";
    EXPECT_EQ(cameraList().itemData(1).toInt(), 3);
    EXPECT_TRUE(tool.presets->CanSwitchCamera());

    click(tool.presetPage.BtnPresetsNextCamera);
    EXPECT_EQ(columnOf(grid(), 1), (QStringList{"Shop door", "Air"}));
    EXPECT_EQ(calls().back(), "SelectCamera(3,80)");
    // Switching cameras selects the first preset of that camera, 2, and shows its comment.
    EXPECT_EQ(presetNumber().value(), 2);
    EXPECT_EQ(comment().text(), "Shop door");

    click(tool.presetPage.BtnPresetsPreviousCamera);
    EXPECT_EQ(columnOf(grid(), 1), QStringList{"Gate"});
}

TEST_F(APresetEditor, EditsACommentInPlaceFromTheFirstTypedLetter)
{
    tool.addCamera(1, {{1, "Gate"}, {2, "Pump"}});
    tool.show(*tool.presets);
    testing::activate(tool.presetPage);
    grid().setFocus();
    grid().setGridRow(2);
    grid().setGridCol(1);

    // Typing a letter in the comment column opens the in-place editor, starting with that letter;
    // the rest of the word is typed into the editor.
    QTest::keyClick(&grid(), Qt::Key_N);
    QTest::keyClicks(tool.presetPage.TxtEditPresetComment, QStringLiteral("orth"));
    // The comment is stored with each keystroke, not only when the edit ends.
    EXPECT_EQ(storedComment(1, 2), "north");
    EXPECT_EQ(comment().text(), "north") << "the field that Set Preset stores follows the edit";
    testing::saveScreenshot(tool.presetPage, QStringLiteral("presets_comment_open"));
    click(tool.presetPage.BtnPresetsSetPreset);
    EXPECT_EQ(storedComment(1, 2), "north");
    grid().setFocus();
    grid().setGridRow(2);
    grid().setGridCol(1);
    // Return on the grid cell opens the in-place editor again.
    QTest::keyClick(&grid(), Qt::Key_Return);

    tool.presetPage.TxtEditPresetComment->clear();
    // Clearing the editor stores a single blank, not an empty string.
    EXPECT_EQ(storedComment(1, 2), " ") << "an empty comment is stored as one blank";
    QTest::keyClick(tool.presetPage.TxtEditPresetComment, Qt::Key_Return);
    tool.presets->Reload();
    // After a reload, the grid shows the stored blank as empty text.
    EXPECT_EQ(columnOf(grid(), 1), (QStringList{"Gate", ""}));
}

TEST_F(APresetEditor, ShowsACameraWithPresetsForReview)
{
    tool.addCamera(1, {{1, "Gate"}, {2, "Pump 1 and 2"}, {3, "Pump 3 and 4"}, {4, "Shop door"},
                       {5, "Air and water"}, {6, "Car wash"}, {7, "Exit"}});
    tool.addCamera(2);
    tool.show(*tool.presets);
    testing::activate(tool.presetPage);
    // Clicking the cell at (0, 4) selects preset 4, which fills both the number field and the
    // comment field.
    testing::clickCell(grid(), 0, 4);
    EXPECT_EQ(presetNumber().value(), 4);
    EXPECT_EQ(comment().text(), "Shop door");
    testing::saveScreenshot(tool.presetPage, QStringLiteral("presets"));
}

// What a person does on the tab while the service answers camera commands as scripted: busy
// ones are tried again until taken or until their time is up, a release's stop replaces the move
// waiting for its next try, every command goes to its own camera, and a command that fails for
// good is told with its camera. With `held`, answers come only when the test hands them back.
TEST_F(APresetEditor, TriesACommandRefusedAsBusyAgainAndTellsOneThatStillFails)
{
    // This result is the refusal that counts as busy and is tried again; any other failure is
    // reported at once.
    constexpr HRESULT busy = transport::kCameraCommandsFull;
    using Calls = std::vector<std::string>;
    struct Row
    {
        const char *legend;
        // The answers are used in order; once they run out, every further command gets the row's
        // `afterwards` result.
        std::deque<HRESULT> answers;
        HRESULT afterwards;
        bool held;
        std::function<void()> act;
        Calls calls;
        QStringList told;
        // The time a command is tried for; the last call repeats as often as that allows.
        std::chrono::milliseconds retryTime = std::chrono::seconds(10);
    };
    const auto press = [](QPushButton *button) { QTest::mousePress(button, Qt::LeftButton); };
    const auto release = [](QPushButton *button) { QTest::mouseRelease(button, Qt::LeftButton); };
    const Row rows[] = {
        {"a stop refused twice goes at its third try", {S_OK, busy, busy}, S_OK, false,
         [&] { click(tool.presetPage.BtnPresetsUp); },
         {"MoveUp(28)", "StopMoving()", "StopMoving()", "StopMoving()"}, {}},
        {"the release's stop takes the place of the move waiting to be tried again", {busy},
         S_OK, false,
         [&] {
             // The press sends the move, which is refused as busy; the stop from the release
             // removes the move that is waiting to be tried again, so only the stop is sent.
             press(tool.presetPage.BtnPresetsRight);
             release(tool.presetPage.BtnPresetsRight);
         },
         {"MoveRight(28)", "StopMoving()"}, {}},
        {"a move answered busy while its stop waits is not tried again; the stop and the preset "
         "gone to follow in turn",
         {busy}, S_OK, true,
         [&] {
             click(tool.presetPage.BtnPresetsLeft);
             click(tool.presetPage.BtnPresetsGotoPreset);
             EXPECT_EQ(calls(), Calls{"MoveLeft(28)"}) << "one command under way at a time";
             // Hands back the held answers one at a time until none is left; the move's busy
             // answer comes while its stop waits, so the move is dropped.
             while (tool.site.backend.answerHeldCamera()) {
             }
         },
         {"MoveLeft(28)", "StopMoving()", "MoveToPreset(1)"}, {}},
        {"a preset tried again goes to its own camera after another camera was chosen",
         {busy}, S_OK, false,
         [&] {
             presetNumber().setValue(2);
             click(tool.presetPage.BtnPresetsSetPreset);
             click(tool.presetPage.BtnPresetsNextCamera);
             // Waits until the retried SetPreset(2) has gone to camera 1 and ended before the next
             // click, so the order of selections is fixed.
             ASSERT_TRUE(QTest::qWaitFor([&] { return tool.presets->steering().isIdle(); },
                                         int(scaled(std::chrono::seconds(10)).count())));
             click(tool.presetPage.BtnPresetsAutoIris);
         },
         {"SetPreset(2)", "SelectCamera(3,80)", "SelectCamera(1,80)", "SetPreset(2)",
          "SelectCamera(3,80)", "ToggleAutoIris()"},
         {}},
        {"a preset still refused when its time is up is told, and the site keeps it", {}, busy,
         false,
         [&] {
             presetNumber().setValue(4);
             click(tool.presetPage.BtnPresetsSetPreset);
             EXPECT_EQ(columnOf(grid(), 0), (QStringList{"Preset 1", "Preset 2", "Preset 4"}));
             EXPECT_TRUE(tool.manager.IsModified());
         },
         {"SetPreset(4)", "SetPreset(4)"},
         {"Camera 1, SetPreset 4: not done: Device or resource busy (tried for 0.5 s). The "
          "camera has not stored preset 4; the site has it."},
         std::chrono::milliseconds(500)},
        {"any other refusal is told at once", {}, E_INVALIDARG, false,
         [&] { click(tool.presetPage.BtnPresetsAutoPan); },
         {"ToggleAutoPan()"},
         {QStringLiteral("Camera 1, ToggleAutoPan: not done: %1.")
              .arg(QString::fromStdString(DescribeResult(E_INVALIDARG)))}},
    };
    tool.addCamera(1, {{1, "Gate"}});
    tool.addCamera(3);
    tool.show(*tool.presets);
    saveSite();
    testing::RecordingCameraCtrl &camera = *tool.site.cameraCtrl;
    CameraSteering &steering = tool.presets->steering();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.legend);
        tool.presets->Reload();
        // Every row starts on camera 1, the first entry in the list.
        cameraList().setCurrentIndex(0);
        (void)toldLines();
        camera.answers = row.answers;
        camera.result = row.afterwards;
        tool.site.backend.holdCameraCommands = row.held;
        // Keeps the usual interval between tries and sets only how long the row's commands may be
        // tried for.
        steering.setRetryTimes(CameraSteering::kRetryInterval, row.retryTime);
        calls().clear();

        row.act();
        ASSERT_TRUE(QTest::qWaitFor([&] { return steering.isIdle(); },
                                    int(scaled(std::chrono::seconds(10)).count())));
        tool.site.backend.holdCameraCommands = false;
        Calls made = calls();
        // With a short retry time, how many repeats happen depends on timing; every extra call
        // must equal the last expected call, and the extras are cut off before comparing. For
        // example, five calls in the 0.5 s row must be SetPreset(4) each time, and are trimmed to
        // two.
        if (row.retryTime < std::chrono::seconds(10)) {
            ASSERT_GE(made.size(), row.calls.size());
            EXPECT_EQ(std::count(made.begin() + row.calls.size(), made.end(), row.calls.back()),
                      made.size() - row.calls.size());
            made.resize(row.calls.size());
        }
        EXPECT_EQ(made, row.calls);
        EXPECT_EQ(toldLines(), row.told);
        if (!row.told.isEmpty()) {
            // A failure also leaves an activity line that begins with the camera, as in "Camera 1:
            // SetPreset not done".
            EXPECT_TRUE(tool.activity().startsWith(QStringLiteral("Camera 1: ")))
                << tool.activity().toStdString();
        }
        // No row shows a prompt box; failures are reported only as lines.
        EXPECT_TRUE(tool.shown().isEmpty()) << tool.shown().join('|').toStdString();
    }
}

// The arrows show only a picture and the preset number only a number: a screen reader, and a
// test that drives the window by what it reads, find them by name.
TEST_F(APresetEditor, NamesItsArrowsAndItsPresetNumberForAScreenReader)
{
    const std::pair<QWidget *, const char *> named[] = {
        {tool.presetPage.BtnPresetsUpLeft, "Move Up-Left"},
        {tool.presetPage.BtnPresetsUp, "Move Up"},
        {tool.presetPage.BtnPresetsUpRight, "Move Up-Right"},
        {tool.presetPage.BtnPresetsLeft, "Move Left"},
        {tool.presetPage.BtnPresetsRight, "Move Right"},
        {tool.presetPage.BtnPresetsDownLeft, "Move Down-Left"},
        {tool.presetPage.BtnPresetsDown, "Move Down"},
        {tool.presetPage.BtnPresetsDownRight, "Move Down-Right"},
        {tool.presetPage.SpnPresetsSelectPreset, "Preset"},
    };
    for (const auto &[widget, name] : named) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(read, nullptr) << name;
        // The accessible name must match exactly; on a mismatch the widget's objectName is printed
        // to identify it.
        EXPECT_EQ(read->text(QAccessible::Name), QString::fromLatin1(name))
            << widget->objectName().toStdString();
    }
}

} // namespace
} // namespace configtool
