/*
 * Turns a recordset row's pending changes into SQLite INSERT, UPDATE, DELETE and SELECT statements
 * against the row's base tables and runs them on the connection's database. Every statement comes
 * from statement(), which prepares it once per Store and keeps it in the store's writeStatements
 * list under a byte key made of kind, table and columns. assignedColumn and dirtyByTable decide
 * which fields a row has changed, keyCondition finds the stored row by its original rowid or key
 * values, and run binds and steps a statement and counts the rows it changed. insert and reread
 * return StoredValues, which apply() copies into the row.
 */
#include "ado/writeback_p.h"

#include "ado/connection_p.h"
#include "ado/error.h"
#include "ado/sqlite_p.h"
#include "ado/sqltext.h"
#include "ado/values.h"

#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace ado::detail {

namespace {

// Narrows a row id to int when it fits and the column is not adBigInt. For example, rowid 42 on an
// adInteger column gives int 42, while 5000000000, or any rowid on an adBigInt column, stays
// qlonglong.
QVariant rowidValue(qint64 rowid, DataType type)
{
    if (type != adBigInt && rowid >= std::numeric_limits<int>::min() && rowid <= std::numeric_limits<int>::max())
        return QVariant(int(rowid));
    return QVariant(qlonglong(rowid));
}

} // namespace

Writer::Writer(Connection& connection, Store& store) : m_connection(connection), m_store(store) {}

template <class Columns, class Build>
sqlite3_stmt* Writer::statement(char kind, int table, const Columns& columns, Build&& build)
{
    // The cache key is the kind byte, then the table index as one byte, then each column as two
    // bytes, low byte first. For example, kind 'U', table 1 and columns {3, 260} give 'U', 1, 3,
    // 0, 4, 1. The key holds no WHERE text, so a cached statement reuses the key condition built
    // the first time; that text depends only on the table.
    QVarLengthArray<char, 64> key;
    key.append(kind);
    key.append(char(table));
    for (int c : columns) {
        key.append(char(c & 0xff));
        key.append(char(c >> 8));
    }
    // Linear search over every statement prepared so far. The size check comes first, so memcmp
    // only ever compares keys of equal length.
    for (const auto& [known, stmt] : std::as_const(m_store.writeStatements))
        if (known.size() == key.size() && std::memcmp(known.constData(), key.constData(), size_t(key.size())) == 0)
            return stmt;
    // The SQL text is built and prepared only on a miss. The statement is then stored, so later
    // calls with the same key skip both steps.
    sqlite3_stmt* stmt = ConnectionAccess::statement(m_connection, build());
    m_store.writeStatements.append(qMakePair(QByteArray(key.constData(), key.size()), stmt));
    return stmt;
}

const Column* Writer::assignedColumn(const RowData& row, int c) const
{
    // A column the row has not changed is skipped silently. Only a changed column whose baseTable
    // is negative raises ErrNotUpdatable, so an unwritable column matters only once it is
    // assigned.
    if (!row.isDirty(c))
        return nullptr;
    const Column& column = m_store.columns.at(c);
    if (column.baseTable < 0)
        raiseError(
            ErrNotUpdatable,
            QStringLiteral("Das Feld '%1' kann nicht in die Datenbank geschrieben werden.").arg(column.def.name));
    return &column;
}

QList<QPair<int, QList<int>>> Writer::dirtyByTable(const RowData& row) const
{
    QList<QPair<int, QList<int>>> groups;
    for (int c = 0; c < m_store.columns.size(); ++c) {
        const Column* assigned = assignedColumn(row, c);
        if (!assigned)
            continue;
        const Column& column = *assigned;
        // Groups keep the order in which their tables first appear among the changed columns. For
        // example, changed columns 0 and 2 of table 1 and column 1 of table 0 give [(1, [0, 2]),
        // (0, [1])].
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == column.baseTable; });
        if (it == groups.end()) {
            groups.append(qMakePair(column.baseTable, QList<int>()));
            it = groups.end() - 1;
        }
        it->second.append(c);
    }
    return groups;
}

QString Writer::keyCondition(const BaseTable& table, const RowData& row, QVariantList* binds) const
{
    // With a rowid column, the row is found by the rowid it had when read, which still holds if
    // its key fields were changed. A null original leaves nothing to match, so it raises
    // ErrNotUpdatable.
    if (table.rowidColumn >= 0) {
        const QVariant rowid = row.originalValue(table.rowidColumn);
        if (isNull(rowid))
            raiseError(ErrNotUpdatable,
                       QStringLiteral("Der Datensatz der Tabelle '%1' kann nicht geändert werden, da er nicht "
                                      "gefunden wurde.")
                           .arg(table.name));
        binds->append(rowid);
        return QStringLiteral("rowid = ?");
    }
    if (table.keyColumns.isEmpty())
        raiseError(ErrNotUpdatable,
                   QStringLiteral("Die Tabelle '%1' kann über dieses Recordset nicht geändert werden, da ihr "
                                  "Schlüssel fehlt.")
                       .arg(table.name));
    // Without a rowid, every key column is matched against its original value with IS, which,
    // unlike =, also matches when both sides are NULL. Key columns a and b give the quoted a IS ?
    // AND b IS ?, and both originals are appended to the binds in that order.
    QStringList parts;
    for (int c : table.keyColumns) {
        parts.append(quoteIdentifier(m_store.columns.at(c).baseColumn) + QStringLiteral(" IS ?"));
        binds->append(row.originalValue(c));
    }
    return parts.join(QStringLiteral(" AND "));
}

int Writer::run(sqlite3_stmt* stmt, const QVariantList& binds)
{
    Lease lease(stmt);
    // SQLite numbers parameters from 1, so bind i goes to slot i + 1.
    for (int i = 0; i < binds.size(); ++i)
        bind(stmt, i + 1, binds.at(i));
    step(stmt);
    // sqlite3_changes reports the rows changed by the latest INSERT, UPDATE or DELETE on the
    // connection. update() and remove() treat 0 as a conflict.
    return sqlite3_changes(ConnectionAccess::db(m_connection));
}

Writer::StoredValues Writer::insert(const RowData& row)
{
    // A new row is written for every inning of a match: the assigned columns are gathered
    // without the grouping that updates need.
    QVarLengthArray<int, 32> assigned;
    // With a single base table, an insert that assigns no field still has a target and becomes
    // DEFAULT VALUES. With several tables the index stays -1 and the insert is refused below.
    int tableIndex = m_store.baseTables.size() == 1 ? 0 : -1;
    for (int c = 0; c < m_store.columns.size(); ++c) {
        const Column* column = assignedColumn(row, c);
        if (!column)
            continue;
        // Every assigned column must share the table of the first one; a column of a second table
        // raises ErrNotUpdatable.
        if (!assigned.isEmpty() && column->baseTable != tableIndex)
            raiseError(ErrNotUpdatable,
                       QStringLiteral("Ein neuer Datensatz kann nur in eine Tabelle eingefügt werden."));
        tableIndex = column->baseTable;
        assigned.append(c);
    }
    if (tableIndex < 0)
        raiseError(ErrNotUpdatable, QStringLiteral("Ein neuer Datensatz kann nur in eine Tabelle eingefügt werden."));
    const BaseTable& table = m_store.baseTables.at(tableIndex);

    // The cache key's columns are the assigned ones, so each different set of assigned fields
    // prepares its own INSERT.
    sqlite3_stmt* const sql = statement('I', tableIndex, assigned, [&] {
        QString text = QStringLiteral("INSERT INTO ") + quoteIdentifier(table.name);
        if (assigned.isEmpty())
            return text + QStringLiteral(" DEFAULT VALUES");
        QStringList names, marks;
        for (int c : assigned) {
            names.append(quoteIdentifier(m_store.columns.at(c).baseColumn));
            marks.append(QStringLiteral("?"));
        }
        return text + QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
               + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    });
    {
        Lease lease(sql);
        for (qsizetype i = 0; i < assigned.size(); ++i)
            bind(sql, int(i + 1), row.values.cell(assigned[i]), m_store.pool);
        step(sql);
    }

    StoredValues stored;
    // A table without a rowid gives no rowid to look the new row up by, so nothing is returned.
    if (!table.hasRowid)
        return stored;
    // sqlite3_last_insert_rowid gives the rowid of the insert just stepped on this connection. It
    // is stored for the rowid column and for every alias column, each converted by rowidValue to
    // that column's type.
    const qint64 rowid = sqlite3_last_insert_rowid(ConnectionAccess::db(m_connection));
    if (table.rowidColumn >= 0)
        stored.append({table.rowidColumn, rowidValue(rowid, m_store.columns.at(table.rowidColumn).def.type)});
    for (int c : table.rowidAliases)
        stored.append({c, rowidValue(rowid, m_store.columns.at(c).def.type)});

    // Columns left to the database (defaults) are read back, so the row shows what is stored.
    QList<int> unread;
    for (int c = 0; c < m_store.columns.size(); ++c) {
        const Column& column = m_store.columns.at(c);
        // Columns of this table count as unread when they are not hidden, were not assigned and
        // are not rowid aliases, since the aliases already hold the new rowid.
        if (column.baseTable == tableIndex && !column.hidden && !assigned.contains(c)
            && !table.rowidAliases.contains(c))
            unread.append(c);
    }
    if (!unread.isEmpty()) {
        sqlite3_stmt* const select = statement('S', tableIndex, unread, [&] {
            QStringList names;
            for (int c : unread)
                names.append(quoteIdentifier(m_store.columns.at(c).baseColumn));
            return QStringLiteral("SELECT ") + names.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                   + quoteIdentifier(table.name) + QStringLiteral(" WHERE rowid = ?");
        });
        Lease lease(select);
        sqlite3_stmt* stmt = select;
        sqlite3_bind_int64(stmt, 1, rowid);
        // If the SELECT finds no row, the unread columns are left out of the result and nothing is
        // raised. Index k follows the order of unread, which is also the SELECT list.
        if (step(stmt) == SQLITE_ROW)
            for (int k = 0; k < unread.size(); ++k)
                stored.append({unread.at(k), read(stmt, k, m_store.columns.at(unread.at(k)).def.type)});
    }
    return stored;
}

void Writer::update(const RowData& row, bool checkOriginals)
{
    // Each group becomes one UPDATE on one base table.
    const auto groups = dirtyByTable(row);
    if (groups.isEmpty())
        return;
    // A transaction is opened only when two or more tables change. Commit is reached only after
    // every group's UPDATE has matched a row.
    std::optional<WriteTransaction> transaction;
    if (groups.size() > 1)
        transaction.emplace(m_connection);
    for (const auto& [tableIndex, columns] : groups) {
        const BaseTable& table = m_store.baseTables.at(tableIndex);
        QVariantList binds;
        // Bind order follows the SQL text: first the new values for SET, then the key values that
        // keyCondition appends, then the originals added below for the check.
        for (int c : columns)
            binds.append(row.values.at(c));
        const QString key = keyCondition(table, row, &binds);
        // Kinds 'C' and 'U' keep the checked and unchecked forms of the same column set apart in
        // the cache.
        sqlite3_stmt* const sql = statement(checkOriginals ? 'C' : 'U', tableIndex, columns, [&] {
            QStringList sets;
            for (int c : columns)
                sets.append(quoteIdentifier(m_store.columns.at(c).baseColumn) + QStringLiteral(" = ?"));
            QString text = QStringLiteral("UPDATE ") + quoteIdentifier(table.name) + QStringLiteral(" SET ")
                           + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE ") + key;
            if (!checkOriginals)
                return text;
            // Each check compares the stored value with the original the row was read with, so a
            // change made since then leaves no row to match.
            for (int c : columns) {
                const Column& column = m_store.columns.at(c);
                const QString name = quoteIdentifier(column.baseColumn);
                if (column.def.type == adBoolean) // any non-zero value reads as True
                    text += QStringLiteral(" AND ((") + name + QStringLiteral(" <> 0) IS ?)");
                else if (column.def.type == adDate || column.def.type == adDBTimeStamp) // a date without its time
                    text += QStringLiteral(" AND (") + name + QStringLiteral(" IS ? OR datetime(") + name
                            + QStringLiteral(") IS ?)");
                else
                    text += QStringLiteral(" AND ") + name + QStringLiteral(" IS ?");
            }
            return text;
        });
        if (checkOriginals) {
            for (int c : columns) {
                const DataType type = m_store.columns.at(c).def.type;
                binds.append(row.originalValue(c));
                // A date column's check has two placeholders, so its original is bound twice, in
                // the same order as the checks were appended to the text.
                if (type == adDate || type == adDBTimeStamp)
                    binds.append(row.originalValue(c));
            }
        }
        // Zero changed rows means the key no longer matches or a checked column differs; both are
        // reported as ErrConflict.
        if (run(sql, binds) == 0)
            raiseError(ErrConflict);
    }
    if (transaction)
        transaction->Commit();
}

void Writer::remove(const RowData& row)
{
    // Deleting is allowed only when the recordset reads exactly one base table, which is then
    // table index 0.
    if (m_store.baseTables.size() != 1)
        raiseError(ErrNotUpdatable, QStringLiteral("Ein Datensatz aus mehreren Tabellen kann nicht gelöscht werden."));
    const BaseTable& table = m_store.baseTables.first();
    QVariantList binds;
    const QString key = keyCondition(table, row, &binds);
    // The DELETE depends on no column set, so the empty list gives one cache entry per store.
    sqlite3_stmt* const sql = statement('D', 0, QList<int>(), [&] {
        return QStringLiteral("DELETE FROM ") + quoteIdentifier(table.name) + QStringLiteral(" WHERE ") + key;
    });
    if (run(sql, binds) == 0)
        raiseError(ErrConflict);
}

Writer::StoredValues Writer::reread(const RowData& row)
{
    StoredValues stored;
    bool found = false;
    // Tables for which updatable() is false are skipped, and their columns are left out of the
    // result.
    for (int b = 0; b < m_store.baseTables.size(); ++b) {
        const BaseTable& table = m_store.baseTables.at(b);
        if (!table.updatable())
            continue;
        QList<int> columns;
        // Every column of the table is reread, whether assigned, unassigned or hidden.
        for (int c = 0; c < m_store.columns.size(); ++c)
            if (m_store.columns.at(c).baseTable == b)
                columns.append(c);
        QVariantList binds;
        const QString key = keyCondition(table, row, &binds);
        sqlite3_stmt* const sql = statement('R', b, columns, [&] {
            QStringList names;
            for (int c : columns)
                names.append(quoteIdentifier(m_store.columns.at(c).baseColumn));
            return QStringLiteral("SELECT ") + names.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                   + quoteIdentifier(table.name) + QStringLiteral(" WHERE ") + key;
        });
        Lease lease(sql);
        for (int i = 0; i < binds.size(); ++i)
            bind(sql, i + 1, binds.at(i));
        // A row that its original key no longer finds raises ErrConflict.
        if (step(sql) != SQLITE_ROW)
            raiseError(ErrConflict);
        for (int k = 0; k < columns.size(); ++k)
            stored.append({columns.at(k), read(sql, k, m_store.columns.at(columns.at(k)).def.type)});
        found = true;
    }
    // found stays false only when no base table is updatable.
    if (!found)
        raiseError(ErrNotUpdatable,
                   QStringLiteral("Der Datensatz kann nicht neu gelesen werden, da seine Tabelle keinen "
                                  "Schlüssel hat."));
    return stored;
}

} // namespace ado::detail
