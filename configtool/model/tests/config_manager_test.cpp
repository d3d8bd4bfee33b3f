// The configuration manager against the service's own site data in process (real store on a
// temporary install folder), with recording editors, a scripted prompter and file chooser, and
// a recording hub.

#include "configtool/model/orvex_config_manager.h"
#include "configtool/model/orvex_meta_data.h"
#include "configtool/model/threadsafe_string_queue.h"
#include "configtool/testing/in_process_site.h"
#include "configtool/testing/recording_editor.h"
#include "configtool/testing/recording_host.h"
#include "configtool/testing/test_meta_data.h"

#include "configtool/model/guarded.h"
#include "support/tests/time_scale.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace configtool {
namespace {

using Answer = Prompter::Answer;

// Members are built in declaration order, so the in-process site and host exist before the manager
// that uses them. They are destroyed in reverse, so the manager goes first. `first` and `second`
// are plain pointers to editors the manager owns after RegisterEditor.
class AConfigManager : public ::testing::Test
{
protected:
    testing::InProcessSite site;
    testing::RecordingHost host;
    OrvexMetaData metaData = testing::testMetaData();
    ThreadsafeStringQueue queue;
    // Shared by every recording editor; each entry reads "editor:Call", which is how tests check
    // the order of calls across editors.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::unique_ptr<OrvexConfigManager> manager
        = std::make_unique<OrvexConfigManager>(metaData, host);
    testing::RecordingEditor *first = nullptr;
    testing::RecordingEditor *second = nullptr;

    void SetUp() override
    {
        first = &addEditor("first");
        second = &addEditor("second");
        // Makes `second` the current editor. The expected logs show the pause, resume and reload
        // calls only for the current editor, while load calls go to both.
        host.current = second;
        host.dataFolder = QString::fromStdString(site.folder.path().string());
        // What the main window does for a save with the dialog.
        host.saveWithDialog = [this] {
            if (!manager->IsNewSite())
                return manager->Save();
            const QString path = host.fileChooser().chooseFileToSave(host.dataFolder);
            return !path.isEmpty() && manager->SaveSiteAs(path);
        };
    }

    testing::RecordingEditor &addEditor(const char *name)
    {
        // The cast holds because the object just registered is a RecordingEditor.
        return static_cast<testing::RecordingEditor &>(
            manager->RegisterEditor(std::make_unique<testing::RecordingEditor>(
                *manager, host, QString::fromLatin1(name), log)));
    }
    void connect()
    {
        // Serial port 3 is the port the expected comms calls later begin with. The log is cleared
        // afterwards so each test sees only the calls of its own steps.
        ASSERT_TRUE(manager->Connect(site.backend, queue, 3)) << shown().toStdString();
        log->clear();
    }
    QString file(const char *name) const { return QString::fromStdString(site.folder.file(name)); }
    // Each box is recorded as "kind: text", for example "ask: ..." or "error: ...". Joining them
    // with '|' lets a whole sequence be compared at once.
    QString shown() const { return host.scriptedPrompter.shown.join(QLatin1Char('|')); }
    QString sitePanel() const { return host.panels.texts[StatusPanels::Site]; }
    bool called(const std::string &member) const
    {
        // Only calls recorded since the last clear of `calls` count, which is why tests clear the
        // list just before the step under test.
        const auto &calls = site.configData->calls;
        return std::find(calls.begin(), calls.end(), member) != calls.end();
    }
    // A command as the main window runs it: through guarded(), as from a menu.
    template <typename Command> bool run(Command command)
    {
        // Returns guarded's result, which the tests expect to be false when the command fails with
        // an error box.
        return guarded(host.prompter(), command);
    }
    // A saved site file with one dispenser, the site then closed.
    QString savedSite(const char *name)
    {
        // The site is changed through the service's own site data, beneath the manager, by adding
        // dispenser 12.
        manager->NewSite(true);
        std::shared_ptr<services::IDispenserData> dispensers;
        site.siteData->RetrieveDispenser(&dispensers);
        std::int16_t index = 0;
        dispensers->NewDispenser(12, &index);
        EXPECT_TRUE(manager->SaveSiteAs(file(name)));
        // After SaveSiteAs the site is unmodified, so Close needs no scripted answer.
        manager->Close();
        log->clear();
        return file(name);
    }
};

TEST_F(AConfigManager, ConnectsInOrderAndStartsOffline)
{
    // Besides the call order, the first queued message must be the Unit panel's "Offline", and the
    // sink must have been handed to the backend.
    connect();
    EXPECT_EQ(site.configData->calls.front(), "InitializeStorage");
    EXPECT_EQ(site.comms->calls, std::vector<std::string>{"SetSerialPort(3)"});
    EXPECT_EQ(queue.Pop(), StringMsg::status(StatusPanels::Unit, "Offline"));
    EXPECT_NE(site.backend.sink, nullptr);
    EXPECT_EQ(manager->GetCameraCtrl(), site.cameraCtrl);
    EXPECT_FALSE(manager->IsOnline());
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(AConfigManager, SaysWhyItCannotConnect)
{
    struct Case
    {
        const char *legend;
        std::function<void(testing::InProcessSite &)> arrange;
        bool connects;
        const char *shown;
    };
    // Each case expects exactly one box. Only the missing connection point still connects, with a
    // warning instead of an error.
    const std::vector<Case> cases = {
        {"no service", [](auto &s) { s.backend.reachable = false; }, false,
         "error: Unable to connect to OrvexServices.\n"
         "The name org.orvex.OrvexServices was not provided by any .service files"},
        {"storage refused", [](auto &s) { s.configData->failures["InitializeStorage"] = E_FAIL; },
         false, "error: Unable to connect to OrvexServices. Unspecified error"},
        {"port refused", [](auto &s) { s.comms->result = E_POINTER; }, false,
         "error: Unable to connect to OrvexServices. Invalid pointer"},
        {"no events", [](auto &s) { s.backend.eventsAvailable = false; }, true,
         "warning: Unable to find connection point. No events will be received."},
    };
    for (const Case &c : cases) {
        // A fresh host and manager per case keep one case's boxes out of the next.
        testing::RecordingHost caseHost;
        OrvexConfigManager caseManager(metaData, caseHost);
        // The site is shared by all cases, so its switches are reset before each arrangement;
        // otherwise an earlier case's failure would carry over.
        site.backend.reachable = true;
        site.backend.eventsAvailable = true;
        site.configData->failures.clear();
        site.comms->result = S_OK;
        c.arrange(site);
        EXPECT_EQ(caseManager.Connect(site.backend, queue, 1), c.connects) << c.legend;
        EXPECT_EQ(caseHost.scriptedPrompter.shown, QStringList{c.shown}) << c.legend;
    }
}

TEST_F(AConfigManager, CreatesANewSiteWithDefaultsThroughEveryEditorInOrder)
{
    connect();
    // Set before NewSite to check that the command clears the host's loading flag (expected false
    // afterwards).
    host.loading = true;
    manager->NewSite(true);
    // Defaults and after-load calls go to both editors in registration order. Pausing, resuming
    // and reloading concern only the current editor, and editing is resumed twice.
    EXPECT_EQ(*log,
              (QStringList{"second:DisableEditing", "first:LoadDefaults", "second:LoadDefaults",
                           "first:AfterSiteLoad", "second:AfterSiteLoad", "second:EnableEditing",
                           "second:Reload", "second:EnableEditing"}));
    EXPECT_EQ(sitePanel(), "New Site");
    EXPECT_TRUE(manager->IsModified());
    EXPECT_TRUE(manager->IsNewSite());
    EXPECT_FALSE(host.loading);
    // A zero wait depth means every wait cursor the command raised was lowered again.
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_TRUE(host.commands.saveSite);
}

TEST_F(AConfigManager, SavesANewSiteThroughTheDialogAndOpensItAgain)
{
    connect();
    manager->NewSite(true);
    // The chooser answers the save dialog with this path.
    host.scriptedChooser.paths = {file("forecourt.ovx")};
    EXPECT_TRUE(host.saveSiteWithSaveDialog());
    EXPECT_TRUE(QFileInfo::exists(file("forecourt.ovx")));
    EXPECT_EQ(sitePanel(), "forecourt.ovx");
    EXPECT_FALSE(manager->IsModified());
    EXPECT_FALSE(manager->IsNewSite());

    manager->Close();
    EXPECT_EQ(sitePanel(), "No Site");
    EXPECT_TRUE(log->contains("first:ShowEmpty") && log->contains("second:ShowEmpty"));
    EXPECT_FALSE(host.commands.saveSite);
    EXPECT_FALSE(host.commands.saveSiteAs);
    EXPECT_FALSE(second->enabled);

    // A path relative to the tool is made absolute: the service opens it in its own folder.
    const auto here = std::filesystem::current_path();
    // The process's working folder is changed so the bare name resolves in the temporary folder.
    // It is restored at once, before any expectation can fail.
    std::filesystem::current_path(site.folder.path());
    manager->OpenSiteFile("forecourt.ovx");
    std::filesystem::current_path(here);
    EXPECT_EQ(sitePanel(), "forecourt.ovx");
    // The manager reports the absolute path, not the relative one it was given.
    EXPECT_EQ(manager->GetSiteFile(), file("forecourt.ovx"));
    EXPECT_FALSE(manager->IsModified());
    EXPECT_TRUE(second->enabled);
}

TEST_F(AConfigManager, WritesNothingForAnUnchangedSite)
{
    connect();
    const QString path = savedSite("quiet.ovx");
    manager->OpenSiteFile(path);
    // The file's time before the save proves the save wrote nothing.
    const auto before = std::filesystem::last_write_time(path.toStdString());
    // Cleared so that only calls made by the save are looked for.
    site.configData->calls.clear();
    // The site is not new, so saveWithDialog takes the plain Save path.
    EXPECT_TRUE(host.saveSiteWithSaveDialog());
    EXPECT_FALSE(called("ExportSite"));
    EXPECT_FALSE(called("Save"));
    EXPECT_EQ(std::filesystem::last_write_time(path.toStdString()), before);
}

TEST_F(AConfigManager, ChangesNothingAndSaysWhyWhenTheFileToOpenCannotBeRead)
{
    connect();
    const QString path = savedSite("kept.ovx");
    manager->OpenSiteFile(path);
    // A modified open site shows that a failed open leaves the changes in place as well as the
    // file.
    manager->SetModified();
    std::filesystem::create_directory(file("folder.ovx").toStdString());
    // A FIFO, via POSIX mkfifo, stands for the non-plain files the tool refuses to read.
    ASSERT_EQ(::mkfifo(file("pipe.ovx").toLocal8Bit().constData(), 0600), 0);
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"missing.ovx", "No such file or directory"},
        {"folder.ovx", "it is a folder"},
        {"pipe.ovx", "it is not a plain file (a FIFO, a device or a socket)"},
    };
    // For each unreadable file the box names it and its reason, the open site is never unloaded,
    // and the panel still shows the kept file.
    for (const auto &[name, reason] : cases) {
        host.scriptedPrompter.shown.clear();
        site.configData->calls.clear();
        manager->OpenSiteFile(file(name));
        EXPECT_EQ(shown(), QStringLiteral("error: Error loading file %1\n%2")
                               .arg(QLatin1String(name), QLatin1String(reason)))
            << shown().toStdString();
        EXPECT_FALSE(called("UnloadSite")) << name;
        EXPECT_TRUE(manager->IsSiteOpen()) << name;
        EXPECT_TRUE(manager->IsModified()) << name;
        EXPECT_EQ(sitePanel(), "kept.ovx") << name;
    }
}

TEST_F(AConfigManager, ShowsNoSiteAndTheServicesReasonWhenTheImportFailsAfterTheClose)
{
    connect();
    manager->OpenSiteFile(savedSite("good.ovx"));
    // Not well-formed XML, so the import itself fails after the old site has been closed.
    std::ofstream(file("broken.ovx").toStdString()) << "<CONFIG><unfinished";
    log->clear();
    manager->OpenSiteFile(file("broken.ovx"));
    const QStringList lines = shown().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << shown().toStdString();
    EXPECT_EQ(lines[0], "error: Error loading file broken.ovx");
    // The store's own words on the file, not the code's text.
    EXPECT_FALSE(lines[1].isEmpty());
    // The second line must be the store's own description, not the generic text of E_ABORT.
    EXPECT_NE(lines[1].toStdString(), DescribeResult(E_ABORT));
    EXPECT_FALSE(manager->IsSiteOpen());
    EXPECT_EQ(sitePanel(), "No Site");
    EXPECT_TRUE(log->contains("second:ShowEmpty"));
    // With no site left, Open is enabled again.
    EXPECT_TRUE(host.commands.openSite);

    // A failure the service gives no words for is told by its code.
    site.configData->failures["ImportSite"] = E_FAIL;
    host.scriptedPrompter.shown.clear();
    manager->OpenSiteFile(file("good.ovx"));
    EXPECT_EQ(shown(), "error: Error loading file good.ovx\nUnspecified error");
}

// A site that imports but cannot be loaded: the box names the file and the service's reason,
// and New then makes a new, empty site, also when another client left such a site behind.
TEST_F(AConfigManager, OpensNoSiteItCannotLoadAndMakesANewSiteAfterIt)
{
    connect();
    // Gives a dwell time for priority 1 only, so the site imports but loading it fails over
    // priority 2.
    std::ofstream(file("partial.ovx").toStdString())
        << "<CONFIG><SITE NAME=\"Default\"><TIMES><DWELL_TIME PRIORITY=\"1\">5</DWELL_TIME>"
           "</TIMES></SITE></CONFIG>\n";
    manager->OpenSiteFile(file("partial.ovx"));
    EXPECT_EQ(shown(), "error: Error loading file partial.ovx\n"
                       "the site gives no dwell time for priority 2");
    EXPECT_FALSE(manager->IsSiteOpen());
    EXPECT_EQ(sitePanel(), "No Site");

    // A working new site shows no box, is open, and has a priority 2 dwell time. It is then closed
    // with No so the next check starts without a site.
    const auto newSiteWorks = [&](const char *legend) {
        host.scriptedPrompter.shown.clear();
        EXPECT_TRUE(run([&] { manager->NewSite(false); })) << legend;
        EXPECT_TRUE(shown().isEmpty()) << legend << ": " << shown().toStdString();
        EXPECT_TRUE(manager->IsSiteOpen()) << legend;
        std::int16_t dwell = 0;
        EXPECT_EQ(site.siteData->GetDwellTime(2, &dwell), S_OK) << legend;
        host.scriptedPrompter.yesNoCancel = {Answer::No};
        manager->Close();
        EXPECT_FALSE(manager->IsSiteOpen()) << legend;
    };
    newSiteWorks("after the failed open");

    // Another client's import of that file under the tool's one site name.
    const std::string name = OrvexConfigManager::kSiteName;
    const std::string partial = file("partial.ovx").toStdString();
    ASSERT_EQ(site.siteData->ImportSite(&name, &partial), S_OK);
    newSiteWorks("after another client's import");
}

// The service gone and another in its place, with each kind of site the tool may hold: what
// the tool opens again, and what panel 0 and the Messages window say of it.
TEST_F(AConfigManager, OpensItsSiteFileAgainWithARestartedServiceAndSaysWhatWasLost)
{
    connect();
    struct Case
    {
        const char *legend;
        std::function<void()> arrange;
        bool openAfter;
        QString panel;
        QString line;
    };
    const std::vector<Case> cases = {
        {"no site", [] {}, false, "OrvexServices restarted", "OrvexServices restarted."},
        {"a saved site", [&] { manager->OpenSiteFile(savedSite("kept.ovx")); }, true,
         "OrvexServices restarted; kept.ovx opened again",
         "OrvexServices restarted: kept.ovx is open again."},
        {"a changed site",
         [&] {
             manager->OpenSiteFile(savedSite("kept.ovx"));
             manager->SetModified();
         },
         true, "OrvexServices restarted; unsaved changes lost",
         "OrvexServices restarted: kept.ovx is open again as last saved; its unsaved changes were "
         "lost."},
        {"a new site", [&] { manager->NewSite(true); }, false,
         "OrvexServices restarted; unsaved changes lost",
         "OrvexServices restarted: the new site was lost with its unsaved changes."},
        {"a file gone meanwhile",
         [&] {
             manager->OpenSiteFile(savedSite("gone.ovx"));
             std::filesystem::remove(file("gone.ovx").toStdString());
         },
         false, "OrvexServices restarted", "OrvexServices restarted: gone.ovx could not be opened again."},
    };
    // Each case builds its site state, loses the service, brings a fresh one, and checks what is
    // reopened, the Activity panel text and the two Messages lines.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.legend);
        c.arrange();
        host.scriptedPrompter.shown.clear();
        // Once the service is gone the manager is offline and Save is disabled, whatever site it
        // held.
        manager->ServiceGone();
        EXPECT_FALSE(manager->IsOnline());
        EXPECT_FALSE(host.commands.saveSite);
        EXPECT_EQ(host.panels.texts[StatusPanels::Activity], "OrvexServices has stopped");
        // The service that comes holds nothing of the tool's.
        site.siteData->UnInitializeStorage();
        // Cleared so that front() is the first call of the reconnection.
        site.configData->calls.clear();
        manager->ServiceArrived();
        EXPECT_EQ(site.configData->calls.front(), "InitializeStorage");
        EXPECT_EQ(manager->IsSiteOpen(), c.openAfter);
        EXPECT_FALSE(manager->IsModified());
        EXPECT_EQ(host.panels.texts[StatusPanels::Activity], c.panel);
        QStringList lines;
        // Drains the whole queue, keeping only Line entries, so status messages queued on the way
        // are ignored.
        while (auto entry = queue.Pop()) {
            if (entry->kind == StringMsg::Kind::Line)
                lines << entry->text;
        }
        EXPECT_EQ(lines, (QStringList{"OrvexServices has stopped. The unit's commands wait until it "
                                      "runs again.",
                                      c.line}));
        // A reopened site must come back without any box.
        if (c.openAfter) {
            EXPECT_TRUE(host.scriptedPrompter.shown.isEmpty()) << shown().toStdString();
        }
        // No drops a still-modified site on Close, so the next case starts with no site.
        host.scriptedPrompter.yesNoCancel = {Answer::No};
        manager->Close();
    }
}

TEST_F(AConfigManager, AsksBeforeDroppingChangesAndKeepsThemOnCancelOrAFailedSave)
{
    connect();
    manager->OpenSiteFile(savedSite("first.ovx"));
    // savedSite closes the site, so first.ovx is opened again and then modified.
    const QString other = savedSite("other.ovx");
    manager->OpenSiteFile(file("first.ovx"));
    manager->SetModified();

    // Cancel on the save question leaves the first site open.
    host.scriptedPrompter.yesNoCancel = {Answer::Cancel};
    manager->OpenSiteFile(other);
    EXPECT_EQ(sitePanel(), "first.ovx");

    // Yes, but a tab refuses the save: the command stops and the changes stay.
    second->valid = false;
    host.scriptedPrompter.yesNoCancel = {Answer::Yes};
    manager->NewSite(true);
    EXPECT_EQ(sitePanel(), "first.ovx");
    EXPECT_TRUE(manager->IsModified());

    // Yes, but the service fails the save: the same, after the error box.
    second->valid = true;
    site.configData->failures["Save"] = E_FAIL;
    host.scriptedPrompter.shown.clear();
    host.scriptedPrompter.yesNoCancel = {Answer::Yes};
    // run still returns true: the failure is shown by the manager's own error box, not raised to
    // guarded.
    EXPECT_TRUE(run([&] { manager->OpenSiteFile(other); }));
    EXPECT_EQ(shown(), "ask: Save changes to the current site|error: Error saving file first.ovx\nUnspecified error");
    EXPECT_EQ(sitePanel(), "first.ovx");
    EXPECT_TRUE(manager->IsModified());
    // After the failed save the Activity panel is empty and the wait depth is zero.
    EXPECT_EQ(host.panels.texts[StatusPanels::Activity], "");
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_TRUE(second->enabled);

    site.configData->failures.clear();
    // No discards the changes, so the second file opens.
    host.scriptedPrompter.yesNoCancel = {Answer::No};
    manager->OpenSiteFile(other);
    EXPECT_EQ(sitePanel(), "other.ovx");
}

TEST_F(AConfigManager, NamesTheFileAndTheServicesReasonWhenASaveFails)
{
    connect();
    manager->OpenSiteFile(savedSite("kept.ovx"));
    // The configuration file the store writes in the install folder; a folder of that name makes
    // its write fail.
    const std::filesystem::path configFile = site.folder.path() / "orvexconfig.xml";
    struct Case
    {
        const char *legend;
        QString file;
        std::filesystem::path folder; // in the way of a file the save writes
        const char *shown;
    };
    const Case cases[] = {
        {"the configuration file", file("kept.ovx"), configFile,
         "error: Error saving file kept.ovx\nthe configuration file could not be written: it is a folder"},
        {"the site file", file("folder.ovx"), file("folder.ovx").toStdString(),
         "error: Error saving file folder.ovx\nit is a folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.legend);
        // Removed before creating it so a leftover from an earlier case cannot break the setup.
        std::filesystem::remove(c.folder);
        std::filesystem::create_directory(c.folder);
        manager->SetModified();
        host.scriptedPrompter.shown.clear();
        // Both ways of failing keep the site open and modified, and the panel keeps its old file
        // name.
        EXPECT_FALSE(manager->SaveSiteAs(c.file));
        EXPECT_EQ(shown(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(manager->IsModified());
        EXPECT_TRUE(manager->IsSiteOpen());
        EXPECT_EQ(sitePanel(), "kept.ovx");
        std::filesystem::remove(c.folder);
    }
    // With both blocking folders gone, a plain Save succeeds and clears the modified flag.
    EXPECT_TRUE(manager->Save());
    EXPECT_FALSE(manager->IsModified());
}

TEST_F(AConfigManager, ResumesEditingOnlyAtTheEndOfTheOutermostCommand)
{
    connect();
    manager->OpenSiteFile(savedSite("nested.ovx"));
    manager->SetModified();
    log->clear();
    // Yes makes New save the modified site first, a command run inside another.
    host.scriptedPrompter.yesNoCancel = {Answer::Yes};
    manager->NewSite(false);
    // The save inside New leaves the editor paused until New has loaded the new site.
    const auto firstEnable = log->indexOf("second:EnableEditing");
    EXPECT_GT(firstEnable, log->indexOf("second:AfterSiteLoad"));
    EXPECT_TRUE(log->contains("second:Validate"));
    EXPECT_TRUE(second->enabled);
}

TEST_F(AConfigManager, RestoresEveryFlagWhenAServiceCallFails)
{
    connect();
    // LoadSite failing makes NewSite fail after the service has been reached.
    site.configData->failures["LoadSite"] = E_FAIL;
    host.loading = true;
    // run returns false, so the failure reaches guarded and its error box.
    EXPECT_FALSE(run([&] { manager->NewSite(true); }));
    EXPECT_EQ(shown(), "error: Unspecified error");
    EXPECT_FALSE(host.loading);
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(host.panels.texts[StatusPanels::Activity], "");
    // New and Open are enabled again after the failure.
    EXPECT_TRUE(host.commands.newSite);
    EXPECT_TRUE(host.commands.openSite);

    site.configData->failures.clear();
    // Once the failure is cleared the same command succeeds, and editing resumes.
    manager->NewSite(true);
    EXPECT_TRUE(manager->IsSiteOpen());
    EXPECT_TRUE(second->enabled);
}

TEST_F(AConfigManager, RefusesCloseWhileBusyAndKeepsTheSiteOnCancel)
{
    connect();
    manager->NewSite(true);
    // Two answers, one for Close and one for CanClose; both cancel, so the site stays open.
    host.scriptedPrompter.yesNoCancel = {Answer::Cancel, Answer::Cancel};
    manager->Close();
    EXPECT_TRUE(manager->IsSiteOpen());
    EXPECT_FALSE(manager->CanClose());
    EXPECT_TRUE(manager->IsSiteOpen());
    EXPECT_TRUE(second->enabled);

    site.backend.sink->OrvexOnline("V1");
    // Held long commands keep the transfer busy until finishHeldCommands runs them.
    site.backend.holdLongCommands = true;
    host.scriptedPrompter.yesNoCancel = {Answer::No};
    manager->Transfer(true);
    ASSERT_TRUE(manager->IsBusy());
    host.scriptedPrompter.shown.clear();
    // While busy, Close, CanClose, New and a second transfer are all refused without any box.
    manager->Close();
    EXPECT_FALSE(manager->CanClose());
    manager->NewSite(true);
    manager->Transfer(false);
    EXPECT_TRUE(manager->IsSiteOpen());
    EXPECT_TRUE(shown().isEmpty());
    // The held send has not called the service yet and the refused retrieve made no call, so the
    // last call is still the port setting.
    EXPECT_EQ(site.comms->calls.back(), "SetSerialPort(3)");
    // Both ends are needed before the busy state ends: the held call's answer and the busy timer.
    site.backend.finishHeldCommands();
    manager->TransferTimeout();
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_TRUE(second->enabled);
}

TEST_F(AConfigManager, RefusesATransferOfflineOrWithoutASiteToSend)
{
    connect();
    // Offline with no site, a send does nothing: no editor is called.
    manager->Transfer(true);
    EXPECT_TRUE(log->isEmpty());

    manager->NewSite(true);
    log->clear();
    host.scriptedPrompter.yesNoCancel = {Answer::No};
    // A retrieve asks about unsaved changes before reporting the unit offline, and no comms call
    // is made.
    manager->Transfer(false);
    EXPECT_EQ(shown(), "ask: Save changes to the current site|error: Orvex is offline");
    EXPECT_EQ(site.comms->calls, std::vector<std::string>{"SetSerialPort(3)"});
    EXPECT_TRUE(second->enabled);

    // Send with unsaved changes asks first; Cancel ends with editing resumed.
    site.backend.sink->OrvexOnline("V1");
    host.scriptedPrompter.shown.clear();
    host.scriptedPrompter.yesNoCancel = {Answer::Cancel};
    manager->Transfer(true);
    // Only the question is shown, the transfer never starts, and editing resumes.
    EXPECT_EQ(shown(), "ask: Save changes to the current site");
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_TRUE(second->enabled);
}

TEST_F(AConfigManager, RetrievesIntoABlankSiteAndEndsBusyWhenTimeAndCallAreBothDone)
{
    connect();
    site.backend.sink->OrvexOnline("V2.5");
    site.backend.holdLongCommands = true;
    log->clear();
    // A retrieve clears the editors into a blank site instead of loading defaults. It disables
    // editing, raises one wait cursor, and leaves only the three unit commands enabled.
    manager->Transfer(false);
    EXPECT_TRUE(manager->IsBusy());
    EXPECT_TRUE(log->contains("second:ClearAll"));
    EXPECT_FALSE(log->contains("second:LoadDefaults"));
    EXPECT_EQ(host.panels.texts[StatusPanels::Activity], "Retrieving data from Orvex");
    EXPECT_FALSE(second->enabled);
    EXPECT_EQ(host.waitDepth, 1);
    EXPECT_EQ(host.commands,
              (CommandState{.clearMemory = true, .toggleDebug = true, .changeComPort = true}));

    // The busy time is over, but the service is still inside the command.
    manager->TransferTimeout();
    EXPECT_TRUE(manager->IsBusy());
    site.backend.finishHeldCommands();
    EXPECT_FALSE(manager->IsBusy());
    // After the answer the retrieved data stands as an unsaved new site, and the current editor is
    // reloaded last.
    EXPECT_EQ(site.comms->calls.back(), "ReadDataFromOrvex()");
    EXPECT_TRUE(manager->IsModified());
    EXPECT_EQ(sitePanel(), "New Site");
    EXPECT_EQ(log->back(), "second:Reload");
    EXPECT_TRUE(second->enabled);
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(host.panels.texts[StatusPanels::Activity], "");
}

TEST_F(AConfigManager, EndsASendOnItsTimerAfterAFailedCall)
{
    connect();
    manager->NewSite(true);
    site.backend.sink->OrvexOnline("V2.5");
    // Both busy times are cut to 20 ms so the timer can end the send within the wait below.
    manager->setBusyTimes(std::chrono::milliseconds(20), std::chrono::milliseconds(20));
    site.comms->result = E_POINTER;
    host.scriptedPrompter.yesNoCancel = {Answer::No};
    manager->Transfer(true);
    EXPECT_EQ(site.comms->calls.back(), "SendCurrentSiteToOrvex()");
    // The failed call's box appears at once, yet the send stays busy until its timer runs out.
    EXPECT_TRUE(host.scriptedPrompter.shown.contains("error: Invalid pointer"));
    EXPECT_TRUE(manager->IsBusy());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !manager->IsBusy(); }, scaled(std::chrono::seconds(10)).count()));
    // The send stores nothing, so the site stays modified.
    EXPECT_TRUE(manager->IsModified()) << "a send saves nothing";
    EXPECT_TRUE(second->enabled);
}

TEST_F(AConfigManager, PassesTheToolsCommandsToTheHub)
{
    connect();
    // The first Clear Memory confirmation is refused and the second accepted, so only one
    // ClearOrvexMemory call is made.
    host.scriptedPrompter.okCancel = {false, true};
    manager->ClearMemory();
    manager->ClearMemory();
    manager->ToggleDebug();
    manager->SetSerialPort(4);
    EXPECT_EQ(site.comms->calls, (std::vector<std::string>{"SetSerialPort(3)", "ClearOrvexMemory()",
                                                           "ToggleDebug(0)", "SetSerialPort(4)"}));
    EXPECT_EQ(shown(), "ask: Clear FWD memory|ask: Clear FWD memory");

    // During a send the service answers Toggle Debug only after the download: the window does
    // not wait for it, and a refusal still reaches the error box when the answer comes.
    site.backend.holdLongCommands = true;
    site.comms->result = E_FAIL;
    manager->ToggleDebug();
    EXPECT_EQ(site.comms->calls.back(), "SetSerialPort(4)");
    // The call waits in the backend instead of reaching comms, so the window is not blocked.
    EXPECT_EQ(site.backend.heldCommands.size(), 1u);
    site.backend.finishHeldCommands();
    EXPECT_EQ(site.comms->calls.back(), "ToggleDebug(0)");
    EXPECT_EQ(host.scriptedPrompter.shown.back(), "error: Unspecified error");
}

struct MenuCase
{
    const char *legend;
    bool loading;
    bool siteOpen;
    bool online;
    bool busy;
    CommandState expected;
};

class AConfigManagersMenus : public AConfigManager, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(AConfigManagersMenus, FollowTheTable)
{
    const MenuCase &c = GetParam();
    connect();
    // The current editor allows adding but not deleting, which the expected rows assume.
    second->canAdd = true;
    second->canDelete = false;
    if (c.siteOpen)
        manager->NewSite(true);
    if (c.online)
        site.backend.sink->OrvexOnline("V1");
    // Busy is made as in the earlier tests: a held send answered No on the save question.
    if (c.busy) {
        site.backend.holdLongCommands = true;
        host.scriptedPrompter.yesNoCancel = {Answer::No};
        manager->Transfer(true);
        ASSERT_TRUE(manager->IsBusy());
    }
    // Set last because NewSite clears the host's loading flag.
    host.loading = c.loading;
    manager->UpdateMenus();
    EXPECT_EQ(host.commands, c.expected) << c.legend;
}

// The commands that address the unit directly. They are also the only ones expected while loading
// or busy, apart from the port change, which stays enabled in every row.
constexpr CommandState kUnitTools{.clearMemory = true, .toggleDebug = true, .changeComPort = true};

// Rows are named by index because the legends contain spaces and commas, which GoogleTest does not
// allow in test names.
INSTANTIATE_TEST_SUITE_P(
    Rows, AConfigManagersMenus,
    ::testing::Values(MenuCase{"loading, site, online", true, true, true, false, kUnitTools},
                      MenuCase{"loading, no site, offline", true, false, false, false,
                               CommandState{.changeComPort = true}},
                      MenuCase{"busy", false, true, true, true, kUnitTools},
                      MenuCase{"idle, site, online", false, true, true, false,
                               CommandState{true, true, true, true, true, true, true, true, false,
                                            true, true, true}},
                      MenuCase{"idle, site, offline", false, true, false, false,
                               CommandState{.newSite = true,
                                            .openSite = true,
                                            .saveSite = true,
                                            .saveSiteAs = true,
                                            .closeSite = true,
                                            .editNew = true,
                                            .changeComPort = true}},
                      MenuCase{"idle, no site, online", false, false, true, false,
                               CommandState{.newSite = true,
                                            .openSite = true,
                                            .retrieve = true,
                                            .clearMemory = true,
                                            .toggleDebug = true,
                                            .changeComPort = true}},
                      MenuCase{
                          "idle, no site, offline", false, false, false, false,
                          CommandState{.newSite = true, .openSite = true, .changeComPort = true}}),
    [](const auto &info) { return "Row" + std::to_string(info.index); });

} // namespace
} // namespace configtool
