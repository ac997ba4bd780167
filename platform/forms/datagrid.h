#pragma once
// The data grid of the old forms: a table view over a RecordsetModel, bound to a data
// control (following its Refresh) or directly to a recordset.
//
// - The view's current row is the recordset's current row: choosing a row moves the
//   recordset (WillMove, the pending edit written, MoveComplete), and a move of the
//   recordset by code moves the view. A move the recordset refuses (a write that fails, a
//   WillMove handler) puts the view back and is reported through Error.
// - Columns(i) are the fields by position. Visible, Locked, Width (twips), Caption and
//   Alignment are kept by position and applied again after every ReBind and Refresh (of
//   the grid or of its data control), so a caller sets them once. A column is at least as
//   wide as its caption and the texts of the rows in view; it widens as wider texts scroll
//   into view or are entered, and never narrows by itself. In a grid that cannot scroll sideways (its
//   horizontal scroll bar always off) a column widens to its rows' texts only. A caption
//   wider than its column shows shortened with "…", and whole as the header's tooltip.
// - Editing a cell: Change fires at each keystroke of the user. Committing it (Enter, Tab,
//   another cell, or commitPendingEdit()) runs the column's validator on the text and
//   converts it to the field's type; then BeforeColUpdate (cancel keeps the old value), the value is
//   assigned to the recordset's field, AfterColUpdate, AfterColEdit, and with
//   moveDownAfterCommit the cursor goes to the next row (it stays on the last).
//   A text that does not convert, a value the layer refuses, or one the validator refuses
//   shows "Ungültiger Wert!" with the exclamation icon (forms::ui()) and keeps the old value;
//   the first two fire Error first, whose handler can set *response = 0 to show nothing.
// - A commit also happens before any move of the recordset by code (its WillMove). Call
//   commitPendingEdit() at the start of a button's handler and of a close check: Qt commits
//   on loss of focus, which a click on a button without focus or a close by code never causes.
// - With AllowDelete, the Delete key deletes the current row (Recordset::Delete); with
//   AllowAddNew an add row ("*") at the end starts a new row at the first entry.
// - Yes/No values read "Wahr"/"Falsch", dates as general dates (forms/fieldtext.h).

#include "forms/recordsetmodel.h"

#include <QPointer>
#include <QTableView>
#include <map>
#include <optional>

namespace forms {

class DataControl;
class DataGrid;

// One column of a grid: a handle, use it while the grid lives.
class GridColumn {
public:
    int ColIndex() const { return m_index; }
    // The field's name.
    QString DataField() const;
    bool Visible() const;
    void SetVisible(bool visible) const;
    bool Locked() const;
    void SetLocked(bool locked) const;
    // In twips; a hidden column answers the width it was given.
    int Width() const;
    void SetWidth(int twips) const;
    QString Caption() const;
    void SetCaption(const QString& caption) const;
    ColumnAlignment Alignment() const;
    void SetAlignment(ColumnAlignment alignment) const;
    // Texts entered into the column must pass this check (RecordsetModel::Validator).
    void SetValidator(RecordsetModel::Validator validator) const;
    // The current row's text; during BeforeColUpdate the text being committed.
    QString Text() const;
    // The current row's value.
    QVariant Value() const;

private:
    friend class DataGrid;
    GridColumn(DataGrid* grid, int index) : m_grid(grid), m_index(index) {}
    DataGrid* m_grid;
    int m_index;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Binds to a data control's recordset, re-read at each of its Refresh; null unbinds.
    void SetDataSource(DataControl* source);
    DataControl* DataSource() const { return m_source; }
    // Binds directly to a recordset; call ReBind after it was closed and opened again.
    void setRecordset(ado::Recordset* recordset);
    ado::Recordset* recordset() const { return m_model->recordset(); }
    RecordsetModel* recordsetModel() const { return m_model; }

    // Reads the fields and rows anew; Refresh reads the rows anew. Both keep the column
    // settings and put the current row where the recordset stands.
    void ReBind();
    void Refresh();

    int ColumnCount() const { return m_model->columnCount(); }
    // The width in pixels the header needs to show a column's whole caption.
    int captionWidth(int column) const;
    // Runtime error 9 for an index outside the fields.
    GridColumn Columns(int index);

    bool AllowAddNew() const { return m_model->allowAddNew(); }
    void SetAllowAddNew(bool allow) { m_model->setAllowAddNew(allow); }
    bool AllowDelete() const { return m_allowDelete; }
    void SetAllowDelete(bool allow) { m_allowDelete = allow; }
    bool AllowUpdate() const { return m_model->allowUpdate(); }
    void SetAllowUpdate(bool allow) { m_model->setAllowUpdate(allow); }
    // Off: the arrow keys are left to the window (they do not move between cells).
    bool AllowArrows() const { return m_allowArrows; }
    void SetAllowArrows(bool allow) { m_allowArrows = allow; }
    // Off: rows keep their height.
    bool AllowRowSizing() const { return m_allowRowSizing; }
    void SetAllowRowSizing(bool allow);

    bool moveDownAfterCommit() const { return m_moveDown; }
    void setMoveDownAfterCommit(bool on) { m_moveDown = on; }

    // Commits an open cell editor and closes it; false when its value was refused (the old
    // value stays). True when no editor was open.
    bool commitPendingEdit();

signals:
    // The user typed into a cell editor.
    void Change();
    void BeforeColUpdate(int colIndex, const QVariant& oldValue, int* cancel);
    void AfterColUpdate(int colIndex);
    void AfterColEdit(int colIndex);
    // A data error: a value that cannot be stored, a move or delete the recordset refused.
    // *response starts at 1; 0 shows no message.
    void Error(int dataError, const QString& description, int* response);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override; // the viewport's size
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class GridColumn;
    friend class GridDelegate;

    struct ColumnView {
        std::optional<bool> hidden;
        std::optional<int> widthTwips;
    };

    // The delegate's commit of an editor's text; false when refused.
    bool commitText(const QModelIndex& index, const QString& text);
    // Error, then the message unless a handler answered 0.
    void dataError(int number, const QString& description, const QString& message, int icon);
    void applyColumns();
    // Widens every column, or only `column`, to the texts of the rows in view.
    void widenToRowsInView(int column = -1);
    // Shortens the captions their columns cannot show whole, which then show whole as tooltips.
    void fitCaptions();
    void showRecordsetRow();
    void bindRecordset(ado::Recordset* recordset);
    void checkColumn(int index) const;

    RecordsetModel* m_model;
    class GridDelegate* m_delegate;
    QPointer<DataControl> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    QList<QMetaObject::Connection> m_recordsetConnections;
    std::map<int, ColumnView> m_columnViews;
    bool m_allowDelete = false;
    bool m_allowArrows = true;
    bool m_allowRowSizing = true;
    bool m_moveDown = false;
    bool m_moveDownPending = false;
    bool m_following = false;  // the view follows a move of the recordset
    bool m_committing = false; // a commit runs (a message box may show meanwhile)
    bool m_commitOk = true;
    std::optional<QString> m_pendingText; // during BeforeColUpdate
};

} // namespace forms
