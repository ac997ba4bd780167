#pragma once
// Small databases for the layer's tests, made with SQLite directly (the layer itself
// never creates a file).

#include "support/errors.h"
#include "support/printers.h"
#include "support/sqlitedb.h"

#include "ado/connection.h"
#include "ado/error.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>
#include <utility>

namespace adotest {

// A part of the Quma model with a few rows: T_Persons (text key), T_Games (AutoNumber,
// date-times, Yes/No), T_Players_Game (no key, umlaut columns), T_Tournaments and
// T_Tournaments_Games (relationships that refuse deletes), T_KindOfGamePlay (lookup),
// T_dbInfo (no key).
extern const char* const ModelSchema;

// createDatabase(ModelSchema).
QString modelDatabase();

using testsupport::createDatabase;
using testsupport::dump;
using testsupport::errorNumber;
using testsupport::errorOf;
using testsupport::rows;

// A fresh model database with one open connection; injected failures end with the test.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = modelDatabase();
        connection.Open(path);
    }
    void TearDown() override { ado::testhook::reset(); }
    // The rows of a query, read apart from the layer.
    QStringList db(const char* sql) const { return rows(path, QString::fromUtf8(sql)); }

    QString path;
    ado::Connection connection;
};

} // namespace adotest
