#pragma once
// A connection to one database file, in the manner of the old data-access API.
//
// Open never creates a file: a missing path, a folder, an empty file or a file that is no
// database is refused with a clear error, and nothing is created. Every connection gets
// foreign keys on, the rollback journal (single files that can be copied), synchronous
// FULL, a busy timeout, defensive mode, an untrusted schema (files come from other
// people), no extension loading, and the collation and text functions of
// ado/sqlitefunctions.h. Opens are synchronous: State() is 0 or 1, never "connecting".
//
// Recordsets opened on a connection are closed with it. Values never go into SQL text:
// Execute binds them. old date literals (#3/7/2004 10:00:00#) in statement texts are
// rewritten to the stored form.

#include "ado/error.h"
#include "ado/types.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

class Recordset;
namespace detail {
struct ConnectionAccess;
}

class Connection : public QObject {
    Q_OBJECT
public:
    // How long a statement waits for another connection's lock before it fails, in ms.
    static constexpr int BusyTimeoutMs = 5000;

    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // Accepted for the old callers; the provider is not used.
    QString Provider() const { return m_provider; }
    void SetProvider(const QString& provider) { m_provider = provider; }
    ado::CursorLocation CursorLocation() const { return m_cursorLocation; }
    void SetCursorLocation(ado::CursorLocation location) { m_cursorLocation = location; }
    // adModeRead opens read-only; every other mode read-write.
    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }

    // Provider properties ("Jet OLEDB:Database Password", ...): accepted and ignored.
    class Property {
    public:
        void SetValue(const QVariant&) {}
        QVariant Value() const { return QVariant(); }
    };
    Property Properties(const QString& name)
    {
        Q_UNUSED(name)
        return Property();
    }

    // The canonical connection string ("Data Source=<path>", the path as given), also
    // before Open when one was set. Two connections on the same path give equal strings.
    QString ConnectionString() const;
    void SetConnectionString(const QString& connectionStringOrPath);

    // Opens the database named by a connection string or a bare path (empty: the one set
    // with SetConnectionString). User and password are accepted and ignored.
    void Open(const QString& connectionStringOrPath = QString(), const QString& user = QString(),
              const QString& password = QString());
    // Closes the recordsets opened on this connection, rolls back an open transaction and
    // closes the file. Closing a closed connection does nothing.
    void Close();
    ado::ObjectState State() const { return m_db ? adStateOpen : adStateClosed; }
    bool IsReadOnly() const { return m_readOnly; }
    // Whether both connections are open on one file: the files they opened, by device and
    // inode, so that any other name for it (a link, a hard link, another spelling of the
    // path) is the same file, and a file put in its place later is not. False unless both
    // are open.
    bool SameFileAs(const Connection& other) const;

    // Runs one or more statements (parameters "?" only with a single statement) and
    // returns the number of rows inserted, changed or deleted. Rows a statement returns
    // are dropped: open a Recordset to read them.
    long Execute(const QString& sql, const QVariantList& parameters = QVariantList());

    // Limits for the queries of recordsets opened on this connection, for statement texts
    // that come from outside the program: a query that returns more than maxRows rows, or
    // runs longer than maxMilliseconds (checked by SQLite's progress handler), is stopped
    // and raises ErrEngine with a description that names the limit. 0: no limit (the
    // default).
    struct QueryLimits {
        qint64 maxRows = 0;
        int maxMilliseconds = 0;
    };
    void SetQueryLimits(const QueryLimits& limits) { m_queryLimits = limits; }
    QueryLimits GetQueryLimits() const { return m_queryLimits; }

    // Raises unless sql is exactly one statement that returns rows and changes nothing
    // (a SELECT; old date literals allowed), compiled against this connection's schema:
    // for statement texts that come from outside the program.
    void RequireQueryOnly(const QString& sql);

    // Transactions nest: the first level is a transaction, deeper ones savepoints.
    // BeginTrans returns the new level. A COMMIT that fails is rolled back, so the
    // database is as it was before the transaction, and the error is raised.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionLevel() const { return m_transactionLevel; }

private:
    friend struct detail::ConnectionAccess;
    friend class Recordset;

    void requireOpen() const;
    void syncTransactionLevel();
    sqlite3_stmt* cachedStatement(const QString& sql);
    void attach(Recordset* recordset);
    void detach(Recordset* recordset);

    sqlite3* m_db = nullptr;
    QString m_connectionString;
    QString m_provider;
    ado::CursorLocation m_cursorLocation = adUseServer;
    int m_mode = adModeUnknown;
    bool m_readOnly = false;
    // The file opened, as the file system names it, when known.
    bool m_fileKnown = false;
    quint64 m_fileDevice = 0;
    quint64 m_fileInode = 0;
    int m_transactionLevel = 0;
    QHash<QString, sqlite3_stmt*> m_statements;
    std::shared_ptr<void> m_tableShapes; // what opening tables learnt; see query.cpp
    quint64 m_rollbacks = 0;
    QueryLimits m_queryLimits;
    QList<QPointer<Recordset>> m_recordsets;
};

} // namespace ado
