/*
 * Builds the Presets tab's widgets at fixed pixel positions, all children of the page and
 * reachable through public members that PresetEditor connects to. The grid is on the left.
 * Everything else is placed from the grid's right edge: the camera and preset row, the comment
 * row, the Goto, Set and Clear buttons, a 3×3 pad of arrow buttons with an empty centre, the lens
 * and iris buttons, the toggles, and the speed slider. Each control gets an object name.
 */
#include "configtool/editors/preset_page.h"

#include "configtool/editors/arrow_spin_box.h"
#include "configtool/editors/tab_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>

namespace configtool {
namespace {

// Pad buttons are 34 px squares laid out on a 36 px pitch, leaving 2 px between them; the pad is
// 108 px across.
constexpr int PadButton = 34;
constexpr int PadStep = 36;

// An arrow pointing up, turned clockwise by `degrees`.
QIcon arrowIcon(int degrees)
{
    // A transparent 20×20 pixmap: translating to its centre makes the rotation turn about the
    // middle, and the arrow reaches 8 px each way, so every angle stays inside.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(10, 10);
    painter.rotate(degrees);
    QPainterPath arrow;
    // Tip at the top, a head 14 px wide at mid-height and a 5 px wide shaft down to the bottom.
    arrow.moveTo(0, -8);
    arrow.lineTo(7, 0);
    arrow.lineTo(2.5, 0);
    arrow.lineTo(2.5, 8);
    arrow.lineTo(-2.5, 8);
    arrow.lineTo(-2.5, 0);
    arrow.lineTo(-7, 0);
    arrow.closeSubpath();
    painter.fillPath(arrow, QColor(0x20, 0x20, 0x20));
    return QIcon(pixmap);
}

} // namespace

PresetPage::PresetPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PresetPage"));
    resize(TabPageSize);

    GridPresets = addTabGrid(*this, QStringLiteral("GridPresets"), {80, 188}, 13, true);
    TxtEditPresetComment
        = addCellControl<QLineEdit>(*GridPresets, QStringLiteral("TxtEditPresetComment"));

    // All controls to the right are positioned from the grid's right edge plus 32 px, so resizing
    // the grid moves them with it.
    const int left = GridPresets->geometry().right() + 32;
    label(tr("Camera"), QRect(left, 8, 50, 24));
    BtnPresetsPreviousCamera = button("BtnPresetsPreviousCamera", QStringLiteral("<<"),
                                      QRect(left + 52, 8, 30, 24));
    CmbPresetsSelectCamera = new QComboBox(this);
    CmbPresetsSelectCamera->setObjectName(QStringLiteral("CmbPresetsSelectCamera"));
    CmbPresetsSelectCamera->setGeometry(left + 84, 8, 52, 24);
    BtnPresetsNextCamera = button("BtnPresetsNextCamera", QStringLiteral(">>"),
                                  QRect(left + 138, 8, 30, 24));
    label(tr("Preset"), QRect(left + 180, 8, 44, 24));
    SpnPresetsSelectPreset = new ArrowSpinBox(this);
    SpnPresetsSelectPreset->setObjectName(QStringLiteral("SpnPresetsSelectPreset"));
    // Only preset 1 is allowed until the editor sets the maximum from the camera type's MaxPreset.
    SpnPresetsSelectPreset->setRange(1, 1);
    SpnPresetsSelectPreset->setGeometry(left + 224, 8, 56, 24);
    SpnPresetsSelectPreset->setAccessibleName(tr("Preset"));

    label(tr("Comment"), QRect(left, 40, 60, 24));
    TxtPresetComment = new QLineEdit(this);
    TxtPresetComment->setObjectName(QStringLiteral("TxtPresetComment"));
    TxtPresetComment->setGeometry(left + 62, 40, 218, 24);

    BtnPresetsGotoPreset = button("BtnPresetsGotoPreset", tr("Goto Preset"),
                                  QRect(left, 72, 90, 26));
    BtnPresetsSetPreset = button("BtnPresetsSetPreset", tr("Set Preset"),
                                 QRect(left + 95, 72, 90, 26));
    BtnPresetsClearPresets = button("BtnPresetsClearPresets", tr("Clear Preset"),
                                    QRect(left + 190, 72, 90, 26));

    // Rows of the pad run up-left, up, up-right; left, an empty centre, right; down-left, down,
    // down-right. Each angle turns the upward arrow clockwise: 45 up-right, 90 right, 135
    // down-right.
    const QPoint pad(left, 112);
    // The arrows show no text: their names are what a screen reader says.
    BtnPresetsUpLeft = moveButton("BtnPresetsUpLeft", tr("Move Up-Left"), 315, pad);
    BtnPresetsUp = moveButton("BtnPresetsUp", tr("Move Up"), 0, pad + QPoint(PadStep, 0));
    BtnPresetsUpRight = moveButton("BtnPresetsUpRight", tr("Move Up-Right"), 45,
                                   pad + QPoint(2 * PadStep, 0));
    BtnPresetsLeft = moveButton("BtnPresetsLeft", tr("Move Left"), 270,
                                pad + QPoint(0, PadStep));
    BtnPresetsRight = moveButton("BtnPresetsRight", tr("Move Right"), 90,
                                 pad + QPoint(2 * PadStep, PadStep));
    BtnPresetsDownLeft = moveButton("BtnPresetsDownLeft", tr("Move Down-Left"), 225,
                                    pad + QPoint(0, 2 * PadStep));
    BtnPresetsDown = moveButton("BtnPresetsDown", tr("Move Down"), 180,
                                pad + QPoint(PadStep, 2 * PadStep));
    BtnPresetsDownRight = moveButton("BtnPresetsDownRight", tr("Move Down-Right"), 135,
                                     pad + QPoint(2 * PadStep, 2 * PadStep));

    // Two equal columns start 10 px past the pad and end at left + 280 with 6 px between them: for
    // left 0, lens is 118, lensWidth (280 − 118 − 6) / 2 = 78 and lensRight 202.
    const int lens = left + 3 * PadStep + 10;
    const int lensWidth = (left + 280 - lens - 6) / 2;
    const int lensRight = lens + lensWidth + 6;
    BtnPresetsZoomIn = button("BtnPresetsZoomIn", tr("Zoom In"), QRect(lens, 112, lensWidth, 26));
    BtnPresetsZoomOut = button("BtnPresetsZoomOut", tr("Zoom Out"),
                               QRect(lensRight, 112, lensWidth, 26));
    BtnPresetsFocusNear = button("BtnPresetsFocusNear", tr("Focus Near"),
                                 QRect(lens, 143, lensWidth, 26));
    BtnPresetsFocusFar = button("BtnPresetsFocusFar", tr("Focus Far"),
                                QRect(lensRight, 143, lensWidth, 26));
    BtnPresetsIrisOpen = button("BtnPresetsIrisOpen", tr("Iris Open"),
                                QRect(lens, 174, lensWidth, 26));
    BtnPresetsIrisClose = button("BtnPresetsIrisClose", tr("Iris Close"),
                                 QRect(lensRight, 174, lensWidth, 26));

    BtnPresetsAutoPan = button("BtnPresetsAutoPan", tr("Toggle Auto-Pan"),
                               QRect(left, 222, 136, 26));
    BtnPresetsAutoIris = button("BtnPresetsAutoIris", tr("Toggle Auto-Iris"),
                                QRect(left + 144, 222, 136, 26));
    BtnPresetsCameraMenu = button("BtnPresetsCameraMenu", tr("Camera Menu"),
                                  QRect(left + 144, 256, 136, 26));

    label(tr("Speed"), QRect(left, 256, 44, 26));
    TrackBarCameraSpeed = new QSlider(Qt::Horizontal, this);
    TrackBarCameraSpeed->setObjectName(QStringLiteral("TrackBarCameraSpeed"));
    // Positions 1..10 are the range panTiltSpeed and lensSpeed map; the default 5 gives pan and
    // tilt speed 28 and lens speed 1.
    TrackBarCameraSpeed->setRange(1, 10);
    TrackBarCameraSpeed->setValue(5);
    TrackBarCameraSpeed->setPageStep(1);
    TrackBarCameraSpeed->setTickPosition(QSlider::TicksBelow);
    TrackBarCameraSpeed->setTickInterval(1);
    TrackBarCameraSpeed->setGeometry(left + 46, 256, 90, 30);
}

QLabel *PresetPage::label(const QString &text, const QRect &geometry)
{
    auto *shown = new QLabel(text, this);
    shown->setGeometry(geometry);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return shown;
}

QPushButton *PresetPage::button(const char *name, const QString &text, const QRect &geometry)
{
    auto *made = new QPushButton(text, this);
    made->setObjectName(QString::fromLatin1(name));
    made->setGeometry(geometry);
    return made;
}

QPushButton *PresetPage::moveButton(const char *name, const QString &accessibleName, int degrees,
                                    const QPoint &topLeft)
{
    // Move buttons carry no text, only a 20×20 arrow icon, so the accessible name is what
    // identifies them.
    QPushButton *made = button(name, QString(), QRect(topLeft, QSize(PadButton, PadButton)));
    made->setAccessibleName(accessibleName);
    made->setIcon(arrowIcon(degrees));
    made->setIconSize(QSize(20, 20));
    return made;
}

} // namespace configtool
