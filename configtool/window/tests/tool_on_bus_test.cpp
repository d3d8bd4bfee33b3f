// The configuration tool as a site engineer meets it: the real service, activated on a private
// bus, the simulated unit on its serial line, the OrvexConfig program and the tool's start.

#include "bus_test_support.h"

#include "configtool/window/frm_main.h"
#include "configtool/window/messages_window.h"
#include "configtool/window/tool_program.h"

#include "configtool/editors/mgrid.h"

#include "configtool/model/bus_service_backend.h"
#include "configtool/model/orvex_config_manager.h"
#include "configtool/testing/recording_host.h"
#include "configtool/testing/test_meta_data.h"
#include "window_test_support.h"

#include "configtool/editors/arrow_spin_box.h"
#include "configtool/editors/mgrid.h"
#include "configtool/editors/preset_editor.h"
#include "interfaces/transport/ilink_backlog.h"
#include "serviceclient/service_bus.h"
#include "tools/unit-sim/camera_responder.h"
#include "tools/unit-sim/unit_link.h"
#include "tools/unit-sim/unit_tables.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <pwd.h>
#include <unistd.h>

namespace configtool {
namespace {

constexpr std::chrono::seconds kSettle(30);

// The hub's GotMessage texts, as any client on the bus receives them.
class GotMessages : public QObject
{
    Q_OBJECT
public:
    QStringList texts;
public slots:
    void GotMessage(const QString &text) { texts << text; }
};

// Another client that keeps the camera commands waiting for the unit at their bound with
// commands that no newer one replaces (MoveToPreset): from a thread of its own, eight calls stay
// under way, each answer making the next call, until stop().
class CameraLineFiller
{
public:
    explicit CameraLineFiller(const bustest::PrivateBus &bus) : m_connection(bus.connect())
    {
        m_camera = sdbus::createProxy(*m_connection, "org.orvex.OrvexServices",
                                      "/org/orvex/CameraCtrl");
        m_connection->enterEventLoopAsync();
        for (int i = 0; i < kUnderWay; ++i)
            call();
    }
    ~CameraLineFiller() { stop(); }
    CameraLineFiller(const CameraLineFiller &) = delete;
    CameraLineFiller &operator=(const CameraLineFiller &) = delete;

    // Calls refused as busy so far: the bound was reached.
    [[nodiscard]] int refused() const { return m_refused; }
    void stop()
    {
        if (m_stopped)
            return;
        m_stopping = true;
        EXPECT_TRUE(bustest::waitUntil([&] { return m_underWay == 0; }))
            << "the filler's calls are answered";
        m_connection->leaveEventLoop();
        m_stopped = true;
    }

private:
    static constexpr int kUnderWay = 8;

    void call()
    {
        ++m_underWay;
        m_camera->callMethodAsync("MoveToPreset")
            .onInterface("org.orvex.ICameraCtrl")
            .withArguments(std::int16_t{1})
            .uponReplyInvoke([this](const sdbus::Error *error, std::int32_t hr) {
                if (error == nullptr && hr == transport::kCameraCommandsFull)
                    ++m_refused;
                if (error == nullptr && !m_stopping)
                    call();
                --m_underWay;
            });
    }

    std::unique_ptr<sdbus::IConnection> m_connection;
    std::unique_ptr<sdbus::IProxy> m_camera;
    std::atomic<int> m_underWay{0};
    std::atomic<int> m_refused{0};
    std::atomic<bool> m_stopping{false};
    bool m_stopped = false;
};

// A Pelco command the unit passed to a camera: its two command bytes and two data bytes (Pelco P
// and Pelco D alike).
bool isStop(const unitsim::CameraCommand &command)
{
    return command.bytes.size() >= 6 && command.bytes[2] == 0 && command.bytes[3] == 0
           && command.bytes[4] == 0 && command.bytes[5] == 0;
}

bool isMoveRight(const unitsim::CameraCommand &command)
{
    return command.bytes.size() >= 6 && command.bytes[2] == 0 && command.bytes[3] == 0x02;
}

bool isSetPreset(const unitsim::CameraCommand &command, std::uint8_t preset)
{
    return command.bytes.size() >= 6 && command.bytes[3] == 0x03 && command.bytes[5] == preset;
}

class ATool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unitTables.setPassThroughHandler(
            [this](const unitsim::Message &message) { return cameras.Handle(message); });
        unit.SetHandler(unitTables.handler());
        unit.Start();
        bus = std::make_unique<bustest::PrivateBus>(true, unit.slavePath());
        installFolder = QString::fromStdString(bus->installDir().string());
        ASSERT_TRUE(QFile::copy(testing::shippedMetaDataPath(),
                                QDir(installFolder).filePath(QStringLiteral("OrvexMetaData.xml"))));
        earlierInstallDir = qgetenv("ORVEX_INSTALL_DIR");
        qputenv("ORVEX_INSTALL_DIR", installFolder.toUtf8());
    }
    void TearDown() override
    {
        tool.reset();
        toolBackend.reset();
        toolClient.reset();
        qputenv("ORVEX_INSTALL_DIR", earlierInstallDir);
        bus.reset();
        unit.Stop();
    }

    // Starts the tool as a person does, on the test's bus: its first call starts the service.
    void startTool()
    {
        toolClient
            = std::make_unique<serviceclient::ServiceBus>(QString::fromStdString(bus->address()));
        toolBackend = std::make_unique<BusServiceBackend>(*toolClient);
        tool = std::make_unique<ToolProgram>(prompter, chooser, runtime.path());
        ASSERT_EQ(tool->claim({}), ToolProgram::Outcome::Running);
        ASSERT_EQ(tool->start(*toolBackend), ToolProgram::Outcome::Running) << shown();
    }
    // The tool started with a new site saved as Data/Forecourt.ovx, open and unchanged.
    void startToolWithASavedSite()
    {
        ASSERT_NO_FATAL_FAILURE(startTool());
        trigger("MenuNewSite");
        chooser.paths.push_back(dataFile("Forecourt.ovx"));
        trigger("MenuSaveSite");
        ASSERT_TRUE(window().manager().IsSiteOpen()) << shown();
        ASSERT_FALSE(window().manager().IsModified()) << shown();
    }
    FrmMain &window() { return *tool->window(); }
    // The Presets tab in front, steering camera 1 with `cameraType`, as the Camera Type dialog
    // sets it, once the unit is online.
    PresetEditor &showPresets(int cameraType)
    {
        window().pageControl()->setCurrentIndex(static_cast<int>(Tab::Presets));
        window().cameraType().set(cameraType);
        auto *editor = dynamic_cast<PresetEditor *>(window().editorOf(Tab::Presets));
        EXPECT_NE(editor, nullptr);
        EXPECT_EQ(window().findChild<QComboBox *>(QStringLiteral("CmbPresetsSelectCamera"))
                      ->currentText(),
                  QStringLiteral("1"));
        EXPECT_TRUE(testing::waitUntil([&] { return window().manager().IsOnline(); },
                                       scaled(kSettle)));
        return *editor;
    }
    // A steering button of the Presets tab, found by the name a screen reader reads.
    QPushButton &steeringButton(const QString &name)
    {
        for (QPushButton *button : window().findChildren<QPushButton *>()) {
            if (button->accessibleName() == name)
                return *button;
        }
        ADD_FAILURE() << "no button named " << name.toStdString();
        return *window().findChild<QPushButton *>(QStringLiteral("BtnPresetsGotoPreset"));
    }
    void pressAndLetGo(const QString &arrow)
    {
        QTest::mousePress(&steeringButton(arrow), Qt::LeftButton);
        QTest::mouseRelease(&steeringButton(arrow), Qt::LeftButton);
    }
    // The camera commands the unit passed on from the `from`th on, as "P move right", "D stop".
    std::string steeredSince(std::size_t from) const
    {
        const std::vector<unitsim::CameraCommand> all = cameras.commands();
        std::string text;
        for (std::size_t i = from; i < all.size(); ++i) {
            text += all[i].protocol == unitsim::CameraProtocol::PelcoP   ? "P "
                    : all[i].protocol == unitsim::CameraProtocol::PelcoD ? "D "
                                                                         : "? ";
            text += isStop(all[i])        ? "stop"
                    : isMoveRight(all[i]) ? "move right"
                                          : "other";
            text += "; ";
        }
        return text;
    }
    bool stoppedSince(std::size_t from) const
    {
        const std::vector<unitsim::CameraCommand> all = cameras.commands();
        return std::any_of(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())),
                           all.end(), [](const unitsim::CameraCommand &c) { return isStop(c); });
    }
    // A press and release of Move Right as Pelco P: the move, unless the release's stop replaced
    // it on the line before it was written, then the stop.
    static bool isPelcoPPressAndLetGo(const std::string &steered)
    {
        return steered == "P stop; " || steered == "P move right; P stop; ";
    }
    [[nodiscard]] QString memo() const
    {
        return tool->window()->messagesWindow()->memo()->toPlainText();
    }
    void trigger(const char *name)
    {
        window().findChild<QAction *>(QLatin1String(name))->trigger();
    }
    // The boxes the tool has shown.
    std::string shown() const { return prompter.shown.join(QLatin1Char('|')).toStdString(); }

    // The environment of an OrvexConfig started by the test.
    std::map<std::string, std::string> programEnvironment() const
    {
        auto env = bus->env();
        env["XDG_RUNTIME_DIR"] = runtime.path().toStdString();
        env["QT_QPA_PLATFORM"] = "offscreen";
        return env;
    }

    // Exit status of an OrvexConfig run to its end.
    int runProgram(const std::vector<std::string> &arguments)
    {
        std::vector<std::string> argv{ORVEX_CONFIG_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        bustest::Child program(argv, programEnvironment(), false);
        const int status = program.wait();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    QString dataFile(const char *name) const
    {
        QDir().mkpath(QDir(installFolder).filePath(QStringLiteral("Data")));
        return QDir(installFolder).filePath(QStringLiteral("Data/") + QLatin1String(name));
    }

    unitsim::UnitTables unitTables;
    // What the unit passed on to the cameras.
    unitsim::CameraResponder cameras;
    unitsim::UnitLink unit;
    std::unique_ptr<bustest::PrivateBus> bus;
    QString installFolder;
    QByteArray earlierInstallDir;
    QTemporaryDir runtime;
    testing::ScriptedPrompter prompter;
    testing::ScriptedFileChooser chooser;
    std::unique_ptr<serviceclient::ServiceBus> toolClient;
    std::unique_ptr<BusServiceBackend> toolBackend;
    std::unique_ptr<ToolProgram> tool;
};

TEST_F(ATool, SendsTheSiteEditedAndSavedToTheUnit)
{
    ASSERT_NO_FATAL_FAILURE(startTool());
    FrmMain &window = this->window();

    // A site of the service's own, saved where the service keeps site files.
    trigger("MenuNewSite");
    const QString path = dataFile("Forecourt.ovx");
    chooser.paths.push_back(path);
    trigger("MenuSaveSite");
    ASSERT_TRUE(QFileInfo::exists(path)) << shown();
    trigger("MenuCloseSite");
    ASSERT_FALSE(window.manager().IsSiteOpen());

    // A file manager's double click: a second OrvexConfig hands the file over and ends.
    EXPECT_EQ(runProgram({path.toStdString()}), 0);
    ASSERT_TRUE(testing::waitUntil([&] { return window.manager().IsSiteOpen(); }));
    EXPECT_EQ(window.panelText(StatusPanels::Site), QStringLiteral("Forecourt.ovx"));

    // The unit answers the heartbeat that the port setting started.
    ASSERT_TRUE(testing::waitUntil([&] { return window.manager().IsOnline(); }, scaled(kSettle)));
    EXPECT_TRUE(testing::waitUntil([&] {
        return window.panelText(StatusPanels::Unit).startsWith(QStringLiteral("Online "));
    }));

    window.findChild<QPushButton *>(QStringLiteral("BtnNextPOSes"))->click();
    auto *dwell = window.findChild<QSpinBox *>(QStringLiteral("SpinPriority1DwellTime"));
    ASSERT_TRUE(dwell->isEnabled());
    dwell->setValue(45);
    EXPECT_TRUE(window.manager().IsModified());
    const QByteArray before = testing::readAll(path);
    trigger("MenuSaveSite");
    EXPECT_FALSE(window.manager().IsModified());
    EXPECT_NE(testing::readAll(path), before);

    // The unit is cleared and waited for ten seconds before the tables go; editing stays
    // paused until the (shortened) busy time has passed and the service has returned.
    window.manager().setBusyTimes(std::chrono::milliseconds(500), std::chrono::milliseconds(500));
    trigger("MenuDownloadToOrvex");
    EXPECT_TRUE(window.manager().IsBusy());
    ASSERT_TRUE(testing::waitUntil([&] { return !window.manager().IsBusy(); },
                                   scaled(std::chrono::seconds(60))));
    ASSERT_TRUE(testing::waitUntil([&] { return unitTables.tables('G').size() == 1; },
                                   scaled(std::chrono::seconds(20))));
    const auto timings = unitTables.tables('G').front();
    ASSERT_GE(timings.size(), 11u);
    EXPECT_EQ(timings[1], 45) << "dwell time of priority 1";
    EXPECT_EQ(timings[2], 20) << "dwell time of priority 2, the default";
    EXPECT_TRUE(prompter.shown.isEmpty()) << shown();
}

// A site file whose intervisit time of priority 5 is 300, more than a byte holds: the Timings tab
// shows 255, the unit gets 255, and a retrieve brings back what the tab showed.
TEST_F(ATool, SendsAndRetrievesTimesAsTheTimingsTabShowsThem)
{
    QFile source(QStringLiteral(ORVEX_SOURCE_DIR "/configstore/tests/data/full_site.ovx"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray site = source.readAll();
    // The tool works on the site named "Default".
    site.replace("<SITE NAME=\"Forecourt\">", "<SITE NAME=\"Default\">");
    ASSERT_TRUE(site.contains("<INTERVISIT_TIME PRIORITY=\"5\">300</INTERVISIT_TIME>"));
    const QString path = dataFile("Forecourt.ovx");
    QFile target(path);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(site);
    target.close();
    // Warnings into the service's trace, which the service reads when the tool's start starts it.
    std::ofstream(bus->installDir() / "OrvexSettings.ini", std::ios::app)
        << "[OrvexServices]\nTraceLevel=1\n";

    ASSERT_NO_FATAL_FAILURE(startTool());
    FrmMain &window = this->window();
    GotMessages messages;
    ASSERT_TRUE(toolClient->connection().connect(
        QStringLiteral("org.orvex.OrvexServices"), QStringLiteral("/org/orvex/OrvexComms"),
        QStringLiteral("org.orvex.IOrvexCommsEvents"), QStringLiteral("GotMessage"), &messages,
        SLOT(GotMessage(QString))));
    chooser.paths.push_back(path);
    trigger("MenuOpenSite");
    ASSERT_TRUE(window.manager().IsSiteOpen()) << shown();
    ASSERT_TRUE(testing::waitUntil([&] { return window.manager().IsOnline(); }, scaled(kSettle)));

    window.findChild<QPushButton *>(QStringLiteral("BtnNextPOSes"))->click();
    auto *intervisit = window.findChild<QSpinBox *>(QStringLiteral("SpinPriority5IntervisitTime"));
    ASSERT_TRUE(intervisit->isEnabled());
    EXPECT_EQ(intervisit->value(), 255);

    window.manager().setBusyTimes(std::chrono::milliseconds(500), std::chrono::milliseconds(500));
    trigger("MenuDownloadToOrvex");
    ASSERT_TRUE(testing::waitUntil([&] { return !window.manager().IsBusy(); },
                                   scaled(std::chrono::seconds(60))));
    ASSERT_TRUE(testing::waitUntil([&] { return unitTables.tables('C').size() == 2; },
                                   scaled(std::chrono::seconds(20))));
    ASSERT_EQ(unitTables.tables('G').size(), 1u);
    const auto timings = unitTables.tables('G').front();
    ASSERT_GE(timings.size(), 11u);
    EXPECT_EQ(timings[10], 255) << "intervisit time of priority 5";
    EXPECT_EQ(timings[9], 240) << "intervisit time of priority 4, as the file has it";
    EXPECT_TRUE(testing::waitUntil([&] {
        return messages.texts.contains(QStringLiteral(
            "Warning: Priority 5: intervisit time 300 is outside 1 to 255; sent as 255"));
    })) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(testing::waitUntil([&] {
        return bus->serviceTrace().find(
                   "[WARNING] Priority 5: intervisit time 300 is outside 1 to 255; sent as 255")
               != std::string::npos;
    })) << bus->serviceTrace();

    trigger("MenuRetrieveFromOrvex");
    EXPECT_TRUE(window.manager().IsBusy());
    ASSERT_TRUE(testing::waitUntil([&] { return !window.manager().IsBusy(); },
                                   scaled(std::chrono::seconds(60))));
    // The replies come while the read waits between its groups; the tab shows them when it is
    // shown again.
    const auto retrieved = [&] {
        std::int16_t time = 0;
        window.manager().GetConfigData()->GetIntervisitTime(5, &time);
        return time;
    };
    EXPECT_TRUE(
        testing::waitUntil([&] { return retrieved() != 0; }, scaled(std::chrono::seconds(20))));
    EXPECT_EQ(retrieved(), 255);
    auto *previous = window.findChild<QPushButton *>(QStringLiteral("BtnPreviousTimings"));
    ASSERT_NE(previous, nullptr);
    previous->click();
    window.findChild<QPushButton *>(QStringLiteral("BtnNextPOSes"))->click();
    EXPECT_EQ(intervisit->value(), 255);
    testing::saveScreenshot(window, QStringLiteral("tool-timings-after-retrieve"));
    EXPECT_TRUE(prompter.shown.isEmpty()) << shown();
}

// A site file whose TIMES holds one dwell time (a seed of the import fuzzer) imports, but the
// service cannot load it: the box names the file and the service's reason, and File > New then
// makes a new site at once. The sample site the package ships opens, with its POS turning camera 2
// to the shop counter, and saves under another name, without a box.
TEST_F(ATool, SaysWhyASiteCannotBeLoadedMakesANewSiteAfterItAndOpensTheSample)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/corpus/site_import/small.ovx"),
                            dataFile("small.ovx")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVEX_SOURCE_DIR "/data/SampleForecourt.ovx"),
                            dataFile("SampleForecourt.ovx")));
    ASSERT_NO_FATAL_FAILURE(startTool());
    FrmMain &window = this->window();

    // File > Open of a file in Data/; the boxes it showed.
    const auto open = [&](const char *name) {
        prompter.shown.clear();
        chooser.paths.push_back(dataFile(name));
        trigger("MenuOpenSite");
        return prompter.shown;
    };
    ASSERT_EQ(open("small.ovx"), QStringList{QStringLiteral(
                                     "error: Error loading file small.ovx\n"
                                     "the site gives no dwell time for priority 2")});
    testing::saveBoxScreenshot(prompter.shown[0], QStringLiteral("tool-error-site-cannot-load"));
    EXPECT_FALSE(window.manager().IsSiteOpen());
    EXPECT_EQ(window.panelText(StatusPanels::Site), QStringLiteral("No Site"));
    // The trace is written by its own thread, within a second or so.
    EXPECT_TRUE(testing::waitUntil([&] {
        return bus->serviceTrace().find("Error Loading Site \"Default\": 0x80004005 - the site "
                                        "gives no dwell time for priority 2")
               != std::string::npos;
    }, scaled(kSettle))) << bus->serviceTrace();

    // A file of another tool's, whose site has another name.
    testing::writeAll(dataFile("North.ovx"),
                      "<CONFIG><SITE NAME=\"North Forecourt\"><TIMES/></SITE></CONFIG>\n");
    ASSERT_EQ(open("North.ovx"),
              QStringList{QStringLiteral(
                  "error: Error loading file North.ovx\nThe tool opens the site named "
                  "\"Default\"; the file holds the site \"North Forecourt\".")});
    testing::saveBoxScreenshot(prompter.shown[0], QStringLiteral("tool-error-no-default-site"));

    prompter.shown.clear();
    trigger("MenuNewSite");
    EXPECT_TRUE(window.manager().IsSiteOpen());
    EXPECT_EQ(window.panelText(StatusPanels::Site), QStringLiteral("New Site"));
    EXPECT_TRUE(prompter.shown.isEmpty()) << shown();

    prompter.yesNoCancel = {Prompter::Answer::No};
    EXPECT_EQ(open("SampleForecourt.ovx"), QStringList{"ask: Save changes to the current site"});
    ASSERT_TRUE(window.manager().IsSiteOpen());
    EXPECT_EQ(window.panelText(StatusPanels::Site), QStringLiteral("SampleForecourt.ovx"));
    std::shared_ptr<services::IDispenserData> dispensers;
    std::int16_t count = 0;
    ASSERT_EQ(window.manager().GetConfigData()->RetrieveDispenser(&dispensers), S_OK);
    EXPECT_EQ(dispensers->CountDispensers(&count), S_OK);
    EXPECT_EQ(count, 4);
    window.findChild<QPushButton *>(QStringLiteral("BtnNextDevices"))->click();
    testing::saveScreenshot(window, QStringLiteral("tool-sample-site-cameras"));
    // Its POS turns camera 2 to the shop counter, as its comment says.
    window.pageControl()->setCurrentIndex(static_cast<int>(Tab::POSes));
    auto *grid = window.pageControl()->currentWidget()->findChild<Mgrid *>();
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(0, 1).center());
    const auto shownIn = [&](const char *name) {
        QWidget *control = window.findChild<QWidget *>(QLatin1String(name));
        if (auto *combo = qobject_cast<QComboBox *>(control))
            return combo->currentText().toStdString();
        auto *label = qobject_cast<QLabel *>(control);
        return label != nullptr ? label->text().toStdString() : std::string();
    };
    EXPECT_EQ(shownIn("LblPOSSelected"), "POS 1");
    EXPECT_EQ(shownIn("CmbPOSSelectCamera"), "2");
    EXPECT_EQ(shownIn("CmbPOSPreset"), "3 - Shop counter");
    testing::saveScreenshot(window, QStringLiteral("tool-sample-site-pos"));
    chooser.paths.push_back(dataFile("MyForecourt.ovx"));
    trigger("MenuSaveAs");
    EXPECT_TRUE(QFileInfo::exists(dataFile("MyForecourt.ovx")));
    EXPECT_EQ(prompter.shown.size(), 1) << shown();
}

// An account the bus's policy refuses (outside group orvex on an installed system), in an
// install folder it cannot read: each box says why, in words that tell what to do.
TEST_F(ATool, SaysWhyItCannotStartForAnAccountTheBusRefuses)
{
    const QString metaData = QDir(installFolder).filePath(QStringLiteral("OrvexMetaData.xml"));
    ASSERT_TRUE(QFile::remove(metaData));
    bus->refuseCallsToTheService();
    toolClient
        = std::make_unique<serviceclient::ServiceBus>(QString::fromStdString(bus->address()));
    toolBackend = std::make_unique<BusServiceBackend>(*toolClient);
    tool = std::make_unique<ToolProgram>(prompter, chooser, runtime.path());
    ASSERT_EQ(tool->claim({}), ToolProgram::Outcome::Running);
    EXPECT_EQ(tool->start(*toolBackend), ToolProgram::Outcome::Failed);
    ASSERT_EQ(prompter.shown.size(), 2) << shown();
    EXPECT_EQ(prompter.shown[0],
              QStringLiteral("warning: Unable to read %1\nNo such file or directory").arg(metaData));
    const QString account = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    EXPECT_EQ(prompter.shown[1],
              QStringLiteral("error: Unable to connect to OrvexServices.\nThe account %1 may not "
                             "use OrvexServices. An administrator adds it to group orvex (sudo "
                             "adduser %1 orvex); it may then use the service from its next login.")
                  .arg(account));
    testing::saveBoxScreenshot(prompter.shown[0], QStringLiteral("tool-warning-no-metadata"));
    testing::saveBoxScreenshot(prompter.shown[1], QStringLiteral("tool-error-account-refused"));
}

// The service stopped under the tool, then started again by another client: the tool shows it
// offline at once and refuses the unit's commands; when the service is back it runs its start
// sequence again, opens its site file again and says that the unsaved changes were lost; a
// retrieve then works.
TEST_F(ATool, FollowsTheServiceThroughARestart)
{
    ASSERT_NO_FATAL_FAILURE(startToolWithASavedSite());
    FrmMain &window = this->window();
    ASSERT_TRUE(testing::waitUntil([&] { return window.manager().IsOnline(); }, scaled(kSettle)));
    window.findChild<QPushButton *>(QStringLiteral("BtnNextPOSes"))->click();
    auto *dwell = window.findChild<QSpinBox *>(QStringLiteral("SpinPriority1DwellTime"));
    const int saved = dwell->value();
    dwell->setValue(saved + 15);
    ASSERT_TRUE(window.manager().IsModified());

    const auto watcher = bus->connect();
    const pid_t pid = bustest::PrivateBus::pidOf(*watcher, serviceclient::kServiceName);
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    const auto action = [&](const char *name) {
        return window.findChild<QAction *>(QLatin1String(name));
    };
    EXPECT_TRUE(testing::waitUntil([&] {
        return window.panelText(StatusPanels::Unit) == QStringLiteral("Offline")
               && window.panelText(StatusPanels::Activity)
                      == QStringLiteral("OrvexServices has stopped");
    })) << window.panelText(StatusPanels::Activity).toStdString();
    EXPECT_FALSE(action("MenuDownloadToOrvex")->isEnabled());
    EXPECT_FALSE(action("MenuRetrieveFromOrvex")->isEnabled());
    EXPECT_FALSE(action("MenuSaveSite")->isEnabled());
    EXPECT_TRUE(action("MenuNewSite")->isEnabled());
    EXPECT_FALSE(dwell->isEnabled());
    testing::saveScreenshot(window, QStringLiteral("tool-service-stopped"));
    // Toggle Debug of the Messages window, which no menu state reaches, is refused in a word.
    window.messagesWindow()->findChild<QAction *>(QStringLiteral("ToggleDebug1"))->trigger();
    EXPECT_EQ(window.panelText(StatusPanels::Activity),
              QStringLiteral("OrvexServices is not running"));

    ASSERT_EQ(S_OK, bustest::callOnceAndLeave(*bus));
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            return window.panelText(StatusPanels::Activity)
                   == QStringLiteral("OrvexServices restarted; unsaved changes lost");
        },
        scaled(kSettle)))
        << window.panelText(StatusPanels::Activity).toStdString() << shown();
    EXPECT_TRUE(window.manager().IsSiteOpen());
    EXPECT_FALSE(window.manager().IsModified());
    EXPECT_EQ(window.panelText(StatusPanels::Site), QStringLiteral("Forecourt.ovx"));
    EXPECT_TRUE(dwell->isEnabled());
    EXPECT_EQ(dwell->value(), saved);
    const QString said = QStringLiteral(
        "OrvexServices restarted: Forecourt.ovx is open again as last saved; its unsaved changes "
        "were lost.");
    EXPECT_TRUE(testing::waitUntil([&] {
        return window.messagesWindow()->memo()->toPlainText().contains(said);
    })) << window.messagesWindow()->memo()->toPlainText().toStdString();
    testing::saveScreenshot(window, QStringLiteral("tool-service-restarted"));

    // The tool is the new service's client, and the unit answers it.
    ASSERT_TRUE(testing::waitUntil([&] { return window.manager().IsOnline(); }, scaled(kSettle)));
    EXPECT_TRUE(action("MenuRetrieveFromOrvex")->isEnabled());
    window.manager().setBusyTimes(std::chrono::milliseconds(200), std::chrono::milliseconds(200));
    trigger("MenuRetrieveFromOrvex");
    EXPECT_TRUE(window.manager().IsBusy());
    ASSERT_TRUE(testing::waitUntil([&] { return !window.manager().IsBusy(); },
                                   scaled(std::chrono::seconds(60))));
    EXPECT_TRUE(prompter.shown.isEmpty()) << shown();
}

// A service restarted by another client before the tool has heard that it stopped: the tool's
// next call reaches a service that holds no storage of its. It shows no box for that; the news
// of the restart, when it comes, opens the site again.
TEST_F(ATool, ShowsNoFailureOfAServiceRestartedBeforeItHeardOfIt)
{
    ASSERT_NO_FATAL_FAILURE(startToolWithASavedSite());
    FrmMain &window = this->window();

    // Nothing below lets the tool's event loop run until the tab change.
    const auto watcher = bus->connect();
    const pid_t pid = bustest::PrivateBus::pidOf(*watcher, serviceclient::kServiceName);
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(bustest::waitUntil([&] {
        return bustest::PrivateBus::ownerOf(*watcher, serviceclient::kServiceName).empty();
    }));
    ASSERT_EQ(S_OK, bustest::callOnceAndLeave(*bus));
    window.findChild<QPushButton *>(QStringLiteral("BtnNextDevices"))->click();
    EXPECT_TRUE(prompter.shown.isEmpty()) << shown();

    ASSERT_TRUE(testing::waitUntil(
        [&] {
            return window.panelText(StatusPanels::Activity)
                   == QStringLiteral("OrvexServices restarted; Forecourt.ovx opened again");
        },
        scaled(kSettle)))
        << window.panelText(StatusPanels::Activity).toStdString();
    EXPECT_TRUE(window.manager().IsSiteOpen());
    EXPECT_TRUE(prompter.shown.isEmpty()) << shown();
}

TEST_F(ATool, StartsWithAFileAndTakesTheFilesOfLaterStarts)
{
    // A site file to open: made on the bus by a first run of the tool's start.
    {
        serviceclient::ServiceBus client(QString::fromStdString(bus->address()));
        BusServiceBackend backend(client);
        testing::ScriptedPrompter prompter;
        testing::ScriptedFileChooser chooser;
        QTemporaryDir ownRuntime;
        ToolProgram program(prompter, chooser, ownRuntime.path());
        ASSERT_EQ(program.claim({}), ToolProgram::Outcome::Running);
        ASSERT_EQ(program.start(backend), ToolProgram::Outcome::Running);
        program.window()->findChild<QAction *>(QStringLiteral("MenuNewSite"))->trigger();
        chooser.paths.push_back(dataFile("First.ovx"));
        program.window()->findChild<QAction *>(QStringLiteral("MenuSaveSite"))->trigger();
        ASSERT_TRUE(program.window()->close());
    }

    std::vector<std::string> argv{ORVEX_CONFIG_PROGRAM, dataFile("First.ovx").toStdString()};
    bustest::Child first(argv, programEnvironment(), false);
    // It takes requests once its start, with the file, has finished; an error box in the start
    // would hold it before that.
    QLocalSocket probe;
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            probe.connectToServer(runtime.filePath(QStringLiteral("ORVEXCONFIGMGR")));
            return probe.waitForConnected(100);
        },
        scaled(kSettle)));
    probe.disconnectFromServer();
    EXPECT_EQ(runProgram({}), 0);
    EXPECT_EQ(runProgram({dataFile("First.ovx").toStdString()}), 0);
    EXPECT_EQ(::waitpid(first.pid(), nullptr, WNOHANG), 0) << "the first instance still runs";
    first.stop(SIGTERM);
}

// Another client keeps the camera commands waiting for the unit at their bound when the person
// lets go of an arrow: the stop, refused as busy, is tried again until the line takes it and
// reaches the unit, with no move of the arrow after it. (A service that always admits a stop
// takes it at once.)
TEST_F(ATool, StopsTheCameraWhenAnArrowIsLetGoWhileAnotherClientKeepsTheLineFull)
{
    ASSERT_NO_FATAL_FAILURE(startToolWithASavedSite());
    PresetEditor &presets = showPresets(40);
    CameraLineFiller filler(*bus);
    ASSERT_TRUE(testing::waitUntil([&] { return filler.refused() > 0; }, scaled(kSettle)));

    const std::size_t from = cameras.commands().size();
    const int answered = presets.steering().answers();
    pressAndLetGo(QStringLiteral("Move Right"));
    // The line stays full until the stop has had its first answer.
    ASSERT_TRUE(testing::waitUntil([&] { return presets.steering().answers() >= answered + 2; },
                                   scaled(kSettle)));
    filler.stop();

    const auto stopAt = [&]() -> std::optional<std::size_t> {
        const auto steered = cameras.commands();
        for (std::size_t i = from; i < steered.size(); ++i) {
            if (isStop(steered[i]))
                return i;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(testing::waitUntil([&] { return stopAt().has_value(); }, scaled(kSettle)))
        << steeredSince(from);
    EXPECT_TRUE(testing::waitUntil([&] { return presets.steering().isIdle(); }));
    const auto steered = cameras.commands();
    for (std::size_t i = *stopAt(); i < steered.size(); ++i)
        EXPECT_FALSE(isMoveRight(steered[i])) << "a move after the stop: " << steeredSince(from);
    EXPECT_EQ(steered[*stopAt()].protocol, unitsim::CameraProtocol::PelcoP);
    EXPECT_FALSE(memo().contains(QStringLiteral("not done"))) << memo().toStdString();
    EXPECT_TRUE(prompter.shown.isEmpty()) << shown();
}

// "Set Preset" while another client keeps the camera commands at their bound: the site gains the
// preset (a site may be prepared with the unit away), and once the command's time is up the
// Messages window and panel 0 say that the camera did not store it.
TEST_F(ATool, SaysThatTheCameraDidNotStoreAPresetItRefused)
{
    ASSERT_NO_FATAL_FAILURE(startToolWithASavedSite());
    PresetEditor &presets = showPresets(40);
    presets.steering().setRetryTimes(CameraSteering::kRetryInterval,
                                     std::chrono::milliseconds(600));
    window().messagesWindow()->show();
    // The camera commands go unanswered for a while, so that the line frees no place for the
    // tool's tries to take.
    unit.InjectFaultFor(unitsim::Fault::Silence, unitsim::CameraResponder::kPassThroughType, 12);
    CameraLineFiller filler(*bus);
    ASSERT_TRUE(testing::waitUntil([&] { return filler.refused() > 0; }, scaled(kSettle)));

    window().findChild<ArrowSpinBox *>(QStringLiteral("SpnPresetsSelectPreset"))->setValue(4);
    window().findChild<QLineEdit *>(QStringLiteral("TxtPresetComment"))
        ->setText(QStringLiteral("Pump 4"));
    window().findChild<QPushButton *>(QStringLiteral("BtnPresetsSetPreset"))->click();
    EXPECT_TRUE(window().manager().IsModified());
    const QString told = QStringLiteral(
        "Camera 1, SetPreset 4: not done: Device or resource busy (tried for 0.6 s). The "
        "camera has not stored preset 4; the site has it.");
    ASSERT_TRUE(testing::waitUntil([&] { return memo().contains(told); }, scaled(kSettle)))
        << memo().toStdString();
    EXPECT_EQ(window().panelText(StatusPanels::Activity),
              QStringLiteral("Camera 1: SetPreset 4 not done"));
    filler.stop();
    testing::saveScreenshot(window(), QStringLiteral("tool-preset-not-stored"));
    // Widened, as a person reading it would.
    window().messagesWindow()->resize(940, 120);
    testing::saveScreenshot(*window().messagesWindow(),
                            QStringLiteral("tool-messages-preset-not-stored"));

    auto *grid = window().findChild<Mgrid *>(QStringLiteral("GridPresets"));
    ASSERT_NE(grid, nullptr);
    QStringList rows;
    for (int row = 1; row < grid->gridRowCount(); ++row)
        rows << grid->cell(0, row);
    EXPECT_TRUE(rows.contains(QStringLiteral("Preset 4"))) << rows.join('|').toStdString();
    for (const unitsim::CameraCommand &command : cameras.commands())
        EXPECT_FALSE(isSetPreset(command, 4)) << "the camera never got it";
    EXPECT_TRUE(prompter.shown.isEmpty()) << shown();
}

// The service restarts under the tool, and its start-up camera type (Pelco D, the settings'
// CameraType) is not the one the tool steers with (Pelco P): the tool selects its camera again
// before the next move, which goes out as Pelco P. While the service is away, nothing the Presets
// tab does starts it.
TEST_F(ATool, SteersWithItsCameraTypeAfterTheServiceRestarts)
{
    std::ofstream(bus->installDir() / "OrvexSettings.ini", std::ios::app) << "CameraType=90\n";
    ASSERT_NO_FATAL_FAILURE(startToolWithASavedSite());
    PresetEditor &presets = showPresets(40);
    std::size_t from = cameras.commands().size();
    pressAndLetGo(QStringLiteral("Move Right"));
    ASSERT_TRUE(testing::waitUntil([&] { return stoppedSince(from); }, scaled(kSettle)))
        << steeredSince(from);
    EXPECT_TRUE(isPelcoPPressAndLetGo(steeredSince(from))) << steeredSince(from);

    const auto watcher = bus->connect();
    const pid_t pid = bustest::PrivateBus::pidOf(*watcher, serviceclient::kServiceName);
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(testing::waitUntil([&] {
        return window().panelText(StatusPanels::Activity)
               == QStringLiteral("OrvexServices has stopped");
    }, scaled(kSettle)));
    // Steering, or choosing the camera type, while it has stopped would start it: steering is
    // refused with a word. (A call that starts it returns once it owns its name.)
    pressAndLetGo(QStringLiteral("Move Right"));
    EXPECT_EQ(window().panelText(StatusPanels::Activity),
              QStringLiteral("OrvexServices is not running"));
    EXPECT_TRUE(presets.steering().isIdle());
    window().cameraType().set(40);
    EXPECT_TRUE(bustest::PrivateBus::ownerOf(*watcher, serviceclient::kServiceName).empty());
    ASSERT_EQ(S_OK, bustest::callOnceAndLeave(*bus));
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            return window().panelText(StatusPanels::Activity)
                   == QStringLiteral("OrvexServices restarted; Forecourt.ovx opened again");
        },
        scaled(kSettle)))
        << window().panelText(StatusPanels::Activity).toStdString();
    ASSERT_TRUE(testing::waitUntil([&] { return window().manager().IsOnline(); },
                                   scaled(kSettle)));
    ASSERT_EQ(window().pageControl()->currentIndex(), static_cast<int>(Tab::Presets));

    from = cameras.commands().size();
    pressAndLetGo(QStringLiteral("Move Right"));
    ASSERT_TRUE(testing::waitUntil([&] { return stoppedSince(from); }, scaled(kSettle)))
        << steeredSince(from);
    EXPECT_TRUE(isPelcoPPressAndLetGo(steeredSince(from))) << steeredSince(from);
    EXPECT_TRUE(testing::waitUntil([&] { return presets.steering().isIdle(); }));
    EXPECT_TRUE(prompter.shown.isEmpty()) << shown();
}

} // namespace
} // namespace configtool

#include "tool_on_bus_test.moc"
