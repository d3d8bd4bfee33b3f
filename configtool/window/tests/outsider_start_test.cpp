// The configuration tool started on an installed system by an account outside the service's
// group, as that account meets it: the install folder the package lays out keeps it out before
// the bus does, and the tool tells it what WatchDesk tells it.
#include "configtool/window/tool_program.h"

#include "configtool/model/orvex_meta_data.h"
#include "configtool/testing/recording_host.h"
#include "serviceclient/tests/account_test_support.h"
#include "window_test_support.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace configtool {
namespace {

using accounttest::AsAccount;

TEST(AToolStartedByAnAccountOutsideTheGroup, NamesTheAccountTheGroupAndHowToJoinItAndEnds)
{
    const std::optional<accounttest::Account> outsider = accounttest::nobody(false);
    const std::optional<accounttest::Account> member = accounttest::nobody(true);
    if (::geteuid() != 0 || !outsider || !member)
        GTEST_SKIP() << "only root can start the tool as user nobody, and group "
                     << accounttest::kStandIn << " must exist";
    const accounttest::PackagedInstallFolder installed(ORVEX_SOURCE_DIR "/data");
    ASSERT_TRUE(installed.ready());
    const QString folder = QString::fromStdString(installed.folder().string());
    const QString runtime
        = QString::fromStdString(installed.folderOf(outsider->uid, "run").string());
    ASSERT_FALSE(runtime.isEmpty());
    const QByteArray earlierInstallDir = qgetenv("ORVEX_INSTALL_DIR");
    qputenv("ORVEX_INSTALL_DIR", folder.toUtf8());
    const auto restored = qScopeGuard([&] { qputenv("ORVEX_INSTALL_DIR", earlierInstallDir); });
    const QString metaData = folder + QStringLiteral("/OrvexMetaData.xml");

    testing::ScriptedPrompter prompter;
    testing::ScriptedFileChooser chooser;
    // What `account` meets reading the metadata, and how the tool's start ends for it.
    const auto startAs = [&](const accounttest::Account &account) {
        const auto tool = std::make_unique<ToolProgram>(prompter, chooser, runtime);
        std::pair<MetaDataReadResult, ToolProgram::Outcome> met;
        const AsAccount as(account);
        EXPECT_TRUE(as.taken());
        if (as.taken())
            met = {OrvexMetaData().ReadMetaData(metaData), tool->claim({})};
        return met;
    };
    const auto shown = [&] { return prompter.shown.join(QLatin1Char('|')).toStdString(); };

    // The outsider: before, the metadata's "Permission denied" was all it was told.
    const auto [outsiderRead, outsiderOutcome] = startAs(*outsider);
    EXPECT_EQ(outsiderRead.message.toStdString(),
              "Unable to read " + metaData.toStdString() + "\nPermission denied");
    EXPECT_EQ(outsiderOutcome, ToolProgram::Outcome::Failed);
    ASSERT_EQ(prompter.shown.size(), 1) << shown();
    EXPECT_EQ(prompter.shown[0].toStdString(),
              "error: Unable to read " + folder.toStdString()
                  + "\nThe account nobody may not use OrvexServices. An administrator adds it to "
                    "group daemon (sudo adduser nobody daemon); it may then use the service from "
                    "its next login.");
    testing::saveBoxScreenshot(prompter.shown[0], QStringLiteral("tool-error-account-outside"));

    // A member of the group reads the folder and goes on to its single instance.
    prompter.shown.clear();
    const auto [memberRead, memberOutcome] = startAs(*member);
    EXPECT_EQ(memberRead.status, MetaDataReadResult::Status::Read)
        << memberRead.message.toStdString();
    EXPECT_EQ(memberOutcome, ToolProgram::Outcome::Running);
    EXPECT_TRUE(prompter.shown.isEmpty()) << shown();
}

} // namespace
} // namespace configtool
