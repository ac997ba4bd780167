#pragma once
// Writing a recordset's changed rows back to their base tables: INSERT, UPDATE and DELETE
// built from the schema's names only, with every value bound. A row of a SELECT over
// several tables writes each changed field to the table it came from, found by the row id
// (or the primary key) of that table.

#include "ado/recordset_p.h"

namespace ado {
class Connection;
}

namespace ado::detail {

class Writer {
public:
    Writer(Connection& connection, Store& store);

    // The values of a new row that the database chose: the row id and an INTEGER PRIMARY
    // KEY, and the defaults of columns that were not assigned; by column.
    using StoredValues = QList<QPair<int, QVariant>>;
    // INSERTs the assigned fields of a new row (they must belong to one table) and returns
    // what the database chose, read back at once.
    StoredValues insert(const RowData& row);
    static void apply(RowData& row, const StoredValues& stored)
    {
        for (const auto& [column, value] : stored)
            row.values.set(column, value);
    }
    // UPDATEs the assigned fields WHERE key = original key; with `checkOriginals` also
    // each assigned column IS its original value. No row matched: ErrConflict.
    void update(const RowData& row, bool checkOriginals);
    // DELETEs the row by its original key. No row matched: ErrConflict.
    void remove(const RowData& row);
    // The row's values as the database holds them now, found by its original key as
    // update() finds it: the columns of every base table that has a key, by column (those
    // of expressions and of tables without a key are not read). A row gone: ErrConflict.
    StoredValues reread(const RowData& row);

private:
    // The column `c` when it is assigned in `row` (raises when it cannot be written), else null.
    const Column* assignedColumn(const RowData& row, int c) const;
    // The columns assigned in `row`, grouped by base table.
    QList<QPair<int, QList<int>>> dirtyByTable(const RowData& row) const;
    // WHERE text for a table's key; appends the values to bind.
    QString keyCondition(const BaseTable& table, const RowData& row, QVariantList* binds) const;
    int run(sqlite3_stmt* stmt, const QVariantList& binds);
    // The statement of one kind for one table and its columns, prepared once per store.
    template <class Columns, class Build>
    sqlite3_stmt* statement(char kind, int table, const Columns& columns, Build&& build);

    Connection& m_connection;
    Store& m_store;
};

} // namespace ado::detail
