#pragma once
// The grid editors of the master data: clubs (frmAssociations), persons (frmPersons) and
// venues (frmLocations). One window family: a grid over a batch-mode data control whose
// changes are written by the buttons or the close check; a descriptor says what each
// member does differently.
//
// Pending edits are never thrown away behind the user's back: when a write fails, its
// description is shown and the edits stay in the grid to be corrected, saved again or
// dropped at closing.

#include "forms/datacontrol.h"
#include "forms/datagrid.h"
#include "forms/form.h"
#include "forms/statusbar.h"

#include <QFrame>
#include <QPushButton>
#include <functional>
#include <memory>

namespace ado {
class Recordset;
}

namespace masterdata {

class GridEditor;

struct GridEditorDescriptor {
    enum class NewRow { NewClubDialog, None, BlankVenue };
    enum class AfterSave { ClearDirty, RefreshGrid };

    QString formName;
    QString caption;
    QString recordSource;
    // Whether a column (by position and field name) is hidden, and whether it is locked.
    std::function<bool(int column, const QString& field)> hidden;
    std::function<bool(int column)> locked;
    // The width divisor is the column count plus this.
    int divisorOffset = 0;
    // The data control's caption for the current row.
    std::function<QString(GridEditor& editor)> rowCaption;
    NewRow newRow = NewRow::None;
    AfterSave afterSave = AfterSave::ClearDirty;
    // The clubs editor reads the venues for its captions from load to unload.
    bool ownsLocations = false;
    // The persons editor keeps the row that makes the file a player database.
    bool keepsOwner = false;
};

class GridEditor : public forms::Form {
    Q_OBJECT
public:
    explicit GridEditor(GridEditorDescriptor descriptor);
    ~GridEditor() override;

    forms::Control<forms::DataGrid> DataGrid1{this, "DataGrid1"};
    forms::Control<forms::DataControl> Adodc1{this, "Adodc1"};
    forms::Control<QFrame> fraCmd{this, "fraCmd"};
    forms::Control<QPushButton> cmdNew{this, "cmdNew"};
    forms::Control<QPushButton> cmdDel{this, "cmdDel"};
    forms::Control<QPushButton> cmdUpdate{this, "cmdUpdate"};
    forms::Control<QPushButton> cmdExit{this, "cmdExit"};
    forms::Control<forms::StatusBar> StatusBar1{this, "StatusBar1"};

    // Unsaved changes in the grid.
    bool mDirty = false;
    // The venues of the clubs editor; null in the others and while unloaded.
    std::unique_ptr<ado::Recordset> rsLocations;

    const GridEditorDescriptor& descriptor() const { return m_descriptor; }

    void RefreshGrid();
    void cmdNew_Click();
    void cmdDel_Click();
    void cmdUpdate_Click();
    void cmdExit_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;

private:
    void DataGrid1_Change();
    void Adodc1_MoveComplete();
    // The widths of the first show: each column its share, or what its texts in view need.
    void fitColumns();
    // The clubs editor's venues as they are now stored.
    void rereadLocations();
    // "Änderungen speichern?": the answer.
    int askToSave();
    // Adds the blank venue and writes it with the pending edits; false when that failed
    // (reported, the blank row gone again, the edits still pending).
    bool addBlankVenue();

    GridEditorDescriptor m_descriptor;
};

GridEditor& frmAssociations();
GridEditor& frmPersons();
GridEditor& frmLocations();

} // namespace masterdata
