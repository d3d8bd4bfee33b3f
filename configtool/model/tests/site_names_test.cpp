// What the tool tells of a site file that lacks the site it opens: the names the file holds,
// read by the tool itself, in a line a site engineer reads.

#include "configtool/model/site_names.h"

#include "support/tests/scoped_temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace configtool {
namespace {

// The expected results show SiteNamesIn collects the NAME attribute of each direct child of the
// root, whatever its tag, in document order. Nested elements and children without NAME are
// skipped. XML that does not parse, or a missing file, gives nullopt rather than an empty list.
TEST(ASiteFilesNames, AreReadBelowTheRootAndToldInWords)
{
    const ScopedTempFolder folder("orvex-site-names");
    // Sixty characters are over the length that is told: the told text keeps 39 of them and ends
    // in an ellipsis character.
    const QString longName(60, QLatin1Char('x'));
    struct Row
    {
        const char *legend;
        std::string text;
        std::optional<QStringList> names;
        QString told; // empty: not told (no names)
    };
    // For "seven", five names are told and the rest counted, 7 − 5 giving "2 more"; two names are
    // joined with "and".
    const std::vector<Row> rows = {
        {"one", "<CONFIG><SITE NAME=\"Forecourt\"><TIMES/></SITE></CONFIG>",
         QStringList{"Forecourt"},
         "The tool opens the site named \"Default\"; the file holds the site \"Forecourt\"."},
        {"any tag, only the root's children",
         "<CONFIG><A NAME=\"North\"><B NAME=\"inner\"/></A><C/><D NAME=\"South\"/></CONFIG>",
         QStringList{"North", "South"},
         "The tool opens the site named \"Default\"; the file holds the sites \"North\" and "
         "\"South\"."},
        {"seven",
         "<CONFIG><S NAME=\"1\"/><S NAME=\"2\"/><S NAME=\"3\"/><S NAME=\"4\"/><S NAME=\"5\"/>"
         "<S NAME=\"6\"/><S NAME=\"7\"/></CONFIG>",
         QStringList{"1", "2", "3", "4", "5", "6", "7"},
         "The tool opens the site named \"Default\"; the file holds the sites \"1\", \"2\", \"3\", "
         "\"4\", \"5\" and 2 more."},
        {"a long name", "<CONFIG><SITE NAME=\"" + longName.toStdString() + "\"/></CONFIG>",
         QStringList{longName},
         "The tool opens the site named \"Default\"; the file holds the site \""
             + QString(39, QLatin1Char('x')) + QChar(0x2026) + "\"."},
        {"none", "<CONFIG/>", QStringList{},
         "The tool opens the site named \"Default\"; the file holds no site."},
        {"not XML", "<CONFIG><SITE NAME=\"Forecourt\">", std::nullopt, {}},
    };
    const std::string path = (folder / "site.ovx").string();
    for (const Row &row : rows) {
        // The temporary stream truncates the same file for each row and closes at the end of the
        // statement, before the file is read.
        std::ofstream(path, std::ios::trunc) << row.text;
        const auto names = SiteNamesIn(QString::fromStdString(path));
        EXPECT_EQ(names, row.names) << row.legend;
        // Only a file that parsed is told in words. An empty list still gets a sentence, saying
        // the file holds no site.
        if (names) {
            EXPECT_EQ(NoSuchSiteText(QStringLiteral("Default"), *names), row.told) << row.legend;
        }
    }
    EXPECT_EQ(SiteNamesIn(QString::fromStdString((folder / "missing.ovx").string())), std::nullopt);
}

} // namespace
} // namespace configtool
