/*
 * Implements the Presets tab's editor. The constructor wires each page control to a handler, and
 * connectSteering ties the steering buttons to camera-control calls that all pass through steer to
 * CameraSteering, with the current camera number and type filled in at send time. Grid rows stand
 * for the presets of the camera chosen in the combo, read and written through the PresetIterator
 * m_presets. Column 0 shows "Preset N", which presetOfRow parses back. m_updating is raised
 * whenever code changes a control itself, so that the change handlers, which return early while it
 * or m_busy is set, do not write the change back into the site.
 */
#include "configtool/editors/preset_editor.h"

#include "configtool/editors/arrow_spin_box.h"
#include "configtool/editors/mgrid.h"
#include "configtool/editors/preset_page.h"
#include "configtool/model/camera_type_state.h"
#include "configtool/model/orvex_config_manager.h"
#include "configtool/model/orvex_meta_data.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <set>
#include <string>

namespace configtool {
namespace {

// Column 0 holds the "Preset N" text and is never edited; only this column opens a cell editor.
constexpr int CommentColumn = 1;
// Camera numbers in the camera table outside 1..10 are left out of the camera list.
constexpr int MaxCameraNumber = 10;

// The text of a row's first column; presetOfRow drops its first six characters and parses the
// rest, and rowOfPreset searches for it verbatim, so all three must agree: presetText(12) is
// "Preset 12", mid(6) gives " 12", trimmed and parsed 12.
QString presetText(int number)
{
    return QStringLiteral("Preset %1").arg(number);
}

using Move = HRESULT (services::ICameraCtrl::*)(std::int16_t);
using Plain = HRESULT (services::ICameraCtrl::*)();

// One steering button, the ICameraCtrl member it calls (Move members take a 16-bit speed, Plain
// ones nothing) and the command name handed to steer.
template <typename Member> struct Steering
{
    QPushButton *button;
    Member member;
    const char *name;
};

} // namespace

PresetEditor::PresetEditor(OrvexConfigManager &manager, ToolHost &host, PresetPage &page)
    : GridEditor(manager, host, *page.GridPresets, page, nullptr),
      m_page(page),
      m_presets(manager),
      m_cameraList(manager),
      m_steering(manager)
{
    setPanelControls({page.CmbPresetsSelectCamera, page.BtnPresetsPreviousCamera,
                      page.BtnPresetsNextCamera, page.BtnPresetsSetPreset,
                      page.BtnPresetsClearPresets, page.TxtPresetComment});
    connect(page.TxtEditPresetComment, &QLineEdit::textChanged, this,
            [this] { guard([this] { CommentChanged(); }); });
    connect(page.CmbPresetsSelectCamera, &QComboBox::currentIndexChanged, this,
            [this] { guard([this] { CameraChanged(); }); });
    // "<<" and ">>" step the camera list and so run its change handler.
    connect(page.BtnPresetsPreviousCamera, &QPushButton::clicked, this, [this] {
        QComboBox &combo = *m_page.CmbPresetsSelectCamera;
        if (combo.currentIndex() > 0)
            combo.setCurrentIndex(combo.currentIndex() - 1);
    });
    connect(page.BtnPresetsNextCamera, &QPushButton::clicked, this, [this] {
        QComboBox &combo = *m_page.CmbPresetsSelectCamera;
        if (combo.currentIndex() < combo.count() - 1)
            combo.setCurrentIndex(combo.currentIndex() + 1);
    });
    connect(page.SpnPresetsSelectPreset, &QSpinBox::valueChanged, this,
            [this] { guard([this] { ShowPresetComment(); }); });
    connect(page.BtnPresetsGotoPreset, &QPushButton::clicked, this,
            [this] { guard([this] { GotoPreset(); }); });
    connect(page.BtnPresetsSetPreset, &QPushButton::clicked, this,
            [this] { guard([this] { SetPresetNow(); }); });
    connect(page.BtnPresetsClearPresets, &QPushButton::clicked, this,
            [this] { guard([this] { ClearPresetNow(); }); });
    // Every change of the camera type selects the shown camera for that type again and resets the
    // preset spin box's maximum.
    connect(&host.cameraType(), &CameraTypeState::changed, this,
            [this] { guard([this] { SelectCameraForType(); }); });
    // A type kept from the last run may never be set again in this one (a site opened on this
    // tab reads no device): its limit holds from the start. The camera is selected before the
    // first command.
    if (host.cameraType().isSet())
        m_page.SpnPresetsSelectPreset->setMaximum(
            manager.GetMetaData().GetMaxPreset(host.cameraType().value()));
    connectSteering();
}

void PresetEditor::connectSteering()
{
    using Camera = services::ICameraCtrl;
    using Kind = CameraSteering::Kind;
    // Pan and tilt moves take their speed from panTiltSpeed and lens moves from lensSpeed; iris
    // moves take none but, like both, stop on release; toggles fire on click and send no stop.
    const Steering<Move> moves[] = {
        {m_page.BtnPresetsUp, &Camera::MoveUp, "MoveUp"},
        {m_page.BtnPresetsUpRight, &Camera::MoveUpRight, "MoveUpRight"},
        {m_page.BtnPresetsRight, &Camera::MoveRight, "MoveRight"},
        {m_page.BtnPresetsDownRight, &Camera::MoveDownRight, "MoveDownRight"},
        {m_page.BtnPresetsDown, &Camera::MoveDown, "MoveDown"},
        {m_page.BtnPresetsDownLeft, &Camera::MoveDownLeft, "MoveDownLeft"},
        {m_page.BtnPresetsLeft, &Camera::MoveLeft, "MoveLeft"},
        {m_page.BtnPresetsUpLeft, &Camera::MoveUpLeft, "MoveUpLeft"},
    };
    const Steering<Move> lensMoves[] = {
        {m_page.BtnPresetsZoomIn, &Camera::ZoomIn, "ZoomIn"},
        {m_page.BtnPresetsZoomOut, &Camera::ZoomOut, "ZoomOut"},
        {m_page.BtnPresetsFocusNear, &Camera::FocusNear, "FocusNear"},
        {m_page.BtnPresetsFocusFar, &Camera::FocusFar, "FocusFar"},
    };
    const Steering<Plain> irisMoves[] = {
        {m_page.BtnPresetsIrisOpen, &Camera::OpenIris, "OpenIris"},
        {m_page.BtnPresetsIrisClose, &Camera::CloseIris, "CloseIris"},
    };
    const Steering<Plain> toggles[] = {
        {m_page.BtnPresetsAutoPan, &Camera::ToggleAutoPan, "ToggleAutoPan"},
        {m_page.BtnPresetsAutoIris, &Camera::ToggleAutoIris, "ToggleAutoIris"},
        {m_page.BtnPresetsCameraMenu, &Camera::AccessMenu, "AccessMenu"},
    };
    // Reads the slider when the button is pressed and maps its position to a speed; the largest
    // result, 63, fits the 16-bit argument.
    auto speed = [this](int (*of)(int)) {
        return static_cast<std::int16_t>(of(m_page.TrackBarCameraSpeed->value()));
    };
    // Releasing a held button sends StopMoving as a Stop command, whichever move it started.
    auto stopOnRelease = [this](QPushButton *button) {
        connect(button, &QPushButton::released, this, [this] {
            steer(Kind::Stop, QStringLiteral("StopMoving"),
                  [](Camera &camera) { return camera.StopMoving(); });
        });
    };
    // The inner lambda copies the Steering entry because the arrays are locals of connectSteering
    // and are gone when a button is later pressed.
    const auto pressed = [&](const Steering<Move> &move, int (*of)(int)) {
        connect(move.button, &QPushButton::pressed, this, [this, move, speed, of] {
            // The speed is fixed at press time: moving the slider while a button is held does not
            // change the running move.
            const std::int16_t pace = speed(of);
            steer(Kind::Move, QString::fromLatin1(move.name),
                  [member = move.member, pace](Camera &camera) { return (camera.*member)(pace); });
        });
        stopOnRelease(move.button);
    };
    for (const Steering<Move> &move : moves)
        pressed(move, &PresetEditor::panTiltSpeed);
    for (const Steering<Move> &move : lensMoves)
        pressed(move, &PresetEditor::lensSpeed);
    for (const Steering<Plain> &move : irisMoves) {
        connect(move.button, &QPushButton::pressed, this, [this, move] {
            steer(Kind::Move, QString::fromLatin1(move.name),
                  [member = move.member](Camera &camera) { return (camera.*member)(); });
        });
        stopOnRelease(move.button);
    }
    for (const Steering<Plain> &toggle : toggles) {
        connect(toggle.button, &QPushButton::clicked, this, [this, toggle] {
            steer(Kind::Other, QString::fromLatin1(toggle.name),
                  [member = toggle.member](Camera &camera) { return (camera.*member)(); });
        });
    }
}

// Position 1 stops pan and tilt (0); each further position adds 7: position 2 gives 7, the default
// 5 gives 28, position 10 gives 63.
int PresetEditor::panTiltSpeed(int position)
{
    return position <= 1 ? 0 : 7 * (position - 1);
}

// Positions 1–2 give 0, 3–5 give 1, 6–8 give 2, 9–10 give 3.
int PresetEditor::lensSpeed(int position)
{
    if (position <= 2)
        return 0;
    if (position <= 5)
        return 1;
    if (position <= 8)
        return 2;
    return 3;
}

void PresetEditor::LoadDefaults()
{
    m_presets.Reload();
    m_presets.LoadDefaults();
}

void PresetEditor::ClearAll()
{
    m_presets.Reload();
    m_presets.ClearAll();
}

void PresetEditor::AfterSiteLoad()
{
    m_presets.Reload();
    m_presets.SelectCamera(0);
    SetControlValue(m_page.SpnPresetsSelectPreset, 1);
}

bool PresetEditor::CanSwitchCamera()
{
    // Switching is refused while busy, and when the list holds one camera or none.
    return !m_busy && m_page.CmbPresetsSelectCamera->count() > 1;
}

QStringList PresetEditor::ColumnTitles()
{
    return {QStringLiteral("Preset"), QStringLiteral("Comment")};
}

void PresetEditor::FillChoiceCombo()
{
    if (m_updating)
        return;
    // clear() and setCurrentIndex emit currentIndexChanged; with m_updating set CameraChanged
    // returns at once instead of selecting a camera midway through the fill.
    m_updating = true;
    QComboBox &combo = *m_page.CmbPresetsSelectCamera;
    combo.clear();
    // Without a site (the empty view) there are no cameras to list.
    if (manager().IsOpenAndIdle()) {
        // A set keeps each camera number once, in ascending order, however many rows of the camera
        // table carry it.
        std::set<int> numbers;
        m_cameraList.Reload();
        for (m_cameraList.First(); !m_cameraList.Eof(); m_cameraList.Next())
            numbers.insert(m_cameraList.GetCameraNumber());
        for (int number : numbers) {
            if (number >= 1 && number <= MaxCameraNumber)
                combo.addItem(QString::number(number), number);
        }
        // The iterator's current camera stays selected when it is listed; otherwise findData gives
        // -1 and the first entry is chosen.
        const int current = combo.findData(static_cast<int>(m_presets.GetCameraNumber()));
        combo.setCurrentIndex(current >= 0 ? current : 0);
    }
    m_updating = false;
}

void PresetEditor::SelectRow(int row)
{
    // The placeholder row gives -1 and leaves the spin box and comment as they are.
    const int preset = presetOfRow(row);
    if (preset < 0)
        return;
    SetControlValue(m_page.SpnPresetsSelectPreset, preset);
    ShowPresetComment();
}

void PresetEditor::HideDetails()
{
    m_page.TxtPresetComment->clear();
    SetControlValue(m_page.SpnPresetsSelectPreset, 1);
}

QWidget *PresetEditor::ActivateCellEditor()
{
    if (grid().gridCol() != CommentColumn)
        return nullptr;
    const int row = grid().gridRow();
    QLineEdit *edit = m_page.TxtEditPresetComment;
    // Filling the editor emits textChanged; m_updating keeps CommentChanged from writing the
    // unchanged text back into the site.
    m_updating = true;
    edit->setText(grid().cell(CommentColumn, row));
    m_updating = false;
    PlaceCellEditor(edit, row, CommentColumn);
    SetControlValue(m_page.SpnPresetsSelectPreset, presetOfRow(row));
    ShowPresetComment();
    return edit;
}

QString PresetEditor::EmptyText()
{
    return QStringLiteral("No Presets");
}

QString PresetEditor::DeleteButtonName()
{
    return QStringLiteral("BtnDeletePreset");
}

int PresetEditor::MaxCount()
{
    // Reads the limit for whatever type is current, without checking it is set.
    return manager().GetMetaData().GetMaxPreset(host().cameraType().value());
}

QString PresetEditor::MaxCountMessage()
{
    return QStringLiteral("Already have the maximum of %1 presets").arg(MaxCount());
}

QStringList PresetEditor::RowTexts()
{
    return {presetText(m_presets.GetPresetNumber()), m_presets.GetComment()};
}

bool PresetEditor::CanCreate(QString &message)
{
    const int preset = m_page.SpnPresetsSelectPreset->value();
    // The unit has no preset 0 to store; there is nothing to tell the person either.
    if (preset < 1)
        return false;
    if (!m_presets.HasCameras()) {
        message = QStringLiteral("Create a camera first");
        return false;
    }
    if (preset > MaxCount()) {
        message = QStringLiteral("Preset number cannot exceed %1").arg(MaxCount());
        return false;
    }
    if (rowOfPreset(preset) > 0) {
        message = QStringLiteral("That preset is already used");
        return false;
    }
    return true;
}

void PresetEditor::CreateEntry()
{
    m_presets.AddPreset(static_cast<std::int16_t>(m_page.SpnPresetsSelectPreset->value()));
    // The new preset takes the text of the comment field beside the spin box, not the cell
    // editor's.
    m_presets.SetComment(m_page.TxtPresetComment->text());
}

bool PresetEditor::DeleteEntry(int row)
{
    const auto preset = static_cast<std::int16_t>(presetOfRow(row));
    // The preset leaves the site and ClearPreset goes to the camera; the deletion always reports
    // success.
    m_presets.DeletePreset(preset);
    clearOnCamera(preset);
    return true;
}

void PresetEditor::CommentChanged()
{
    if (m_busy || m_updating)
        return;
    // Edits are written to the preset of the grid's current row; the placeholder row gives -1 and
    // is ignored.
    const int preset = presetOfRow(grid().gridRow());
    if (preset < 1)
        return;
    m_presets.SelectPreset(static_cast<std::int16_t>(preset));
    m_presets.SetComment(m_page.TxtEditPresetComment->text());
    // The comment field is what "Set Preset" stores: left behind, it would undo this edit.
    if (m_page.SpnPresetsSelectPreset->value() == preset) {
        m_updating = true;
        m_page.TxtPresetComment->setText(m_page.TxtEditPresetComment->text());
        m_updating = false;
    }
}

void PresetEditor::CameraChanged()
{
    // An empty current text means the combo has been cleared or holds nothing to select.
    if (m_busy || m_updating || m_page.CmbPresetsSelectCamera->currentText().isEmpty())
        return;
    // Reloading the grid with m_updating set keeps the handlers it triggers from acting on
    // half-loaded rows; the steering and the row's comment follow once it is lowered.
    m_updating = true;
    m_presets.SelectCamera(static_cast<std::int16_t>(currentCameraNumber()));
    Reload();
    m_updating = false;
    SelectCameraForType();
    SelectRow(grid().gridRow());
}

void PresetEditor::ShowPresetComment()
{
    if (m_busy || m_updating)
        return;
    m_updating = true;
    QString comment;
    const int camera = currentCameraNumber();
    if (camera >= 1) {
        // The iterator's camera is changed only when it differs from the shown one.
        if (m_presets.GetCameraNumber() != camera)
            m_presets.SelectCamera(static_cast<std::int16_t>(camera));
        const int preset = m_page.SpnPresetsSelectPreset->value();
        if (preset >= 1) {
            m_presets.SelectPreset(static_cast<std::int16_t>(preset));
            // The comment stays empty when no camera is shown, the spin box is below 1, or the
            // site has no such preset.
            if (!m_presets.NoPreset())
                comment = m_presets.GetComment();
        }
    }
    m_page.TxtPresetComment->setText(comment);
    m_updating = false;
}

void PresetEditor::GotoPreset()
{
    const auto preset = static_cast<std::int16_t>(m_page.SpnPresetsSelectPreset->value());
    // MoveToPreset is sent for the spin box's number whether or not the site holds that preset.
    steer(CameraSteering::Kind::Other, QStringLiteral("MoveToPreset %1").arg(preset),
          [preset](services::ICameraCtrl &camera) { return camera.MoveToPreset(preset); });
}

void PresetEditor::SetPresetNow()
{
    const int preset = m_page.SpnPresetsSelectPreset->value();
    // The comment is taken before the iterator is moved, since selecting the camera and preset
    // changes nothing on the page.
    const QString comment = m_page.TxtPresetComment->text();
    if (m_presets.GetCameraNumber() != currentCameraNumber())
        m_presets.SelectCamera(static_cast<std::int16_t>(currentCameraNumber()));
    m_presets.SelectPreset(static_cast<std::int16_t>(preset));
    const auto number = static_cast<std::int16_t>(preset);
    // The site changes whatever the camera answers (a site may be prepared with the unit away).
    steer(CameraSteering::Kind::Other, QStringLiteral("SetPreset %1").arg(number),
          [number](services::ICameraCtrl &camera) { return camera.SetPreset(number); },
          QStringLiteral("The camera has not stored preset %1; the site has it.").arg(number));
    // A preset new to the site gets a row, and the spin box moves on by one so repeated presses
    // store consecutive presets: setting 4 leaves 5 shown.
    if (m_presets.NoPreset()) {
        AddRow(false);
        SetControlValue(m_page.SpnPresetsSelectPreset, preset + 1);
        ShowPresetComment();
        return;
    }
    // An existing preset only has its comment updated, and its row is redrawn when listed
    // (rowOfPreset is 0 when not).
    if (m_presets.GetComment() != comment) {
        m_presets.SetComment(comment);
        if (const int row = rowOfPreset(preset))
            RefreshRow(row);
    }
}

void PresetEditor::ClearPresetNow()
{
    const auto preset = static_cast<std::int16_t>(m_page.SpnPresetsSelectPreset->value());
    if (m_presets.GetCameraNumber() != currentCameraNumber())
        m_presets.SelectCamera(static_cast<std::int16_t>(currentCameraNumber()));
    m_presets.SelectPreset(preset);
    // The site's row goes only when present, the grid is reloaded to drop it, and ClearPreset is
    // sent to the camera either way.
    if (!m_presets.NoPreset()) {
        m_presets.DeletePreset(preset);
        Reload();
    }
    clearOnCamera(preset);
}

void PresetEditor::SelectCameraForType()
{
    const int type = host().cameraType().value();
    // With no type set nothing changes, so the preset maximum stays at its last value.
    if (type == CameraTypeState::Unset)
        return;
    m_steering.select(currentCameraNumber(), type);
    m_page.SpnPresetsSelectPreset->setMaximum(manager().GetMetaData().GetMaxPreset(type));
}

int PresetEditor::currentCameraNumber() const
{
    const QComboBox &combo = *m_page.CmbPresetsSelectCamera;
    // An empty list means camera 1, so commands still have a target.
    return combo.count() == 0 ? 1 : combo.currentData().toInt();
}

int PresetEditor::presetOfRow(int row)
{
    if (IsEmpty())
        return -1;
    bool isNumber = false;
    // Drops the six-character "Preset" prefix written by presetText and parses what follows;
    // anything unparsable gives -1.
    const int preset = grid().cell(0, row).mid(6).trimmed().toInt(&isNumber);
    return isNumber ? preset : -1;
}

int PresetEditor::rowOfPreset(int preset)
{
    // indexOf is 0-based and gives -1 when absent, so the result is 0 for a missing preset and the
    // row number otherwise: "Preset 3" at index 2 gives 3.
    return static_cast<int>(columnTexts(0).indexOf(presetText(preset))) + 1;
}

void PresetEditor::clearOnCamera(std::int16_t preset)
{
    steer(CameraSteering::Kind::Other, QStringLiteral("ClearPreset %1").arg(preset),
          [preset](services::ICameraCtrl &camera) { return camera.ClearPreset(preset); });
}

void PresetEditor::steer(CameraSteering::Kind kind, const QString &name,
                         ServiceBackend::CameraCommand command, const QString &consequence)
{
    // A call would start the service; the tool takes it up first (File New or Open).
    if (manager().refuseWhileAway())
        return;
    // The camera number and type are read when the command is sent, not when its button was
    // connected.
    m_steering.steer({kind, name, currentCameraNumber(), host().cameraType().value(),
                      std::move(command), consequence});
}

} // namespace configtool
