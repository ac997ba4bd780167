#pragma once
// Layer-internal access to a connection's handle, statement cache and transactions.

#include "ado/connection.h"

#include <sqlite3.h>

namespace ado::detail {

struct ConnectionAccess {
    static sqlite3* db(const Connection& c) { return c.m_db; }
    // A prepared statement kept for the life of the open connection; use it with a Lease.
    static sqlite3_stmt* statement(Connection& c, const QString& sql) { return c.cachedStatement(sql); }
    // The query layer's per-connection knowledge of table shapes, dropped on Close.
    static std::shared_ptr<void>& tableShapes(Connection& c) { return c.m_tableShapes; }
    static quint64 rollbacks(const Connection& c) { return c.m_rollbacks; }
};

// Holds the statements of one query to the limits of its connection (QueryLimits): its
// time through SQLite's progress handler while the guard lives, its rows as they are
// fetched. Without limits it costs nothing.
class QueryLimitGuard {
public:
    explicit QueryLimitGuard(Connection& connection);
    ~QueryLimitGuard();
    QueryLimitGuard(const QueryLimitGuard&) = delete;
    QueryLimitGuard& operator=(const QueryLimitGuard&) = delete;

    // Steps as detail::step does; a statement stopped by the time limit raises its error.
    int step(sqlite3_stmt* stmt);
    // Counts a fetched row; raises when it is more than the limit allows.
    void countRow();

private:
    sqlite3* m_db;
    Connection::QueryLimits m_limits;
    qint64 m_deadline = 0; // steady milliseconds
    bool m_timedOut = false;
    qint64 m_rows = 0;
};

// Commits the open transaction, through the failure hook. A COMMIT that fails is rolled
// back before the error is raised, so the database is as it was before the transaction.
void commit(sqlite3* db);

// The layer's own writes of several statements: a transaction of its own, or a savepoint
// inside the caller's transaction. Rolled back unless Commit() is reached.
class WriteTransaction {
public:
    explicit WriteTransaction(Connection& connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void Commit();

private:
    Connection& m_connection;
    sqlite3* m_db;
    bool m_savepoint = false;
    bool m_done = false;
};

} // namespace ado::detail
