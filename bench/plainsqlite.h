#pragma once
// Plain SQLite C code for the benchmarks' baselines: connections set up as the database
// layer sets up its own, and prepared statements; any failure ends the benchmark.

#include "ado/sqlitefunctions.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace benchsupport {

inline void check(sqlite3* db, int rc, int expected = SQLITE_OK)
{
    if (rc != expected) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

inline sqlite3* openPlain(const QString& path)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                              nullptr));
    ado::registerFunctions(db); // the schema's name columns use the German collation
    sqlite3_busy_timeout(db, 5000);
    check(db, sqlite3_exec(db, "PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;", nullptr,
                           nullptr, nullptr));
    return db;
}

inline sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr));
    return stmt;
}

inline void bindText(sqlite3_stmt* stmt, int i, const char* text)
{
    sqlite3_bind_text(stmt, i, text, -1, SQLITE_STATIC);
}

} // namespace benchsupport
