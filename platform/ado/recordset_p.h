#pragma once
// The rows and columns behind a Recordset, shared by its clones.

#include "ado/types.h"

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <deque>

struct sqlite3_stmt;

namespace ado::detail {

enum class RowStatus : unsigned char { Unchanged, Modified, New, Deleted };

struct RowData {
    QVariantList values;   // one per column, hidden columns included
    QVariantList original; // as in the database before the pending change; empty: = values
    QBitArray dirty;       // columns assigned since the row was last written; empty: none
    RowStatus status = RowStatus::Unchanged;
    bool removed = false;  // gone: a written delete or a cancelled new row
    int id = 0;            // the bookmark, unique within the store

    // Not shown by navigation, counts or finds.
    bool hidden() const { return removed || status == RowStatus::Deleted; }
    const QVariant& originalValue(int column) const
    {
        return original.isEmpty() ? values.at(column) : original.at(column);
    }
    bool isDirty(int column) const { return !dirty.isEmpty() && dirty.testBit(column); }
};

struct Column {
    FieldDef def;
    int baseTable = -1;  // index into Store::baseTables; -1 for expressions and fabricated fields
    QString baseColumn;  // the column's name in its base table
    bool hidden = false; // a row id the layer selected for itself
    bool primaryKey = false;
};

struct BaseTable {
    QString name;
    int rowidColumn = -1;  // the column holding the row id (hidden or an INTEGER PRIMARY KEY)
    QList<int> keyColumns; // the primary key columns, used when there is no row id column
    QList<int> rowidAliases; // INTEGER PRIMARY KEY columns, set from the row id after an insert
    bool hasRowid = true;    // false for WITHOUT ROWID tables
    bool updatable() const { return rowidColumn >= 0 || !keyColumns.isEmpty(); }
};

struct Store {
    QList<Column> columns;
    QList<int> visible;         // the column of field i
    QHash<QString, int> byName; // case-folded field name -> field index (the first of equal names)
    QList<BaseTable> baseTables;
    std::deque<RowData> rows;   // a deque: rows never move, views point into it
    int hiddenCount = 0;
    int nextId = 1;
    // A table's rows are fetched when first needed, so that opening a large table to
    // append rows costs nothing. Until then `rows` holds only the rows added since Open.
    bool loaded = true;
    QString loadSql;
    // The prepared statements of this store's writes, by what they write. They belong to
    // the connection's cache, which outlives every open recordset on it.
    QList<QPair<QByteArray, sqlite3_stmt*>> writeStatements;

    void addField(const Column& column)
    {
        const int index = int(columns.size());
        columns.append(column);
        if (column.hidden)
            return;
        const QString key = column.def.name.toCaseFolded();
        if (!byName.contains(key))
            byName.insert(key, int(visible.size()));
        visible.append(index);
    }
    RowData& appendRow()
    {
        RowData& row = rows.emplace_back();
        row.id = nextId++;
        return row;
    }
    // Keeps hiddenCount right when a row's status or removal changes.
    void setStatus(RowData& row, RowStatus status)
    {
        const bool before = row.hidden();
        row.status = status;
        hiddenCount += int(row.hidden()) - int(before);
    }
    void setRemoved(RowData& row)
    {
        const bool before = row.hidden();
        row.removed = true;
        hiddenCount += int(row.hidden()) - int(before);
    }
    // The row as written: the current values become the original ones.
    static void settle(RowData& row)
    {
        row.original.clear();
        row.dirty.clear();
    }
};

} // namespace ado::detail
