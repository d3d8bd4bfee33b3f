#include "account_access.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace serviceclient {

QString AccessDeniedText(const QString &group)
{
    const passwd *user = ::getpwuid(::geteuid());
    const QString account
        = user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QString::number(::geteuid());
    return QStringLiteral("The account %1 may not use OrvexServices. An administrator adds it to "
                          "group %2 (sudo adduser %1 %2); it may then use the service from its "
                          "next login.")
        .arg(account, group);
}

QString RefusingGroup(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    std::error_code error;
    const std::filesystem::path target
        = std::filesystem::absolute(std::filesystem::path(folder.toStdString()), error)
              .lexically_normal();
    if (error)
        return {};
    // From the root down: every folder above lets the account through, the folder itself also
    // lets it read.
    std::filesystem::path reached;
    for (auto part = target.begin(); part != target.end(); ++part) {
        reached /= *part;
        const bool last = std::next(part) == target.end();
        if (::faccessat(AT_FDCWD, reached.c_str(), last ? R_OK | X_OK : X_OK, AT_EACCESS) == 0)
            continue;
        if (errno != EACCES)
            return {};
        struct stat status
        {
        };
        if (::stat(reached.c_str(), &status) != 0)
            return {};
        // The owner is held to the owner's bits; anyone else whom the group's bits would let
        // in is refused for not being a member.
        const mode_t needed = last ? S_IRGRP | S_IXGRP : S_IXGRP;
        if (status.st_uid == ::geteuid() || (status.st_mode & needed) != needed)
            return {};
        const group *owner = ::getgrgid(status.st_gid);
        return owner != nullptr ? QString::fromLocal8Bit(owner->gr_name)
                                : QString::number(status.st_gid);
    }
    return {};
}

} // namespace serviceclient
