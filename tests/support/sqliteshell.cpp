/*
 * Checks that a database file can be maintained with the stock sqlite3 shell. sqliteShell feeds
 * one script to the shell in batch mode, stopping at the first error, and returns its exit code
 * and output. expectStockShellMaintains works on a copy of the file. It checks integrity and
 * foreign keys, then adds one row to every table in a single transaction and compares counts. It
 * then sorts, reindexes, vacuums and checks again. Finally it reads a .dump into an empty file and
 * expects the same dump back.
 */
#include "support/sqliteshell.h"

#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// One row for every table of the model, in an order that satisfies the foreign keys. One
// reference spells the key in other capitals: the key compares without regard to case.
struct Insert {
    // Table name, used to skip inserts for tables the file does not have.
    const char* table;
    const char* sql;
};
// Order matters: persons, games, tournaments and locations come before the rows that reference
// them. The subqueries pick the game and location just inserted through their largest id. With
// foreign keys on, an insert out of order fails, and -bail stops the script.
const Insert ModelInserts[] = {
    {"T_dbInfo", "INSERT INTO T_dbInfo (dbver_major, dbver_minor, dbver_revision) VALUES (1, 0, 2);"},
    {"T_Persons", "INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName, Birthday) VALUES "
                  "('ÖzÄgidius01021990', '2026-03-14 10:15:00', 'Ägidius', 'Öz', '1990-02-01 00:00:00');"},
    {"T_KindOfGamePlay", "INSERT INTO T_KindOfGamePlay (KindOfGamePlay) VALUES ('Übung');"},
    {"T_KindOfTables", "INSERT INTO T_KindOfTables (KindOfTable) VALUES ('Großbrett');"},
    {"T_KindsOfGames", "INSERT INTO T_KindsOfGames (KindOfGame) VALUES ('Fünfkampf');"},
    {"T_TournamentClasses", "INSERT INTO T_TournamentClasses (ClassName) VALUES ('Clubmeisterschaft');"},
    {"T_Games", "INSERT INTO T_Games (BeginnerID, StartTime, Statistic) "
                "VALUES ('ÖZÄGIDIUS01021990', '2026-03-14 10:15:00', 1);"},
    {"T_Players_Game", "INSERT INTO T_Players_Game (GameID, PlayerID, Ärger, Note) "
                       "VALUES ((SELECT max(GameID) FROM T_Games), 'ÖzÄgidius01021990', 3, 'gut');"},
    {"T_GamePlay", "INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points, DateTime) "
                   "VALUES ((SELECT max(GameID) FROM T_Games), 'ÖzÄgidius01021990', 1, 7, '2026-03-14 10:16:00');"},
    {"T_Tournaments", "INSERT INTO T_Tournaments (TournamentID, LastModified, TourName) "
                      "VALUES ('14.03.2026 10:15:0007', '2026-03-14 10:15:00', 'Frühjahrspokal');"},
    {"T_Tournaments_Games", "INSERT INTO T_Tournaments_Games (TournamentID, GameID) "
                            "VALUES ('14.03.2026 10:15:0007', (SELECT max(GameID) FROM T_Games));"},
    {"T_Descriptions", "INSERT INTO T_Descriptions (Gegenspieler) VALUES ('neu');"},
    {"T_Situation", "INSERT INTO T_Situation (TableID, White_X, White_Y, Note) VALUES (1, 40, 20, 'Öffnung');"},
    {"T_Locations", "INSERT INTO T_Locations (Name, ShortName) VALUES ('Billardcafé Zander', 'zander');"},
    {"T_Associations", "INSERT INTO T_Associations (Name, ShortName, LocationID) "
                       "VALUES ('BC Öz', 'Öz', (SELECT max(LocationID) FROM T_Locations));"},
};

// Runs one step and expects it to succeed without a word on the error output.
QString step(const QString& file, const QString& what, const QString& input)
{
    // Failures inside this step carry its name.
    SCOPED_TRACE(what.toStdString());
    const ShellRun run = sqliteShell(file, input);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Any text on the error output fails the step, even when the exit code is zero.
    EXPECT_EQ(run.err, QString()) << input.toStdString();
    return run.out;
}

// Empty lines are dropped, so empty output gives an empty list.
QStringList lines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

void expectSound(const QString& file, const QString& when)
{
    // integrity_check prints exactly "ok" for a sound file; foreign_key_check prints nothing when
    // no row breaks a key.
    EXPECT_EQ(step(file, QStringLiteral("integrity check ") + when, QStringLiteral("PRAGMA integrity_check;\n")),
              QStringLiteral("ok\n"));
    EXPECT_EQ(step(file, QStringLiteral("foreign key check ") + when, QStringLiteral("PRAGMA foreign_key_check;\n")),
              QString());
}

} // namespace

ShellRun sqliteShell(const QString& file, const QString& input)
{
    ShellRun run;
    // When the shell is missing, err carries the reason, so the caller's expectations fail with
    // that text.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        run.err = QStringLiteral("the sqlite3 shell is not installed (scripts/install-deps.sh installs it)");
        return run;
    }
    QProcess process;
    // -batch runs non-interactively, -bail stops at the first error, and -init /dev/null keeps a
    // user's startup file from running.
    process.start(shell, {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-init"),
                          QStringLiteral("/dev/null"), file});
    // Closing the write channel after the whole script lets the shell see end of input and exit.
    process.write(input.toUtf8());
    process.closeWriteChannel();
    // Waits without a timeout; a failed start or a crash is reported in err instead of an exit
    // code.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        run.err = QStringLiteral("sqlite3 did not run: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    // "-init /dev/null" announces itself on the error output.
    run.err.remove(QStringLiteral("-- Loading resources from /dev/null\n"));
    return run;
}

void expectStockShellMaintains(const QString& file)
{
    SCOPED_TRACE(file.toStdString());
    // A copy in a fresh folder leaves the given file untouched by the inserts, VACUUM and the
    // rest.
    const QString dir = freshDir(QStringLiteral("stockshell"));
    const QString copy = dir + QStringLiteral("/") + QFileInfo(file).fileName();
    ASSERT_TRUE(QFile::copy(file, copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));

    expectSound(copy, QStringLiteral("as made"));

    const QStringList tables = lines(step(copy, QStringLiteral("tables"),
                                          QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                                         "AND name NOT LIKE 'sqlite%' ORDER BY name;\n")));
    // Without user tables there is nothing to insert into or count.
    ASSERT_FALSE(tables.isEmpty());
    // Foreign keys are on so the references in ModelInserts are checked, and all inserts run in
    // one transaction.
    QString inserts = QStringLiteral("PRAGMA foreign_keys = ON;\nBEGIN;\n");
    QStringList covered;
    for (const Insert& insert : ModelInserts) {
        const QString table = QString::fromUtf8(insert.table);
        if (tables.contains(table)) {
            inserts += QString::fromUtf8(insert.sql) + QLatin1Char('\n');
            covered.append(table);
        }
    }
    // A table the file has but ModelInserts lacks fails here, so a new table needs its own insert.
    for (const QString& table : tables)
        EXPECT_TRUE(covered.contains(table)) << "no insert for table " << table.toStdString();
    inserts += QStringLiteral("COMMIT;\n");
    QString counts;
    for (const QString& table : covered)
        counts += QStringLiteral("SELECT count(*) FROM \"%1\";\n").arg(table);
    const QStringList before = lines(step(copy, QStringLiteral("counts"), counts));
    step(copy, QStringLiteral("one row into every table"), inserts);
    const QStringList after = lines(step(copy, QStringLiteral("counts"), counts));
    // Sizes are checked before the loop indexes both lists.
    ASSERT_EQ(before.size(), covered.size());
    ASSERT_EQ(after.size(), covered.size());
    for (qsizetype i = 0; i < covered.size(); ++i)
        EXPECT_EQ(after[i].toInt(), before[i].toInt() + 1) << covered[i].toStdString();

    // Sorting and rebuilding the indexes needs every collation the schema names.
    if (tables.contains(QStringLiteral("T_Persons")))
        step(copy, QStringLiteral("sort"), QStringLiteral("SELECT LastName FROM T_Persons ORDER BY LastName;\n"));
    step(copy, QStringLiteral("reindex"), QStringLiteral("REINDEX;\n"));
    step(copy, QStringLiteral("vacuum"), QStringLiteral("VACUUM;\n"));
    expectSound(copy, QStringLiteral("after inserts, REINDEX and VACUUM"));

    // A dump read into an empty file gives the same rows: it dumps the same again.
    const QString dump = step(copy, QStringLiteral("dump"), QStringLiteral(".dump\n"));
    // The dump must contain the schema and an inserted non-ASCII text value.
    EXPECT_TRUE(dump.contains(QStringLiteral("CREATE TABLE")) && dump.contains(QStringLiteral("'Öffnung'")))
        << dump.toStdString();
    const QString restored = dir + QStringLiteral("/restored.db");
    // Reading the dump builds a new file from nothing.
    step(restored, QStringLiteral("read the dump"), dump);
    // Equal dumps show the restored file holds the same schema and rows.
    EXPECT_EQ(step(restored, QStringLiteral("dump again"), QStringLiteral(".dump\n")), dump);
    expectSound(restored, QStringLiteral("of the restored file"));
}

} // namespace testsupport
