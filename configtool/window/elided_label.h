#pragma once
// A label whose text is cut to the label's width, with an ellipsis in the middle (a file name,
// whose start and extension tell files apart) or at the end, and shown whole in its tool tip
// when cut; its accessible name is the whole text. Its size hint is the whole text, so a layout
// gives it what it needs when it can; it may be made as narrow as its minimum width.
//
// User-interface thread only.

#include <QLabel>

namespace configtool {

class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    ElidedLabel(Qt::TextElideMode mode, QWidget *parent = nullptr);

    // The whole text; text() is what the label shows of it.
    void setWholeText(const QString &text);
    [[nodiscard]] const QString &wholeText() const { return m_whole; }
    // The tool tip while the text is cut; empty: the whole text.
    void setTipWhenCut(const QString &tip);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    Qt::TextElideMode m_mode;
    QString m_whole;
    QString m_tip;
};

} // namespace configtool
