#pragma once
// Who may use the service, and what an account that may not is told. On an installed system only
// the members of group orvex may: the bus's policy refuses everyone else's calls, and the install
// folder (2770, group orvex) keeps everyone else out before that. Both Qt programs tell such an
// account the same: which account, which group, and how an administrator adds it.
//
// Threads: any. Errors: none; an account or group without a name is told by its number.

#include <QString>

namespace serviceclient {

// The group whose members may use the service, as the package's bus policy and install folder
// name it.
inline constexpr char kServiceGroup[] = "orvex";

// That this process's account may not use the service, and how an administrator lets it: by
// adding it to `group` (the service's, or the install folder's).
[[nodiscard]] QString AccessDeniedText(const QString &group = QString::fromLatin1(kServiceGroup));

// The group that keeps this process's account out of `folder`: the group of the folder, or of a
// folder above it, that would let the account in were it a member. Empty when the account may
// read the folder, when the folder is missing, and when its refusal is not one a group lifts.
[[nodiscard]] QString RefusingGroup(const QString &folder);

} // namespace serviceclient
