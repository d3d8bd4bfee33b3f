#pragma once
// The "Presets" tab: the presets of the camera chosen in its camera list, their comments, and
// the live steering of that camera through the service's camera control: moves in eight
// directions, zoom, focus, iris, auto-pan, auto-iris, the camera's menu, and going to, setting
// and clearing a preset. The preset limit is MaxPreset of the current camera type, which the
// editor follows (SelectCameraForType) every time the type is set.
//
// Camera commands go to the camera the tab shows, selected for the current type first where the
// service's selection is another (CameraSteering): also after the service has been reached anew.
// They are sent without waiting; one refused as busy is tried again, and one that fails for good
// is told in panel 0 and the Messages window with its camera. The site is changed regardless
// (a site may be prepared with the unit away); a preset the camera did not store is said to be
// so. While the service has stopped they are refused with a word. The steering buttons stay
// usable while editing is off.
//
// The editor wires its page's controls to its handlers itself. Its commands go through the
// manager's camera control of the moment (a service reached anew hands out another).
// User-interface thread only.

#include "configtool/editors/grid_editor.h"
#include "configtool/model/camera_iterator.h"
#include "configtool/model/camera_steering.h"
#include "configtool/model/preset_iterator.h"

#include "interfaces/services/icamera_ctrl.h"

namespace configtool {

class PresetPage;

class PresetEditor : public GridEditor
{
    Q_OBJECT

public:
    PresetEditor(OrvexConfigManager &manager, ToolHost &host, PresetPage &page);

    void AddNew() override {}
    bool CanAdd() override { return false; }
    void LoadDefaults() override;
    void ClearAll() override;
    bool Validate() override { return true; }
    void AfterSiteLoad() override;
    bool CanSwitchCamera() override;

    QStringList ColumnTitles() override;
    // The site's cameras 1..10; the iterator's camera selected, else the first.
    void FillChoiceCombo() override;
    void SelectRow(int row) override;
    void HideDetails() override;
    QWidget *ActivateCellEditor() override;
    QString EmptyText() override;
    QString DeleteButtonName() override;
    int MaxCount() override;
    QString MaxCountMessage() override;
    QStringList RowTexts() override;
    bool CanCreate(QString &message) override;
    void CreateEntry() override;
    bool CheckDeletable(int, QString &) override { return true; }
    bool DeleteEntry(int row) override;

    void CommentChanged();
    void CameraChanged();
    void ShowPresetComment();
    void GotoPreset();
    void SetPresetNow();
    void ClearPresetNow();
    void SelectCameraForType();

    // Speeds of the track bar's position 1..10.
    [[nodiscard]] static int panTiltSpeed(int position);
    [[nodiscard]] static int lensSpeed(int position);

    // The camera the tab shows: its list's number, 1 when the list is empty.
    [[nodiscard]] int currentCameraNumber() const;
    // The preset number a row shows; -1 for the placeholder row.
    [[nodiscard]] int presetOfRow(int row);
    // Where the camera commands wait for their answers (tests shorten its times).
    [[nodiscard]] CameraSteering &steering() { return m_steering; }

protected:
    Iterator &iterator() override { return m_presets; }

private:
    // Sends a command to the shown camera, unless the service has stopped.
    void steer(CameraSteering::Kind kind, const QString &name,
               ServiceBackend::CameraCommand command, const QString &consequence = {});
    // ClearPreset on the camera.
    void clearOnCamera(std::int16_t preset);
    void connectSteering();
    int rowOfPreset(int preset);

    PresetPage &m_page;
    PresetIterator m_presets;
    // Lists the site's cameras in one walk of the camera table.
    CameraIterator m_cameraList;
    CameraSteering m_steering;
};

} // namespace configtool
