/*
 * Binds a table view to a recordset in both directions. The recordset's MoveComplete and WillMove
 * make moves by code move the view and commit an open edit, while currentChanged moves the
 * recordset when the user picks a row; m_following keeps each direction from feeding the other.
 * Edits go from the line edit that GridDelegate creates to commitText, which validates, converts,
 * fires BeforeColUpdate and assigns. It leaves m_commitOk and m_moveDownPending for
 * commitPendingEdit and closeEditor to read. GridColumn handles keep hidden state and widths in
 * m_columnViews, and applyColumns applies them again after each model reset.
 */
#include "forms/datagrid.h"

#include "forms/controls.h"
#include "forms/datacontrol.h"
#include "forms/fieldtext.h"
#include "ui/uiservices.h"

#include "runtime/twips.h"
#include "runtime/vberror.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

namespace forms {

namespace {
// commitText shows this in place of the layer's description, which still goes to Error.
const QString InvalidValue = QStringLiteral("Ungültiger Wert!");

// A header section showing text, measured as the header measures it: in bold, as it draws
// the section of the current column.
QStyleOptionHeader headerOption(const QHeaderView* header, int section, const QString& text)
{
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.section = section;
    opt.orientation = header->orientation();
    opt.text = text;
    // Measured in bold for every section, so a width taken from this option is enough for the bold
    // caption of the current column too.
    QFont bold = header->font();
    bold.setBold(true);
    opt.fontMetrics = QFontMetrics(bold);
    // An indicator in the option makes the style reserve its room in the measure, as the header
    // does when it shows one.
    if (header->isSortIndicatorShown())
        opt.sortIndicator = QStyleOptionHeader::SortDown;
    return opt;
}
} // namespace

// Cells are edited as text in a line edit; the grid decides what a commit stores.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Every field is edited as plain text. textEdited fires only for the user's typing, so filling
    // the editor in setEditorData never fires Change.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        QObject::connect(editor, &QLineEdit::textEdited, m_grid, &DataGrid::Change);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* lineEdit = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // Setting the same text again would move the cursor to the end and drop the user's
        // selection, so it is set only when it differs.
        if (lineEdit->text() != text)
            lineEdit->setText(text);
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The model is not written here. commitText decides, and a refusal leaves the model as it
        // was.
        m_grid->commitText(index, static_cast<QLineEdit*>(editor)->text());
    }

private:
    DataGrid* m_grid;
};

// ---- GridColumn ----

QString GridColumn::DataField() const { return m_grid->m_model->fieldName(m_index); }

bool GridColumn::Visible() const { return !m_grid->isColumnHidden(m_index); }

void GridColumn::SetVisible(bool visible) const
{
    // Recorded as well as applied: a model reset clears the header's hidden sections, and
    // applyColumns restores them from this map.
    m_grid->m_columnViews[m_index].hidden = !visible;
    m_grid->setColumnHidden(m_index, !visible);
}

bool GridColumn::Locked() const { return m_grid->m_model->columnLocked(m_index); }

void GridColumn::SetLocked(bool locked) const { m_grid->m_model->setColumnLocked(m_index, locked); }

int GridColumn::Width() const
{
    // A hidden column keeps the width it was given for when it shows again.
    if (m_grid->isColumnHidden(m_index)) {
        const auto it = m_grid->m_columnViews.find(m_index);
        if (it != m_grid->m_columnViews.end() && it->second.widthTwips)
            return *it->second.widthTwips;
    }
    // A visible column answers its present pixel width in twips, which can exceed the twips it was
    // given once it widened to its texts.
    return runtime::pixelsToTwips(m_grid->columnWidth(m_index));
}

void GridColumn::SetWidth(int twips) const
{
    m_grid->m_columnViews[m_index].widthTwips = twips;
    m_grid->setColumnWidth(m_index, runtime::twipsToPixels(twips));
    // The width given acts as a floor. Widening to the texts right after can make the column
    // wider, while the recorded twips stay as given for the next applyColumns.
    m_grid->widenToRowsInView(m_index);
}

QString GridColumn::Caption() const { return m_grid->m_model->columnCaption(m_index); }

void GridColumn::SetCaption(const QString& caption) const { m_grid->m_model->setColumnCaption(m_index, caption); }

ColumnAlignment GridColumn::Alignment() const { return m_grid->m_model->columnAlignment(m_index); }

void GridColumn::SetAlignment(ColumnAlignment alignment) const
{
    m_grid->m_model->setColumnAlignment(m_index, alignment);
}

void GridColumn::SetValidator(RecordsetModel::Validator validator) const
{
    m_grid->m_model->setColumnValidator(m_index, std::move(validator));
}

QString GridColumn::Text() const
{
    // During BeforeColUpdate the model still holds the old value, so the current cell's column
    // answers the text being committed.
    if (m_grid->m_pendingText && m_grid->currentIndex().column() == m_index)
        return *m_grid->m_pendingText;
    return fieldText(Value());
}

// Reads the model's current row, the recordset's position, not the view's current index.
QVariant GridColumn::Value() const { return m_grid->m_model->value(m_grid->m_model->currentRow(), m_index); }

// ---- DataGrid ----

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), m_model(new RecordsetModel(this)), m_delegate(new GridDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any key on a selected cell opens an editor.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Captions are shortened again whenever a section's width or a caption changes.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::fitCaptions);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &DataGrid::fitCaptions);
    // The header resets its sections at a model reset; the columns' settings come back after.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        // A reset leaves the view without a current index, so it is put back on the recordset's
        // row.
        showRecordsetRow();
    });
    // A value typed or set by code is shown whole, as the values read at the start are.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
                    widenToRowsInView(column);
            });
}

DataGrid::~DataGrid()
{
    // Cut before the base class tears down the grid, so no recordset or data control signal
    // reaches these handlers during destruction.
    for (const QMetaObject::Connection& c : std::as_const(m_recordsetConnections))
        disconnect(c);
    for (const QMetaObject::Connection& c : std::as_const(m_sourceConnections))
        disconnect(c);
}

void DataGrid::SetDataSource(DataControl* source)
{
    // The previous data control's refreshed connection goes first, so one control at most reloads
    // the grid.
    for (const QMetaObject::Connection& c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    m_source = source;
    if (source)
        m_sourceConnections << connect(source, &DataControl::refreshed, this, &DataGrid::ReBind);
    // A null source binds a null recordset, which unbinds the model.
    bindRecordset(source ? source->Recordset() : nullptr);
}

void DataGrid::setRecordset(ado::Recordset* recordset)
{
    // Clears any data control link first, so that control's Refresh no longer reloads a grid bound
    // elsewhere.
    SetDataSource(nullptr);
    bindRecordset(recordset);
}

void DataGrid::bindRecordset(ado::Recordset* recordset)
{
    // A previously bound recordset stops driving this view before the new one is hooked.
    for (const QMetaObject::Connection& c : std::as_const(m_recordsetConnections))
        disconnect(c);
    m_recordsetConnections.clear();
    if (recordset) {
        m_recordsetConnections << connect(recordset, &ado::Recordset::MoveComplete, this,
                                          [this](ado::EventReason) { showRecordsetRow(); });
        // A move by code takes the open cell's text along, as a move in the grid does.
        m_recordsetConnections << connect(recordset, &ado::Recordset::WillMove, this,
                                          [this](ado::EventReason, ado::EventStatus*) { commitPendingEdit(); });
    }
    // The model gets the recordset only after both handlers are connected.
    m_model->setRecordset(recordset);
}

void DataGrid::ReBind() { m_model->reload(); }

void DataGrid::Refresh() { m_model->reload(); }

void DataGrid::checkColumn(int index) const
{
    // Valid indexes run from 0 to ColumnCount()-1: with 3 fields, Columns(3) raises ErrSubscript.
    if (index < 0 || index >= ColumnCount())
        runtime::raise(runtime::ErrSubscript);
}

GridColumn DataGrid::Columns(int index)
{
    checkColumn(index);
    return GridColumn(this, index);
}

void DataGrid::SetAllowRowSizing(bool allow)
{
    m_allowRowSizing = allow;
    verticalHeader()->setSectionResizeMode(allow ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void DataGrid::applyColumns()
{
    for (const auto& [index, view] : m_columnViews) {
        // The map runs in ascending index, so the first index at or past ColumnCount ends the
        // loop; with 4 fields, settings kept for columns 5 and 7 wait for a source with more
        // fields.
        if (index >= ColumnCount())
            break;
        // Only settings actually given are applied; the others keep the header's defaults.
        if (view.hidden)
            setColumnHidden(index, *view.hidden);
        if (view.widthTwips)
            setColumnWidth(index, runtime::twipsToPixels(*view.widthTwips));
    }
    // A width given in twips stays where the texts fit in our fonts; where they do not,
    // the column takes the room they need.
    widenToRowsInView();
}

// Only the rows in view are measured, and again as others come into view (resize, scroll):
// measuring Qt's thousand rows per column at each Refresh made opening 10,000 rows three
// times as slow (bench_grid).
void DataGrid::widenToRowsInView(int column)
{
    const QHeaderView* rows = verticalHeader();
    // visualIndexAt answers -1 where no row is, so an empty grid gives top 0, bottom -1 and inView
    // 1. A grid shorter than its viewport measures through its last row. A viewport showing rows
    // 40 to 59 measures 20.
    const int top = std::max(0, rows->visualIndexAt(0));
    int bottom = rows->visualIndexAt(viewport()->height());
    if (bottom < 0)
        bottom = rows->count() - 1;
    const int inView = std::max(1, bottom - top + 1);
    // column -1 means all columns, 0 up to ColumnCount; any other value is a range of one.
    const int from = column < 0 ? 0 : column;
    const int to = column < 0 ? ColumnCount() : column + 1;
    // Where the grid cannot scroll to a column, a caption must not push it out of view. The
    // header measures the caption as shown, which may be shortened: the whole one counts.
    const bool toCaptions = horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && !horizontalHeader()->isHidden();
    for (int index = from; index < to; ++index) {
        widenColumnToTexts(this, index, inView, false);
        // A column only grows to its caption, never shrinks to it, and a hidden column is left as
        // it is.
        if (toCaptions && !isColumnHidden(index) && captionWidth(index) > columnWidth(index))
            setColumnWidth(index, captionWidth(index));
    }
}

int DataGrid::captionWidth(int column) const
{
    const QHeaderView* header = horizontalHeader();
    const QStyleOptionHeader opt = headerOption(header, column, m_model->columnCaption(column));
    // Measures the full caption, not the shortened text fitCaptions stores, so a column can widen
    // back to show it whole.
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
}

// The header of this Qt clips a caption on both sides rather than shortening it.
void DataGrid::fitCaptions()
{
    const QHeaderView* header = horizontalHeader();
    for (int c = 0; c < ColumnCount(); ++c) {
        QStyleOptionHeader opt = headerOption(header, c, m_model->columnCaption(c));
        // At least one bold line high, so the style has a label rectangle before the header has
        // its height.
        opt.rect = QRect(0, 0, header->sectionSize(c), std::max(header->height(), opt.fontMetrics.height()));
        // The room is what the style leaves for the label in a section of the column's present
        // width, after margins and any sort indicator.
        const int room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header).width();
        const bool fits = header->isSectionHidden(c) || opt.fontMetrics.horizontalAdvance(opt.text) <= room;
        // An empty shown text means the caption shows as it is. Otherwise, for example, a
        // 120-pixel caption with 80 pixels of room is cut at the right with an ellipsis to fit in
        // 80.
        m_model->setCaptionShown(c, fits ? QString() : opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, room));
    }
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // A larger viewport brings more rows into view, whose texts may be wider.
    widenToRowsInView();
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only a vertical scroll brings new rows into view.
    if (dy != 0)
        widenToRowsInView();
}

void DataGrid::showRecordsetRow()
{
    const int row = m_model->currentRow();
    // Nothing moves when currentRow is negative or the view already stands on it; the second check
    // ends the loop with currentChanged.
    if (row < 0 || (currentIndex().isValid() && currentIndex().row() == row))
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // Keeps the current cell's column, else 0, and steps right past hidden columns, stopping at
    // the last even if it is hidden. With columns 0 and 1 hidden of 4, the cell lands on column 2.
    while (column < ColumnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex target = m_model->index(row, column);
    // Tells currentChanged the move came from the recordset, so it does not move the recordset
    // again; the rollback clears the flag on every exit.
    QScopedValueRollback following(m_following, true);
    setCurrentIndex(target);
    scrollTo(target);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous); // commits the editor of the cell left
    ado::Recordset* rs = m_model->recordset();
    // A change while following, with no recordset, or to no cell stays in the view only.
    if (m_following || !rs || !current.isValid())
        return;
    const int row = current.row();
    if (row >= m_model->recordCount() || row == m_model->currentRow())
        return; // the add row: the recordset stays until something is entered there
    try {
        // Positions count from 1: choosing view row 2 sets AbsolutePosition 3.
        rs->SetAbsolutePosition(row + 1);
    } catch (const runtime::VbError& e) {
        // Back to where the recordset stands; QItemSelectionModel accepts that from here.
        {
            QScopedValueRollback following(m_following, true);
            const int stay = m_model->currentRow();
            // When the recordset has no current row, the view stays where the user put it.
            if (stay >= 0)
                setCurrentIndex(m_model->index(stay, current.column()));
        }
        // Reported after the view is back, so an Error handler sees the grid on the recordset's
        // row.
        dataError(e.number, e.description, e.description, vbExclamation);
    }
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Read and cleared at once, so a move down asked for by one commit happens at most once.
    const bool moveDown = std::exchange(m_moveDownPending, false);
    // The grid makes the move itself, so a hint such as Tab's next item would otherwise add a
    // second move.
    QTableView::closeEditor(editor, moveDown ? QAbstractItemDelegate::NoHint : hint);
    if (!moveDown)
        return;
    const QModelIndex current = currentIndex();
    // The last record keeps the cursor: with 10 records, a commit in row 9 stays there, and the
    // add row is never the target.
    if (current.isValid() && current.row() + 1 < m_model->recordCount())
        setCurrentIndex(m_model->index(current.row() + 1, current.column()));
}

bool DataGrid::commitPendingEdit()
{
    // A commit already running, or no open editor, counts as success because nothing was refused.
    if (m_committing || state() != QAbstractItemView::EditingState)
        return true;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    // commitData reaches commitText through the delegate, which sets m_commitOk false at its start
    // and true only where it accepts.
    m_commitOk = true;
    commitData(editor);
    m_moveDownPending = false; // an explicit commit stays in its cell
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return m_commitOk;
}

bool DataGrid::commitText(const QModelIndex& index, const QString& text)
{
    if (m_committing)
        return true; // a message box of this commit took the focus
    // Cleared again on every return, including each refusal.
    QScopedValueRollback committing(m_committing, true);
    m_commitOk = false;
    m_moveDownPending = false;
    const int column = index.column();
    const bool addRow = m_model->isAddRow(index.row());
    const QVariant old = m_model->value(index.row(), column);
    // Only a commit that the cursor does not take elsewhere moves it down.
    const bool mayMoveDown = m_moveDown && state() == QAbstractItemView::EditingState && index == currentIndex();
    // An unchanged text is not assigned: committing "12" over a field showing "12" fires only
    // AfterColEdit. In the add row only an empty text counts as no entry.
    if (addRow ? text.isEmpty() : text == fieldText(old)) {
        m_commitOk = true;
        emit AfterColEdit(column);
        m_moveDownPending = mayMoveDown;
        return true;
    }

    // The validator sees the raw text before conversion, and its refusal shows the message without
    // firing Error.
    if (const RecordsetModel::Validator validator = m_model->columnValidator(column); validator && !validator(text)) {
        ui().msgBox(InvalidValue, vbExclamation);
        return false;
    }
    QVariant value;
    try {
        value = m_model->convert(column, text);
    } catch (const runtime::VbError& e) {
        dataError(e.number, e.description, InvalidValue, vbExclamation);
        return false;
    }
    // A handler that writes a nonzero cancel keeps the old value and shows no message.
    int cancel = 0;
    m_pendingText = text;
    emit BeforeColUpdate(column, old, &cancel);
    m_pendingText.reset();
    if (cancel)
        return false;
    try {
        m_model->assign(index, value);
    } catch (const runtime::VbError& e) {
        dataError(e.number, e.description, InvalidValue, vbExclamation);
        return false;
    }
    m_commitOk = true;
    emit AfterColUpdate(column);
    emit AfterColEdit(column);
    m_moveDownPending = mayMoveDown;
    return true;
}

void DataGrid::dataError(int number, const QString& description, const QString& message, int icon)
{
    // A handler that writes 0 hides the message; with no handler connected it always shows.
    int response = 1;
    emit Error(number, description, &response);
    if (response != 0)
        ui().msgBox(message, icon);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // Keys are filtered only outside editing; while editing they belong to the line edit.
    if (state() != QAbstractItemView::EditingState) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (!m_allowArrows) {
                // An ignored key goes on to the parent widget.
                event->ignore();
                return;
            }
            break;
        case Qt::Key_Delete:
            // Only a bare Delete deletes; any modifier leaves the key to the table view.
            if (event->modifiers() == Qt::NoModifier) {
                // Accepted even when nothing is deleted, so the key never reaches the parent.
                event->accept();
                ado::Recordset* rs = m_model->recordset();
                const int row = currentIndex().row();
                // The add row, a grid without a recordset, or AllowDelete off delete nothing.
                if (!m_allowDelete || !rs || row < 0 || row >= m_model->recordCount())
                    return;
                try {
                    if (m_model->currentRow() != row)
                        rs->SetAbsolutePosition(row + 1);
                    rs->Delete();
                    // The grid goes on with the row that took the deleted one's place.
                    const int count = rs->RecordCount();
                    // With 10 records, deleting row 4 (position 5) goes to position 5 of 9, the
                    // next row. Deleting row 9 goes to min(10, 9) = 9, the new last row.
                    if (count > 0)
                        rs->SetAbsolutePosition(std::min(row + 1, count));
                } catch (const runtime::VbError& e) {
                    dataError(e.number, e.description, e.description, vbExclamation);
                }
                return;
            }
            break;
        default: break;
        }
    }
    QTableView::keyPressEvent(event);
}

} // namespace forms
