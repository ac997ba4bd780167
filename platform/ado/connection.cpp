/*
 * Wraps one SQLite database file as an ADO-style Connection. Open checks the file, configures the
 * handle and verifies that it holds tables; Close closes attached recordsets, finalizes cached
 * statements and closes the handle. Execute runs a script statement by statement. BeginTrans,
 * CommitTrans and RollbackTrans map a nesting level onto one BEGIN plus named savepoints, and
 * syncTransactionLevel resets the level when SQLite has ended the transaction itself. In detail,
 * commit, QueryLimitGuard and WriteTransaction provide a commit that rolls back on failure, time
 * and row limits for a query, and a write scope that undoes itself unless committed.
 */
#include "ado/connection.h"

#include "ado/connection_p.h"
#include "ado/connectionstring.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "ado/sqlite_p.h"
#include "ado/sqlitefunctions.h"
#include "ado/sqltext.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ado {

namespace {

[[noreturn]] void refuseOpen(const QString& text) { raiseError(ErrEngine, text); }

// The first word up to a space or semicolon decides, so "commit;" and "END TRANSACTION" both count
// and Execute routes them through detail::commit.
bool isCommitStatement(sqlite3_stmt* stmt)
{
    const QString sql = QString::fromUtf8(sqlite3_sql(stmt)).trimmed();
    const QString word = sql.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(';'), 0, 0).toUpper();
    return word == QLatin1StringView("COMMIT") || word == QLatin1StringView("END");
}

// Used by Execute to see whether anything other than whitespace and semicolons follows a
// statement.
bool onlyBlanks(const char* p, const char* end)
{
    for (; p < end; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';')
            return false;
    return true;
}

} // namespace

namespace detail {

void commit(sqlite3* db)
{
    // In autocommit mode there is no open transaction to commit.
    if (sqlite3_get_autocommit(db))
        raiseError(ErrNoTransaction);
    // A code other than SQLITE_OK from injectedCommitFailure takes the place of the COMMIT's
    // result, so the failure path below runs without a real failure.
    int code = injectedCommitFailure(db);
    QString message;
    if (code == SQLITE_OK) {
        code = execRaw(db, "COMMIT");
        if (code == SQLITE_OK)
            return;
        code = sqlite3_extended_errcode(db);
        message = QString::fromUtf8(sqlite3_errmsg(db));
    }
    // A failed COMMIT can leave the transaction open; it is rolled back so the connection never
    // stays inside a half-finished one.
    if (!sqlite3_get_autocommit(db))
        execRaw(db, "ROLLBACK");
    throw runtime::VbError{sqliteErrorNumber(code, message), sqliteErrorText(code, message, "COMMIT")};
}

QueryLimitGuard::QueryLimitGuard(Connection& connection)
    : m_db(ConnectionAccess::db(connection)), m_limits(connection.GetQueryLimits())
{
    if (m_limits.maxMilliseconds <= 0 || !m_db)
        return;
    // The deadline is an absolute time in milliseconds. The progress handler compares against it,
    // and its nonzero return makes SQLite interrupt the running statement.
    m_deadline = QDeadlineTimer(m_limits.maxMilliseconds).deadline();
    // Every thousand steps of the engine: cheap beside the work, and soon enough.
    sqlite3_progress_handler(
        m_db, 1000,
        [](void* self) -> int {
            auto* guard = static_cast<QueryLimitGuard*>(self);
            if (QDeadlineTimer::current().deadline() < guard->m_deadline)
                return 0;
            guard->m_timedOut = true;
            return 1;
        },
        this);
}

QueryLimitGuard::~QueryLimitGuard()
{
    // Removes the handler only when the constructor set one.
    if (m_limits.maxMilliseconds > 0 && m_db)
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

int QueryLimitGuard::step(sqlite3_stmt* stmt)
{
    try {
        return detail::step(stmt);
    } catch (const runtime::VbError&) {
        // A failure that the timeout did not cause passes through unchanged.
        if (!m_timedOut)
            throw;
        // Example: 2000 ms reads as "2 s" and 1500 as "1500 ms".
        const int ms = m_limits.maxMilliseconds;
        raiseError(ErrEngine,
                   QStringLiteral("Die Abfrage lief länger als %1 und wurde abgebrochen.")
                       .arg(ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms)));
    }
}

void QueryLimitGuard::countRow()
{
    // A maxRows of 0 or less means no limit, and then no rows are counted. With maxRows 100, the
    // 101st row raises.
    if (m_limits.maxRows > 0 && ++m_rows > m_limits.maxRows)
        raiseError(
            ErrEngine,
            QStringLiteral("Die Abfrage liefert mehr als %1 Zeilen und wurde abgebrochen.").arg(m_limits.maxRows));
}

WriteTransaction::WriteTransaction(Connection& connection)
    : m_connection(connection), m_db(ConnectionAccess::db(connection))
{
    // Inside an open transaction the write nests as the savepoint ado_write. Otherwise it starts
    // its own transaction and takes the write lock at once with BEGIN IMMEDIATE.
    m_savepoint = !sqlite3_get_autocommit(m_db);
    const int rc = execRaw(m_db, m_savepoint ? "SAVEPOINT ado_write" : "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        raiseSqlite(m_db, rc);
}

WriteTransaction::~WriteTransaction()
{
    if (m_done)
        return;
    if (m_savepoint) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes it so
        // the outer transaction goes on.
        execRaw(m_db, "ROLLBACK TO ado_write");
        execRaw(m_db, "RELEASE ado_write");
    } else if (!sqlite3_get_autocommit(m_db)) {
        execRaw(m_db, "ROLLBACK");
    }
}

void WriteTransaction::Commit()
{
    if (m_savepoint) {
        const int rc = execRaw(m_db, "RELEASE ado_write");
        if (rc != SQLITE_OK)
            raiseSqlite(m_db, rc);
        m_done = true;
        return;
    }
    m_done = true; // commit() rolls back itself when it fails
    commit(m_db);
}

} // namespace detail

Connection::Connection(QObject* parent) : QObject(parent) {}

Connection::~Connection() { Close(); }

QString Connection::ConnectionString() const { return m_connectionString; }

void Connection::SetConnectionString(const QString& connectionStringOrPath)
{
    // The source can only change while the connection is closed.
    if (m_db)
        raiseError(ErrObjectOpen);
    const QString path = dataSourceOf(connectionStringOrPath);
    // A string with no data source clears the stored one, so a later Open fails with no file
    // given.
    m_connectionString = path.isEmpty() ? QString() : canonicalConnectionString(path);
}

void Connection::Open(const QString& connectionStringOrPath, const QString& user, const QString& password)
{
    Q_UNUSED(user)
    Q_UNUSED(password)
    if (m_db)
        raiseError(ErrObjectOpen);
    if (!connectionStringOrPath.isEmpty())
        SetConnectionString(connectionStringOrPath);
    const QString path = dataSourceOf(m_connectionString);
    if (path.isEmpty())
        refuseOpen(QStringLiteral("Es wurde keine Datenbankdatei angegeben."));

    const QFileInfo info(path);
    if (info.isDir())
        refuseOpen(QStringLiteral("'%1' ist ein Ordner und keine Datenbankdatei.").arg(path));
    if (!info.exists())
        refuseOpen(QStringLiteral("Die Datenbankdatei '%1' wurde nicht gefunden.").arg(path));

    // Only a mode whose read-write bits equal adModeRead opens read-only; any mode with a write
    // bit, or with neither bit, opens read-write.
    const bool readOnly = (m_mode & adModeReadWrite) == adModeRead;
    // Never SQLITE_OPEN_CREATE: a missing file must stay missing. The absolute path keeps
    // SQLite from reading a name that starts with "file:" as a URI.
    // A connection is used by one thread at a time: no per-call locking inside SQLite.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed
        // before refusing.
        sqlite3_close_v2(db);
        refuseOpen(QStringLiteral("Die Datenbankdatei '%1' kann nicht geöffnet werden.").arg(path));
    }
    // Guard closes the handle whenever an exception leaves Open, until it is set to null at the
    // end, where ownership passes to m_db.
    struct Guard {
        sqlite3* db;
        ~Guard()
        {
            if (db)
                sqlite3_close_v2(db);
        }
    } guard{db};

    sqlite3_extended_result_codes(db, 1);
    // Defensive mode blocks SQL that could corrupt the file directly. An untrusted schema keeps
    // functions with side effects out of views and triggers, and extension loading stays off.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    // A rollback can hand a schema version out a second time, for another schema.
    sqlite3_rollback_hook(
        db, [](void* rollbacks) { ++*static_cast<quint64*>(rollbacks); }, &m_rollbacks);
    registerFunctions(db);

    // SQLite opens lazily: this first read fails at once on a file that is no database.
    // An empty file reads as an empty database, which is no database of ours either.
    {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        const int tables = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) {
            // The low byte of an extended code is its primary code, so every NOTADB and CORRUPT
            // variant lands here.
            const int primary = sqlite3_extended_errcode(db) & 0xff;
            if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
                refuseOpen(
                    QStringLiteral("Die Datei '%1' ist keine Datenbank oder hat ein unbekanntes Format.").arg(path));
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            raiseError(sqliteErrorNumber(sqlite3_extended_errcode(db), message),
                       sqliteErrorText(sqlite3_extended_errcode(db), message));
        }
        if (tables == 0)
            refuseOpen(QStringLiteral("Die Datei '%1' enthält keine Datenbanktabellen.").arg(path));
    }

    // foreign_keys is a per-connection setting that SQLite leaves off by default, so it is set on
    // each open.
    rc = detail::execRaw(db, "PRAGMA foreign_keys=ON");
    if (rc == SQLITE_OK)
        rc = detail::execRaw(db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK)
        detail::raiseSqlite(db, rc);
    const bool fileReadOnly = readOnly || sqlite3_db_readonly(db, "main") == 1;
    // A read-only connection cannot change the journal mode; the files we write are in
    // this mode already.
    rc = detail::execRaw(db, "PRAGMA journal_mode=DELETE");
    if (rc != SQLITE_OK && !fileReadOnly)
        detail::raiseSqlite(db, rc);

    // Taken now: the name may point at another file later.
    struct stat file {};
    const char* opened = sqlite3_db_filename(db, "main");
    const bool known = opened && ::stat(opened, &file) == 0;

    // Nothing after this point can fail: the guard lets go and the connection takes the handle.
    guard.db = nullptr;
    m_db = db;
    m_readOnly = fileReadOnly;
    m_fileKnown = known;
    m_fileDevice = quint64(file.st_dev);
    m_fileInode = quint64(file.st_ino);
    m_transactionLevel = 0;
}

void Connection::Close()
{
    if (!m_db)
        return;
    // The loop runs over a copy, so m_recordsets may change while the recordsets close.
    const auto recordsets = m_recordsets;
    for (const QPointer<Recordset>& rs : recordsets)
        if (rs)
            rs->Close();
    m_recordsets.clear();
    // Cached statements are finalized before the handle closes, so none of them keeps it alive.
    for (sqlite3_stmt* stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
    m_tableShapes.reset();
    sqlite3_close_v2(m_db); // rolls back an open transaction
    m_db = nullptr;
    m_transactionLevel = 0;
    m_readOnly = false;
    m_fileKnown = false;
}

bool Connection::SameFileAs(const Connection& other) const
{
    if (!m_db || !other.m_db)
        return false;
    // Device and inode identify the file even when the two connections opened it through different
    // names or links.
    if (m_fileKnown && other.m_fileKnown)
        return m_fileDevice == other.m_fileDevice && m_fileInode == other.m_fileInode;
    // Unknown identity: the names SQLite resolved are the best there is.
    return qstrcmp(sqlite3_db_filename(m_db, "main"), sqlite3_db_filename(other.m_db, "main")) == 0;
}

void Connection::requireOpen() const
{
    if (!m_db)
        raiseError(ErrNoConnection);
}

void Connection::syncTransactionLevel()
{
    // SQLite ends a transaction on its own after some errors (disk full, I/O).
    if (m_db && sqlite3_get_autocommit(m_db))
        m_transactionLevel = 0;
}

long Connection::Execute(const QString& sql, const QVariantList& parameters)
{
    requireOpen();
    const QByteArray utf8 = rewriteDateLiterals(sql).toUtf8();
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    long changes = 0;
    while (p < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        // prepare_v2 compiles only the first statement of the remaining text and sets tail just
        // after it; the loop continues from tail.
        const int rc = sqlite3_prepare_v2(m_db, p, int(end - p), &stmt, &tail);
        if (rc != SQLITE_OK)
            detail::raiseSqlite(m_db, rc);
        if (!stmt) { // blanks or a comment
            p = tail;
            continue;
        }
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } finalize{stmt};
        // Parameters are bound only when the whole text is one statement: it must start at the
        // beginning of the text and be followed by nothing but blanks and semicolons.
        if (!parameters.isEmpty() || sqlite3_bind_parameter_count(stmt) > 0) {
            if (!onlyBlanks(tail, end) || p != utf8.constData())
                raiseError(ErrInvalidArgument,
                           QStringLiteral("Parameter sind nur bei einer einzelnen SQL-Anweisung möglich."));
            if (sqlite3_bind_parameter_count(stmt) != parameters.size())
                raiseError(ErrInvalidArgument,
                           QStringLiteral("Die Anzahl der Parameter passt nicht zur SQL-Anweisung."));
            for (int i = 0; i < parameters.size(); ++i)
                detail::bind(stmt, i + 1, parameters.at(i));
        }
        // A COMMIT goes through detail::commit so that a failed one is rolled back. The level is
        // zeroed first because the transaction ends either way.
        if (isCommitStatement(stmt)) {
            m_transactionLevel = 0;
            detail::commit(m_db);
        } else {
            // Rows that a statement returns are stepped through and discarded.
            while (detail::step(stmt) == SQLITE_ROW) {
            }
            // Only writing statements add to the count, because sqlite3_changes keeps the last
            // write's count while reads run.
            if (!sqlite3_stmt_readonly(stmt))
                changes += sqlite3_changes(m_db);
        }
        syncTransactionLevel();
        p = tail;
    }
    syncTransactionLevel();
    return changes;
}

void Connection::RequireQueryOnly(const QString& sql)
{
    requireOpen();
    detail::Statement stmt(m_db, rewriteDateLiterals(sql)); // one statement, no tail
    // A statement with no result columns is refused, and so is one that writes, as an INSERT with
    // RETURNING does.
    if (sqlite3_column_count(stmt.get()) == 0 || !sqlite3_stmt_readonly(stmt.get()))
        raiseError(ErrCommandText, QStringLiteral("Nur eine Abfrage (SELECT) ist erlaubt."));
}

int Connection::BeginTrans()
{
    requireOpen();
    syncTransactionLevel();
    int rc = SQLITE_OK;
    // Example: the first call runs BEGIN IMMEDIATE, or BEGIN on a read-only file, and returns 1;
    // the next runs SAVEPOINT ado_level_2 and returns 2. A transaction that SQL opened through
    // Execute also leads to a savepoint.
    if (m_transactionLevel == 0 && sqlite3_get_autocommit(m_db))
        rc = detail::execRaw(m_db, m_readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
    else
        rc = detail::execRaw(m_db,
                             QStringLiteral("SAVEPOINT ado_level_%1").arg(m_transactionLevel + 1).toUtf8().constData());
    if (rc != SQLITE_OK)
        detail::raiseSqlite(m_db, rc);
    return ++m_transactionLevel;
}

void Connection::CommitTrans()
{
    requireOpen();
    syncTransactionLevel();
    if (m_transactionLevel == 0)
        raiseError(ErrNoTransaction);
    // Above level 1, committing only releases the innermost savepoint; at level 1 it commits the
    // whole transaction.
    if (m_transactionLevel > 1) {
        const int rc =
            detail::execRaw(m_db, QStringLiteral("RELEASE ado_level_%1").arg(m_transactionLevel).toUtf8().constData());
        if (rc != SQLITE_OK)
            detail::raiseSqlite(m_db, rc);
        --m_transactionLevel;
        return;
    }
    m_transactionLevel = 0;
    detail::commit(m_db);
}

void Connection::RollbackTrans()
{
    requireOpen();
    syncTransactionLevel();
    if (m_transactionLevel == 0)
        raiseError(ErrNoTransaction);
    int rc = SQLITE_OK;
    if (m_transactionLevel > 1) {
        const QByteArray name = QStringLiteral("ado_level_%1").arg(m_transactionLevel).toUtf8();
        // ROLLBACK TO keeps the savepoint, so RELEASE follows to remove the level.
        rc = detail::execRaw(m_db, ("ROLLBACK TO " + name).constData());
        if (rc == SQLITE_OK)
            rc = detail::execRaw(m_db, ("RELEASE " + name).constData());
    } else {
        rc = detail::execRaw(m_db, "ROLLBACK");
    }
    --m_transactionLevel;
    if (rc != SQLITE_OK)
        detail::raiseSqlite(m_db, rc);
}

sqlite3_stmt* Connection::cachedStatement(const QString& sql)
{
    requireOpen();
    // Statements are keyed by their exact text and stay prepared until Close.
    // SQLITE_PREPARE_PERSISTENT marks them as long-lived for SQLite.
    const auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd())
        return *it;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        detail::raiseSqlite(m_db, rc);
    }
    m_statements.insert(sql, stmt);
    return stmt;
}

void Connection::attach(Recordset* recordset)
{
    // A recordset is listed once, however often it attaches.
    if (!m_recordsets.contains(recordset))
        m_recordsets.append(recordset);
}

void Connection::detach(Recordset* recordset)
{
    m_recordsets.removeAll(recordset);
    // Also drops entries whose recordset has been destroyed, which the QPointer has turned to
    // null.
    m_recordsets.removeAll(nullptr);
}

} // namespace ado
