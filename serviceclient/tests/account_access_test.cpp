// Which group keeps an account out of a folder, met as that account would meet it, and the words
// both programs tell it.
#include "serviceclient/tests/account_test_support.h"

#include "serviceclient/account_access.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;
using accounttest::Account;
using accounttest::AsAccount;

// Set-group-ID with all rights for owner and group and none for others: the mode the first rows
// give the folder.
constexpr fs::perms k2770 = fs::perms::set_gid | fs::perms::owner_all | fs::perms::group_all;
// Owner has all rights, group and others may read and enter: a folder any account may list and
// pass through.
constexpr fs::perms k0755 = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                            | fs::perms::others_read | fs::perms::others_exec;

// One layout of a folder and its parent, the account that meets it, and the group name
// RefusingGroup must give for it.
struct RefusalCase
{
    const char *legend;
    // The folder's mode and owner ("nobody" or the stand-in), and the mode of the folder above it.
    fs::perms mode;
    // Only the exact text "nobody" makes outsider's uid the owner; any other text makes
    // standInUser the owner.
    const char *owner;
    fs::perms above;
    // Picks the account that has group daemon among its groups, not the one without it.
    bool member;
    // The folder is removed after both modes are set, so the parent still carries the row's above
    // mode.
    bool missing;
    // The group named; empty: none.
    const char *expected;
};

// The first row is the layout the package makes; the others change the folder's mode or owner, the
// parent's mode, membership or existence, and each states the name expected, empty for none.
const RefusalCase kRefusalCases[] = {
    {"the installed folder, to an account outside its group", k2770, "daemon", k0755, false, false,
     "daemon"},
    {"the installed folder, to a member", k2770, "daemon", k0755, true, false, ""},
    {"a folder above it of the group alone", k0755, "daemon",
     fs::perms::owner_all | fs::perms::group_exec, false, false, "daemon"},
    {"a folder above it that others may pass but not list", k0755, "daemon",
     fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec, false, false, ""},
    {"a folder of its owner alone: no group lets anyone in", fs::perms::owner_all, "daemon", k0755,
     false, false, ""},
    {"a folder the group may enter but not list", fs::perms::owner_all | fs::perms::group_exec,
     "daemon", k0755, false, false, ""},
    {"the account's own folder that only the group may read: its owner's bits hold it",
     fs::perms::group_all, "nobody", k0755, true, false, ""},
    {"a folder open to all", k0755, "daemon", k0755, false, false, ""},
    {"no such folder", k0755, "daemon", k0755, false, true, ""},
};

// Runs only as root with both accounts found, since it changes owners with chown and takes
// nobody's credentials.
TEST(AnAccountOutsideAGroup, IsToldTheGroupThatKeepsItOutOfAFolderAndHowToJoinIt)
{
    const std::optional<Account> outsider = accounttest::nobody(false);
    const std::optional<Account> member = accounttest::nobody(true);
    if (::geteuid() != 0 || !outsider || !member)
        GTEST_SKIP() << "only root can take the credentials of user nobody, and group "
                     << accounttest::kStandIn << " must exist";
    const auto [standInUser, standInGroup] = accounttest::standIn();

    // Each row gets a fresh temporary tree root/lib/orvex, so one row's modes cannot reach the
    // next.
    for (const RefusalCase &row : kRefusalCases) {
        SCOPED_TRACE(row.legend);
        ScopedTempFolder root("orvex-refusal");
        // The root is opened to every account, so only lib and orvex decide whether the account is
        // refused.
        fs::permissions(root.path(), k0755);
        const fs::path above = root / "lib";
        const fs::path folder = above / "orvex";
        fs::create_directories(folder);
        const uid_t owner = std::string(row.owner) == "nobody" ? outsider->uid : standInUser;
        // Both folders belong to group daemon, so the group bits are the ones a member meets.
        ASSERT_EQ(0, ::chown(folder.c_str(), owner, standInGroup));
        ASSERT_EQ(0, ::chown(above.c_str(), standInUser, standInGroup));
        fs::permissions(folder, row.mode);
        fs::permissions(above, row.above);
        if (row.missing)
            fs::remove(folder);
        QString refusing;
        {
            const AsAccount as(row.member ? *member : *outsider);
            ASSERT_TRUE(as.taken());
            refusing = serviceclient::RefusingGroup(QString::fromStdString(folder.string()));
        }
        // An empty expected text matches an empty QString: no group to name.
        EXPECT_EQ(refusing.toStdString(), row.expected);
    }

    // Root reads every folder.
    EXPECT_TRUE(serviceclient::RefusingGroup(QStringLiteral("/root")).isEmpty());
    // An empty path has no group to name either.
    EXPECT_TRUE(serviceclient::RefusingGroup(QString()).isEmpty());

    // AccessDeniedText names the account it runs as, so it is read while running as nobody.
    const AsAccount as(*outsider);
    ASSERT_TRUE(as.taken());
    EXPECT_EQ(serviceclient::AccessDeniedText(QStringLiteral("daemon")).toStdString(),
              "The account nobody may not use OrvexServices. An administrator adds it to group "
              "daemon (sudo adduser nobody daemon); it may then use the service from its next "
              "login.");
    // With no group given, the text is the one for group orvex.
    EXPECT_EQ(serviceclient::AccessDeniedText(),
              serviceclient::AccessDeniedText(QStringLiteral("orvex")));
}

} // namespace
