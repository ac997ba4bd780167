#pragma once
// A client-side recordset in the manner of the old data-access API.
//
// Sources: a table name (all rows, in row id order, the row id kept hidden so that tables
// without a key can be written), a SELECT statement, a saved recordset file, or nothing:
// fields appended by code (Fields().Append) make an in-memory recordset. A statement's
// rows are all fetched at Open and the statement is finalised, so an open recordset holds
// no lock. A table's rows are fetched the same way, but only when first needed (a move,
// a count, a field of an existing row): opening a large table just to append rows with
// AddNew/Update reads nothing. Open still fails at once for a table that does not exist.
//
// Fields are found by index (select order) or by name without regard to case, umlauts
// included ("stoßqualität" finds "Stoßqualität"). Values are QVariants as described in
// ado/types.h; an assigned value is converted to the field's type (error 13 when it has no
// such meaning).
//
// Writing depends on the lock type:
// - adLockReadOnly (the default with a connection): every change raises ErrNotUpdatable.
// - adLockOptimistic / adLockPessimistic (immediate): assigning a field starts an edit;
//   Update, or any move away from the row (also AddNew, Find, Filter, Sort, Save), writes
//   it at once: INSERT with the AutoNumber / row id read back into the row, or UPDATE of
//   the assigned fields by the row's key. Delete deletes at once. A write that fails
//   raises and leaves the edit pending (the move does not happen).
// - adLockBatchOptimistic: changes, additions and deletions are held until UpdateBatch,
//   which writes them in one transaction (all or nothing), checking that the database
//   still holds the original values of the changed fields (ErrConflict otherwise).
// Recordsets without a connection (appended fields, opened files) keep every change in
// memory; their default lock type is adLockBatchOptimistic, and Update settles at once.
// A SELECT over several tables writes each changed field back to its own base table
// (found through its row id or primary key); a new row must belong to one table.
//
// Events are Qt signals, emitted on the thread of the call. A handler of a Will... signal
// refuses the operation by setting *status = adStatusCancel; the operation then raises
// ErrCancelled and changes nothing. ...Complete signals follow successful operations only.
// - WillMove(reason) before the cursor changes (it still stands on the old row), then the
//   pending edit is written, the cursor moves, MoveComplete(reason). Reasons: MoveFirst 12,
//   MoveNext 13, MovePrevious 14, MoveLast 15, other moves (Move, AbsolutePosition,
//   Bookmark, Find, AddNew) 10, Requery 7.
// - The first assignment of an edit session: WillChangeRecord(adRsnFirstChange, 1),
//   FieldChangeComplete(field), RecordChangeComplete(adRsnFirstChange, 1). Later
//   assignments in the session (also those a handler makes during the first-change
//   events) only FieldChangeComplete. The session ends with Update, CancelUpdate or a move.
// - AddNew: WillMove(10), WillChangeRecord(adRsnAddNew), RecordChangeComplete(adRsnAddNew),
//   MoveComplete(10). Update: (Will)RecordChange...(adRsnUpdate). Delete: adRsnDelete.
//   CancelUpdate: adRsnUndoUpdate or adRsnUndoAddNew. UpdateBatch: adRsnUpdate with the
//   number of rows; CancelBatch: adRsnUndoUpdate.
// - Requery: WillMove(adRsnRequery), RecordsetChangeComplete(adRsnRequery), then
//   MoveComplete(adRsnRequery). Filter and Sort (no WillMove):
//   RecordsetChangeComplete(adRsnMove), then MoveComplete(adRsnMove).
// - Close, and closing with the connection, drop pending changes without events.
//
// Field and Fields are handles into their recordset: use them while it lives.

#include "ado/error.h"
#include "ado/types.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace ado {

class Connection;
class Recordset;
namespace detail {
struct Store;
struct RowData;
class Criteria;
struct SortKey;
} // namespace detail

class Field {
public:
    QString Name() const;
    ado::DataType Type() const;
    int DefinedSize() const;
    int Attributes() const;
    // The value in the current row (ErrNoCurrentRecord at BOF/EOF or on a deleted row).
    QVariant Value() const;
    // Assigns the value in the current row, converted to the field's type.
    void SetValue(const QVariant& value) const;
    // The value as last read from or written to the database (Null in a new row).
    QVariant OriginalValue() const;

private:
    friend class Recordset;
    friend class Fields;
    Field(Recordset* recordset, int index) : m_recordset(recordset), m_index(index) {}
    Recordset* m_recordset;
    int m_index;
};

class Fields {
public:
    int Count() const;
    Field Item(int index) const;
    Field Item(const QString& name) const;
    Field operator[](int index) const { return Item(index); }
    Field operator[](const QString& name) const { return Item(name); }
    // Defines a field of a recordset without a connection, before Open.
    void Append(const QString& name, ado::DataType type, int definedSize = 0, int attributes = 0);

private:
    friend class Recordset;
    explicit Fields(Recordset* recordset) : m_recordset(recordset) {}
    Recordset* m_recordset;
};

class Recordset : public QObject {
    Q_OBJECT
public:
    explicit Recordset(QObject* parent = nullptr);
    ~Recordset() override;

    // ---- settings, read by Open ----
    ado::CursorLocation CursorLocation() const { return m_cursorLocation; }
    void SetCursorLocation(ado::CursorLocation location) { m_cursorLocation = location; }
    ado::CursorType CursorType() const { return m_cursorType; }
    void SetCursorType(ado::CursorType type) { m_cursorType = type; }
    ado::LockType LockType() const { return m_lockType; }
    void SetLockType(ado::LockType type);
    QString Source() const { return m_source; }
    void SetSource(const QString& source);
    Connection* ActiveConnection() const { return m_connection; }
    void SetActiveConnection(Connection* connection);

    // Opens `source` (or the Source set before) on `connection` (or the ActiveConnection):
    // a table name or a SELECT, told apart by `options` (adCmdTable, adCmdText) or, when
    // unspecified, by its form. `parameters` are bound to the "?" of a statement.
    // Without a connection, a source is a file saved with Save (also with adCmdFile), and
    // no source opens an in-memory recordset with the appended fields.
    // The cursor type is accepted and does not matter: every recordset is static.
    void Open(const QString& source = QString(), Connection* connection = nullptr,
              ado::CursorType cursorType = adOpenUnspecified, ado::LockType lockType = adLockUnspecified,
              int options = adCmdUnspecified, const QVariantList& parameters = QVariantList());
    // Drops pending changes and closes. Closing a closed recordset does nothing.
    void Close();
    ado::ObjectState State() const { return m_store ? adStateOpen : adStateClosed; }

    // ---- fields ----
    ado::Fields Fields() { return ado::Fields(this); }
    ado::Field Fields(int index);
    ado::Field Fields(const QString& name); // ErrItemNotFound for an unknown name

    // ---- position ----
    bool IsEOF() const;
    bool IsBOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();     // ErrNoCurrentRecord when already at EOF
    void MovePrevious(); // ErrNoCurrentRecord when already at BOF
    // Moves n rows (negative: back); past either end stops at EOF or BOF.
    void Move(int n);
    // 1-based; adPosBOF, adPosEOF, or adPosUnknown for an empty recordset or a deleted row.
    int AbsolutePosition() const;
    void SetAbsolutePosition(int position);
    // The rows not deleted (under the Filter, when one is set).
    int RecordCount() const;
    // An opaque mark of the current row; it stays valid for clones and until Requery.
    QVariant Bookmark() const;
    void SetBookmark(const QVariant& bookmark);

    // Searches from the current row (or `start`, a bookmark), skipping `skipRecords` rows
    // first, for a row matching "<field> LIKE '<text>'" or "<field> <op> <value>" (see
    // ado/criteria_p.h). Found: the cursor moves there. Not found: EOF (forward) or BOF
    // (backward).
    void Find(const QString& criteria, int skipRecords = 0, ado::SearchDirection direction = adSearchForward,
              const QVariant& start = QVariant());
    // A criteria text as Find's, joined with AND / OR, or adFilterNone (0 or "") to show
    // all rows again. The cursor goes to the first row shown.
    QVariant Filter() const { return m_filter; }
    void SetFilter(const QVariant& filter);
    // "field [ASC|DESC], ..." ("" for the source's order); the cursor keeps its row.
    QString Sort() const { return m_sort; }
    void SetSort(const QString& sort);

    // A second recordset on the same rows with its own cursor (at the first row), Filter
    // and Sort; changes made through either are seen by both. `lockType` adLockReadOnly
    // gives a clone that cannot change anything.
    std::unique_ptr<Recordset> Clone(ado::LockType lockType = adLockUnspecified);
    // Runs the source again; pending changes are dropped; the cursor goes to the first row.
    void Requery();
    // Reads the current row again from the database, found by its original key as an update
    // finds it (only adAffectCurrent with adResyncAllValues); the row's pending changes are
    // dropped. Events: WillChangeRecord(adRsnResynch, 1), RecordChangeComplete(adRsnResynch, 1).
    // A row deleted meanwhile raises ErrConflict and changes nothing; a new row not yet
    // written, or a recordset without a connection, raises ErrNotAllowed.
    void Resync(ado::AffectEnum affect = adAffectCurrent, ado::ResyncEnum resyncValues = adResyncAllValues);

    // The value of field `field` in the row at `position` (1-based, numbered as
    // AbsolutePosition numbers the rows shown), read without moving the cursor or raising
    // events: for views that show many rows at once. ErrInvalidArgument for a position
    // outside 1..RecordCount.
    QVariant ValueAt(int position, int field) const;

    // ---- editing ----
    ado::EditMode EditMode() const;
    void AddNew();
    void Update();       // nothing pending: nothing happens
    void CancelUpdate(); // nothing pending: nothing happens
    // Deletes the current row (only adAffectCurrent); the cursor stays on it until it moves.
    void Delete(ado::AffectEnum affect = adAffectCurrent);
    // Batch mode: writes the pending changes of the current row (adAffectCurrent), of the
    // rows under the Filter (adAffectGroup) or of all rows. Other modes: as Update.
    void UpdateBatch(ado::AffectEnum affect = adAffectAll);
    void CancelBatch(ado::AffectEnum affect = adAffectAll);

    // Writes the field list and the rows shown (current values, pending edit settled
    // first) to a file, replacing it atomically (ado/persist.h). Open(path) without a
    // connection reads it back as an in-memory recordset.
    void Save(const QString& path);
    // The same with further columns after the fields (ado/types.h, SavedColumn).
    void Save(const QString& path, const QList<SavedColumn>& extra);

signals:
    void WillMove(ado::EventReason reason, ado::EventStatus* status);
    void MoveComplete(ado::EventReason reason);
    void WillChangeRecord(ado::EventReason reason, int recordCount, ado::EventStatus* status);
    void RecordChangeComplete(ado::EventReason reason, int recordCount);
    void FieldChangeComplete(int fieldIndex);
    void RecordsetChangeComplete(ado::EventReason reason);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    friend class ado::Field;
    friend class ado::Fields;

    struct EditBackup;

    void requireOpen() const;
    void requireWritable() const;
    void ensureLoaded() const;
    bool connected() const { return m_queryBacked; }
    bool batchMode() const { return m_lockType == adLockBatchOptimistic; }
    int viewSize() const;
    detail::RowData* rowAt(int index) const;
    int visibleCount() const;
    int nextVisible(int from) const;     // first visible index >= from, or viewSize()
    int previousVisible(int from) const; // last visible index <= from, or -1
    int indexOfRow(const detail::RowData* row) const;
    detail::RowData* currentRow() const; // the row under the cursor, hidden or not
    detail::RowData& requireCurrent() const;
    int fieldCount() const;
    const FieldDef& fieldDef(int index) const;
    int fieldColumn(int index) const;
    int fieldIndex(const QString& name) const;
    void checkStatus(ado::EventStatus status) const;

    QVariant fieldValue(int index) const;
    void setFieldValue(int index, const QVariant& value);
    QVariant fieldOriginalValue(int index) const;

    void moveTo(int target, ado::EventReason reason);
    void writeEdit();
    void endEdit();
    void restoreEdit();
    void rebuildView();
    void attachStore(std::shared_ptr<detail::Store> store);
    void openFile(const QString& path);
    QList<detail::RowData*> pendingRows(ado::AffectEnum affect) const;
    int viewIndexAt(int position) const; // -1 outside 1..RecordCount

    // settings
    ado::CursorLocation m_cursorLocation = adUseServer;
    ado::CursorType m_cursorType = adOpenForwardOnly;
    ado::LockType m_lockType = adLockUnspecified;
    QString m_source;
    QPointer<Connection> m_connection;
    bool m_connectionGiven = false; // a connection was set: a source is no file then
    QList<FieldDef> m_appendedFields;

    // open state
    std::shared_ptr<detail::Store> m_store;
    std::optional<std::vector<detail::RowData*>> m_view; // set while a Filter or Sort applies
    static constexpr int AtEOF = std::numeric_limits<int>::max();
    // -1 BOF (before a table's rows are fetched: the first row), AtEOF, else an index into
    // the view. Rows may be added at the end, and fetched rows put in front.
    mutable int m_pos = -1;
    bool m_queryBacked = false;
    QString m_table; // the table of a table source
    QString m_sql;   // the statement of an SQL source
    QVariantList m_parameters;
    QVariant m_filter{int(adFilterNone)};
    QString m_sort;
    std::shared_ptr<const detail::Criteria> m_criteria;
    std::shared_ptr<const QList<detail::SortKey>> m_sortKeys;
    // ValueAt's numbering of the rows shown (view indexes), valid while neither the view
    // (m_viewVersion) nor the store's rows (Store::layoutVersion) have changed.
    quint64 m_viewVersion = 0;
    mutable std::vector<int> m_shown;
    mutable quint64 m_shownViewVersion = ~quint64(0);
    mutable quint64 m_shownStoreVersion = 0;

    // Moves, assignments and new rows are the most frequent operations: their events are
    // only sent once someone has connected to them.
    enum Watch : unsigned char { WatchMove = 1, WatchRecordChange = 2, WatchFieldChange = 4 };
    unsigned char m_watched = 0;

    // the edit session
    detail::RowData* m_editRow = nullptr;
    ado::EditMode m_editMode = adEditNone;
    std::unique_ptr<EditBackup> m_backup;
    mutable int m_posBeforeAdd = -1;
};

} // namespace ado
