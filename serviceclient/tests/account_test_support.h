#pragma once
// Tests that meet the installed files as an account other than root meets them: CI runs as root,
// whose rights read everything, so a test takes another account's credentials for a while, and
// lays out an install folder as the package does. The machine that runs the tests has no user or
// group orvex: user and group daemon, which every Debian system has, stand in for them.

#include "support/tests/scoped_temp_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace accounttest {

inline constexpr const char *kStandIn = "daemon";

struct Account
{
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// User nobody, in the stand-in group or outside it; none when the machine lacks either.
inline std::optional<Account> nobody(bool inStandInGroup)
{
    const passwd *user = ::getpwnam("nobody");
    const group *standIn = ::getgrnam(kStandIn);
    if (user == nullptr || standIn == nullptr)
        return std::nullopt;
    Account account{user->pw_uid, user->pw_gid, {user->pw_gid}};
    if (inStandInGroup)
        account.groups.push_back(standIn->gr_gid);
    return account;
}

// The stand-in for user and group orvex.
inline std::pair<uid_t, gid_t> standIn()
{
    const passwd *user = ::getpwnam(kStandIn);
    const group *members = ::getgrnam(kStandIn);
    return {user != nullptr ? user->pw_uid : 1, members != nullptr ? members->gr_gid : 1};
}

// While it lives, the whole process (every thread: glibc sets the credentials of all of them) has
// `account`'s user, group and groups, with root kept as the saved user and group to go back to.
// Root only; a process that cannot become root again ends at once rather than test on as another.
class AsAccount
{
public:
    explicit AsAccount(const Account &account)
    {
        ::getresuid(&m_uid[0], &m_uid[1], &m_uid[2]);
        ::getresgid(&m_gid[0], &m_gid[1], &m_gid[2]);
        m_groups.resize(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
        m_groups.resize(static_cast<std::size_t>(
            std::max(0, ::getgroups(static_cast<int>(m_groups.size()), m_groups.data()))));
        m_taken = ::setgroups(account.groups.size(), account.groups.data()) == 0
                  && ::setresgid(account.gid, account.gid, 0) == 0
                  && ::setresuid(account.uid, account.uid, 0) == 0;
    }
    ~AsAccount()
    {
        // Root's user first: it alone may set the groups.
        if (::setresuid(m_uid[0], m_uid[1], m_uid[2]) != 0
            || ::setresgid(m_gid[0], m_gid[1], m_gid[2]) != 0
            || ::setgroups(m_groups.size(), m_groups.data()) != 0) {
            std::fprintf(stderr, "cannot take root's credentials back\n");
            std::abort();
        }
        // A change of user made the process undumpable, which would keep LeakSanitizer out.
        ::prctl(PR_SET_DUMPABLE, 1);
    }
    AsAccount(const AsAccount &) = delete;
    AsAccount &operator=(const AsAccount &) = delete;

    [[nodiscard]] bool taken() const { return m_taken; }

private:
    uid_t m_uid[3]{};
    gid_t m_gid[3]{};
    std::vector<gid_t> m_groups;
    bool m_taken = false;
};

// An install folder as the package lays it out: the folder and its Data/ of the service's user
// and group, mode 2770; OrvexSettings.ini 0660; every shipped data file of `sourceData` but the
// sample sites and the desktop's files in share/, linked from the folder. All under a temporary
// folder that any account may enter.
class PackagedInstallFolder
{
public:
    explicit PackagedInstallFolder(const std::filesystem::path &sourceData)
    {
        namespace fs = std::filesystem;
        fs::permissions(m_root.path(), fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        const fs::path shared = m_root / "share";
        fs::create_directories(shared);
        fs::create_directories(folder() / "Data");
        for (const auto &entry : fs::directory_iterator(sourceData)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".ovx") || name.ends_with(".desktop") || name.ends_with(".mime.xml"))
                continue;
            fs::copy_file(entry.path(), shared / name);
            fs::create_symlink(shared / name, folder() / name);
        }
        std::ofstream(folder() / "OrvexSettings.ini") << "[Settings]\nComPort=1\n";
        const auto [user, group] = standIn();
        const auto own = [&](const fs::path &path, fs::perms mode) {
            m_ready = m_ready && ::chown(path.c_str(), user, group) == 0;
            fs::permissions(path, mode);
        };
        const fs::perms shared2770
            = fs::perms::set_gid | fs::perms::owner_all | fs::perms::group_all;
        own(folder(), shared2770);
        own(folder() / "Data", shared2770);
        own(folder() / "OrvexSettings.ini", fs::perms::owner_read | fs::perms::owner_write
                                                | fs::perms::group_read | fs::perms::group_write);
    }

    [[nodiscard]] std::filesystem::path folder() const { return m_root / "install"; }
    // A folder of `uid`'s own beside the install folder (a runtime folder).
    [[nodiscard]] std::filesystem::path folderOf(uid_t uid, const std::string &name) const
    {
        const std::filesystem::path made = m_root / name;
        std::filesystem::create_directories(made);
        return ::chown(made.c_str(), uid, static_cast<gid_t>(-1)) == 0 ? made
                                                                       : std::filesystem::path();
    }
    // False when the folder could not be given to the stand-in.
    [[nodiscard]] bool ready() const { return m_ready; }

private:
    ScopedTempFolder m_root{"orvex-package"};
    bool m_ready = true;
};

} // namespace accounttest
