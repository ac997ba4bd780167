#pragma once
// Layer-internal helpers around the SQLite C API: stepping with the failure hook,
// binding and reading values in their stored forms, owning prepared statements.

#include "ado/cells_p.h"
#include "ado/types.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <array>

#include <sqlite3.h>

namespace ado::detail {

// The failure hook (error.cpp): an SQLite code to fail with, or SQLITE_OK.
int injectedWriteFailure(sqlite3* db);
int injectedCommitFailure(sqlite3* db);

// Throws the layer error for an SQLite result `code` (extended codes are on).
[[noreturn]] void raiseSqlite(sqlite3* db, int code, sqlite3_stmt* stmt = nullptr);

// Steps once. A statement that writes passes the failure hook before its first step.
// Returns SQLITE_ROW or SQLITE_DONE; anything else is thrown.
int step(sqlite3_stmt* stmt);

// Runs a statement without results (BEGIN, SAVEPOINT, ...) outside the failure hook.
// Returns the SQLite code; the caller decides whether a failure matters.
int execRaw(sqlite3* db, const char* sql);

// Binds `value` in its stored form: date-times as "YYYY-MM-DD HH:MM:SS" text (dates get
// 00:00:00), Yes/No as 0/1, an invalid QVariant as NULL.
void bind(sqlite3_stmt* stmt, int index, const QVariant& value);

// Binds a value kept in a cell, as `bind` binds the value itself.
void bind(sqlite3_stmt* stmt, int index, const Cell& cell, const CellPool& pool);

// Reads column `i` of the current row as a value of `type`: see values.h.
QVariant read(sqlite3_stmt* stmt, int i, DataType type);

// Reads one column of many rows as `read` does, into cells of a store, sharing what
// repeats: a text met a moment ago becomes the same pool entry (a few player IDs fill whole
// tables). A column whose texts hardly repeat soon stops looking.
class ColumnReader {
public:
    explicit ColumnReader(DataType type) : m_type(type) {}
    Cell read(sqlite3_stmt* stmt, int i, CellPool& pool);

private:
    Cell text(const char* bytes, int size, CellPool& pool);

    struct Seen {
        bool used = false;
        QByteArray bytes;
        Cell cell;
    };
    DataType m_type;
    std::array<Seen, 32> m_seen; // by a hash of the bytes
    int m_lookups = 0;
    int m_hits = 0;
    int m_dayKey = -1;     // year * 10000 + month * 100 + day of the last date read
    qint64 m_dayStart = 0; // its first millisecond since 1970
    bool m_dayValid = false;
};

// Owns a statement prepared from one SQL text (one statement; trailing blanks allowed).
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Hands a cached statement back reset and without bindings, also when an error unwinds.
class Lease {
public:
    explicit Lease(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~Lease()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt;
};

} // namespace ado::detail
