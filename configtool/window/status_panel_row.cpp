/*
 * Builds the status bar's three framed panels and places them by hand rather than through a
 * layout. setText stores a panel's whole text and tip in its ElidedLabel and then calls arrange.
 * arrange also runs on every resize: it asks each label for its preferred width and hands those
 * widths, with the row's width, to widthsFor. widthsFor is static and touches no widget, so the
 * sharing of the row can be checked on plain numbers.
 */
#include "configtool/window/status_panel_row.h"

#include "configtool/window/elided_label.h"

#include <algorithm>
#include <numeric>

namespace configtool {

StatusPanelRow::StatusPanelRow(QWidget *parent) : QWidget(parent)
{
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto *panel
            = new ElidedLabel(i == StatusPanels::Site ? Qt::ElideMiddle : Qt::ElideRight, this);
        // The names run StatusPanel0 to StatusPanel2 in Panel order, and the tests find the labels
        // by them.
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        m_panels[i] = panel;
    }
}

void StatusPanelRow::setText(StatusPanels::Panel panel, const QString &text,
                             const QString &tipWhenCut)
{
    ElidedLabel *label = m_panels[static_cast<std::size_t>(panel)];
    label->setTipWhenCut(tipWhenCut);
    // Any new text can change the label's preferred width, so the whole row is placed again and
    // not only this panel.
    label->setWholeText(text);
    arrange();
}

QString StatusPanelRow::text(StatusPanels::Panel panel) const
{
    return m_panels[static_cast<std::size_t>(panel)]->wholeText();
}

std::array<int, 3> StatusPanelRow::widthsFor(int available, const std::array<int, 3> &wanted)
{
    // The two gaps between the three panels come off first. A row narrower than the gaps leaves no
    // room, clamped to 0 rather than negative.
    const int room = std::max(0, available - 2 * kGap);
    const int own = std::accumulate(kPanelWidths.begin(), kPanelWidths.end(), 0);
    std::array<int, 3> widths = kPanelWidths;
    if (room < own) {
        // Each panel is scaled to its share of the row. For example, available 210 gives room 202:
        // the activity panel gets 300*202/500 = 121, the site gets 100*202/500 = 40, and the unit
        // takes the remaining 41.
        widths[StatusPanels::Activity] = kPanelWidths[StatusPanels::Activity] * room / own;
        widths[StatusPanels::Site] = kPanelWidths[StatusPanels::Site] * room / own;
        // The unit takes what the two rounded-down shares leave, so the three widths add up to the
        // room exactly.
        widths[StatusPanels::Unit]
            = room - widths[StatusPanels::Activity] - widths[StatusPanels::Site];
        return widths;
    }
    // From here every panel keeps at least its own width, and spare is at least 0.
    int spare = room - own;
    for (const StatusPanels::Panel panel : {StatusPanels::Unit, StatusPanels::Site}) {
        // The unit's panel is widened before the site's. With spare 200, a unit wanting 260 gets
        // 160 more, and a site wanting 180 then gets only the 40 that remain. The lower bound 0
        // keeps a panel from shrinking below its own width.
        const int more = std::clamp(wanted[panel] - widths[panel], 0, spare);
        widths[panel] += more;
        spare -= more;
    }
    // Whatever neither text asked for goes to the unit's panel, so the row is always filled to its
    // end.
    widths[StatusPanels::Unit] += spare;
    return widths;
}

QSize StatusPanelRow::sizeHint() const
{
    // The preferred width is the panels' own widths plus the two gaps: 300+100+100+8 = 508.
    return {std::accumulate(kPanelWidths.begin(), kPanelWidths.end(), 2 * kGap),
            minimumSizeHint().height()};
}

QSize StatusPanelRow::minimumSizeHint() const
{
    int height = 0;
    for (const ElidedLabel *panel : m_panels)
        height = std::max(height, panel->sizeHint().height());
    // A minimum width of 0 lets the status bar shrink the row below 508; widthsFor then shares
    // what is left.
    return {0, height};
}

void StatusPanelRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void StatusPanelRow::arrange()
{
    std::array<int, 3> wanted{};
    for (std::size_t i = 0; i < m_panels.size(); ++i)
        wanted[i] = m_panels[i]->sizeHint().width();
    const std::array<int, 3> widths = widthsFor(width(), wanted);
    int left = 0;
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        // In a row too narrow for the gaps, the panels left without room stay at its end.
        left = std::min(left, width());
        // Every panel takes the row's full height; only its x and width differ.
        m_panels[i]->setGeometry(left, 0, widths[i], height());
        left += widths[i] + kGap;
    }
}

} // namespace configtool
