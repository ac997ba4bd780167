#pragma once
// Plain SQLite for tests: a connection that binds its values and returns all rows, with or
// without the program's collation and functions, and small databases made from SQL.

#include "ado/sqlitefunctions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "support/printers.h"

namespace testsupport {

using Row = QVariantList;

// Program: the connection has the program's collation and functions; Plain: SQLite as
// any other tool has it.
enum class Engine { Program, Plain };

class SqliteDb {
public:
    // Opens an existing file (or ":memory:").
    explicit SqliteDb(const QString& path, int flags = SQLITE_OPEN_READWRITE, bool foreignKeys = true,
                      Engine engine = Engine::Program)
    {
        m_open = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) == SQLITE_OK;
        if (m_open) {
            if (engine == Engine::Program)
                ado::registerFunctions(m_db);
            if (foreignKeys)
                exec("PRAGMA foreign_keys = ON");
        }
    }
    ~SqliteDb() { sqlite3_close_v2(m_db); }
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    bool isOpen() const { return m_open; }
    sqlite3* handle() const { return m_db; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    // The extended result code of the last statement run through this object.
    int lastCode() const { return m_rc; }

    // Runs one statement with bound values; true when it ran to the end.
    bool exec(const QString& sql, const QVariantList& values = {}) { return run(sql, values, nullptr); }
    // The same, failing the test when the statement does not run to the end.
    void mustExec(const QString& sql, const QVariantList& values = {})
    {
        EXPECT_TRUE(exec(sql, values)) << sql.toStdString() << ": " << error().toStdString();
    }

    QList<Row> rows(const QString& sql, const QVariantList& values = {})
    {
        QList<Row> out;
        EXPECT_TRUE(run(sql, values, &out)) << sql.toStdString() << ": " << error().toStdString();
        return out;
    }

    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        const QList<Row> r = rows(sql, values);
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }

private:
    bool run(const QString& sql, const QVariantList& values, QList<Row>* out)
    {
        sqlite3_stmt* stmt = nullptr;
        m_rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr);
        if (m_rc != SQLITE_OK) {
            m_rc = sqlite3_extended_errcode(m_db);
            return false;
        }
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            if (v.isNull()) {
                sqlite3_bind_null(stmt, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            } else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        while ((m_rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (!out)
                continue;
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL: row.append(QVariant()); break;
                case SQLITE_INTEGER: row.append(QVariant(qlonglong(sqlite3_column_int64(stmt, c)))); break;
                case SQLITE_FLOAT: row.append(QVariant(sqlite3_column_double(stmt, c))); break;
                default:
                    row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                 sqlite3_column_bytes(stmt, c)));
                }
            }
            out->append(row);
        }
        const bool ok = m_rc == SQLITE_DONE;
        if (!ok)
            m_rc = sqlite3_extended_errcode(m_db);
        sqlite3_finalize(stmt);
        return ok;
    }

    sqlite3* m_db = nullptr;
    bool m_open = false;
    int m_rc = SQLITE_OK;
};

// The texts of one column of a result.
inline QStringList column(const QList<Row>& rows, int index = 0)
{
    QStringList out;
    for (const Row& row : rows)
        out.append(row.value(index).toString());
    return out;
}

// A new file in a fresh folder holding the result of the SQL script, made by plain SQLite.
QString createDatabase(const QString& sql, const QString& fileName = QStringLiteral("test.quma"));

// The rows of a query on a file, read with plain SQLite, each as "a|b|c" (NULL as "<null>").
QStringList rows(const QString& path, const QString& sql);
// Every row of every table, for comparing a file before and after.
QStringList dump(const QString& path);

} // namespace testsupport
