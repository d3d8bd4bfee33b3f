// The status bar's row of three panels at every width a window could give it.
#include "configtool/window/status_panel_row.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace configtool {
namespace {

using Widths = std::array<int, 3>;

struct WidthCase
{
    const char *legend;
    int available;
    Widths wanted;
    Widths expected;
};

// The main window's row is 629 px: 621 for the panels between the two gaps.
const WidthCase kWidthCases[] = {
    {"short texts: the unit's panel takes what is left", 629, {50, 60, 70}, {300, 100, 221}},
    {"the unit's version whole, the file name in what remains", 629, {290, 134, 200},
     {300, 121, 200}},
    {"a file name that fits beside the unit's text", 629, {290, 130, 150}, {300, 130, 191}},
    {"texts longer than the row: the unit's first", 629, {900, 900, 900}, {300, 100, 221}},
    {"a long message never widens its panel", 629, {900, 60, 70}, {300, 100, 221}},
    {"exactly the panels' own widths", 508, {900, 900, 900}, {300, 100, 100}},
    {"narrower: each panel its share", 258, {900, 900, 900}, {150, 50, 50}},
    {"no room at all", 5, {10, 10, 10}, {0, 0, 0}},
};

TEST(AStatusPanelRow, GivesEachPanelItsWidthAndTheRestToTheUnitsThenTheSitesText)
{
    for (const WidthCase &row : kWidthCases) {
        SCOPED_TRACE(row.legend);
        EXPECT_EQ(StatusPanelRow::widthsFor(row.available, row.wanted), row.expected);
    }
}

// Whatever the texts and however narrow or wide the row, the panels lie inside it in their
// order, none over another, and each shows no more than its frame holds.
TEST(AStatusPanelRow, KeepsItsPanelsApartInsideItAtEveryWidth)
{
    StatusPanelRow row;
    row.setText(StatusPanels::Activity, QStringLiteral("Camera 2 is busy: Device or resource busy "
                                                       "(0x80070010); the move was not sent"));
    row.setText(StatusPanels::Site, QStringLiteral("SampleForecourt of the north canopy.ovx"));
    row.setText(StatusPanels::Unit, QStringLiteral("Online ORVEX SIM 1.0 BOOT 1.0 SERIAL 0042"));
    row.show();
    std::array<QLabel *, 3> panels{};
    for (int i = 0; i < 3; ++i)
        panels[i] = row.findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i));
    for (int width = 0; width <= 1200; width += 7) {
        SCOPED_TRACE(width);
        row.resize(width, row.sizeHint().height());
        int end = -1;
        for (QLabel *panel : panels) {
            const QRect at = panel->geometry();
            EXPECT_GT(at.left(), end) << panel->objectName().toStdString();
            EXPECT_LE(at.right(), width - 1) << panel->objectName().toStdString();
            EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()),
                      std::max(0, panel->contentsRect().width()))
                << panel->text().toStdString();
            end = at.right();
        }
    }
}

} // namespace
} // namespace configtool
