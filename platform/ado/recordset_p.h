#pragma once
// The rows and columns behind a Recordset, shared by its clones.

#include "ado/cells_p.h"
#include "ado/types.h"

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <deque>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace ado::detail {

enum class RowStatus : unsigned char { Unchanged, Modified, New, Deleted };

// The values of one row, one per column: a run of cells that its store hands out from
// large blocks, so that fetching many rows allocates (and frees) little. The cells never
// move; a row is the only user of its run.
class RowValues {
public:
    RowValues() = default;
    RowValues(const RowValues&) = delete;
    RowValues& operator=(const RowValues&) = delete;

    qsizetype size() const { return m_size; }
    QVariant at(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < m_size);
        return m_pool->value(m_cells[i]);
    }
    void set(qsizetype i, const QVariant& value)
    {
        Q_ASSERT(i >= 0 && i < m_size);
        m_cells[i] = m_pool->cell(value);
    }
    Cell* cells() { return m_cells; }
    const Cell& cell(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < m_size);
        return m_cells[i];
    }
    QVariantList toList() const
    {
        QVariantList list;
        list.reserve(m_size);
        for (qsizetype i = 0; i < m_size; ++i)
            list.append(at(i));
        return list;
    }
    // Takes the values of a list; missing ones become Null, extra ones are dropped.
    void assign(const QVariantList& values)
    {
        for (qsizetype i = 0; i < m_size; ++i)
            m_cells[i] = i < values.size() ? m_pool->cell(values.at(i)) : Cell();
    }

private:
    friend struct Store;
    Cell* m_cells = nullptr;
    CellPool* m_pool = nullptr;
    qsizetype m_size = 0;
};

struct RowData {
    RowValues values; // one per column, hidden columns included
    RowStatus status = RowStatus::Unchanged;
    bool removed = false; // gone: a written delete or a cancelled new row
    int id = 0;           // the bookmark, unique within the store

    // Not shown by navigation, counts or finds.
    bool hidden() const { return removed || status == RowStatus::Deleted; }

    // As in the database before the pending change; empty: the current values.
    QVariantList original() const { return m_change ? m_change->original : QVariantList(); }
    void setOriginal(const QVariantList& values) { change().original = values; }
    QVariant originalValue(int column) const
    {
        return m_change && !m_change->original.isEmpty() ? m_change->original.at(column) : values.at(column);
    }
    // The columns assigned since the row was last written; empty: none.
    QBitArray dirty() const { return m_change ? m_change->dirty : QBitArray(); }
    void setDirty(const QBitArray& columns) { change().dirty = columns; }
    void markDirty(int column, int columnCount)
    {
        QBitArray& bits = change().dirty;
        if (bits.isEmpty())
            bits.resize(columnCount);
        bits.setBit(column);
    }
    bool isDirty(int column) const { return m_change && !m_change->dirty.isEmpty() && m_change->dirty.testBit(column); }
    // The row as written: the current values become the original ones.
    void settle() { m_change.reset(); }

private:
    // Kept apart: most rows are never changed.
    struct Change {
        QVariantList original;
        QBitArray dirty;
    };
    Change& change()
    {
        if (!m_change)
            m_change = std::make_unique<Change>();
        return *m_change;
    }
    std::unique_ptr<Change> m_change;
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
    int rowidColumn = -1;    // the column holding the row id (hidden or an INTEGER PRIMARY KEY)
    QList<int> keyColumns;   // the primary key columns, used when there is no row id column
    QList<int> rowidAliases; // INTEGER PRIMARY KEY columns, set from the row id after an insert
    bool hasRowid = true;    // false for WITHOUT ROWID tables
    bool updatable() const { return rowidColumn >= 0 || !keyColumns.isEmpty(); }
};

// What a store knows of its source before any row: opening a table again starts from it.
struct Shape {
    QList<Column> columns;
    QList<int> visible;         // the column of field i
    QHash<QString, int> byName; // case-folded field name -> field index (the first of equal names)
    QList<BaseTable> baseTables;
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
};

struct Store : Shape {
    Store() = default;
    explicit Store(const Shape& shape) : Shape(shape) {}
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::deque<RowData> rows; // a deque: rows never move, views point into it
    int hiddenCount = 0;
    // Changes whenever a row is added or is hidden or shown again: readers that number the
    // rows shown (Recordset::ValueAt) renumber them then.
    quint64 layoutVersion = 0;
    int nextId = 1;
    // Names fields were last looked up by. Callers pass the same string for every row, so
    // its characters (kept alive and unchanged by the copy held here) identify it.
    struct NameHit {
        QString name;
        int field = -1;
    };
    mutable std::array<NameHit, 8> nameHits;
    mutable unsigned nextNameHit = 0;

    CellPool pool;

    // A new row at the end (or in front), all values Null.
    RowData& appendRow() { return initRow(rows.emplace_back()); }
    RowData& prependRow() { return initRow(rows.emplace_front()); }
    // Keeps hiddenCount right when a row's status or removal changes.
    void setStatus(RowData& row, RowStatus status)
    {
        const bool before = row.hidden();
        row.status = status;
        hiddenCount += int(row.hidden()) - int(before);
        layoutVersion += before != row.hidden();
    }
    void setRemoved(RowData& row)
    {
        const bool before = row.hidden();
        row.removed = true;
        hiddenCount += int(row.hidden()) - int(before);
        layoutVersion += before != row.hidden();
    }
    static void settle(RowData& row) { row.settle(); }

private:
    RowData& initRow(RowData& row)
    {
        row.id = nextId++;
        ++layoutVersion;
        const qsizetype n = columns.size();
        if (n > m_cellsLeft) {
            // Small recordsets stay small: blocks grow with the rows, to 4096 cells.
            const qsizetype block =
                std::max<qsizetype>(n, std::min<qsizetype>(4096, std::max<qsizetype>(64, 2 * m_cellsTaken)));
            m_cellsTaken += block;
            m_blocks.push_back(std::make_unique<Cell[]>(size_t(block)));
            m_nextCell = m_blocks.back().get();
            m_cellsLeft = block;
        }
        row.values.m_cells = m_nextCell;
        row.values.m_pool = &pool;
        row.values.m_size = n;
        m_nextCell += n;
        m_cellsLeft -= n;
        return row;
    }

    std::vector<std::unique_ptr<Cell[]>> m_blocks; // the cells of all rows
    Cell* m_nextCell = nullptr;
    qsizetype m_cellsLeft = 0;
    qsizetype m_cellsTaken = 0;
};

} // namespace ado::detail
