// The database generator: a file appears only when every script ran and the checks passed.

#include "support/sqlitedb.h"

#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using Db = testsupport::SqliteDb;

namespace {

// Exit code and the standard-error text of one run of the generator.
struct GenResult {
    int exitCode;
    QString errors;
};

// Runs the generator with the output path first and then the scripts in order. It waits up to 60 s
// and expects a normal exit, so a crash fails the test.
GenResult generate(const QString& output, const QStringList& scripts)
{
    QProcess process;
    process.start(QStringLiteral(QUMA_DBGEN), QStringList{output} + scripts);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// Writes a script into dir and returns its full path for the generator's arguments.
QString script(const QString& dir, const QString& name, const QByteArray& sql)
{
    const QString path = dir + '/' + name;
    testsupport::writeFile(path, sql);
    return path;
}

// Lists the files sorted by name, so the tests can check that no extra or temporary file is left.
QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

TEST(DbGen, ReplacesAnExistingFileWhole)
{
    const QString dir = testsupport::freshDir();
    const QString output = dir + "/quma_ss.mdb";
    testsupport::writeFile(output, "old content, not a database");
    // The non-database file is replaced, and only the new database remains in the folder.
    const GenResult run = generate(output, {QStringLiteral(QUMA_DATA_SOURCE_DIR "/situation_schema.sql")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(filesIn(dir), QStringList{"quma_ss.mdb"});
    Db db(output, SQLITE_OPEN_READONLY);
    EXPECT_EQ(testsupport::column(db.rows("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")),
              (QStringList{"T_Situation", "sqlite_sequence"}));
}

TEST(DbGen, RunsScriptsInOrder)
{
    const QString dir = testsupport::freshDir();
    // NOCASE folds only ASCII letters, so "apfel" sorts before "Zebra" and "Ärger" after both,
    // which is what the expected order shows.
    const QString a = script(dir, "a.sql", "CREATE TABLE t (name TEXT COLLATE NOCASE);\n-- a comment\n");
    const QString b = script(dir, "b.sql", "INSERT INTO t VALUES ('Zebra'), ('apfel'), ('Ärger');");
    const GenResult run = generate(dir + "/out.db", {a, b});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    Db db(dir + "/out.db", SQLITE_OPEN_READONLY, true, testsupport::Engine::Plain);
    EXPECT_EQ(testsupport::column(db.rows("SELECT name FROM t ORDER BY name")),
              (QStringList{"apfel", "Zebra", "Ärger"}));
}

struct FailCase {
    const char* name;
    // An empty sql means no file is written, so the generator gets a path that does not exist.
    QByteArray sql;      // empty: the script does not exist
    const char* message; // part of the error text
};

// Gives gtest the case's name to print instead of its bytes.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class DbGenFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(DbGenFailure, LeavesNoFileAndSaysWhy)
{
    const FailCase& c = GetParam();
    const QString dir = testsupport::freshDir();
    const QString output = dir + "/quma.mdb";
    testsupport::writeFile(output, "an older build's file");
    const QString good = script(dir, "good.sql", "CREATE TABLE p (id INTEGER PRIMARY KEY);\n");
    // A missing script is named but never written.
    const QString bad = c.sql.isEmpty() ? dir + "/missing.sql" : script(dir, "bad.sql", c.sql);

    const GenResult run = generate(output, {good, bad});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message))) << run.errors.toStdString();
    // Only the scripts remain: the older output file is gone too, so a failed run leaves no
    // database at all.
    const QStringList left = c.sql.isEmpty() ? QStringList{"good.sql"} : QStringList{"bad.sql", "good.sql"};
    EXPECT_EQ(filesIn(dir), left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DbGenFailure,
    ::testing::Values(
        FailCase{"SyntaxError", "CREATE TABLE a (x);\n\n-- next\nSELEC 1;\n", "bad.sql:4: "},
        FailCase{"ConstraintError", "CREATE TABLE c (p INTEGER REFERENCES p (id));\nINSERT INTO c VALUES (7);\n",
                 "bad.sql:2: FOREIGN KEY constraint failed"},
        FailCase{"UnknownCollation", "CREATE TABLE d (x TEXT COLLATE KLINGON);", "no such collation sequence"},
        // A file that needs the program's collation could not be checked by any other tool.
        FailCase{"ProgramCollation", "CREATE TABLE d (x TEXT);\nCREATE INDEX i ON d (x COLLATE QUMA);",
                 "bad.sql:2: no such collation sequence: QUMA"},
        FailCase{"OwnTransaction", "BEGIN;", "bad.sql:1: "}, FailCase{"MissingScript", QByteArray(), "cannot read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DbGen, NeedsOutputAndScript)
{
    QProcess process;
    // An output path with no scripts must fail and print the usage text.
    process.start(QStringLiteral(QUMA_DBGEN), {testsupport::freshDir() + "/x.db"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains("usage"));
}

} // namespace
