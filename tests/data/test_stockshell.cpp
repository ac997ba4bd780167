// The generated files in the hands of the stock sqlite3 shell: checkable, repairable and
// readable without the program.

#include "support/sqlitedb.h"

#include "support/sqliteshell.h"
#include "support/testenv.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Each instance gets the path of one generated database file as a C string, converted to a QString
// in the test body.
class StockShell : public ::testing::TestWithParam<const char*> {};

TEST_P(StockShell, ChecksRepairsAndDumpsTheFile)
{
    testsupport::expectStockShellMaintains(QString::fromUtf8(GetParam()));
}

// Runs the shell checks on both generated files and names the instances by index, so a report
// shows Master or Situations instead of a number.
INSTANTIATE_TEST_SUITE_P(Files, StockShell, ::testing::Values(QUMA_MASTER_DB, QUMA_SITUATION_DB),
                         [](const auto& info) { return std::string(info.index == 0 ? "Master" : "Situations"); });

TEST(StockShell, AFileThatNeedsTheProgramFailsTheChecks)
{
    // As the files of older builds were: a name column with the program's collation.
    const QString path = testsupport::freshDir() + QStringLiteral("/old.quma");
    {
        testsupport::SqliteDb db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // NOCASE is built into SQLite, but QUMA is a collation only the program registers, so the
        // stock shell cannot compare values in this column.
        ASSERT_TRUE(db.exec("CREATE TABLE T_Persons (PersonalID TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, "
                            "LastName TEXT COLLATE QUMA)"));
        // The index is ordered by the QUMA collation, so the shell's checks and repair must use
        // that collation to process it.
        ASSERT_TRUE(db.exec("CREATE INDEX IX_T_Persons_LastName ON T_Persons (LastName)"));
        ASSERT_TRUE(db.exec("INSERT INTO T_Persons VALUES ('ÖzÄgidius01021990', 'Öz')"));
    }
    ::testing::TestPartResultArray failures;
    {
        // Failures raised inside expectStockShellMaintains go into the array instead of failing
        // this test, and only those raised on this thread.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        testsupport::expectStockShellMaintains(path);
    }
    // The test passes when at least one captured failure message names the missing collation;
    // otherwise the count of failures is reported.
    bool named = false;
    for (int i = 0; i < failures.size(); ++i)
        named = named
                || QString::fromUtf8(failures.GetTestPartResult(i).message())
                       .contains(QStringLiteral("no such collation sequence: QUMA"));
    EXPECT_TRUE(named) << failures.size() << " failures, none naming the collation";
}

} // namespace
