// Before any Qt header: the service's headers use names that Qt defines as macros.
#include "bus_test_support.h"

#include "configtool/window/frm_main.h"

#include "configtool/window/about_dialog.h"
#include "configtool/window/camera_type_dialog.h"
#include "configtool/window/com_port_dialog.h"
#include "configtool/window/messages_window.h"
#include "configtool/window/options_dialog.h"
#include "configtool/window/single_instance.h"
#include "configtool/window/tool_program.h"

#include "configtool/editors/mgrid.h"
#include "configtool/editors/tests/site_tables.h"
#include "configtool/model/orvex_config_manager.h"
#include "configtool/testing/in_process_site.h"
#include "configtool/testing/recording_host.h"
#include "configtool/testing/test_meta_data.h"
#include "window_test_support.h"

#include "platform/profile_file.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace configtool {
namespace {

// One configuration tool on the service's site in process.
class AMainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture's site folder doubles as the install folder, so the settings file and
        // fwd.dat that the window writes land there. The metadata file is copied in under the name
        // the window's start-up reads.
        installFolder = QString::fromStdString(site.folder.path().string());
        ASSERT_TRUE(QFile::copy(testing::shippedMetaDataPath(),
                                QDir(installFolder).filePath(QStringLiteral("OrvexMetaData.xml"))));
    }

    // The program's start: true when the window came up.
    bool start(const QStringList &files = {})
    {
        // Every start builds a fresh window on the same backend, prompter and chooser. Scripted
        // answers, shown boxes and the service's recorded calls therefore carry across a restart.
        window = std::make_unique<FrmMain>(installFolder, site.backend, prompter, chooser);
        if (!window->init(files))
            return false;
        // The window is shown only when init succeeded, as in the program, which ends without a
        // window when init fails.
        window->show();
        return true;
    }

    QAction *action(const char *name) const
    {
        // Actions are found by object name, so renaming one in createMenus breaks these lookups.
        return window->findChild<QAction *>(QLatin1String(name));
    }

    void trigger(const char *name) { action(name)->trigger(); }

    QString settingsPath() const
    {
        return QDir(installFolder).filePath(QStringLiteral("OrvexSettings.ini"));
    }

    bool called(const std::vector<std::string> &calls, const std::string &call) const
    {
        // The fakes record calls as text such as "SetSerialPort(1)", so a test checks for an exact
        // call with its arguments.
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // A new site with defaults, saved to a file of the data folder.
    QString makeSiteFile(const QString &name)
    {
        trigger("MenuNewSite");
        const QString path = QDir(window->dataDirectory()).filePath(name);
        // A site with no file yet asks the chooser for a path when it is saved. The chooser
        // answers with this queued path, so the path must be pushed before Save is triggered.
        chooser.paths.push_back(path);
        trigger("MenuSaveSite");
        EXPECT_TRUE(QFileInfo::exists(path));
        return path;
    }

    // Runs `inDialog` on the modal dialog that the action opens, once it is shown.
    template <typename Dialog, typename Inside>
    void inModal(const char *actionName, Inside inDialog)
    {
        bool ran = false;
        // Trigger does not return while the modal dialog is open. A zero timer therefore fires
        // inside the dialog's own event loop, where activeModalWidget is the dialog. inDialog must
        // close the dialog, or trigger never returns.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            // A failed ASSERT here leaves only the lambda. ran then stays false, so the check
            // after trigger reports it.
            ASSERT_NE(dialog, nullptr);
            inDialog(*dialog);
            ran = true;
        });
        trigger(actionName);
        EXPECT_TRUE(ran);
    }

    testing::InProcessSite site;
    QString installFolder;
    testing::ScriptedPrompter prompter;
    testing::ScriptedFileChooser chooser;
    std::unique_ptr<FrmMain> window;
};

TEST_F(AMainWindow, StartsWithoutASiteAndTheMenusForIt)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Forecourt Watch Director"));
    // A site-less start opens on the Devices tab.
    EXPECT_EQ(window->pageControl()->currentIndex(), static_cast<int>(Tab::Devices));
    EXPECT_EQ(window->panelText(StatusPanels::Site), QStringLiteral("No Site"));
    // The Messages window's drain brings the unit's state.
    EXPECT_TRUE(testing::waitUntil(
        [&] { return window->panelText(StatusPanels::Unit) == QStringLiteral("Offline"); }));
    // The start sends the configured COM port to the service, which is 1 when no settings file
    // exists yet.
    EXPECT_TRUE(called(site.comms->calls, "SetSerialPort(1)"));
    EXPECT_TRUE(action("MenuNewSite")->isEnabled());
    EXPECT_TRUE(action("MenuOpenSite")->isEnabled());
    EXPECT_FALSE(action("MenuSaveSite")->isEnabled());
    EXPECT_FALSE(action("MenuDownloadToOrvex")->isEnabled());
    EXPECT_FALSE(action("MenuRetrieveFromOrvex")->isEnabled());
    EXPECT_FALSE(action("MenuAdd")->isEnabled());
    EXPECT_TRUE(action("MenuChangeComPort")->isEnabled());
    EXPECT_TRUE(action("MenuOptions")->isEnabled());
    EXPECT_TRUE(action("MenuCameraType")->isEnabled());
    // Tabs, their captions, their object names and their editors must follow kTabSheets in its
    // order.
    for (std::size_t i = 0; i < kTabSheets.size(); ++i) {
        EXPECT_EQ(window->pageControl()->tabText(int(i)), QLatin1String(kTabSheets[i].caption));
        EXPECT_EQ(window->pageControl()->widget(int(i))->objectName(),
                  QLatin1String(kTabSheets[i].objectName));
        EXPECT_NE(window->editorOf(kTabSheets[i].tab), nullptr);
    }
    // Without a site no tab adds anything.
    for (const char *add : {"BtnAddDevice", "BtnAddCamera", "BtnAddDispenser", "BtnAddEvent",
                            "BtnAddPOS"}) {
        const auto *button = window->findChild<QPushButton *>(QLatin1String(add));
        ASSERT_NE(button, nullptr) << add;
        EXPECT_FALSE(button->isEnabled()) << add;
    }
    // The fwd.dat defaults are written back at the start.
    const ProfileFile branding(
        QDir(installFolder).filePath(QStringLiteral("fwd.dat")).toStdString());
    EXPECT_EQ(branding.readString("Branding", "ProductName", ""), "Forecourt Watch Director");
}

TEST_F(AMainWindow, OffersItsCommandsWithTheirShortcutsAndTips)
{
    ASSERT_TRUE(start());
    struct Row
    {
        const char *action;
        const char *text;
        const char *shortcut;
        const char *toolButton;
        const char *toolTip;
    };
    // An empty shortcut string must match an action that has no shortcut. Rows without a tool
    // button are checked only as menu items.
    const Row rows[] = {
        {"MenuNewSite", "New", "Ctrl+N", "ToolBtnNewSite", "New Site"},
        {"MenuOpenSite", "Open...", "Ctrl+O", "ToolBtnOpenSite", "Open Site"},
        {"MenuCloseSite", "Close", "Ctrl+F4", nullptr, nullptr},
        {"MenuSaveSite", "Save", "Ctrl+S", "ToolBtnSaveSite", "Save Site"},
        {"MenuSaveAs", "Save As ...", "", nullptr, nullptr},
        {"MenuDownloadToOrvex", "Send Data to FWD", "Ctrl+G", "ToolBtnDownloadToORVEX",
         "Send Data to ORVEX"},
        {"MenuRetrieveFromOrvex", "Retrieve Data from FWD", "Ctrl+R", "ToolBtnRetrieveFromOrvex",
         "Retrieve Data From ORVEX"},
        {"MenuExit", "Exit", "", nullptr, nullptr},
        {"MenuAdd", "New", "Ctrl+A", nullptr, nullptr},
        {"MenuDelete", "Delete", "Ctrl+D", nullptr, nullptr},
        {"Messages1", "Messages...", "", nullptr, nullptr},
        {"MenuToggleDebug", "Toggle Debug", "Ctrl+T", nullptr, nullptr},
        {"MenuClearOrvexMemory", "Clear FWD Memory", "", nullptr, nullptr},
        {"MenuChangeComPort", "Change Com Port...", "", "ToolBtnChangeComPort", "Change Com Port"},
        {"MenuOptions", "Options...", "", nullptr, nullptr},
        {"MenuCameraType", "Camera Type...", "", nullptr, nullptr},
        {"About1", "About...", "", nullptr, nullptr},
    };
    for (const Row &row : rows) {
        QAction *item = action(row.action);
        ASSERT_NE(item, nullptr) << row.action;
        EXPECT_EQ(item->text(), QLatin1String(row.text)) << row.action;
        EXPECT_EQ(item->shortcut(), QKeySequence(QLatin1String(row.shortcut))) << row.action;
        if (row.toolButton == nullptr)
            continue;
        auto *button = window->findChild<QToolButton *>(QLatin1String(row.toolButton));
        ASSERT_NE(button, nullptr) << row.toolButton;
        // A tool button must carry the menu's action itself, so it shares its enabling and its
        // handler.
        EXPECT_EQ(button->defaultAction(), item);
        EXPECT_EQ(button->toolTip(), QLatin1String(row.toolTip));
    }
}

TEST_F(AMainWindow, StepsThroughItsTabsAndReloadsEach)
{
    ASSERT_TRUE(start());
    trigger("MenuNewSite");
    for (const TabSheet &sheet : kTabSheets) {
        QWidget *tab = window->pageControl()->widget(static_cast<int>(sheet.tab));
        // The part of the tab's object name after its first eight characters is the suffix of that
        // tab's Previous and Next buttons.
        const QString suffix = QLatin1String(sheet.objectName).mid(8);
        const struct
        {
            QString name;
            Tab target;
            const char *tip;
        } buttons[] = {{QStringLiteral("BtnPrevious") + suffix, sheet.previous, "Previous Page"},
                       {QStringLiteral("BtnNext") + suffix, sheet.next, "Next Page"}};
        for (const auto &button : buttons) {
            auto *shown = tab->findChild<QPushButton *>(button.name);
            // The first and last tabs point to themselves in one direction, and then that button
            // must not exist.
            if (button.target == sheet.tab) {
                EXPECT_EQ(shown, nullptr) << button.name.toStdString();
                continue;
            }
            ASSERT_NE(shown, nullptr) << button.name.toStdString();
            EXPECT_EQ(shown->toolTip(), QLatin1String(button.tip));
            window->pageControl()->setCurrentIndex(static_cast<int>(sheet.tab));
            // The site changes behind the editors: the target tab must show it when it comes up.
            ASSERT_EQ(site.siteData->SetDwellTime(1, 40), S_OK);
            shown->click();
            EXPECT_EQ(window->pageControl()->currentIndex(), static_cast<int>(button.target))
                << button.name.toStdString();
            // An editor still busy after the click would mean its reload had not finished when the
            // tab change returned.
            EXPECT_FALSE(window->editorOf(button.target)->isBusy()) << button.name.toStdString();
        }
    }
    window->pageControl()->setCurrentIndex(static_cast<int>(Tab::POSes));
    ASSERT_EQ(site.siteData->SetDwellTime(1, 42), S_OK);
    // This covers the reload with a concrete value. The page that follows POSes must show the
    // dwell time 42 written just before the click, not the 40 of the loop.
    window->findChild<QPushButton *>(QStringLiteral("BtnNextPOSes"))->click();
    EXPECT_EQ(window->findChild<QSpinBox *>(QStringLiteral("SpinPriority1DwellTime"))->value(), 42);
}

TEST_F(AMainWindow, OpensTheCommandLinesFileByItsFullPath)
{
    ASSERT_TRUE(start());
    const QString path = makeSiteFile(QStringLiteral("Forecourt.ovx"));
    trigger("MenuCloseSite");
    // Destroying the first window lets the second start as the program would, with the file given
    // on the command line.
    window.reset();

    const QString before = QDir::currentPath();
    QDir::setCurrent(QFileInfo(path).absolutePath());
    const bool started = start({QStringLiteral("Forecourt.ovx")});
    // The working directory is restored before any assertion, so a failure cannot leave later
    // tests in the data folder.
    QDir::setCurrent(before);
    ASSERT_TRUE(started);
    EXPECT_EQ(window->panelText(StatusPanels::Site), QStringLiteral("Forecourt.ovx"));
    // The bare name given at start is stored as the full path, resolved against the working
    // directory of that moment.
    EXPECT_EQ(window->manager().GetSiteFile(), path);
    EXPECT_FALSE(window->isLoading());
    EXPECT_TRUE(action("MenuSaveSite")->isEnabled());
}

// The site's panel shows a file's name whole where the bar has room for it beside the unit's
// panel, whose text is never cut; a longer name is cut in the middle, with the whole path as
// the panel's tool tip.
TEST_F(AMainWindow, ShowsTheSiteFileNameWholeOrCutInTheMiddleWithItsPathAsTheTip)
{
    ASSERT_TRUE(start());
    auto *site = window->findChild<QLabel *>(QStringLiteral("StatusPanel1"));
    auto *unit = window->findChild<QLabel *>(QStringLiteral("StatusPanel2"));
    // A panel shows its text uncut when the text's pixel width fits the label's contents
    // rectangle.
    const auto fits = [](QLabel *panel) {
        return panel->fontMetrics().horizontalAdvance(panel->text())
               <= panel->contentsRect().width();
    };
    // The name the tool cut to "NewForecourt.o" before.
    makeSiteFile(QStringLiteral("NewForecourt.ovx"));
    // The panels' geometry is only settled once the pending layout events have run.
    QCoreApplication::processEvents(); // the status bar's layout
    EXPECT_EQ(site->text(), QStringLiteral("NewForecourt.ovx"));
    EXPECT_TRUE(fits(site));
    // A text shown whole carries no tool tip.
    EXPECT_TRUE(site->toolTip().isEmpty());
    testing::saveScreenshot(*window, QStringLiteral("main-window-site-name"));

    const QString longName = QStringLiteral("NewForecourt with its second canopy.ovx");
    const QString path = makeSiteFile(longName);
    // The start's "Offline" has reached its panel; the unit as the simulated one says it.
    ASSERT_TRUE(testing::waitUntil(
        [&] { return window->panelText(StatusPanels::Unit) == QStringLiteral("Offline"); }));
    window->setPanelText(StatusPanels::Unit, QStringLiteral("Online ORVEX SIM 1.0 BOOT 1.0"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->panelText(StatusPanels::Site), longName);
    EXPECT_TRUE(site->text().startsWith(QStringLiteral("NewFor"))) << site->text().toStdString();
    EXPECT_TRUE(site->text().endsWith(QStringLiteral(".ovx"))) << site->text().toStdString();
    // U+2026 is the ellipsis character, and its presence shows the text was cut.
    EXPECT_TRUE(site->text().contains(QChar(0x2026))) << site->text().toStdString();
    EXPECT_EQ(site->toolTip(), path);
    EXPECT_TRUE(fits(site));
    EXPECT_EQ(unit->text(), QStringLiteral("Online ORVEX SIM 1.0 BOOT 1.0"));
    EXPECT_TRUE(fits(unit));
    // The panels may touch but must not overlap, which the manual placement in StatusPanelRow
    // guarantees.
    EXPECT_LE(site->geometry().right(), unit->geometry().left());
    testing::saveScreenshot(*window, QStringLiteral("main-window-long-site-name"));
}

// A long message, a long site file name and the unit online with a long version: at the window's
// default and smallest sizes the three panels lie side by side inside the bar, none over another,
// and each shows what it has room for, cut with an ellipsis; a cut text is whole in the panel's
// tool tip (the site's: its path) and in its accessible name.
TEST_F(AMainWindow, KeepsItsStatusPanelsApartAndTellsTheWholeOfWhatTheyCut)
{
    ASSERT_TRUE(start());
    QStatusBar *bar = window->statusBar();
    std::array<QLabel *, 3> panels{};
    for (int i = 0; i < 3; ++i) {
        panels[i] = window->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i));
        ASSERT_NE(panels[i], nullptr) << i;
    }
    const QString path = makeSiteFile(QStringLiteral("SampleForecourt of the north canopy.ovx"));
    ASSERT_TRUE(testing::waitUntil(
        [&] { return window->panelText(StatusPanels::Unit) == QStringLiteral("Offline"); }));
    const QString message = QStringLiteral("Camera 2 is busy: Device or resource busy "
                                           "(0x80070010); the move to preset 3 was not sent");
    const QString unit = QStringLiteral("Online ORVEX SIM 1.0 BOOT 1.0 SERIAL 0042-7781-AB");
    window->setPanelText(StatusPanels::Activity, message);
    window->setPanelText(StatusPanels::Unit, unit);
    const std::array<QString, 3> whole = {message, QFileInfo(path).fileName(), unit};
    const std::array<QString, 3> tips = {message, path, unit};

    const QSize defaultSize = window->size();
    // The window's minimum size is narrower than the panels' 508 px. At that size widthsFor
    // shrinks all three in proportion.
    const std::vector<std::pair<QSize, QString>> sizes = {
        {defaultSize, QStringLiteral("main-window-status-default-size")},
        {window->minimumSize(), QStringLiteral("main-window-status-smallest-size")}};
    for (const auto &[size, name] : sizes) {
        SCOPED_TRACE(name.toStdString());
        window->resize(size);
        QCoreApplication::processEvents(); // the status bar's layout
        testing::saveScreenshot(*window, name);
        const auto inBar = [&](QLabel *panel) {
            // Panels are compared in the bar's coordinates, so the checks hold whatever widget
            // lies between a label and the bar.
            return QRect(panel->mapTo(bar, QPoint(0, 0)), panel->size());
        };
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QRect at = inBar(panels[i]);
            EXPECT_TRUE(panels[i]->isVisible());
            EXPECT_GT(at.width(), 0);
            EXPECT_TRUE(bar->rect().contains(at)) << at.x() << "+" << at.width() << " in "
                                                  << bar->width();
            if (i > 0) {
                // Strictly greater, so a panel starting on the last pixel of the previous one
                // counts as overlap.
                EXPECT_GT(at.left(), inBar(panels[i - 1]).right())
                    << "panel " << i << " from x=" << at.left() << " covers panel " << i - 1
                    << " to x=" << inBar(panels[i - 1]).right();
            }
            // What the panel shows fits inside its frame.
            EXPECT_LE(panels[i]->fontMetrics().horizontalAdvance(panels[i]->text()),
                      panels[i]->contentsRect().width())
                << panels[i]->text().toStdString();
            EXPECT_EQ(window->panelText(static_cast<StatusPanels::Panel>(i)).toStdString(),
                      whole[i].toStdString());
            // The accessible name is always the whole text, cut or not, so a screen reader gets
            // what the eye may not.
            EXPECT_EQ(panels[i]->accessibleName().toStdString(), whole[i].toStdString());
            if (panels[i]->text() == whole[i]) {
                EXPECT_TRUE(panels[i]->toolTip().isEmpty());
                continue;
            }
            EXPECT_TRUE(panels[i]->text().contains(QChar(0x2026)))
                << panels[i]->text().toStdString();
            // The site's tip is the full path, while its whole text is only the file name, hence
            // the separate tips array.
            EXPECT_EQ(panels[i]->toolTip().toStdString(), tips[i].toStdString());
        }
        // The message is cut at its end, the file name in the middle.
        EXPECT_TRUE(panels[0]->text().startsWith(QStringLiteral("Camera 2 is busy")));
        // A cut in the middle keeps the name's start and its extension.
        EXPECT_TRUE(panels[1]->text().startsWith(QStringLiteral("Samp")));
        EXPECT_TRUE(panels[1]->text().endsWith(QStringLiteral(".ovx")));
        EXPECT_TRUE(panels[2]->text().startsWith(QStringLiteral("Online ORVEX")));
    }

    // Texts that fit are shown whole, without a tip, and say the same to a screen reader.
    window->setPanelText(StatusPanels::Activity, QStringLiteral("Saving Site "));
    window->setPanelText(StatusPanels::Unit, QStringLiteral("Offline"));
    QCoreApplication::processEvents();
    for (const int i : {0, 2}) {
        EXPECT_EQ(panels[i]->text(), window->panelText(static_cast<StatusPanels::Panel>(i)));
        EXPECT_TRUE(panels[i]->toolTip().isEmpty()) << i;
        EXPECT_EQ(panels[i]->accessibleName().toStdString(), panels[i]->text().toStdString())
            << i;
    }
}

TEST_F(AMainWindow, EndsItsStartWhenTheServiceCannotBeReached)
{
    // With the backend unreachable, init shows one error box and returns false. start then never
    // shows the window.
    site.backend.reachable = false;
    EXPECT_FALSE(start());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(
        prompter.shown[0].startsWith(QStringLiteral("error: Unable to connect to OrvexServices")))
        << prompter.shown[0].toStdString();
    // The window object exists, but it was never shown.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AMainWindow, GivesACameraTypeOnItsFirstActivation)
{
    ASSERT_TRUE(start());
    // The calls of the start are cleared, so any SelectCamera seen below comes from the
    // activation.
    site.cameraCtrl->calls.clear();
    window->activateWindow();
    ASSERT_TRUE(testing::waitUntil([&] { return window->cameraType().isSet(); }));
    // 40 is the camera type the activation is expected to choose on this site, sent with camera 1.
    EXPECT_EQ(window->cameraType().value(), 40);
    EXPECT_TRUE(called(site.cameraCtrl->calls, "SelectCamera(1,40)"));
}

TEST_F(AMainWindow, HoldsPresetNumbersToTheCameraTypeOfItsLastRun)
{
    ASSERT_TRUE(start());
    const QString path = makeSiteFile(QStringLiteral("Forecourt.ovx"));
    trigger("MenuCloseSite");
    // The type is set with no site open, and closing writes it to the settings for the next run.
    window->cameraType().set(40);
    ASSERT_TRUE(window->close());
    window.reset();

    // Opened on the Presets tab, no device is read that would set the type again.
    ASSERT_TRUE(start());
    // Opening on the Presets tab reads no device, which could set the camera type again. The
    // preset range then rests only on the stored type.
    window->pageControl()->setCurrentIndex(static_cast<int>(Tab::Presets));
    chooser.paths.push_back(path);
    trigger("MenuOpenSite");
    ASSERT_TRUE(window->manager().IsSiteOpen());
    EXPECT_EQ(window->findChild<QSpinBox *>(QStringLiteral("SpnPresetsSelectPreset"))->maximum(),
              94);
}

TEST_F(AMainWindow, IgnoresNewAndOpenWhileASiteLoads)
{
    ASSERT_TRUE(start());
    window->setLoading(true);
    // The queued path must stay unused. Open must not even ask for a file while a site loads.
    chooser.paths.push_back(QStringLiteral("/nowhere/x.ovx"));
    trigger("MenuNewSite");
    trigger("MenuOpenSite");
    EXPECT_FALSE(window->manager().IsSiteOpen());
    // One path left means the open dialog was never asked.
    EXPECT_EQ(chooser.paths.size(), 1u);
    EXPECT_TRUE(window->isLoading());
}

TEST_F(AMainWindow, KeepsTheSettingsFileWhenClosingIsCancelled)
{
    ASSERT_TRUE(start());
    // An entry written first ensures the file exists, so the byte comparison after Cancel detects
    // any write at all.
    ProfileFile(settingsPath().toStdString()).writeInt("MainForm", "Top", 7);
    const QByteArray before = testing::readAll(settingsPath());
    trigger("MenuNewSite");
    // Cancel on the save question must keep the window open and leave the settings untouched.
    prompter.yesNoCancel.push_back(Prompter::Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompter.shown.constLast(), QStringLiteral("ask: Save changes to the current site"));
    EXPECT_EQ(testing::readAll(settingsPath()), before);
}

TEST_F(AMainWindow, WritesItsSettingsWhenItCloses)
{
    ASSERT_TRUE(start());
    inModal<ComPortDialog>("MenuChangeComPort", [](ComPortDialog &dialog) {
        dialog.portSpin()->setValue(9);
        dialog.accept();
    });
    // The port reaches the service at once, before any save.
    EXPECT_EQ(site.comms->calls.back(), "SetSerialPort(9)");
    EXPECT_TRUE(window->panelText(StatusPanels::Activity).isEmpty());
    action("Messages1")->trigger();
    EXPECT_TRUE(window->messagesWindow()->isVisible());
    // A new site's camera driver sets the camera type; a later choice wins.
    trigger("MenuNewSite");
    window->cameraType().set(80);
    // No skips saving the new site and lets the close go on to write the settings.
    prompter.yesNoCancel.push_back(Prompter::Answer::No);
    EXPECT_TRUE(window->close());
    // Closing the main window closes the Messages window for good, not just hides it.
    EXPECT_TRUE(window->messagesWindow()->isClosedForGood());

    const ProfileFile settings(settingsPath().toStdString());
    EXPECT_EQ(settings.readInt("Settings", "ComPort", -1), 9);
    EXPECT_EQ(settings.readInt("Settings", "CameraType", -1), 80);
    // The Messages window was visible when the main window closed, which is stored as 1.
    EXPECT_EQ(settings.readInt("View", "Messages", -1), 1);
    EXPECT_EQ(settings.readInt("MainForm", "Top", -1), window->y());
    EXPECT_EQ(settings.readInt("MainForm", "Left", -1), window->x());
}

TEST_F(AMainWindow, SaysWhenItsSettingsCannotBeWrittenAndClosesAnyway)
{
    ASSERT_TRUE(start());
    // A directory made at the settings path makes writing the file fail.
    ASSERT_TRUE(QDir().mkpath(settingsPath()));
    // The close still succeeds; the failure is only reported in a box.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(
        prompter.shown.contains(QStringLiteral("error: Unable to write to ") + settingsPath()));
}

TEST_F(AMainWindow, OpensTheFileASecondInstanceSends)
{
    ASSERT_TRUE(start());
    const QString path = makeSiteFile(QStringLiteral("Second.ovx"));
    trigger("MenuCloseSite");
    ASSERT_FALSE(window->manager().IsSiteOpen());

    QTemporaryDir runtime;
    // The first instance must hold the lock before it listens. Its requests go straight to
    // openRequested.
    SingleInstance first(runtime.path());
    ASSERT_TRUE(first.acquire());
    QObject::connect(&first, &SingleInstance::requested, window.get(), &FrmMain::openRequested);
    ASSERT_TRUE(first.listen());
    SingleInstance second(runtime.path());
    SingleInstance::Claim claim = SingleInstance::Claim::First;
    // claim blocks until the first instance answers, and that answer needs this thread's event
    // loop. The claim therefore runs on its own thread while waitUntil pumps events here.
    std::thread sender([&] { claim = second.claim(makeOpenRequest(path)); });
    EXPECT_TRUE(testing::waitUntil([&] { return window->manager().IsSiteOpen(); }));
    sender.join();
    EXPECT_EQ(claim, SingleInstance::Claim::HandedOver);
    EXPECT_EQ(window->manager().GetSiteFile(), path);
    EXPECT_EQ(window->panelText(StatusPanels::Site), QStringLiteral("Second.ovx"));
}

TEST_F(AMainWindow, TakesThePlaceOfAFirstInstanceThatEndsInItsStartAndOpensItsFile)
{
    ASSERT_TRUE(start());
    const QString path = makeSiteFile(QStringLiteral("Kept.ovx"));
    trigger("MenuCloseSite");
    window.reset();

    // A first instance that holds the lock, does not listen yet, and ends a little later.
    QTemporaryDir runtime;
    // The holder's sleep time comes from the scaled one second, so it outlasts the claim's first
    // attempts but ends while claim is still retrying.
    const std::string lifetime = std::to_string(scaled(std::chrono::seconds(1)).count() / 1000);
    bustest::Child holder({"/usr/bin/sleep", lifetime}, {}, false);
    // The lock file names the live holder's process id, a process name and this host, so the lock
    // counts as held until the holder ends.
    testing::writeAll(runtime.filePath(QStringLiteral("ORVEXCONFIGMGR.lock")),
                      QByteArray::number(holder.pid()) + "\nsleep\n"
                          + QSysInfo::machineHostName().toUtf8() + "\n");
    // The child is waited for on its own thread. Once reaped, its process id no longer exists and
    // the lock can be taken.
    std::thread reaper([&] { holder.wait(); });
    ToolProgram program(prompter, chooser, runtime.path());
    // Running means this program took over the lock once the holder ended, instead of handing the
    // file over.
    EXPECT_EQ(program.claim({path}), ToolProgram::Outcome::Running);
    reaper.join();
    ASSERT_EQ(program.start(site.backend), ToolProgram::Outcome::Running)
        << prompter.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(program.window()->manager().GetSiteFile(), path);
}

TEST_F(AMainWindow, DropsOpenRequestsOnceItCloses)
{
    ASSERT_TRUE(start());
    const QString path = makeSiteFile(QStringLiteral("Late.ovx"));
    trigger("MenuCloseSite");
    EXPECT_TRUE(window->close());
    // A request arriving after the close must be ignored, not open a site in a closed window.
    window->openRequested({path});
    EXPECT_FALSE(window->manager().IsSiteOpen());
}

TEST_F(AMainWindow, HoldsAnOpenRequestWhileAnotherOpenRuns)
{
    ASSERT_TRUE(start());
    const QString path = makeSiteFile(QStringLiteral("Waiting.ovx"));
    trigger("MenuCloseSite");
    // Another open is asking its question (its box runs the event loop).
    window->setLoading(true);
    window->openRequested({path});
    EXPECT_FALSE(window->manager().IsSiteOpen());
    // The wait runs this thread's events, among them an open that was not held back, however late
    // the thread runs: a stall can neither hide such an open nor fail a held one.
    QTest::qWait(300);
    EXPECT_FALSE(window->manager().IsSiteOpen());
    // Once loading ends, the held request must run without any further call.
    window->setLoading(false);
    EXPECT_TRUE(testing::waitUntil([&] { return window->manager().IsSiteOpen(); }));
}

TEST_F(AMainWindow, ReachesItsDialogsFromItsMenus)
{
    ASSERT_TRUE(start());
    site.cameraCtrl->calls.clear();
    inModal<CameraTypeDialog>("MenuCameraType", [](CameraTypeDialog &dialog) {
        QStringList names;
        for (int i = 0; i < dialog.typeList()->count(); ++i)
            names << dialog.typeList()->itemText(i);
        EXPECT_FALSE(names.isEmpty());
        // The last entry of the list is chosen, so the stored type differs from the default -1.
        dialog.typeList()->setCurrentIndex(dialog.typeList()->count() - 1);
        dialog.accept();
    });
    EXPECT_NE(window->cameraType().value(), -1);
    EXPECT_TRUE(called(site.cameraCtrl->calls,
                       "SelectCamera(1," + std::to_string(window->cameraType().value()) + ")"));

    inModal<OptionsDialog>("MenuOptions", [](OptionsDialog &dialog) {
        EXPECT_EQ(dialog.tabs()->currentIndex(), 0);
        dialog.reject();
    });
    inModal<AboutDialog>("About1", [](AboutDialog &dialog) {
        // The About box lists five versions; the first row's second column is the one read from
        // the install folder.
        ASSERT_EQ(dialog.versionGrid()->rowCount(), 5);
        EXPECT_EQ(dialog.versionGrid()->item(0, 1)->text(), QStringLiteral("2.5.1.1"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Forecourt Watch Director"));
        dialog.accept();
    });
}

TEST_F(AMainWindow, FollowsTheUnitOnlineAndOffline)
{
    ASSERT_TRUE(start());
    trigger("MenuNewSite");
    ASSERT_NE(site.backend.sink, nullptr);
    // The sink reports the unit online. Tick drains the Messages window's queue at once, so the
    // test does not wait for its timer.
    site.backend.sink->OrvexOnline(QStringLiteral("V1.2"));
    window->messagesWindow()->tick();
    EXPECT_EQ(window->panelText(StatusPanels::Unit), QStringLiteral("Online V1.2"));
    EXPECT_TRUE(action("MenuDownloadToOrvex")->isEnabled());
    EXPECT_TRUE(action("MenuRetrieveFromOrvex")->isEnabled());
    EXPECT_TRUE(action("MenuToggleDebug")->isEnabled());
    // Tools Toggle Debug goes through the Messages window to the unit.
    trigger("MenuToggleDebug");
    // Toggle Debug reaches the unit through the Messages window, which is why it needs the unit
    // online.
    EXPECT_EQ(site.comms->calls.back(), "ToggleDebug(0)");
    site.backend.sink->OrvexOffline();
    window->messagesWindow()->tick();
    EXPECT_EQ(window->panelText(StatusPanels::Unit), QStringLiteral("Offline"));
    EXPECT_FALSE(action("MenuDownloadToOrvex")->isEnabled());
    EXPECT_FALSE(action("MenuToggleDebug")->isEnabled());
}

TEST_F(AMainWindow, DropsSignsAndPointsTypedIntoItsSpins)
{
    ASSERT_TRUE(start());
    trigger("MenuNewSite");
    // Next from the first tab's button is a way to reach a page with spins without setting the
    // index directly.
    window->findChild<QPushButton *>(QStringLiteral("BtnNextPOSes"))->click();
    auto *spin = window->findChild<QSpinBox *>(QStringLiteral("SpinPriority2IntervisitTime"));
    const int before = spin->value();
    spin->setFocus();
    // The sign and point characters are all rejected, so neither the value nor the text changes.
    QTest::keyClicks(spin, QStringLiteral("-+."));
    EXPECT_EQ(spin->value(), before);
    EXPECT_EQ(spin->text(), QString::number(before));
}

TEST_F(AMainWindow, PaintsEveryGridInTheMainWindowsColours)
{
    ASSERT_TRUE(start());
    const QList<Mgrid *> grids = window->findChildren<Mgrid *>();
    // Six grids are expected among the window's children, across all tabs.
    EXPECT_EQ(grids.size(), 6);
    for (Mgrid *grid : grids) {
        // Three rows with row 1 current give a title cell, a current row and another row to
        // compare.
        grid->setGridRowCount(3);
        grid->setGridRow(1);
        const Mgrid::CellLook title = grid->cellLook(0, 0);
        EXPECT_EQ(title.background.color(), QColor(0, 0, 255)) << grid->objectName().toStdString();
        EXPECT_EQ(title.textColor, QColor(Qt::white));
        EXPECT_TRUE(title.font.bold());
        EXPECT_EQ(grid->cellLook(0, 1).background.color(), QColor(0x47, 0xBA, 0xF8));
        EXPECT_EQ(grid->cellLook(0, 2).background.color(), QColor(0xB6, 0xE3, 0xFC));
        EXPECT_TRUE(grid->cellLook(0, 2).font.bold());
        EXPECT_EQ(grid->cellLook(0, 2).textColor, QColor(Qt::black));
        // Some grids hide their second column or have only one, and those are skipped.
        if (grid->columnCount() > 1 && !grid->isColumnHidden(1)) {
            EXPECT_EQ(grid->cellLook(1, 2).background.color(), QColor(Qt::white));
            EXPECT_FALSE(grid->cellLook(1, 2).font.bold());
        }
    }
}

TEST_F(AMainWindow, PicturesEveryTabWithASiteLoaded)
{
    ASSERT_TRUE(start());
    trigger("MenuNewSite");
    testing::SiteTables tables(*site.siteData);
    // The site is filled through its tables directly, so every tab has rows to show in its
    // screenshot.
    tables.addDevice(11, 6);
    tables.addDevice(21, 3);
    for (std::int16_t dispenser : {1, 2, 3, 4, 5})
        tables.addDispenser(dispenser, 1, dispenser);
    // The new site's defaults hold camera 1 already; it gets the presets.
    std::int16_t firstCamera = 0;
    ASSERT_EQ(tables.cameras->FirstCamera(&firstCamera), S_OK);
    const std::pair<std::int16_t, std::string> presets[]
        = {{1, "Pumps 1-2"}, {2, "Pumps 3-4"}, {3, "Shop door"}};
    for (const auto &[number, comment] : presets) {
        std::int16_t index = 0;
        ASSERT_EQ(tables.cameras->NewPreset(firstCamera, number, &index), S_OK);
        ASSERT_EQ(tables.cameras->SetComment(firstCamera, index, &comment), S_OK);
    }
    tables.addCamera(2, {{1, "Till"}, {5, "Car wash"}});
    std::int16_t pos = 0;
    ASSERT_EQ(tables.points->NewPOS(1, &pos), S_OK);
    ASSERT_EQ(tables.points->SetCamera(pos, 2), S_OK);
    ASSERT_EQ(tables.points->SetPreset(pos, 1), S_OK);
    ASSERT_EQ(tables.points->SetMovableFlag(pos, -1), S_OK);
    ASSERT_EQ(tables.points->SetPriority(pos, 2), S_OK);
    site.backend.sink->OrvexOnline(QStringLiteral("ORVEX SIM 1.0"));
    window->messagesWindow()->tick();

    // Every tab comes up anew, the first one too.
    window->pageControl()->setCurrentIndex(static_cast<int>(Tab::Timings));
    const char *names[]
        = {"devices", "cameras", "presets", "dispensers", "dispenser-events", "pos", "timings"};
    for (const TabSheet &sheet : kTabSheets) {
        window->pageControl()->setCurrentIndex(static_cast<int>(sheet.tab));
        if (auto *grid = window->pageControl()->currentWidget()->findChild<Mgrid *>()) {
            // Row 2, or the last row of a shorter grid, is selected and clicked so each picture
            // shows a selection.
            grid->setGridRow(qMin(2, grid->gridRowCount() - 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->cellRect(0, grid->gridRow()).center());
        }
        testing::saveScreenshot(*window, QStringLiteral("window-main-")
                                             + QLatin1String(names[static_cast<int>(sheet.tab)]));
    }
    // No box may have appeared while every tab loaded this site.
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace configtool
