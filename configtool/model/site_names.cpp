/*
 * Reads a site file's top-level site names with an XML stream reader and turns them into one
 * readable sentence for a file that lacks the site asked for. SiteNamesIn yields the names, or
 * nullopt when the file cannot be read or parsed. NoSuchSiteText quotes and shortens them for
 * display. Neither function raises.
 */
#include "configtool/model/site_names.h"

#include "interfaces/configstore/iorvex_config.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QXmlStreamReader>

#include <string>

namespace configtool {

namespace {

constexpr int kNamesShown = 5;
constexpr int kNameLength = 40;

// Longer names are cut to 39 characters plus one marker character, so a 45-character name is shown
// as 40 characters inside the quotes.
QString quoted(const QString &name)
{
    const QString shown
        = name.size() > kNameLength ? name.left(kNameLength - 1) + QChar(0x2026) : name;
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

} // namespace

std::optional<QStringList> SiteNamesIn(const QString &path)
{
    std::string text;
    // A nonzero result from ReadRegularFile means the file was missing, not a plain file or over
    // the size limit, so no names are given.
    if (ReadRegularFile(QFile::encodeName(path).toStdString(), configstore::kMaxSiteFileBytes, &text) != 0)
        return std::nullopt;
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    QStringList names;
    // The root element is depth 1 and its children depth 2. Only those children count, so elements
    // nested inside a site are never taken as sites.
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // A site is any element below the root that has a name, whatever its tag.
            if (++depth == 2 && reader.attributes().hasAttribute(QLatin1String("NAME")))
                names << reader.attributes().value(QLatin1String("NAME")).toString();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // A parse error anywhere discards any names already gathered.
    if (reader.hasError())
        return std::nullopt;
    return names;
}

QString NoSuchSiteText(const QString &opened, const QStringList &names)
{
    QString held;
    if (names.isEmpty()) {
        held = QStringLiteral("the file holds no site");
    } else {
        QStringList shown;
        for (const QString &name : names.mid(0, kNamesShown))
            shown << quoted(name);
        // With 7 names, five are quoted and "2 more" is appended. The last entry, here "2 more",
        // is then joined with " and ".
        const qsizetype more = names.size() - shown.size();
        if (more > 0)
            shown << QStringLiteral("%1 more").arg(more);
        const QString last = shown.takeLast();
        // Singular wording is chosen by the real name count, so one name gives 'the site "X"'.
        // With two names the result reads '"a" and "b"'.
        held = (names.size() == 1 ? QStringLiteral("the file holds the site ")
                                  : QStringLiteral("the file holds the sites "))
               + (shown.isEmpty() ? last : shown.join(QStringLiteral(", ")) + " and " + last);
    }
    return QStringLiteral("The tool opens the site named %1; %2.").arg(quoted(opened), held);
}

} // namespace configtool
