#pragma once
// The three panels of the main window's status bar, side by side: 0 the activity and messages,
// 1 the site, 2 the unit. Each shows what its width holds of its text, cut with an ellipsis (the
// site's file name in the middle, whose start and extension tell files apart, the others at the
// end); a cut text is whole in the panel's tool tip, and every panel's accessible name is its
// whole text.
//
// The row places the panels itself, so that their widths never add up to more than it has: the
// status bar's own layout let the unit's panel, as wide as its version text, push the site's
// over the activity's (measured: the site's panel from x=266 over the activity's, which ends at
// x=301, in the window's 631 px). The activity's panel keeps its 300 px and the others their
// 100 px while the row has room for them; what is left widens the unit's panel for its text,
// then the site's for its file name, and the rest goes to the unit's. A row narrower than the
// panels' own widths gives each its share of it.
//
// User-interface thread only.

#include "configtool/model/status_panels.h"

#include <QWidget>

#include <array>

namespace configtool {

class ElidedLabel;

class StatusPanelRow : public QWidget
{
    Q_OBJECT

public:
    // The panels' own widths, and the room between two of them.
    static constexpr std::array<int, 3> kPanelWidths = {300, 100, 100};
    static constexpr int kGap = 4;

    explicit StatusPanelRow(QWidget *parent = nullptr);

    // `tipWhenCut` is the tool tip while the text is cut; empty: the whole text.
    void setText(StatusPanels::Panel panel, const QString &text,
                 const QString &tipWhenCut = QString());
    // The whole text, whatever the panel has room to show.
    [[nodiscard]] QString text(StatusPanels::Panel panel) const;

    // The panels' widths in a row `available` wide, for panels whose texts want `wanted`.
    [[nodiscard]] static std::array<int, 3> widthsFor(int available,
                                                      const std::array<int, 3> &wanted);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    std::array<ElidedLabel *, 3> m_panels{};
};

} // namespace configtool
