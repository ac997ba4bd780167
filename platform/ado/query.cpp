#include "ado/query_p.h"

#include "ado/connection_p.h"
#include "ado/error.h"
#include "ado/sqlite_p.h"
#include "ado/sqltext.h"
#include "ado/values.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace ado::detail {

namespace {

struct TableInfo {
    QStringList primaryKey; // in key order
    QString rowidAlias;     // the INTEGER PRIMARY KEY column, if any
    QSet<QString> notNull;  // case-folded names
    bool hasRowid = true;
};

bool prepares(sqlite3* db, const QString& sql, int* columns = nullptr)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (columns && stmt)
        *columns = sqlite3_column_count(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK && stmt;
}

// Views and WITHOUT ROWID tables have none.
bool hasRowid(sqlite3* db, const QString& table)
{
    return sqlite3_table_column_metadata(db, nullptr, table.toUtf8().constData(), "rowid", nullptr, nullptr, nullptr,
                                         nullptr, nullptr)
           == SQLITE_OK;
}

TableInfo tableInfo(sqlite3* db, const QString& table)
{
    TableInfo info;
    Statement stmt(
        db,
        QStringLiteral(
            "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) WHERE pk > 0 OR \"notnull\" ORDER BY pk"));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QString pkType;
    while (step(stmt.get()) == SQLITE_ROW) {
        const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)));
        if (sqlite3_column_int(stmt.get(), 2))
            info.notNull.insert(column.toCaseFolded());
        if (sqlite3_column_int(stmt.get(), 3) > 0) {
            info.primaryKey.append(column);
            pkType = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1)));
        }
    }
    info.hasRowid = hasRowid(db, table);
    if (info.hasRowid && info.primaryKey.size() == 1
        && pkType.compare(QLatin1StringView("INTEGER"), Qt::CaseInsensitive) == 0)
        info.rowidAlias = info.primaryKey.first();
    return info;
}

QString withRowids(const QString& sql, int at, const QStringList& tables)
{
    QStringList columns;
    for (const QString& t : tables)
        columns.append(quoteIdentifier(t) + QStringLiteral(".rowid"));
    return sql.left(at) + QLatin1Char(' ') + columns.join(QStringLiteral(", ")) + QLatin1Char(',') + sql.mid(at);
}

QString columnText(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

int fixedSize(DataType type)
{
    switch (type) {
    case adUnsignedTinyInt:
    case adTinyInt: return 1;
    case adSmallInt:
    case adBoolean: return 2;
    case adInteger:
    case adSingle: return 4;
    case adBigInt:
    case adDouble:
    case adCurrency:
    case adDate: return 8;
    default: return 0;
    }
}

DataType typeOfValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: return adInteger;
    case QMetaType::LongLong: return adBigInt;
    case QMetaType::Double: return adDouble;
    case QMetaType::QString: return adVarWChar;
    default: return adVariant;
    }
}

// Reads the rows of a statement whose columns are the store's.
class RowReader {
public:
    explicit RowReader(const Store& store)
    {
        m_columns.reserve(size_t(store.columns.size()));
        for (const Column& column : store.columns)
            m_columns.emplace_back(column.def.type);
    }
    void read(sqlite3_stmt* stmt, Cell* out, CellPool& pool)
    {
        for (size_t i = 0; i < m_columns.size(); ++i)
            out[i] = m_columns[i].read(stmt, int(i), pool);
    }

private:
    std::vector<ColumnReader> m_columns;
};

// What opening a table by name learns (its columns, keys and the statement that loads
// it), kept per connection for as long as neither the main nor the temp schema changes.
// Only tables of those two schemas are kept: an attached file's changes bump neither. A
// rollback can bring a version back and reach it again with another schema, so any rollback
// drops the lot too. (ROLLBACK TO a savepoint is not seen: the layer changes no schema there.)
struct TableShapes {
    qint64 mainVersion = -1;
    qint64 tempVersion = -1;
    quint64 rollbacks = 0;
    QHash<QString, std::shared_ptr<const Shape>> stores; // by name as given and updatability
};

bool schemaVersion(Connection& connection, const QString& pragma, qint64* version)
{
    Lease stmt(ConnectionAccess::statement(connection, pragma));
    if (sqlite3_step(stmt.get()) != SQLITE_ROW)
        return false;
    *version = sqlite3_column_int64(stmt.get(), 0);
    return true;
}

// Null when the schema versions cannot be read: then nothing is reused.
TableShapes* tableShapes(Connection& connection)
{
    static const QString mainPragma = QStringLiteral("PRAGMA main.schema_version");
    static const QString tempPragma = QStringLiteral("PRAGMA temp.schema_version");
    qint64 mainVersion = 0, tempVersion = 0;
    if (!schemaVersion(connection, mainPragma, &mainVersion) || !schemaVersion(connection, tempPragma, &tempVersion))
        return nullptr;
    std::shared_ptr<void>& slot = ConnectionAccess::tableShapes(connection);
    if (!slot)
        slot = std::make_shared<TableShapes>();
    auto* shapes = static_cast<TableShapes*>(slot.get());
    const quint64 rollbacks = ConnectionAccess::rollbacks(connection);
    if (shapes->mainVersion != mainVersion || shapes->tempVersion != tempVersion || shapes->rollbacks != rollbacks) {
        // Reading the version does not make SQLite reload a schema another connection
        // changed; running a statement against the schema does, before anything is prepared.
        static const QString touchSchema = QStringLiteral("SELECT 1 FROM main.sqlite_master LIMIT 1");
        Lease touch(ConnectionAccess::statement(connection, touchSchema));
        sqlite3_step(touch.get());
        shapes->stores.clear();
        shapes->mainVersion = mainVersion;
        shapes->tempVersion = tempVersion;
        shapes->rollbacks = rollbacks;
    }
    return shapes;
}

// The shapes a table opened by name may reuse and its key among them; no shapes when
// nothing is reused (a statement, parameters, or schema versions that cannot be read).
struct ShapeSlot {
    TableShapes* shapes = nullptr;
    QString key;
};

ShapeSlot shapeSlot(Connection& connection, const Query& query, bool updatable)
{
    ShapeSlot slot;
    if (!query.table.isEmpty() && query.parameters.isEmpty()) {
        slot.shapes = tableShapes(connection);
        slot.key = query.table + (updatable ? QLatin1StringView("\n1") : QLatin1StringView("\n0"));
    }
    return slot;
}

// A copy of the shape the table was last opened with; null when there is none to reuse.
std::shared_ptr<Store> knownShape(const ShapeSlot& slot)
{
    if (!slot.shapes)
        return nullptr;
    const auto known = slot.shapes->stores.constFind(slot.key);
    if (known == slot.shapes->stores.constEnd())
        return nullptr;
    return std::make_shared<Store>(**known);
}

// The statement that opens the query. rowidTables gets the tables of the leading hidden
// row id columns, in order (an empty name for the table opened by name).
QString selectSql(sqlite3* db, const Query& query, QStringList& rowidTables)
{
    QString sql;
    if (!query.table.isEmpty()) {
        const QString table = quoteIdentifier(query.table);
        if (hasRowid(db, query.table)) {
            sql = QStringLiteral("SELECT rowid, * FROM ") + table + QStringLiteral(" ORDER BY rowid");
            rowidTables.append(QString()); // the table's name follows from the column
        } else {
            sql = QStringLiteral("SELECT * FROM ") + table; // a view or a table without row ids
        }
        return sql;
    }
    sql = rewriteDateLiterals(query.sql);
    // Tables whose row id is not among the selected columns get it selected as well,
    // where the statement allows it; the others are found by their primary key.
    const int at = selectListStart(sql);
    if (at >= 0) {
        Statement probe(db, sql);
        const int count = sqlite3_column_count(probe.get());
        QStringList tables;
        QSet<QString> aliased;
        QHash<QString, TableInfo> infos;
        for (int i = 0; i < count; ++i) {
            const QString table = columnText(sqlite3_column_table_name(probe.get(), i));
            if (table.isEmpty())
                continue;
            if (!infos.contains(table))
                infos.insert(table, tableInfo(db, table));
            if (!tables.contains(table))
                tables.append(table);
            const QString origin = columnText(sqlite3_column_origin_name(probe.get(), i));
            if (!infos[table].rowidAlias.isEmpty() && origin.compare(infos[table].rowidAlias, Qt::CaseInsensitive) == 0)
                aliased.insert(table);
        }
        for (const QString& table : std::as_const(tables)) {
            if (aliased.contains(table) || !infos[table].hasRowid)
                continue;
            QStringList candidate = rowidTables;
            candidate.append(table);
            int columns = 0;
            if (prepares(db, withRowids(sql, at, candidate), &columns) && columns == count + candidate.size())
                rowidTables = candidate;
        }
        if (!rowidTables.isEmpty())
            sql = withRowids(sql, at, rowidTables);
    }
    return sql;
}

void bindParameters(sqlite3_stmt* stmt, const QVariantList& parameters)
{
    if (sqlite3_bind_parameter_count(stmt) != parameters.size())
        raiseError(ErrInvalidArgument, QStringLiteral("Die Anzahl der Parameter passt nicht zur SQL-Anweisung."));
    for (int i = 0; i < parameters.size(); ++i)
        bind(stmt, i + 1, parameters.at(i));
}

// The fields of the statement's columns and the tables they come from; returns what was
// learnt of each table.
QHash<QString, TableInfo> describeColumns(sqlite3* db, sqlite3_stmt* stmt, const Query& query,
                                          const QStringList& rowidTables, Store& store)
{
    const int count = sqlite3_column_count(stmt);
    const int hiddenLead = int(rowidTables.size());
    QHash<QString, int> tableIndex;
    QHash<QString, TableInfo> infos;
    const auto baseTableFor = [&](const QString& table) {
        const auto it = tableIndex.constFind(table);
        if (it != tableIndex.constEnd())
            return *it;
        BaseTable base;
        base.name = table;
        const TableInfo info = tableInfo(db, table);
        base.hasRowid = info.hasRowid;
        infos.insert(table, info);
        store.baseTables.append(base);
        tableIndex.insert(table, int(store.baseTables.size() - 1));
        return int(store.baseTables.size() - 1);
    };

    for (int i = 0; i < count; ++i) {
        Column column;
        QString table = columnText(sqlite3_column_table_name(stmt, i));
        if (i < hiddenLead) {
            if (!rowidTables.at(i).isEmpty())
                table = rowidTables.at(i);
            else if (table.isEmpty())
                table = query.table;
            column.hidden = true;
            column.def.name = QStringLiteral("rowid");
            column.def.type = adBigInt;
            column.def.definedSize = 8;
            column.baseTable = baseTableFor(table);
            column.baseColumn = QStringLiteral("rowid");
            store.baseTables[column.baseTable].rowidColumn = i;
            store.addField(column);
            continue;
        }
        column.def.name = columnText(sqlite3_column_name(stmt, i));
        const QString declared = columnText(sqlite3_column_decltype(stmt, i));
        int size = 0;
        column.def.type = typeFromDeclaration(declared, &size);
        column.def.definedSize = size > 0 ? size : fixedSize(column.def.type);
        if (!table.isEmpty()) {
            column.baseTable = baseTableFor(table);
            column.baseColumn = columnText(sqlite3_column_origin_name(stmt, i));
            const TableInfo& info = infos[table];
            BaseTable& base = store.baseTables[column.baseTable];
            if (!info.rowidAlias.isEmpty() && column.baseColumn.compare(info.rowidAlias, Qt::CaseInsensitive) == 0) {
                base.rowidAliases.append(i);
                if (base.rowidColumn < 0)
                    base.rowidColumn = i;
            }
            column.primaryKey = info.primaryKey.contains(column.baseColumn, Qt::CaseInsensitive);
            if (!info.notNull.contains(column.baseColumn.toCaseFolded()))
                column.def.attributes |= adFldIsNullable | adFldMayBeNull;
        } else {
            column.def.attributes |= adFldMayBeNull;
        }
        store.addField(column);
    }
    return infos;
}

// Tables without a row id column are found by their primary key, if it is all there.
void findKeyColumns(Store& store, const QHash<QString, TableInfo>& infos, int hiddenLead)
{
    const int count = int(store.columns.size());
    for (int b = 0; b < store.baseTables.size(); ++b) {
        BaseTable& base = store.baseTables[b];
        if (base.rowidColumn >= 0)
            continue;
        const QStringList key = infos.value(base.name).primaryKey;
        QList<int> columns;
        for (const QString& name : key) {
            for (int c = hiddenLead; c < count; ++c) {
                const Column& column = store.columns.at(c);
                if (column.baseTable == b && column.baseColumn.compare(name, Qt::CaseInsensitive) == 0) {
                    columns.append(c);
                    break;
                }
            }
        }
        if (!key.isEmpty() && columns.size() == key.size())
            base.keyColumns = columns;
    }
}

// Attributes that depend on the whole statement.
void markAttributes(Store& store, bool updatable)
{
    for (Column& column : store.columns) {
        if (column.hidden)
            continue;
        if (column.def.type != adVariant && !isTextType(column.def.type))
            column.def.attributes |= adFldFixed;
        if (column.def.type == adLongVarWChar)
            column.def.attributes |= adFldLong;
        if (column.primaryKey)
            column.def.attributes |= adFldKeyColumn;
        if (updatable && column.baseTable >= 0 && store.baseTables.at(column.baseTable).updatable())
            column.def.attributes |= adFldUpdatable;
    }
}

// A table opened by name leaves its rows to fetchRows; its shape is kept for the next open
// while the schema it was read with holds.
void deferRows(Connection& connection, const ShapeSlot& slot, sqlite3_stmt* stmt, const QString& sql, Store& store)
{
    store.loaded = false;
    store.loadSql = sql;
    const QLatin1StringView schema(sqlite3_column_database_name(stmt, 0));
    if (slot.shapes && slot.shapes->rollbacks == ConnectionAccess::rollbacks(connection)
        && (schema == QLatin1StringView("main") || schema == QLatin1StringView("temp")))
        slot.shapes->stores.insert(slot.key, std::make_shared<const Shape>(store));
}

// Appends the statement's rows within the connection's query limits; returns how many.
int readRows(Connection& connection, sqlite3_stmt* stmt, Store& store)
{
    RowReader reader(store);
    QueryLimitGuard limits(connection);
    int count = 0;
    while (limits.step(stmt) == SQLITE_ROW) {
        limits.countRow();
        reader.read(stmt, store.appendRow().values.cells(), store.pool);
        ++count;
    }
    return count;
}

// Expressions have no declared type: the first value tells it.
void typeExpressions(Store& store)
{
    for (int c = 0; c < store.columns.size(); ++c) {
        Column& column = store.columns[c];
        if (column.def.type != adVariant || column.baseTable >= 0)
            continue;
        for (const RowData& row : store.rows) {
            if (!isNull(row.values.at(c))) {
                column.def.type = typeOfValue(row.values.at(c));
                column.def.definedSize = fixedSize(column.def.type);
                break;
            }
        }
    }
}

} // namespace

std::shared_ptr<Store> runQuery(Connection& connection, const Query& query, bool updatable)
{
    sqlite3* db = ConnectionAccess::db(connection);
    const ShapeSlot slot = shapeSlot(connection, query, updatable);
    if (auto known = knownShape(slot))
        return known;
    QStringList rowidTables;
    const QString sql = selectSql(db, query, rowidTables);
    Statement stmt(db, sql);
    bindParameters(stmt.get(), query.parameters);

    auto store = std::make_shared<Store>();
    const QHash<QString, TableInfo> infos = describeColumns(db, stmt.get(), query, rowidTables, *store);
    findKeyColumns(*store, infos, int(rowidTables.size()));
    markAttributes(*store, updatable);
    if (!query.table.isEmpty() && rowidTables.size() == 1) {
        deferRows(connection, slot, stmt.get(), sql, *store);
        return store;
    }
    readRows(connection, stmt.get(), *store);
    typeExpressions(*store);
    return store;
}

int fetchRows(Connection& connection, Store& store)
{
    if (store.loaded)
        return 0;
    sqlite3* db = ConnectionAccess::db(connection);
    Statement stmt(db, store.loadSql);
    if (sqlite3_column_count(stmt.get()) != store.columns.size())
        raiseError(ErrNotAllowed, QStringLiteral("Die Tabelle wurde seit dem Öffnen verändert."));
    if (store.rows.empty()) {
        const int count = readRows(connection, stmt.get(), store);
        store.loaded = true;
        return count;
    }
    RowReader reader(store);
    QueryLimitGuard limits(connection);
    // Column 0 is the row id: rows added and written since Open are there already.
    QSet<qint64> written;
    for (const RowData& row : store.rows)
        if (!isNull(row.values.at(0)))
            written.insert(row.values.at(0).toLongLong());
    const size_t width = size_t(store.columns.size());
    std::vector<Cell> fetched;
    while (limits.step(stmt.get()) == SQLITE_ROW) {
        limits.countRow();
        if (written.contains(sqlite3_column_int64(stmt.get(), 0)))
            continue;
        fetched.resize(fetched.size() + width);
        reader.read(stmt.get(), fetched.data() + fetched.size() - width, store.pool);
    }
    // In front, last first: the rows added since Open keep their place (and address).
    const int fetchedRows = int(fetched.size() / std::max<size_t>(width, 1));
    for (int r = fetchedRows - 1; r >= 0; --r)
        std::copy_n(fetched.data() + size_t(r) * width, width, store.prependRow().values.cells());
    store.loaded = true;
    return fetchedRows;
}

} // namespace ado::detail
