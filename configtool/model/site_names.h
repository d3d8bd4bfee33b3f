#pragma once
// The names of the sites a site file holds, read by the tool itself: the service says only that
// a file lacks the site asked for, and a site engineer needs to hear which sites it does hold.
//
// Pure functions of the file; user-interface thread (they read the file while called).
// Errors: none raised; a file that cannot be read or parsed gives no names.

#include <QString>
#include <QStringList>

#include <optional>

namespace configtool {

// The NAME of every element below the file's root, in file order; nullopt when the file cannot
// be read whole (missing, no plain file, larger than the service imports) or is no well-formed
// XML.
[[nodiscard]] std::optional<QStringList> SiteNamesIn(const QString &path);

// For a file that lacks the site `opened`, the line that says so in a site engineer's words:
// 'The tool opens the site named "Default"; the file holds the site "Forecourt".' (names cut
// to 40 characters, at most five of them).
[[nodiscard]] QString NoSuchSiteText(const QString &opened, const QStringList &names);

} // namespace configtool
