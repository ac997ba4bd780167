/*
 * Three master-data grid editors (clubs, persons and venues) share one GridEditor class and differ
 * only in the descriptor each one is built with. The descriptor supplies the caption, the query,
 * which columns are hidden or locked, the caption for the current row, how a new row is made and
 * what follows a save. Form_Load binds the data control to gDb1Name with a client-side
 * batch-optimistic cursor and attaches the grid; RefreshGrid then reloads the rows. Typed edits
 * stamp LastModified and set mDirty, and they stay in the local batch until "&Aktualisieren",
 * "&Neu" or closing writes them with UpdateBatch. mDirty alone decides whether the user is asked
 * to save.
 */
#include "masterdata/grideditor.h"

#include "masterdata/frmassnew.h"

#include "ado/recordset.h"
#include "core/masterdata/masterdata.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "forms/controls.h"
#include "runtime/errorpolicy.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace core::masterdata;

namespace masterdata {

namespace {

// Yes/No/Cancel with a question icon; the third button, Cancel, is the default.
constexpr int SaveQuestion = forms::vbYesNoCancel + forms::vbQuestion + forms::vbDefaultButton3;

// Value of the named field in the data control's current row.
QVariant field(forms::DataControl& control, const char* name)
{
    return control.Recordset()->Fields(QLatin1String(name)).Value();
}

// Clubs: column 0 and LocationID are hidden and no column is locked. The row caption is the seat
// looked up in rsLocations, or empty while that recordset is not open. New clubs come from the
// new-club dialog, so this editor opens its own T_Locations recordset.
GridEditorDescriptor clubs()
{
    GridEditorDescriptor d;
    d.formName = QStringLiteral("frmAssociations");
    d.caption = QStringLiteral("Vereine");
    d.recordSource =
        QStringLiteral("SELECT T_Associations.* FROM T_Associations ORDER BY T_Associations.ShortName COLLATE QUMA");
    d.hidden = [](int column, const QString& name) {
        return column == 0 || name.compare(QLatin1String("LocationID"), Qt::CaseInsensitive) == 0;
    };
    d.locked = [](int) { return false; };
    // fitColumns passes one less than the column count to columnWidth.
    d.divisorOffset = -1;
    d.rowCaption = [](GridEditor& editor) {
        if (!editor.rsLocations)
            return QString();
        return seatCaption(*editor.rsLocations, field(*editor.Adodc1, "LocationID"));
    };
    d.newRow = GridEditorDescriptor::NewRow::NewClubDialog;
    d.ownsLocations = true;
    return d;
}

// Persons: column 0 is hidden and column 1 is locked. The row caption is built from LastName and
// FirstName. A save reloads the whole grid, and the row of the database owner cannot be deleted.
GridEditorDescriptor persons()
{
    GridEditorDescriptor d;
    d.formName = QStringLiteral("frmPersons");
    d.caption = QStringLiteral("Personen");
    d.recordSource = QStringLiteral("SELECT T_Persons.* FROM T_Persons ORDER BY T_Persons.LastName COLLATE QUMA");
    d.hidden = [](int column, const QString&) { return column == 0; };
    d.locked = [](int column) { return column == 1; };
    d.rowCaption = [](GridEditor& editor) {
        return personCaption(field(*editor.Adodc1, "LastName"), field(*editor.Adodc1, "FirstName"));
    };
    d.afterSave = GridEditorDescriptor::AfterSave::RefreshGrid;
    d.keepsOwner = true;
    return d;
}

// Venues: "&Neu" writes a blank row directly, with no dialog.
GridEditorDescriptor venues()
{
    GridEditorDescriptor d;
    d.formName = QStringLiteral("frmLocations");
    d.caption = QStringLiteral("Spielstätten");
    d.recordSource =
        QStringLiteral("SELECT T_Locations.* FROM T_Locations ORDER BY T_Locations.ShortName COLLATE QUMA");
    d.hidden = [](int column, const QString&) { return column == 0; };
    d.locked = [](int column) { return column == 1; };
    d.rowCaption = [](GridEditor& editor) { return field(*editor.Adodc1, "Name").toString(); };
    d.newRow = GridEditorDescriptor::NewRow::BlankVenue;
    return d;
}

// Each subclass only fixes its descriptor, so each one gets its own default instance.
class AssociationsForm : public GridEditor {
public:
    AssociationsForm() : GridEditor(clubs()) {}
};
class PersonsForm : public GridEditor {
public:
    PersonsForm() : GridEditor(persons()) {}
};
class LocationsForm : public GridEditor {
public:
    LocationsForm() : GridEditor(venues()) {}
};

} // namespace

GridEditor& frmAssociations() { return forms::defaultInstance<AssociationsForm>(); }
GridEditor& frmPersons() { return forms::defaultInstance<PersonsForm>(); }
GridEditor& frmLocations() { return forms::defaultInstance<LocationsForm>(); }

GridEditor::GridEditor(GridEditorDescriptor descriptor) : Form(descriptor.formName), m_descriptor(std::move(descriptor))
{
}

GridEditor::~GridEditor() = default;

// Builds the grid, the data control, a row of four equally stretched buttons and the status bar,
// stacked vertically. autoDefault is off, so none of the buttons becomes the default button when
// it takes focus.
void GridEditor::createControls()
{
    forms::DataGrid* grid = DataGrid1.create();
    forms::DataControl* data = Adodc1.create();
    QFrame* frame = fraCmd.create();
    auto* buttons = new QHBoxLayout(frame);
    buttons->setContentsMargins(0, 0, 0, 0);
    const std::pair<forms::Control<QPushButton>*, const char*> commands[] = {
        {&cmdNew, "&Neu"}, {&cmdDel, "&Löschen"}, {&cmdUpdate, "&Aktualisieren"}, {&cmdExit, "&Schliessen"}};
    for (const auto& [control, text] : commands) {
        QPushButton* button = control->create(frame);
        button->setText(QString::fromUtf8(text));
        button->setAutoDefault(false);
        buttons->addWidget(button, 1);
    }
    forms::StatusBar* status = StatusBar1.create();
    status->addCommonPanels();

    auto* main = new QVBoxLayout(this);
    main->addWidget(grid, 1);
    main->addWidget(data);
    main->addWidget(frame);
    main->addWidget(status);
    forms::resizeTwips(this, 9600, 5400);

    connect(grid, &forms::DataGrid::Change, this, &GridEditor::DataGrid1_Change);
    // Column widths are recomputed after every cell edit.
    connect(grid, &forms::DataGrid::AfterColEdit, this, &GridEditor::fitColumns);
    connect(data, &forms::DataControl::MoveComplete, this, &GridEditor::Adodc1_MoveComplete);
    connect(cmdNew.peek(), &QPushButton::clicked, this, &GridEditor::cmdNew_Click);
    connect(cmdDel.peek(), &QPushButton::clicked, this, &GridEditor::cmdDel_Click);
    connect(cmdUpdate.peek(), &QPushButton::clicked, this, &GridEditor::cmdUpdate_Click);
    connect(cmdExit.peek(), &QPushButton::clicked, this, &GridEditor::cmdExit_Click);
}

// The data control is fully configured before the grid is given it as data source. The client
// cursor with batch locking keeps edits local until UpdateBatch is called.
void GridEditor::Form_Load()
{
    mDirty = false;
    runtime::Steps steps;
    steps([&] { setCaption(m_descriptor.caption); });
    if (m_descriptor.ownsLocations) {
        steps([&] {
            // Read-only, used only to look up row captions; it is closed in Form_Unload.
            rsLocations = std::make_unique<ado::Recordset>();
            rsLocations->Open(QStringLiteral("T_Locations"), &core::program::gConn1(), ado::adOpenDynamic,
                              ado::adLockReadOnly);
        });
    }
    steps([&] {
        forms::DataControl* data = Adodc1;
        data->SetCommandType(ado::adCmdText);
        data->SetCursorLocation(ado::adUseClient);
        data->SetCursorType(ado::adOpenDynamic);
        data->SetLockType(ado::adLockBatchOptimistic);
        data->SetMode(ado::adModeReadWrite);
        data->SetConnectionString(core::program::connectionStringFor(core::program::gDb1Name));
        data->SetRecordSource(m_descriptor.recordSource);
    });
    steps([&] {
        forms::DataGrid* grid = DataGrid1;
        grid->SetAllowAddNew(false);
        grid->SetAllowArrows(true);
        grid->SetAllowDelete(false);
        grid->SetAllowRowSizing(false);
        grid->SetAllowUpdate(true);
        grid->SetDataSource(Adodc1);
    });
    if (m_descriptor.newRow == GridEditorDescriptor::NewRow::None)
        steps([&] { cmdNew->setVisible(false); });
    // The widths follow the grid's width: give it the one it shows with.
    layout()->activate();
    // Loads the rows and applies the column rules and widths.
    RefreshGrid();
}

// Reloads the rows and tries to return to the row that was current. AbsolutePosition is 1-based,
// so a position of 5 becomes Move(4) from the first row. A closed recordset leaves the position
// unknown, and then no move is made.
void GridEditor::RefreshGrid()
{
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    forms::DataControl* data = Adodc1;
    ado::Recordset* rs = data->Recordset();
    int position = ado::adPosUnknown;
    steps([&] {
        if (rs->State() == ado::adStateOpen)
            position = rs->AbsolutePosition();
    });
    steps([&] { data->Refresh(); });
    steps([&] {
        if (position >= 1)
            rs->Move(position - 1);
    });
    forms::DataGrid* grid = DataGrid1;
    const int columns = grid->ColumnCount();
    // Visibility and locking are reapplied after every refresh.
    for (int i = 0; i < columns; ++i) {
        steps([&] {
            const forms::GridColumn column = grid->Columns(i);
            column.SetVisible(!m_descriptor.hidden(i, column.DataField()));
            column.SetLocked(m_descriptor.locked(i));
        });
    }
    fitColumns();
    // The re-read rows carry no pending edits.
    mDirty = false;
}

// peek instead of creating: AfterColEdit can fire while the form is being torn down.
void GridEditor::fitColumns()
{
    // Each column gets its share of the grid and is widened where its texts need more, so a
    // column that a long value once widened narrows again when the value is gone.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    forms::DataGrid* grid = DataGrid1.peek();
    if (!grid)
        return;
    const int columns = grid->ColumnCount();
    // The grid's width in twips is shared across the columns, and the count is adjusted by the
    // descriptor's offset.
    const float width = columnWidth(float(forms::geometryTwips(grid).width()), columns + m_descriptor.divisorOffset);
    for (int i = 0; i < columns; ++i)
        steps([&] { grid->Columns(i).SetWidth(int(width)); });
}

// Runs on every keystroke in a cell, so the row gets its LastModified stamp and the editor counts
// as dirty before anything is written.
void GridEditor::DataGrid1_Change()
{
    runtime::Steps steps;
    steps([&] {
        forms::DataGrid* grid = DataGrid1;
        ado::Recordset* rs = grid->recordset();
        // The cell being typed into is the row stamped, even before its first commit.
        const int row = grid->currentIndex().row();
        // The view row is 0-based and AbsolutePosition is 1-based: typing in view row 2 moves the
        // recordset to position 3. Nothing moves when there is no current cell or the recordset is
        // already on that row.
        if (row >= 0 && row != grid->recordsetModel()->currentRow())
            rs->SetAbsolutePosition(row + 1);
        rs->Fields(QStringLiteral("LastModified")).SetValue(forms::ui().now());
    });
    mDirty = true;
}

// Shows the current row's caption on the data control, or an empty caption when the recordset is
// closed or at BOF or EOF.
void GridEditor::Adodc1_MoveComplete()
{
    forms::DataControl* data = Adodc1.peek();
    if (!data)
        return;
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    QString caption;
    steps([&] {
        ado::Recordset* rs = data->Recordset();
        if (rs->State() == ado::adStateOpen && !rs->IsBOF() && !rs->IsEOF())
            caption = m_descriptor.rowCaption(*this);
    });
    data->SetCaption(caption);
}

void GridEditor::rereadLocations()
{
    if (rsLocations)
        runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] { rsLocations->Requery(); });
}

// Returns the button the user pressed.
int GridEditor::askToSave() { return forms::ui().msgBox(QStringLiteral("Änderungen speichern?"), SaveQuestion); }

// The pending cell edit is committed first so that mDirty includes it. Yes keeps the edits in the
// batch; No requeries and drops them; Cancel abandons the new row.
void GridEditor::cmdNew_Click()
{
    DataGrid1->commitPendingEdit();
    ado::Recordset* rs = Adodc1->Recordset();
    try {
        if (mDirty) {
            switch (askToSave()) {
            case forms::vbCancel: return;
            case forms::vbNo:
                rs->Requery();
                mDirty = false;
                break;
            default: break; // written with the new row
            }
        }
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(e.description, forms::vbInformation);
        return;
    }
    switch (m_descriptor.newRow) {
    case GridEditorDescriptor::NewRow::BlankVenue:
        // addBlankVenue reports its own failure, and the grid is then left as it was.
        if (!addBlankVenue())
            return;
        break;
    case GridEditorDescriptor::NewRow::NewClubDialog:
        frmAssNew().Show(forms::vbModal);
        // The dialog may have added or changed venues: the seats are read again.
        rereadLocations();
        // Edits the user chose to keep stay when no club was written with them.
        if (!frmAssNew().rowAdded() && mDirty) {
            Adodc1_MoveComplete();
            return;
        }
        break;
    case GridEditorDescriptor::NewRow::None: return;
    }
    RefreshGrid();
    mDirty = false;
}

// Adds a row with empty Name and ShortName and writes the whole batch, so kept edits are saved
// together with it. The position is read before AddNew so the user's row is restored afterwards.
bool GridEditor::addBlankVenue()
{
    ado::Recordset* rs = Adodc1->Recordset();
    bool added = false;
    try {
        const int position = rs->AbsolutePosition();
        rs->AddNew();
        added = true;
        rs->Fields(QStringLiteral("LastModified")).SetValue(forms::ui().now());
        rs->Fields(QStringLiteral("Name")).SetValue(QString());
        rs->Fields(QStringLiteral("ShortName")).SetValue(QString());
        rs->UpdateBatch(ado::adAffectAllChapters);
        // The refresh comes back to the row number the user was on, not to the new row.
        if (position >= 1)
            rs->SetAbsolutePosition(position);
        return true;
    } catch (const runtime::VbError& e) {
        // While still in add mode the new row is cancelled outright. Once AddNew has finished,
        // only the current row's batch change is cancelled.
        runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] {
            if (rs->EditMode() == ado::adEditAdd)
                rs->CancelUpdate();
            else if (added)
                rs->CancelBatch(ado::adAffectCurrent);
        });
        forms::ui().msgBox(e.description, forms::vbInformation);
        return false;
    }
}

// Does nothing when there is no current row.
void GridEditor::cmdDel_Click()
{
    DataGrid1->commitPendingEdit();
    ado::Recordset* rs = Adodc1->Recordset();
    try {
        if (rs->State() != ado::adStateOpen || rs->RecordCount() == 0 || rs->IsBOF() || rs->IsEOF())
            return;
        if (m_descriptor.keepsOwner
            && isDatabaseOwner(*Adodc1->Connection(), rs->Fields(QStringLiteral("PersonalID")).Value())) {
            forms::ui().msgBox(QStringLiteral("Der Datenbankbesitzer kann nicht gelöscht werden!"),
                               forms::vbInformation);
            return;
        }
        const int position = rs->AbsolutePosition();
        // Writes the row's own pending edits before the delete, so that cancelling a refused
        // delete restores the row as stored.
        rs->UpdateBatch(ado::adAffectCurrent);
        rs->Delete(ado::adAffectCurrent);
        try {
            rs->UpdateBatch(ado::adAffectCurrent);
        } catch (const runtime::VbError&) {
            // Refused: the row is shown again; the other rows keep their edits.
            runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] { rs->CancelBatch(ado::adAffectCurrent); });
            throw;
        }
        // Example: deleting row 5 of 5 leaves 4 rows, so min(5, 4) makes row 4 current. When no
        // rows are left, the recordset is requeried and the grid refreshed.
        const int count = rs->RecordCount();
        if (count == 0) {
            rs->Requery();
            RefreshGrid();
        } else {
            // On with the row that took the deleted one's place, as the grid itself does.
            rs->SetAbsolutePosition(std::min(position, count));
        }
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(e.description);
    }
}

// Writes every pending edit. Persons then reload the grid; the other editors only refit the
// columns and clear mDirty. On failure mDirty stays set, so closing asks again.
void GridEditor::cmdUpdate_Click()
{
    DataGrid1->commitPendingEdit();
    try {
        Adodc1->Recordset()->UpdateBatch(ado::adAffectAllChapters);
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(e.description);
        return;
    }
    if (m_descriptor.afterSave == GridEditorDescriptor::AfterSave::RefreshGrid) {
        RefreshGrid();
    } else {
        fitColumns();
        mDirty = false;
    }
}

void GridEditor::cmdExit_Click() { Unload(); }

// Asks only when edits are pending. Cancel keeps the window open; No closes and drops the edits;
// Yes writes them and keeps the window open if the write is refused.
void GridEditor::Form_QueryUnload(int& cancel, int)
{
    DataGrid1->commitPendingEdit();
    if (!mDirty)
        return;
    switch (askToSave()) {
    case forms::vbCancel: cancel = 1; return;
    case forms::vbYes:
        try {
            Adodc1->Recordset()->UpdateBatch(ado::adAffectAllChapters);
            mDirty = false;
        } catch (const runtime::VbError& e) {
            forms::ui().msgBox(e.description);
            cancel = 1;
        }
        return;
    default: return;
    }
}

// Releases the locations recordset opened in Form_Load, so the next load opens a new one.
void GridEditor::Form_Unload(int&)
{
    if (rsLocations) {
        runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] { rsLocations->Close(); });
        rsLocations.reset();
    }
}

} // namespace masterdata
