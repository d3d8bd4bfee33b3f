#include "configtool/window/elided_label.h"

#include <algorithm>

namespace configtool {

namespace {

// Room beside the text inside the frame.
constexpr int kTextMargin = 4;

} // namespace

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget *parent) : QLabel(parent), m_mode(mode) {}

void ElidedLabel::setWholeText(const QString &text)
{
    m_whole = text;
    // A screen reader would otherwise read the cut text that the label shows.
    setAccessibleName(text);
    updateGeometry();
    fit();
}

void ElidedLabel::setTipWhenCut(const QString &tip)
{
    m_tip = tip;
    fit();
}

QSize ElidedLabel::sizeHint() const
{
    // One pixel more: the advance is rounded, and a text that only just fits would be cut.
    const int width
        = fontMetrics().horizontalAdvance(m_whole) + 2 * frameWidth() + kTextMargin + 1;
    return {std::max(width, minimumWidth()), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {minimumWidth(), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void ElidedLabel::fit()
{
    const int room = contentsRect().width() - kTextMargin;
    const QString shown = fontMetrics().elidedText(m_whole, m_mode, room);
    QLabel::setText(shown);
    setToolTip(shown == m_whole ? QString() : m_tip.isEmpty() ? m_whole : m_tip);
}

} // namespace configtool
