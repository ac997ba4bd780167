/*
 * Implements a Recordset as a cursor over a Store of rows that comes from a query on a Connection,
 * a saved image file, or fields appended before Open. The position m_pos indexes either the
 * store's rows or m_view, a vector of row pointers that rebuildView rebuilds whenever a Filter or
 * Sort is set; -1 means before the first row and AtEOF past the last. Rows are fetched on first
 * need through ensureLoaded, which shifts positions taken before the fetch. One row at a time is
 * edited, backed up in an EditBackup so restoreEdit can undo it, and writeEdit or UpdateBatch
 * write it back depending on the lock type. Several events fire only once connectNotify saw a
 * listener, and after each Will... signal the state is checked again because a handler may have
 * closed, moved or edited the recordset.
 */
#include "ado/recordset.h"

#include "ado/connection.h"
#include "ado/connection_p.h"
#include "ado/criteria_p.h"
#include "ado/error.h"
#include "ado/persist.h"
#include "ado/persist_p.h"
#include "ado/query_p.h"
#include "ado/recordset_p.h"
#include "ado/sqltext.h"
#include "ado/values.h"
#include "ado/writeback_p.h"

#include <QMetaMethod>
#include <algorithm>

namespace ado {

using detail::Cell;
using detail::CellPool;
using detail::RowData;
using detail::RowStatus;
using detail::Store;

// Snapshot of the edit row taken at its first field change, so restoreEdit can put back values,
// originals, dirty bits and status exactly; AddNew leaves it empty, since cancelling an added row
// removes the row instead.
struct Recordset::EditBackup {
    QVariantList values;
    QVariantList original;
    QBitArray dirty;
    RowStatus status = RowStatus::Unchanged;
};

// ---- Field and Fields ----

QString Field::Name() const { return m_recordset->fieldDef(m_index).name; }
// Each accessor forwards only its index to the recordset, so a Field reads whichever row is
// current at call time, and it raises once that index no longer fits the open store's fields.
DataType Field::Type() const { return m_recordset->fieldDef(m_index).type; }
int Field::DefinedSize() const { return m_recordset->fieldDef(m_index).definedSize; }
int Field::Attributes() const { return m_recordset->fieldDef(m_index).attributes; }
QVariant Field::Value() const { return m_recordset->fieldValue(m_index); }
void Field::SetValue(const QVariant& value) const { m_recordset->setFieldValue(m_index, value); }
QVariant Field::OriginalValue() const { return m_recordset->fieldOriginalValue(m_index); }

// Before Open these count and return the appended definitions, after it the store's visible
// fields.
int Fields::Count() const { return m_recordset->fieldCount(); }
Field Fields::Item(int index) const { return m_recordset->Fields(index); }
Field Fields::Item(const QString& name) const { return m_recordset->Fields(name); }

// Appending is allowed only while closed; the definitions become the columns of the store that
// Open builds when it has no connection, and Clone copies them.
void Fields::Append(const QString& name, DataType type, int definedSize, int attributes)
{
    if (m_recordset->m_store)
        raiseError(ErrObjectOpen);
    if (name.isEmpty())
        raiseError(ErrInvalidArgument);
    const QString folded = name.toCaseFolded();
    // Names are compared case-folded, so "Name" and "NAME" count as duplicates and the second
    // raises.
    for (const FieldDef& f : std::as_const(m_recordset->m_appendedFields))
        if (f.name.toCaseFolded() == folded)
            raiseError(ErrInvalidArgument,
                       QStringLiteral("Ein Feld mit dem Namen '%1' ist bereits vorhanden.").arg(name));
    m_recordset->m_appendedFields.append(FieldDef{name, type, definedSize, attributes});
}

// ---- Recordset: opening and closing ----

Recordset::Recordset(QObject* parent) : QObject(parent) {}

// Close undoes an unfinished edit in the store, which clones may share, and detaches from the
// connection.
Recordset::~Recordset() { Close(); }

// Like the other setters, this raises while a store is attached, because the setting only takes
// effect on the next Open.
void Recordset::SetLockType(ado::LockType type)
{
    if (m_store)
        raiseError(ErrObjectOpen);
    m_lockType = type;
}

void Recordset::SetSource(const QString& source)
{
    if (m_store)
        raiseError(ErrObjectOpen);
    m_source = source;
}

void Recordset::SetActiveConnection(Connection* connection)
{
    if (m_store)
        raiseError(ErrObjectOpen);
    m_connection = connection;
    // Kept apart from the pointer so Open can tell a connection that was never given from one that
    // was given and is now null, which raises ErrNoConnection instead of opening disconnected.
    m_connectionGiven = connection != nullptr;
}

// Empty or unspecified arguments keep what the setters stored. Three ways to open: a file when
// asked for or when a source exists without any connection, an empty store built from the appended
// fields when there is neither connection nor source, and otherwise a query on the open
// connection.
void Recordset::Open(const QString& source, Connection* connection, ado::CursorType cursorType, ado::LockType lockType,
                     int options, const QVariantList& parameters)
{
    if (m_store)
        raiseError(ErrObjectOpen);
    if (!source.isEmpty())
        m_source = source;
    if (connection) {
        m_connection = connection;
        m_connectionGiven = true;
    }
    if (cursorType != adOpenUnspecified)
        m_cursorType = cursorType;
    if (lockType != adLockUnspecified)
        m_lockType = lockType;

    // Example: Open("scores.dat") with no connection ever set takes this branch even though
    // options is not adCmdFile.
    if (options == adCmdFile || (!m_connectionGiven && !m_source.isEmpty())) {
        openFile(m_source);
        return;
    }
    if (m_connectionGiven && !m_connection)
        raiseError(ErrNoConnection); // the connection it was given is gone
    // A store built from appended fields starts with no rows and defaults to batch-optimistic
    // locking, so it can be filled and edited without a database.
    if (!m_connection) {
        if (m_appendedFields.isEmpty())
            raiseError(ErrInvalidArgument, QStringLiteral("Das Recordset hat weder eine Quelle noch Felder."));
        auto store = std::make_shared<Store>();
        for (const FieldDef& f : std::as_const(m_appendedFields)) {
            detail::Column column;
            column.def = f;
            store->addField(column);
        }
        if (m_lockType == adLockUnspecified)
            m_lockType = adLockBatchOptimistic;
        // Not query-backed: setFieldValue ignores adFldUpdatable, and writeEdit and Delete settle
        // changes in memory at once.
        m_queryBacked = false;
        attachStore(std::move(store));
        return;
    }
    if (m_connection->State() != adStateOpen)
        raiseError(ErrNoConnection);
    if (m_source.trimmed().isEmpty())
        raiseError(ErrInvalidArgument, QStringLiteral("Das Recordset hat keine Quelle."));

    detail::Query query;
    QString table;
    bool isTable = false;
    // With an explicit table option the source is used as the table even when isTableName rejects
    // it; adCmdText always runs the text as SQL, and any other option lets isTableName decide.
    if (options == adCmdTable || options == adCmdTableDirect) {
        isTable = true;
        if (!isTableName(m_source, &table))
            table = m_source.trimmed();
    } else if (options != adCmdText) {
        isTable = isTableName(m_source, &table);
    }
    if (isTable)
        query.table = table;
    else
        query.sql = m_source;
    query.parameters = parameters;
    // A query-backed recordset is read-only unless asked otherwise, and runQuery only marks fields
    // updatable when the lock type allows writing.
    if (m_lockType == adLockUnspecified)
        m_lockType = adLockReadOnly;
    auto store = detail::runQuery(*m_connection, query, m_lockType != adLockReadOnly);
    // The table, SQL and parameters are kept so Requery and Clone can run the same source again.
    m_queryBacked = true;
    m_table = query.table;
    m_sql = query.sql;
    m_parameters = parameters;
    attachStore(std::move(store));
    m_connection->attach(this);
}

// Rows come in with the values as saved; the recordset is then disconnected, so later edits stay
// in memory and Requery raises ErrNotAllowed.
void Recordset::openFile(const QString& path)
{
    const RecordsetImage image = loadImage(path);
    auto store = std::make_shared<Store>();
    for (const FieldDef& f : image.fields) {
        detail::Column column;
        column.def = f;
        store->addField(column);
    }
    for (const QVariantList& values : image.rows) {
        store->appendRow().values.assign(values);
    }
    if (m_lockType == adLockUnspecified)
        m_lockType = adLockBatchOptimistic;
    m_connection = nullptr;
    m_connectionGiven = false;
    m_queryBacked = false;
    attachStore(std::move(store));
}

// A new store drops Filter, Sort and view, and bumps m_viewVersion so the cache in viewIndexAt is
// rebuilt; the cursor lands on the first visible row, or -1 when there is none.
void Recordset::attachStore(std::shared_ptr<Store> store)
{
    m_store = std::move(store);
    m_view.reset();
    ++m_viewVersion;
    m_filter = int(adFilterNone);
    m_sort.clear();
    m_criteria.reset();
    m_sortKeys.reset();
    const int first = nextVisible(0);
    m_pos = first < viewSize() ? first : -1;
}

// The edit is undone before the store is released, so a clone sharing the store never sees
// half-finished values.
void Recordset::Close()
{
    if (!m_store)
        return;
    restoreEdit();
    m_store.reset();
    m_view.reset();
    ++m_viewVersion;
    m_pos = -1;
    m_filter = int(adFilterNone);
    m_sort.clear();
    m_criteria.reset();
    m_sortKeys.reset();
    if (m_connection)
        m_connection->detach(this);
}

// ---- helpers ----

void Recordset::requireOpen() const
{
    if (!m_store)
        raiseError(ErrObjectClosed);
}

void Recordset::requireWritable() const
{
    requireOpen();
    if (m_lockType == adLockReadOnly)
        raiseError(ErrNotUpdatable);
}

// Called before anything that needs all rows; const, yet it moves m_pos, since the rows fetched
// are placed in front of any added since Open.
void Recordset::ensureLoaded() const
{
    requireOpen();
    if (m_store->loaded)
        return;
    if (!m_connection || m_connection->State() != adStateOpen)
        raiseError(ErrNoConnection);
    const int fetched = detail::fetchRows(*m_connection, *m_store);
    // Computed after the fetch, so an unpositioned cursor lands on the first fetched row.
    const int first = nextVisible(0) < viewSize() ? nextVisible(0) : -1;
    // An index of a row added since Open moves back by the rows put in front; "not
    // positioned yet" becomes the first row.
    m_pos = m_pos >= 0 && m_pos != AtEOF ? m_pos + fetched : (m_pos == AtEOF ? AtEOF : first);
    // The position CancelUpdate returns to after an add shifts the same way: with 5 rows fetched,
    // a saved index 0 becomes 5.
    if (m_editMode == adEditAdd)
        m_posBeforeAdd = m_posBeforeAdd >= 0 && m_posBeforeAdd != AtEOF ? m_posBeforeAdd + fetched
                                                                        : (m_posBeforeAdd == AtEOF ? AtEOF : first);
}

void Recordset::checkStatus(ado::EventStatus status) const
{
    if (status == adStatusCancel)
        raiseError(ErrCancelled);
}

// Without a view the store's rows are used directly, hidden ones included; callers skip hidden
// rows themselves.
int Recordset::viewSize() const { return m_view ? int(m_view->size()) : int(m_store->rows.size()); }

// No bounds check: index must be in [0, viewSize()).
RowData* Recordset::rowAt(int index) const { return m_view ? (*m_view)[size_t(index)] : &m_store->rows[size_t(index)]; }

// A view can hold rows that became hidden after it was built, so they are counted one by one
// rather than through hiddenCount.
int Recordset::visibleCount() const
{
    if (!m_view)
        return int(m_store->rows.size()) - m_store->hiddenCount;
    return int(std::count_if(m_view->begin(), m_view->end(), [](const RowData* r) { return !r->hidden(); }));
}

// Returns viewSize() when no visible row remains at or after from; a negative from starts at 0.
int Recordset::nextVisible(int from) const
{
    const int n = viewSize();
    for (int i = std::max(from, 0); i < n; ++i)
        if (!rowAt(i)->hidden())
            return i;
    return n;
}

// Returns -1 when no visible row is at or before from; a from past the end starts at the last row.
int Recordset::previousVisible(int from) const
{
    for (int i = std::min(from, viewSize() - 1); i >= 0; --i)
        if (!rowAt(i)->hidden())
            return i;
    return -1;
}

int Recordset::indexOfRow(const RowData* row) const
{
    const int n = viewSize();
    for (int i = 0; i < n; ++i)
        if (rowAt(i) == row)
            return i;
    return -1;
}

// Null whenever the cursor is before or after the rows.
RowData* Recordset::currentRow() const
{
    if (!m_store || m_pos < 0 || m_pos >= viewSize())
        return nullptr;
    return rowAt(m_pos);
}

// Fetching happens only when unpositioned, because that is the case where loading can put the
// cursor on a row; a hidden row under the cursor raises like no row at all.
RowData& Recordset::requireCurrent() const
{
    requireOpen();
    if (m_pos < 0)
        ensureLoaded();
    RowData* row = currentRow();
    if (!row || row->hidden())
        raiseError(ErrNoCurrentRecord);
    return *row;
}

int Recordset::fieldCount() const { return m_store ? int(m_store->visible.size()) : int(m_appendedFields.size()); }

// While closed, an index past the appended definitions raises ErrObjectClosed rather than
// ErrItemNotFound.
const FieldDef& Recordset::fieldDef(int index) const
{
    if (m_store)
        return m_store->columns.at(fieldColumn(index)).def;
    if (index < 0 || index >= m_appendedFields.size())
        raiseError(ErrObjectClosed);
    return m_appendedFields.at(index);
}

// Maps a field index to a store column through visible; columns outside visible are never
// reachable by index.
int Recordset::fieldColumn(int index) const
{
    // A Field kept from before a Close and an Open of another source may point past the end.
    if (index < 0 || index >= m_store->visible.size())
        raiseError(ErrItemNotFound);
    return m_store->visible.at(index);
}

// Three lookups in order of cost: the nameHits ring, an exact comparison of the names, then the
// case-folded map.
int Recordset::fieldIndex(const QString& name) const
{
    if (m_store) {
        // A hit needs the very same string storage and length, so a literal passed again matches
        // without comparing text; each slot holds its own copy of the name, which keeps that
        // storage from being reused for other text.
        for (const Store::NameHit& hit : m_store->nameHits)
            if (hit.name.constData() == name.constData() && hit.name.size() == name.size() && hit.field >= 0)
                return hit.field;
        int field = -1;
        // The name as spelled is found by a plain comparison, cheaper than folding it.
        const int count = int(m_store->visible.size());
        for (int i = 0; i < count && field < 0; ++i)
            if (m_store->columns.at(m_store->visible.at(i)).def.name == name)
                field = i;
        if (field < 0)
            field = m_store->byName.value(name.toCaseFolded(), -1);
        if (field >= 0) {
            // Successful lookups overwrite the ring round-robin, so the most recent names stay
            // cached.
            m_store->nameHits[m_store->nextNameHit++ % m_store->nameHits.size()] = {name, field};
            return field;
        }
    } else {
        // Before Open the appended definitions are searched case-folded, with no cache.
        const QString folded = name.toCaseFolded();
        for (int i = 0; i < m_appendedFields.size(); ++i)
            if (m_appendedFields.at(i).name.toCaseFolded() == folded)
                return i;
    }
    raiseError(ErrItemNotFound, QStringLiteral("Das Feld '%1' wurde in der Auflistung nicht gefunden.").arg(name));
}

// Range-checked against the open or appended fields; the Field keeps the index, not the name.
Field Recordset::Fields(int index)
{
    if (index < 0 || index >= fieldCount())
        raiseError(ErrItemNotFound,
                   QStringLiteral("Das Feld Nummer %1 wurde in der Auflistung nicht gefunden.").arg(index));
    return Field(this, index);
}

Field Recordset::Fields(const QString& name) { return Field(this, fieldIndex(name)); }

// ---- values ----

QVariant Recordset::fieldValue(int index) const
{
    // Read for every field of every row: the common case (a row of the source under the
    // cursor, no Filter or Sort) first, the checks that raise the errors after.
    if (m_store && !m_view && m_pos >= 0 && size_t(m_pos) < m_store->rows.size() && index >= 0
        && index < m_store->visible.size()) {
        const RowData& row = m_store->rows[size_t(m_pos)];
        if (!row.hidden())
            return row.values.at(m_store->visible[index]);
    }
    // Anything the fast path skipped (a view, no row, a hidden row, a bad index) comes here to
    // load or raise.
    const RowData& row = requireCurrent();
    return row.values.at(fieldColumn(index));
}

QVariant Recordset::fieldOriginalValue(int index) const
{
    const RowData& row = requireCurrent();
    // An added row has no original, so its OriginalValue is empty.
    if (row.status == RowStatus::New)
        return QVariant();
    return row.originalValue(fieldColumn(index));
}

// The first change of a row opens the edit: the event, a recheck that the handler left the same
// row current with no edit begun, the backup, and for an Unchanged row the originals and Modified
// status. A Modified or New row keeps the originals it already has.
void Recordset::setFieldValue(int index, const QVariant& value)
{
    requireWritable();
    RowData& row = requireCurrent();
    const int column = fieldColumn(index);
    const detail::Column& col = m_store->columns.at(column);
    // Only query-backed recordsets honour adFldUpdatable; file and appended-field stores allow
    // every field.
    if (m_queryBacked && !(col.def.attributes & adFldUpdatable))
        raiseError(ErrNotUpdatable, QStringLiteral("Das Feld '%1' kann nicht geändert werden.").arg(col.def.name));
    // Converted to the column type before the edit begins.
    const QVariant converted = coerceValue(value, col.def.type);

    const bool first = m_editMode == adEditNone;
    if (first) {
        EventStatus status = adStatusOK;
        if (m_watched & WatchRecordChange)
            emit WillChangeRecord(adRsnFirstChange, 1, &status);
        checkStatus(status);
        if (!m_store || currentRow() != &row || m_editMode != adEditNone)
            raiseError(ErrCancelled);
        m_backup =
            std::make_unique<EditBackup>(EditBackup{row.values.toList(), row.original(), row.dirty(), row.status});
        m_editRow = &row;
        m_editMode = adEditInProgress;
        if (row.status == RowStatus::Unchanged) {
            row.setOriginal(row.values.toList());
            m_store->setStatus(row, RowStatus::Modified);
        }
    }
    row.values.set(column, converted);
    // The column count sizes the dirty bits that the writer consults.
    row.markDirty(column, int(m_store->columns.size()));
    if (m_watched & WatchFieldChange)
        emit FieldChangeComplete(index);
    if (first && (m_watched & WatchRecordChange))
        emit RecordChangeComplete(adRsnFirstChange, 1);
}

// ---- position ----

bool Recordset::IsEOF() const
{
    // True past the end, and also when unpositioned with no visible row, so an empty recordset
    // reports both BOF and EOF.
    ensureLoaded();
    if (m_pos >= viewSize())
        return true;
    return m_pos < 0 && visibleCount() == 0;
}

bool Recordset::IsBOF() const
{
    ensureLoaded();
    if (m_pos < 0)
        return true;
    return m_pos >= viewSize() && visibleCount() == 0;
}

// Bits are only ever set, so a signal once connected stays watched for the recordset's lifetime.
void Recordset::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&Recordset::WillMove)
        || signal == QMetaMethod::fromSignal(&Recordset::MoveComplete))
        m_watched |= WatchMove;
    else if (signal == QMetaMethod::fromSignal(&Recordset::WillChangeRecord)
             || signal == QMetaMethod::fromSignal(&Recordset::RecordChangeComplete))
        m_watched |= WatchRecordChange;
    else if (signal == QMetaMethod::fromSignal(&Recordset::FieldChangeComplete))
        m_watched |= WatchFieldChange;
}

// The handler of WillMove may close the recordset, hence the second requireOpen; a pending edit is
// written before moving, so a failed write raises and keeps the cursor. Targets are clamped:
// negative becomes -1, beyond the end AtEOF.
void Recordset::moveTo(int target, ado::EventReason reason)
{
    requireOpen();
    if (m_watched & WatchMove) {
        EventStatus status = adStatusOK;
        emit WillMove(reason, &status);
        checkStatus(status);
        requireOpen();
    }
    if (m_editMode != adEditNone)
        Update();
    m_pos = target < 0 ? -1 : (target >= viewSize() ? AtEOF : target);
    if (m_watched & WatchMove)
        emit MoveComplete(reason);
}

void Recordset::MoveFirst()
{
    ensureLoaded();
    // An empty or fully hidden view leaves the cursor at -1, i.e. BOF.
    moveTo(nextVisible(0) < viewSize() ? nextVisible(0) : -1, adRsnMoveFirst);
}

void Recordset::MoveLast()
{
    ensureLoaded();
    const int last = previousVisible(viewSize() - 1);
    moveTo(last >= 0 ? last : -1, adRsnMoveLast);
}

void Recordset::MoveNext()
{
    // From BOF (m_pos -1) this moves to the first visible row, since nextVisible starts at 0.
    if (IsEOF())
        raiseError(ErrNoCurrentRecord);
    moveTo(nextVisible(m_pos + 1), adRsnMoveNext);
}

void Recordset::MovePrevious()
{
    if (IsBOF())
        raiseError(ErrNoCurrentRecord);
    // The min maps AtEOF to the last index: with 4 rows at EOF this searches back from index 3.
    moveTo(previousVisible(std::min(m_pos, viewSize()) - 1), adRsnMovePrevious);
}

// Steps over hidden rows one visible row at a time and stops at -1 or the view size. Example: rows
// 0 to 4 with row 2 hidden, at 1, Move(2) visits 3 then 4. Move(0) needs a current row and only
// re-fires the move events and writes a pending edit.
void Recordset::Move(int n)
{
    ensureLoaded();
    if (n == 0) {
        requireCurrent();
        moveTo(m_pos, adRsnMove);
        return;
    }
    if ((n > 0 && IsEOF()) || (n < 0 && IsBOF()))
        raiseError(ErrNoCurrentRecord);
    int i = std::min(m_pos, viewSize());
    const int size = viewSize();
    for (; n > 0; --n) {
        i = nextVisible(i + 1);
        if (i >= size)
            break;
    }
    for (; n < 0; ++n) {
        i = previousVisible(i - 1);
        if (i < 0)
            break;
    }
    moveTo(i, adRsnMove);
}

// One-based among visible rows. Example: rows 0 to 3 with row 1 hidden and the cursor at 3 gives
// 3.
int Recordset::AbsolutePosition() const
{
    const bool eof = IsEOF(), bof = IsBOF();
    if (eof && bof)
        return adPosUnknown;
    if (bof)
        return adPosBOF;
    if (eof)
        return adPosEOF;
    if (currentRow()->hidden())
        return adPosUnknown;
    // With no view and no hidden rows the index is already the position.
    if (!m_view && m_store->hiddenCount == 0)
        return m_pos + 1;
    int position = 1;
    for (int i = 0; i < m_pos; ++i)
        if (!rowAt(i)->hidden())
            ++position;
    return position;
}

// Only positions 1 to RecordCount are accepted; with hidden rows or a view the visible rows are
// walked to reach it.
void Recordset::SetAbsolutePosition(int position)
{
    ensureLoaded();
    if (position < 1 || position > visibleCount())
        raiseError(ErrInvalidArgument);
    int index = position - 1;
    if (m_view || m_store->hiddenCount != 0) {
        index = nextVisible(0);
        for (int k = 1; k < position; ++k)
            index = nextVisible(index + 1);
    }
    moveTo(index, adRsnMove);
}

int Recordset::RecordCount() const
{
    ensureLoaded();
    return visibleCount();
}

// A row's id, which stays with the row across Filter and Sort because SetBookmark searches for it.
QVariant Recordset::Bookmark() const { return requireCurrent().id; }

// A bookmark that is not an int, is not in the view, or names a hidden row raises
// ErrInvalidArgument.
void Recordset::SetBookmark(const QVariant& bookmark)
{
    ensureLoaded();
    bool ok = false;
    const int id = bookmark.toInt(&ok);
    const int n = viewSize();
    for (int i = 0; ok && i < n; ++i) {
        const RowData* row = rowAt(i);
        if (row->id == id) {
            if (row->hidden())
                break;
            moveTo(i, adRsnMove);
            return;
        }
    }
    raiseError(ErrInvalidArgument);
}

// The search starts at the row with the start bookmark when given, else at the cursor (AtEOF
// counts as the view size), offset by skipRecords. No match leaves the cursor at BOF when
// searching backward and EOF when searching forward.
void Recordset::Find(const QString& criteria, int skipRecords, ado::SearchDirection direction, const QVariant& start)
{
    ensureLoaded();
    if (skipRecords < 0)
        raiseError(ErrInvalidArgument);
    const detail::Criteria parsed = detail::Criteria::parse(criteria, *m_store, false);
    const int size = viewSize();
    int from = std::min(m_pos, size);
    if (start.isValid()) {
        bool ok = false;
        const int id = start.toInt(&ok);
        // -2 marks "bookmark not found", as -1 is a valid BOF start.
        from = -2;
        for (int i = 0; ok && i < size; ++i)
            if (rowAt(i)->id == id)
                from = i;
        if (from == -2)
            raiseError(ErrInvalidArgument);
    }
    int target = 0;
    if (direction == adSearchBackward) {
        target = -1;
        // Example: from 5 with skipRecords 1 tests rows 4, 3 and downward; from AtEOF with 0
        // starts at the last row.
        for (int i = std::min(from - skipRecords, size - 1); i >= 0; --i) {
            const RowData* row = rowAt(i);
            if (!row->hidden() && parsed.matches(*row)) {
                target = i;
                break;
            }
        }
    } else {
        target = size;
        // Example: from BOF (-1) with skipRecords 0 starts at row 0; from 2 with 1 starts at row
        // 3.
        for (int i = std::max(from + skipRecords, 0); i < size; ++i) {
            const RowData* row = rowAt(i);
            if (!row->hidden() && parsed.matches(*row)) {
                target = i;
                break;
            }
        }
    }
    moveTo(target, adRsnMove);
}

// Without Filter or Sort the view is dropped and the store's rows are used in place; otherwise it
// holds the matching rows not removed, stably sorted so equal keys keep store order.
void Recordset::rebuildView()
{
    ++m_viewVersion;
    if (!m_criteria && !m_sortKeys) {
        m_view.reset();
        return;
    }
    std::vector<RowData*> rows;
    for (RowData& row : m_store->rows)
        if (!row.removed && (!m_criteria || m_criteria->matches(row)))
            rows.push_back(&row);
    if (m_sortKeys) {
        const QList<detail::SortKey>& keys = *m_sortKeys;
        std::stable_sort(rows.begin(), rows.end(), [&keys](const RowData* a, const RowData* b) {
            for (const detail::SortKey& key : keys) {
                // The first key that differs decides; for a descending key, values 5 and 3 give c
                // > 0 and put 5 first.
                const int c = detail::compareValues(a->values.at(key.column), b->values.at(key.column));
                if (c != 0)
                    return key.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    m_view = std::move(rows);
}

void Recordset::SetFilter(const QVariant& filter)
{
    ensureLoaded();
    if (m_editMode != adEditNone)
        Update();
    // Null, a blank string, or a number equal to adFilterNone clear the filter; any other
    // non-string raises, leaving the old filter in place.
    bool none = isNull(filter);
    if (!none && filter.typeId() == QMetaType::QString)
        none = filter.toString().trimmed().isEmpty();
    else if (!none)
        none = filter.canConvert<int>() && filter.toInt() == adFilterNone;
    if (none) {
        m_criteria.reset();
        m_filter = int(adFilterNone);
    } else if (filter.typeId() == QMetaType::QString) {
        m_criteria =
            std::make_shared<const detail::Criteria>(detail::Criteria::parse(filter.toString(), *m_store, true));
        m_filter = filter.toString();
    } else {
        raiseError(ErrInvalidArgument);
    }
    // A new filter always puts the cursor on its first visible row; the events fire even without a
    // listener.
    rebuildView();
    const int first = nextVisible(0);
    m_pos = first < viewSize() ? first : -1;
    emit RecordsetChangeComplete(adRsnMove);
    emit MoveComplete(adRsnMove);
}

void Recordset::SetSort(const QString& sort)
{
    ensureLoaded();
    if (m_editMode != adEditNone)
        Update();
    // The current row is remembered so it stays current after sorting when still visible;
    // otherwise the cursor goes to the first row.
    RowData* keep = currentRow();
    if (sort.trimmed().isEmpty()) {
        m_sortKeys.reset();
        m_sort.clear();
    } else {
        m_sortKeys = std::make_shared<const QList<detail::SortKey>>(detail::parseSort(sort, *m_store));
        m_sort = sort;
    }
    rebuildView();
    const int kept = keep && !keep->hidden() ? indexOfRow(keep) : -1;
    const int first = nextVisible(0);
    m_pos = kept >= 0 ? kept : (first < viewSize() ? first : -1);
    emit RecordsetChangeComplete(adRsnMove);
    emit MoveComplete(adRsnMove);
}

// The clone shares the same store, so edits and added rows are seen by both, but starts with its
// own cursor on the first row and without Filter or Sort. Only a read-only lock may be requested;
// unspecified keeps the source's lock type.
std::unique_ptr<Recordset> Recordset::Clone(ado::LockType lockType)
{
    ensureLoaded();
    if (lockType != adLockUnspecified && lockType != adLockReadOnly)
        raiseError(ErrInvalidArgument);
    auto clone = std::make_unique<Recordset>();
    clone->m_cursorLocation = m_cursorLocation;
    clone->m_cursorType = m_cursorType;
    clone->m_lockType = lockType == adLockReadOnly ? adLockReadOnly : m_lockType;
    clone->m_source = m_source;
    clone->m_connection = m_connection;
    clone->m_connectionGiven = m_connectionGiven;
    clone->m_appendedFields = m_appendedFields;
    clone->m_queryBacked = m_queryBacked;
    clone->m_table = m_table;
    clone->m_sql = m_sql;
    clone->m_parameters = m_parameters;
    clone->attachStore(m_store);
    // Only query-backed recordsets attach to the connection, as Open does.
    if (m_connection && m_queryBacked)
        m_connection->attach(clone.get());
    return clone;
}

// Runs the kept source again into a new store; clones keep the old store they share. A pending
// edit is undone, not written.
void Recordset::Requery()
{
    requireOpen();
    if (!m_queryBacked)
        raiseError(ErrNotAllowed);
    if (!m_connection || m_connection->State() != adStateOpen)
        raiseError(ErrNoConnection);
    EventStatus status = adStatusOK;
    emit WillMove(adRsnRequery, &status);
    checkStatus(status);
    requireOpen();
    restoreEdit();
    detail::Query query;
    query.table = m_table;
    query.sql = m_sql;
    query.parameters = m_parameters;
    m_store = detail::runQuery(*m_connection, query, m_lockType != adLockReadOnly);
    // The same source gives the same fields: the Filter and Sort apply to the new rows.
    try {
        // If the kept Filter or Sort no longer parse on the new store, both are dropped together.
        if (m_criteria)
            m_criteria =
                std::make_shared<const detail::Criteria>(detail::Criteria::parse(m_filter.toString(), *m_store, true));
        if (m_sortKeys)
            m_sortKeys = std::make_shared<const QList<detail::SortKey>>(detail::parseSort(m_sort, *m_store));
    } catch (const runtime::VbError&) {
        m_criteria.reset();
        m_sortKeys.reset();
        m_filter = int(adFilterNone);
        m_sort.clear();
    }
    rebuildView();
    const int first = nextVisible(0);
    m_pos = first < viewSize() ? first : -1;
    emit RecordsetChangeComplete(adRsnRequery);
    emit MoveComplete(adRsnRequery);
}

// Only the current row with all values, and only for rows that came from the database.
void Recordset::Resync(ado::AffectEnum affect, ado::ResyncEnum resyncValues)
{
    RowData& row = requireCurrent();
    if (affect != adAffectCurrent || resyncValues != adResyncAllValues)
        raiseError(ErrInvalidArgument);
    if (!m_queryBacked || row.status == RowStatus::New)
        raiseError(ErrNotAllowed);
    if (!m_connection || m_connection->State() != adStateOpen)
        raiseError(ErrNoConnection);
    EventStatus status = adStatusOK;
    emit WillChangeRecord(adRsnResynch, 1, &status);
    checkStatus(status);
    // The handler may have moved, closed or hidden the row.
    if (!m_store || currentRow() != &row || row.hidden())
        raiseError(ErrCancelled);
    // Read first: a row that is gone leaves everything as it was.
    const detail::Writer::StoredValues stored = detail::Writer(*m_connection, *m_store).reread(row);
    if (m_editRow == &row)
        restoreEdit();
    if (const QVariantList original = row.original(); !original.isEmpty())
        row.values.assign(original); // what the database no longer sends stays as it was read
    // The database's values overwrite the original ones, and the row counts as unchanged, so batch
    // changes of this row are dropped.
    detail::Writer::apply(row, stored);
    Store::settle(row);
    m_store->setStatus(row, RowStatus::Unchanged);
    emit RecordChangeComplete(adRsnResynch, 1);
}

// Maps a one-based visible position to a view index. With hidden rows or a view the list of
// visible indices is cached and rebuilt when the view or the store layout changed: rows 0 to 3
// with row 1 hidden give [0, 2, 3], and position 2 maps to 2.
int Recordset::viewIndexAt(int position) const
{
    ensureLoaded();
    if (!m_view && m_store->hiddenCount == 0)
        return position >= 1 && size_t(position) <= m_store->rows.size() ? position - 1 : -1;
    if (m_shownViewVersion != m_viewVersion || m_shownStoreVersion != m_store->layoutVersion) {
        m_shown.clear();
        const int n = viewSize();
        for (int i = 0; i < n; ++i)
            if (!rowAt(i)->hidden())
                m_shown.push_back(i);
        m_shownViewVersion = m_viewVersion;
        m_shownStoreVersion = m_store->layoutVersion;
    }
    return position >= 1 && size_t(position) <= m_shown.size() ? m_shown[size_t(position) - 1] : -1;
}

// Reads any row by position without moving the cursor or firing events.
QVariant Recordset::ValueAt(int position, int field) const
{
    const int index = viewIndexAt(position);
    if (index < 0)
        raiseError(ErrInvalidArgument);
    return rowAt(index)->values.at(fieldColumn(field));
}

// ---- editing ----

ado::EditMode Recordset::EditMode() const
{
    if (!m_store)
        return adEditNone;
    if (m_editMode != adEditNone)
        return m_editMode;
    const RowData* row = currentRow();
    // A row marked Deleted but still in memory, as in batch mode, reports adEditDelete.
    if (row && !row->removed && row->status == RowStatus::Deleted)
        return adEditDelete;
    return adEditNone;
}

void Recordset::endEdit()
{
    m_editRow = nullptr;
    m_editMode = adEditNone;
    m_backup.reset();
    m_posBeforeAdd = -1;
}

// An added row is removed from the store; a changed row gets its backup back, status included.
void Recordset::restoreEdit()
{
    if (m_editMode == adEditNone)
        return;
    RowData& row = *m_editRow;
    if (m_editMode == adEditAdd) {
        m_store->setRemoved(row);
    } else if (m_backup) {
        row.values.assign(m_backup->values);
        row.setOriginal(m_backup->original);
        row.setDirty(m_backup->dirty);
        m_store->setStatus(row, m_backup->status);
    }
    endEdit();
}

// A query-backed recordset without batch mode writes at once, using the insert's stored values for
// new rows; in batch mode the status marks stay for UpdateBatch; disconnected rows settle in
// memory. A write that raises skips endEdit, leaving the edit open.
void Recordset::writeEdit()
{
    RowData& row = *m_editRow;
    if (m_queryBacked && !batchMode()) {
        if (!m_connection || m_connection->State() != adStateOpen)
            raiseError(ErrNoConnection);
        detail::Writer writer(*m_connection, *m_store);
        if (row.status == RowStatus::New)
            detail::Writer::apply(row, writer.insert(row));
        else
            writer.update(row, false);
        Store::settle(row);
        m_store->setStatus(row, RowStatus::Unchanged);
    } else if (!m_queryBacked) {
        Store::settle(row);
        m_store->setStatus(row, RowStatus::Unchanged);
    }
    endEdit();
}

void Recordset::Update()
{
    requireOpen();
    if (m_editMode == adEditNone)
        return;
    requireWritable();
    EventStatus status = adStatusOK;
    if (m_watched & WatchRecordChange)
        emit WillChangeRecord(adRsnUpdate, 1, &status);
    checkStatus(status);
    // The handler may have closed the recordset or ended the edit.
    if (!m_store || m_editMode == adEditNone)
        return;
    writeEdit();
    if (m_watched & WatchRecordChange)
        emit RecordChangeComplete(adRsnUpdate, 1);
}

// After cancelling an add, the cursor goes back to where it stood before AddNew if that row is
// still visible, else to the first visible row.
void Recordset::CancelUpdate()
{
    requireOpen();
    if (m_editMode == adEditNone)
        return;
    const bool adding = m_editMode == adEditAdd;
    const EventReason reason = adding ? adRsnUndoAddNew : adRsnUndoUpdate;
    EventStatus status = adStatusOK;
    emit WillChangeRecord(reason, 1, &status);
    checkStatus(status);
    if (!m_store || m_editMode == adEditNone)
        return;
    const int back = m_posBeforeAdd;
    restoreEdit();
    if (adding) {
        if (back == AtEOF || back < 0)
            m_pos = back < 0 ? -1 : AtEOF;
        else if (back < viewSize() && !rowAt(back)->hidden())
            m_pos = back;
        else
            m_pos = nextVisible(0) < viewSize() ? nextVisible(0) : -1;
    }
    emit RecordChangeComplete(reason, 1);
    if (adding)
        emit MoveComplete(adRsnMove);
}

// A pending edit is written first. The new row goes at the end of the store and, with a view, at
// the end of the view without a Filter check, so it is current even when it does not match.
void Recordset::AddNew()
{
    requireWritable();
    EventStatus status = adStatusOK;
    if (m_watched & WatchMove)
        emit WillMove(adRsnMove, &status);
    checkStatus(status);
    requireOpen();
    if (m_editMode != adEditNone)
        Update();
    status = adStatusOK;
    if (m_watched & WatchRecordChange)
        emit WillChangeRecord(adRsnAddNew, 1, &status);
    checkStatus(status);
    requireOpen();
    const int before = m_pos;
    RowData& row = m_store->appendRow();
    m_store->setStatus(row, RowStatus::New);
    if (m_view) {
        m_view->push_back(&row);
        ++m_viewVersion;
    }
    m_pos = viewSize() - 1;
    m_editRow = &row;
    m_editMode = adEditAdd;
    m_backup.reset();
    // Saved so CancelUpdate can return here; ensureLoaded shifts it when rows are fetched.
    m_posBeforeAdd = before;
    if (m_watched & WatchRecordChange)
        emit RecordChangeComplete(adRsnAddNew, 1);
    if (m_watched & WatchMove)
        emit MoveComplete(adRsnMove);
}

// Only the current row. An added row still being edited is just dropped; with immediate writing
// the database row is removed first; in batch mode a database row is marked Deleted for
// UpdateBatch, while other rows vanish at once. The cursor stays on the hidden row until moved.
void Recordset::Delete(ado::AffectEnum affect)
{
    requireWritable();
    if (affect != adAffectCurrent)
        raiseError(ErrInvalidArgument);
    RowData* row = &requireCurrent();
    EventStatus status = adStatusOK;
    emit WillChangeRecord(adRsnDelete, 1, &status);
    checkStatus(status);
    if (!m_store || currentRow() != row || row->hidden())
        raiseError(ErrCancelled);

    if (m_editMode == adEditAdd) {
        restoreEdit(); // the new row was never written
    } else if (m_queryBacked && !batchMode()) {
        if (!m_connection || m_connection->State() != adStateOpen)
            raiseError(ErrNoConnection);
        detail::Writer(*m_connection, *m_store).remove(*row);
        restoreEdit();
        Store::settle(*row);
        m_store->setRemoved(*row);
    } else {
        restoreEdit();
        if (m_queryBacked && row->status != RowStatus::New)
            m_store->setStatus(*row, RowStatus::Deleted);
        else
            m_store->setRemoved(*row);
    }
    emit RecordChangeComplete(adRsnDelete, 1);
}

// adAffectCurrent takes the current row, adAffectGroup the rows in the view (so the Filter
// applies), and the all-values take every store row; removed and unchanged rows are left out.
QList<RowData*> Recordset::pendingRows(ado::AffectEnum affect) const
{
    QList<RowData*> rows;
    const auto pending = [](const RowData* r) { return !r->removed && r->status != RowStatus::Unchanged; };
    switch (affect) {
    case adAffectCurrent:
        if (RowData* row = currentRow(); row && pending(row))
            rows.append(row);
        break;
    case adAffectGroup:
        for (int i = 0; i < viewSize(); ++i)
            if (pending(rowAt(i)))
                rows.append(rowAt(i));
        break;
    case adAffectAll:
    case adAffectAllChapters:
        for (RowData& row : m_store->rows)
            if (pending(&row))
                rows.append(&row);
        break;
    default: raiseError(ErrInvalidArgument);
    }
    return rows;
}

void Recordset::UpdateBatch(ado::AffectEnum affect)
{
    requireOpen();
    // Without batch mode there is nothing queued, so only the current edit is written.
    if (!m_queryBacked || !batchMode()) {
        Update();
        return;
    }
    requireWritable();
    if (m_editMode != adEditNone)
        Update();
    const QList<RowData*> rows = pendingRows(affect);
    if (rows.isEmpty())
        return;
    if (!m_connection || m_connection->State() != adStateOpen)
        raiseError(ErrNoConnection);
    EventStatus status = adStatusOK;
    emit WillChangeRecord(adRsnUpdate, int(rows.size()), &status);
    checkStatus(status);

    // All rows in one transaction; the rows in memory change only after it committed.
    QList<detail::Writer::StoredValues> inserted(rows.size());
    {
        detail::WriteTransaction transaction(*m_connection);
        detail::Writer writer(*m_connection, *m_store);
        for (int i = 0; i < rows.size(); ++i) {
            const RowData& row = *rows.at(i);
            switch (row.status) {
            case RowStatus::New: inserted[i] = writer.insert(row); break;
            case RowStatus::Modified: writer.update(row, true); break;
            case RowStatus::Deleted: writer.remove(row); break;
            case RowStatus::Unchanged: break;
            }
        }
        transaction.Commit();
    }
    // Inserted values are applied, deleted rows removed and the rest settled, only once the commit
    // has returned; a write that raised earlier left every row as it was.
    for (int i = 0; i < rows.size(); ++i) {
        RowData& row = *rows.at(i);
        if (row.status == RowStatus::New)
            detail::Writer::apply(row, inserted.at(i));
        Store::settle(row);
        if (row.status == RowStatus::Deleted)
            m_store->setRemoved(row);
        else
            m_store->setStatus(row, RowStatus::Unchanged);
    }
    emit RecordChangeComplete(adRsnUpdate, int(rows.size()));
}

// The current edit is cancelled first; then, in batch mode, added rows are removed and changed or
// deleted rows get their originals back and become unchanged.
void Recordset::CancelBatch(ado::AffectEnum affect)
{
    ensureLoaded();
    CancelUpdate();
    if (!m_queryBacked || !batchMode())
        return;
    const QList<RowData*> rows = pendingRows(affect);
    if (rows.isEmpty())
        return;
    EventStatus status = adStatusOK;
    emit WillChangeRecord(adRsnUndoUpdate, int(rows.size()), &status);
    checkStatus(status);
    for (RowData* row : rows) {
        if (row->status == RowStatus::New) {
            m_store->setRemoved(*row);
            continue;
        }
        if (const QVariantList original = row->original(); !original.isEmpty())
            row->values.assign(original);
        Store::settle(*row);
        m_store->setStatus(*row, RowStatus::Unchanged);
    }
    const RowData* current = currentRow();
    const bool moved = current && current->hidden();
    // If the current row was an added one now removed, the cursor moves to the first visible row.
    if (moved) {
        const int first = nextVisible(0);
        m_pos = first < viewSize() ? first : -1;
    }
    emit RecordChangeComplete(adRsnUndoUpdate, int(rows.size()));
    if (moved)
        emit MoveComplete(adRsnMove);
}

void Recordset::Save(const QString& path) { Save(path, {}); }

// Writes the visible fields of the visible rows in view order, so Filter and Sort shape the file,
// then the extra columns after them. A pending edit is written first.
void Recordset::Save(const QString& path, const QList<SavedColumn>& extra)
{
    ensureLoaded();
    if (m_editMode != adEditNone)
        Update();
    QList<FieldDef> fields;
    for (int column : std::as_const(m_store->visible))
        fields.append(m_store->columns.at(column).def);
    for (const SavedColumn& c : extra)
        fields.append(c.field);
    const int n = viewSize();
    qsizetype rowCount = 0;
    // Counted first because ImageWriter takes the row count up front and the last row must be
    // known for lastRowOnly columns.
    for (int i = 0; i < n; ++i)
        rowCount += !rowAt(i)->hidden();
    // Straight from the cells, without a QVariant per value: the running match is saved
    // after every scoring press (bench_scoreboard).
    // The extra columns hold one value for every row: each is encoded once.
    QList<QByteArray> extraBytes;
    extraBytes.reserve(extra.size());
    if (rowCount > 0)
        for (const SavedColumn& c : extra)
            extraBytes.append(detail::ImageWriter::encoded(c.value));
    detail::ImageWriter w(fields, rowCount);
    const CellPool& pool = m_store->pool;
    qsizetype written = 0;
    for (int i = 0; i < n; ++i) {
        const RowData* row = rowAt(i);
        if (row->hidden())
            continue;
        const bool last = ++written == rowCount;
        for (int column : std::as_const(m_store->visible)) {
            const Cell& cell = row->values.cell(column);
            switch (cell.kind) {
            case Cell::Empty: w.putNull(); break;
            case Cell::Int: w.putInt32(qint32(cell.number)); break;
            case Cell::LongLong: w.putInt64(cell.number); break;
            case Cell::Double: w.putDouble(cell.real); break;
            case Cell::Bool: w.putBool(cell.number != 0); break;
            case Cell::DateTime: w.putDateTime(cell.number); break;
            case Cell::Text: w.putText(pool.textOf(cell)); break;
            case Cell::Other: w.putValue(pool.otherOf(cell)); break;
            }
        }
        for (qsizetype e = 0; e < extra.size(); ++e) {
            // A lastRowOnly column carries its value on the final row only, nulls elsewhere.
            if (extra[e].lastRowOnly && !last)
                w.putNull();
            else
                w.putEncoded(extraBytes[e]);
        }
    }
    detail::writeImageFile(w.finish(), path);
}

} // namespace ado
