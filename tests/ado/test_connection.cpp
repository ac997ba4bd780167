// Connection: opening (and refusing to open), connection strings, Execute, transactions,
// the German error texts and the failure hook.

#include "adotest.h"

#include "ado/connection.h"
#include "ado/connectionstring.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "runtime/datetext.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace ado;
using adotest::dump;
using adotest::errorOf;
using adotest::rows;

namespace {

// Runs f and returns the layer error it raised (number 0 when it raised none).
QStringList folderEntries(const QString& dir)
{
    // Lists every entry in the folder, hidden and system ones included, without "." and "..",
    // sorted by name. Two listings are equal only when no file, such as a database or a journal,
    // was added or removed in between.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Whether a text that also holds a path (a connection string, a message) carries the
// password item: its key, or the value as a key's value. A path may hold the value's
// letters anywhere.
bool carriesPassword(const QString& text, const QString& value)
{
    // The key is matched in any case, but the value only as "=value;" or as a trailing "=value".
    // So "Data Source=/x/a_pw_b.quma" with value "pw" does not count, because the letters sit
    // inside the path and not after "=".
    return text.contains(QLatin1String("Password"), Qt::CaseInsensitive)
           || text.contains(QLatin1Char('=') + value + QLatin1Char(';')) || text.endsWith(QLatin1Char('=') + value);
}

// Reads the setting through the layer's own Recordset, so it is the value of the connection under
// test and not of a fresh SQLite handle. The setting is the first field of the first row.
QVariant pragma(Connection& connection, const QString& name)
{
    Recordset rs;
    rs.Open(QStringLiteral("PRAGMA ") + name, &connection);
    return rs.Fields(0).Value();
}

// One file the layer must refuse. fileName is made in a fresh folder, kind says what is put there,
// and name labels the instantiated test.
struct Refusal {
    const char* name;
    const char* fileName;
    enum Kind { Missing, Folder, Empty, Text } kind;
    const char* expected; // part of the description
};

class OpenRefusal : public ::testing::TestWithParam<Refusal> {};

// Each case is opened four times: read-write and read-only, each with the bare path and with a
// full connection string that carries a password. Every attempt must raise ErrEngine with the
// expected fragment, must not echo the password and must leave the connection closed. Afterwards
// the folder and the file's bytes must be unchanged, so a refused Open creates no database and no
// journal.
TEST_P(OpenRefusal, GivesAClearErrorAndCreatesNothing)
{
    const Refusal& c = GetParam();
    const QString dir = testsupport::freshDir(QStringLiteral("refusal"));
    const QString path = dir + QLatin1Char('/') + QLatin1String(c.fileName);
    switch (c.kind) {
    case Refusal::Missing: break;
    case Refusal::Folder: QDir().mkpath(path); break;
    case Refusal::Empty: testsupport::writeFile(path, QByteArray()); break;
    // The text is longer than SQLite's 100-byte header, so SQLite reads a whole header and rejects
    // its content instead of treating the file as short.
    case Refusal::Text:
        testsupport::writeFile(path, "Dies ist keine Datenbank, nur ein Text mit mehr als hundert Zeichen, damit "
                                     "SQLite eine ganze Kopfzeile lesen kann, die nicht passt.\n");
        break;
    }
    const QStringList before = folderEntries(dir);
    // Only the Empty and Text kinds leave a regular file whose bytes can be compared after the
    // attempts.
    const QByteArray contentBefore =
        c.kind == Refusal::Folder || c.kind == Refusal::Missing ? QByteArray() : testsupport::readFile(path);

    // The int() casts give the initializer list a single element type.
    for (const int mode : {int(adModeReadWrite), int(adModeRead)}) {
        for (const QString& given : {path, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path
                                               + QStringLiteral(";Jet OLEDB:Database Password=geheim")}) {
            Connection connection;
            connection.SetMode(mode);
            const runtime::VbError e = errorOf([&] { connection.Open(given); });
            EXPECT_EQ(e.number, ErrEngine) << c.name;
            EXPECT_TRUE(e.description.contains(QString::fromUtf8(c.expected)))
                << c.name << ": " << e.description.toStdString();
            EXPECT_FALSE(carriesPassword(e.description, QStringLiteral("geheim"))) << e.description.toStdString();
            EXPECT_EQ(connection.State(), adStateClosed);
        }
    }
    // Checked once, after all four attempts, so no attempt may leave anything behind for a later
    // one.
    EXPECT_EQ(folderEntries(dir), before) << c.name;
    if (c.kind == Refusal::Missing) {
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    if (c.kind == Refusal::Empty || c.kind == Refusal::Text) {
        EXPECT_EQ(testsupport::readFile(path), contentBefore) << c.name;
    }
}

// The lambda names each instantiation after Refusal::name, so a failure reads ".../folder" or
// ".../text".
INSTANTIATE_TEST_SUITE_P(Layer, OpenRefusal,
                         ::testing::Values(Refusal{"missing", "Fehlt.quma", Refusal::Missing, "wurde nicht gefunden"},
                                           Refusal{"folder", "Ordner.quma", Refusal::Folder, "ist ein Ordner"},
                                           Refusal{"empty", "Leer.quma", Refusal::Empty,
                                                   "enthält keine Datenbanktabellen"},
                                           Refusal{"text", "Text.quma", Refusal::Text, "ist keine Datenbank"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Connection, OpensAnyDatabaseWithTablesAndSetsItUp)
{
    // A foreign table and a WAL journal stored in the file show that Open accepts any database
    // that has tables and then sets it up its own way.
    const QString path = adotest::createDatabase(QStringLiteral("CREATE TABLE Fremd (x); PRAGMA journal_mode=WAL;"));
    Connection connection;
    connection.Open(path);
    EXPECT_EQ(connection.State(), adStateOpen);
    EXPECT_FALSE(connection.IsReadOnly());
    EXPECT_EQ(pragma(connection, QStringLiteral("foreign_keys")).toInt(), 1);
    // The WAL mode stored in the file is replaced by the delete journal on every open.
    EXPECT_EQ(pragma(connection, QStringLiteral("journal_mode")).toString(), QStringLiteral("delete"));
    EXPECT_EQ(pragma(connection, QStringLiteral("synchronous")).toInt(), 2); // FULL
    EXPECT_EQ(pragma(connection, QStringLiteral("trusted_schema")).toInt(), 0);
    EXPECT_GT(pragma(connection, QStringLiteral("busy_timeout")).toInt(), 0);
    // The collation and functions of every connection are there.
    Recordset rs;
    // upper keeps "ß", which has no single uppercase letter. The QUMA collation counts "ä" and "Ä"
    // as equal, which NOCASE would not, since it folds only ASCII.
    rs.Open(QStringLiteral("SELECT upper('weiß') AS u, 'ä' = 'Ä' COLLATE QUMA AS same"), &connection);
    EXPECT_EQ(rs.Fields(QStringLiteral("u")).Value().toString(), QStringLiteral("WEIß"));
    EXPECT_EQ(rs.Fields(QStringLiteral("same")).Value().toInt(), 1);
    const runtime::VbError again = errorOf([&] { connection.Open(path); });
    EXPECT_EQ(again.number, ErrObjectOpen);
    connection.Close();
    EXPECT_EQ(connection.State(), adStateClosed);
    // The second Close must raise nothing.
    connection.Close(); // closing twice is harmless
}

TEST(Connection, ReadOnlyModeRefusesWrites)
{
    const QString path = adotest::modelDatabase();
    // The dump taken before is compared at the end, so neither the refused Execute nor the refused
    // Update may have changed the file.
    const QStringList before = dump(path);
    Connection connection;
    connection.SetMode(adModeRead);
    connection.Open(path);
    EXPECT_TRUE(connection.IsReadOnly());
    const runtime::VbError e = errorOf([&] { connection.Execute(QStringLiteral("DELETE FROM T_Players_Game")); });
    EXPECT_EQ(e.number, ErrEngine);
    EXPECT_EQ(e.description, QStringLiteral("Aktualisieren nicht möglich. Die Datenbank ist schreibgeschützt."));
    Recordset rs;
    // A read-only connection still opens an updatable cursor and accepts the edit in its buffer.
    // Only Update refuses, and CancelUpdate then drops the pending edit.
    rs.Open(QStringLiteral("T_Games"), &connection, adOpenDynamic, adLockOptimistic);
    rs.Fields(QStringLiteral("Statistic")).SetValue(false);
    EXPECT_EQ(errorOf([&] { rs.Update(); }).number, ErrEngine);
    rs.CancelUpdate();
    EXPECT_EQ(dump(path), before);
}

// A query that never ends is stopped by the limits of its connection, by whichever it
// reaches: rows for one that returns rows, time for one that returns none. The connection
// works on afterwards.
TEST(Connection, QueryLimitsStopAQueryThatNeverEnds)
{
    // The recursive CTE never ends by itself; only a limit stops it.
    const QString endless =
        QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c");
    struct Case {
        const char* what;
        Connection::QueryLimits limits;
        QString sql;
        QString description;
    } cases[] = {
        {"rows", {1000, 0}, endless, QStringLiteral("Die Abfrage liefert mehr als 1000 Zeilen und wurde abgebrochen.")},
        {"time",
         {1000, 200},
         endless + QStringLiteral(" WHERE x < 0"),
         QStringLiteral("Die Abfrage lief länger als 200 ms und wurde abgebrochen.")},
    };
    const QString path = adotest::modelDatabase();
    for (const Case& c : cases) {
        Connection connection;
        connection.SetMode(adModeRead);
        connection.SetQueryLimits(c.limits);
        connection.Open(path);
        Recordset rs;
        // A client-side static cursor reads the rows while opening, so the error is expected from
        // Open itself.
        rs.SetCursorLocation(adUseClient);
        const runtime::VbError e = errorOf([&] { rs.Open(c.sql, &connection, adOpenStatic, adLockReadOnly); });
        EXPECT_EQ(e.number, ErrEngine) << c.what;
        EXPECT_EQ(e.description, c.description) << c.what;
        // Exactly 1000 rows must still succeed on the same connection: the row limit is exceeded
        // only above its value, and the earlier abort left the connection usable.
        Recordset within;
        within.Open(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) "
                                   "SELECT x FROM c"),
                    &connection, adOpenStatic, adLockReadOnly);
        EXPECT_EQ(within.RecordCount(), 1000) << c.what << ": the limit itself is allowed";
    }
}

TEST(ConnectionString, FormsOfTheOldProgram)
{
    const QString p = QStringLiteral("/home/anna/Datenbanken/Müller_Hans_01021970_.quma");
    const struct {
        QString text;
        QString source;
    } cases[] = {
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + p
             + QStringLiteral(";Jet OLEDB:Database Password=Wur51"),
         p},
        {QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + p + QStringLiteral(";"), p},
        {QStringLiteral("provider=x; DATA SOURCE = ") + p + QStringLiteral(" ;jet oledb:database password="), p},
        {QStringLiteral("Data Source=\"") + p + QStringLiteral("\""), p},
        {QStringLiteral("Data Source='/tmp/a;b.quma';Provider=x"), QStringLiteral("/tmp/a;b.quma")},
        {p, p},
        {QStringLiteral("/tmp/x;y=z.quma"), QStringLiteral("/tmp/x;y=z.quma")}, // a bare path with ";" and "="
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=x"), QString()},
    };
    // Each old form must give its path. The forms cover keys in any case, spaces around "=" and
    // the value, a quoted path that keeps a ";", the key order swapped, and a bare path even when
    // it holds ";" and "=". A string without Data Source gives "".
    for (const auto& c : cases) {
        EXPECT_EQ(dataSourceOf(c.text), c.source) << c.text.toStdString();
        if (!c.source.isEmpty()) {
            // The canonical string built from a path must parse back to the same path.
            EXPECT_EQ(dataSourceOf(canonicalConnectionString(c.source)), c.source) << c.text.toStdString();
        }
    }
}

// The database file's name holds the password's letters, so the checks below must tell the path
// apart from the password item.
TEST(ConnectionString, IsCanonicalAndKeepsThePathAsGiven)
{
    // The password's letters in the file's name are part of the path, not the password.
    const QString path =
        testsupport::createDatabase(QString::fromUtf8(adotest::ModelSchema), QStringLiteral("Kopf_pw_01021970.quma"));
    Connection a, b;
    a.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path
           + QStringLiteral(";Jet OLEDB:Database Password=pw"));
    b.Open(path);
    // Whatever form was given, ConnectionString returns only "Data Source=" and the path as given;
    // the provider and the password are dropped.
    EXPECT_EQ(a.ConnectionString(), b.ConnectionString());
    EXPECT_EQ(a.ConnectionString(), QStringLiteral("Data Source=") + path);
    EXPECT_FALSE(carriesPassword(a.ConnectionString(), QStringLiteral("pw")));
    a.Close();
    EXPECT_EQ(a.ConnectionString(), b.ConnectionString()); // kept after Close
    Connection c;
    // A password set as a property before Open does not prevent the file from opening.
    c.Properties(QStringLiteral("Jet OLEDB:Database Password")).SetValue(QStringLiteral("pw"));
    c.SetConnectionString(path);
    c.Open();
    EXPECT_EQ(c.State(), adStateOpen);
    // "Provider=x;" names no data source, so Open has no file and raises ErrEngine.
    const runtime::VbError none = errorOf([] {
        Connection d;
        d.Open(QStringLiteral("Provider=x;"));
    });
    EXPECT_EQ(none.number, ErrEngine);
}

TEST(Connection, ExecuteBindsValuesAndRewritesDateLiterals)
{
    const QString path = adotest::modelDatabase();
    Connection connection;
    connection.Open(path);
    // Values bind to "?" in order. The quote in "O'Neill" needs no escaping, and the QDate is
    // stored as midnight. The time's 999 ms are cut, not rounded: 10:00:05.999 is stored as
    // 10:00:05.
    EXPECT_EQ(
        connection.Execute(
            QStringLiteral("INSERT INTO T_Persons (PersonalID, LastName, Birthday, LastModified) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("O'NeillX01011970"), QStringLiteral("O'Neill"), QDate(1970, 1, 1),
             runtime::naiveDateTime(QDate(2004, 3, 7), QTime(10, 0, 5, 999))}),
        1);
    EXPECT_EQ(
        rows(path,
             QStringLiteral(
                 "SELECT LastName, Birthday, LastModified FROM T_Persons WHERE PersonalID = 'O''NeillX01011970'")),
        QStringList{QStringLiteral("O'Neill|1970-01-01 00:00:00|2004-03-07 10:00:05")});
    // "#m/d/yyyy#" literals become date-times. A date-only literal is midnight, so the BETWEEN
    // covers one whole day, on which only game 12 started; hence one row.
    EXPECT_EQ(connection.Execute(QStringLiteral("UPDATE T_Games SET EndTime = #3/7/2004 11:45:00#, Statistic = ? "
                                                "WHERE StartTime BETWEEN #3/7/2004# AND #3/7/2004 23:59:59#"),
                                 {true}),
              1);
    EXPECT_EQ(rows(path, QStringLiteral("SELECT EndTime, Statistic FROM T_Games WHERE GameID = 12")),
              QStringList{QStringLiteral("2004-03-07 11:45:00|1")});
    // Several statements without parameters; '#' inside a literal stays.
    EXPECT_EQ(
        connection.Execute(QStringLiteral("UPDATE T_Persons SET FirstName = '#1/2/2003#' WHERE LastName = 'Müller';"
                                          " DELETE FROM T_Players_Game WHERE Note IS NULL;")),
        2);
    EXPECT_EQ(rows(path, QStringLiteral("SELECT FirstName FROM T_Persons WHERE LastName = 'Müller'")),
              QStringList{QStringLiteral("#1/2/2003#")});
    // Parameters are refused for a batch of several statements, and also when fewer values than
    // "?" are given.
    EXPECT_EQ(errorOf([&] { connection.Execute(QStringLiteral("SELECT ?; SELECT 1"), {1}); }).number,
              ErrInvalidArgument);
    EXPECT_EQ(errorOf([&] { connection.Execute(QStringLiteral("SELECT ?, ?"), {1}); }).number, ErrInvalidArgument);
}

TEST(Connection, EngineErrorsHaveGermanDescriptions)
{
    const QString path = adotest::modelDatabase();
    Connection connection;
    connection.Open(path);
    // One statement per rule. The delete is refused by the tournament link of game 12, and the
    // person 'Niemand' is missing. The lowercase ID collides under NOCASE, BeginnerID has no
    // default, 5 fails the CHECK on Statistic, and 'x' cannot become an INTEGER PRIMARY KEY.
    const struct {
        const char* sql;
        int number;
        const char* description;
    } cases[] = {
        {"DELETE FROM T_Tournaments", ErrEngine,
         "Der Datensatz kann nicht gelöscht oder geändert werden, da in Beziehung stehende Datensätze vorhanden sind."},
        {"INSERT INTO T_Games (BeginnerID) VALUES ('Niemand')", ErrEngine,
         "Der Datensatz kann nicht hinzugefügt oder geändert werden, da ein in Beziehung stehender Datensatz in einer "
         "anderen Tabelle fehlt."},
        {"INSERT INTO T_Persons (PersonalID) VALUES ('müllerhans01021970')", ErrEngine,
         "Die gewünschten Änderungen an der Tabelle waren nicht erfolgreich, da sie doppelte Werte im Index, im "
         "Primärschlüssel oder in der Beziehung erstellen würden."},
        {"INSERT INTO T_Games (StartTime) VALUES (NULL)", ErrEngine,
         "Das Feld 'T_Games.BeginnerID' darf nicht leer sein."},
        {"UPDATE T_Games SET Statistic = 5", ErrEngine, "Ein Wert verletzt eine Gültigkeitsregel der Tabelle."},
        {"SELECT * FROM T_Nirgends", ErrNoSuchTable, "Die Tabelle oder Abfrage 'T_Nirgends' wurde nicht gefunden."},
        {"SELECT Nirgends FROM T_Games", ErrCommandText, "Das Feld 'Nirgends' ist in der Datenbank nicht vorhanden."},
        {"SELEKT * FROM T_Games", ErrCommandText, "Syntaxfehler in der SQL-Anweisung."},
        {"INSERT INTO T_Games (GameID, BeginnerID) VALUES ('x', 'MüllerHans01021970')", ErrTypeMismatch,
         "Typen unverträglich"},
    };
    // Both the error number and the whole German description must match.
    for (const auto& c : cases) {
        const runtime::VbError e = errorOf([&] { connection.Execute(QString::fromUtf8(c.sql)); });
        EXPECT_EQ(e.number, c.number) << c.sql;
        EXPECT_EQ(e.description, QString::fromUtf8(c.description)) << c.sql;
    }
    // sqliteErrorText also maps bare result codes; BUSY and LOCKED share one text.
    EXPECT_EQ(sqliteErrorText(SQLITE_BUSY),
              QStringLiteral(
                  "Die Datenbank ist von einem anderen Vorgang gesperrt. Bitte versuchen Sie es später noch einmal."));
    EXPECT_EQ(sqliteErrorText(SQLITE_LOCKED), sqliteErrorText(SQLITE_BUSY));
    EXPECT_EQ(sqliteErrorText(SQLITE_NOTADB),
              QStringLiteral("Die Datei ist keine Datenbank oder hat ein unbekanntes Format."));
    EXPECT_EQ(sqliteErrorText(SQLITE_CANTOPEN), QStringLiteral("Die Datenbankdatei kann nicht geöffnet werden."));
    // A database that opened but whose folder takes no journal cannot be written: a folder
    // without write permission (SQLite names it), or one that refuses otherwise (a file
    // system mounted read-only, an immutable folder), where a write cannot open its journal.
    const QString folder = QStringLiteral("Aktualisieren nicht möglich. Die Datenbank kann nicht geschrieben werden, "
                                          "da in ihrem Ordner keine Datei angelegt werden kann.");
    EXPECT_EQ(sqliteErrorText(SQLITE_READONLY_DIRECTORY), folder);
    // CANTOPEN gets the folder text when the statement writes. The statement is judged after
    // leading spaces and regardless of case, and COMMIT and BEGIN IMMEDIATE count as writes.
    for (const char* sql : {"INSERT INTO T_Situation (Note) VALUES (?)", "  update T_Situation SET Note = ?", "COMMIT",
                            "BEGIN IMMEDIATE", "DELETE FROM T_Situation"})
        EXPECT_EQ(sqliteErrorText(SQLITE_CANTOPEN, QString(), sql), folder) << sql;
    // A read keeps the general text, so the choice follows the statement and not only the code.
    EXPECT_EQ(sqliteErrorText(SQLITE_CANTOPEN, QString(), "SELECT * FROM T_Situation"),
              QStringLiteral("Die Datenbankdatei kann nicht geöffnet werden."));
}

TEST(Connection, TransactionsNestAndRollBack)
{
    const QString path = adotest::modelDatabase();
    const QStringList before = dump(path);
    Connection connection;
    connection.Open(path);
    // Without an open transaction, both Rollback and Commit raise ErrNoTransaction.
    EXPECT_EQ(errorOf([&] { connection.RollbackTrans(); }).number, ErrNoTransaction);
    EXPECT_EQ(errorOf([&] { connection.CommitTrans(); }).number, ErrNoTransaction);

    // BeginTrans returns the new nesting level.
    EXPECT_EQ(connection.BeginTrans(), 1);
    connection.Execute(QStringLiteral("DELETE FROM T_Players_Game WHERE Note IS NULL"));
    EXPECT_EQ(connection.BeginTrans(), 2);
    connection.Execute(QStringLiteral("DELETE FROM T_Players_Game"));
    // This undoes only the delete of all rows. The delete of the NULL-note row from level 1 stays
    // pending.
    connection.RollbackTrans(); // only the inner level
    EXPECT_EQ(connection.TransactionLevel(), 1);
    // rows reads through a separate SQLite connection, so it still sees both rows until the outer
    // level commits.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT count(*) FROM T_Players_Game")),
              QStringList{QStringLiteral("2")}); // not committed yet
    connection.CommitTrans();
    EXPECT_EQ(rows(path, QStringLiteral("SELECT Note FROM T_Players_Game")), QStringList{QStringLiteral("gut")});

    connection.BeginTrans();
    connection.Execute(QStringLiteral("DELETE FROM T_Players_Game"));
    // Rolling back the only level undoes its delete and leaves the one committed row.
    connection.RollbackTrans();
    EXPECT_EQ(rows(path, QStringLiteral("SELECT count(*) FROM T_Players_Game")), QStringList{QStringLiteral("1")});
    connection.Close();
    // The delete committed earlier stays in the file.
    EXPECT_NE(dump(path), before);
}

TEST(Connection, AFailingCommitLeavesTheDatabaseAsBefore)
{
    const QString path = adotest::modelDatabase();
    const QStringList before = dump(path);
    Connection connection;
    connection.Open(path);
    connection.BeginTrans();
    connection.Execute(QStringLiteral(
        "INSERT INTO T_Games (BeginnerID, StartTime) VALUES ('MüllerHans01021970', #3/9/2004 10:00:00#)"));
    connection.Execute(QStringLiteral("UPDATE T_Persons SET FirstName = 'Johann'"));
    connection.Execute(QStringLiteral("DELETE FROM T_Players_Game"));
    // The next commit fails as if the disk were full. reset follows at once so the hook cannot
    // touch later calls.
    testhook::failCommit(1, SQLITE_FULL);
    const runtime::VbError e = errorOf([&] { connection.CommitTrans(); });
    testhook::reset();
    EXPECT_EQ(e.number, ErrEngine);
    EXPECT_EQ(e.description,
              QStringLiteral("Der Datenträger ist voll. Die Änderungen konnten nicht gespeichert werden."));
    // The failed commit ends the transaction and undoes the insert, the update and the delete
    // together; the file equals the earlier dump.
    EXPECT_EQ(connection.TransactionLevel(), 0);
    EXPECT_EQ(dump(path), before);
    // The connection goes on working.
    EXPECT_EQ(connection.Execute(QStringLiteral("DELETE FROM T_Players_Game WHERE Note IS NULL")), 1);
}

TEST(Connection, FailureHookCountsWritesPerFile)
{
    const QString path1 = adotest::modelDatabase();
    const QString path2 = adotest::modelDatabase();
    Connection c1, c2;
    c1.Open(path1);
    c2.Open(path2);
    // Only writes to path2 are counted, and the second one fails with an I/O error.
    testhook::failWrite(2, SQLITE_IOERR, path2);
    c1.Execute(QStringLiteral("DELETE FROM T_Players_Game WHERE Note IS NULL")); // other file: not counted
    c2.Execute(QStringLiteral("SELECT * FROM T_Games"));                         // a read: not counted
    c2.Execute(QStringLiteral("DELETE FROM T_Players_Game WHERE Note IS NULL")); // 1
    const runtime::VbError e = errorOf([&] { c2.Execute(QStringLiteral("DELETE FROM T_Players_Game")); }); // 2
    EXPECT_EQ(e.number, ErrEngine);
    EXPECT_EQ(e.description,
              QStringLiteral("Beim Lesen oder Schreiben der Datenbankdatei ist ein Fehler aufgetreten."));
    // The failed delete removed nothing: the one row left after write 1 is still there.
    EXPECT_EQ(rows(path2, QStringLiteral("SELECT count(*) FROM T_Players_Game")), QStringList{QStringLiteral("1")});
    c2.Execute(QStringLiteral("DELETE FROM T_Players_Game")); // the hook fired once
    EXPECT_EQ(rows(path2, QStringLiteral("SELECT count(*) FROM T_Players_Game")), QStringList{QStringLiteral("0")});
    testhook::reset();
}

TEST(Connection, CloseClosesItsRecordsets)
{
    const QString path = adotest::modelDatabase();
    auto connection = std::make_unique<Connection>();
    connection->Open(path);
    Recordset a, b;
    a.Open(QStringLiteral("T_Games"), connection.get(), adOpenDynamic, adLockOptimistic);
    b.Open(QStringLiteral("SELECT * FROM T_Persons"), connection.get());
    // The edit is still pending when the connection closes; Close drops it without writing, as the
    // later Statistic of 1 shows.
    a.Fields(QStringLiteral("Statistic")).SetValue(false); // a pending edit is dropped
    // A clone of a recordset is closed with the connection as well.
    auto clone = b.Clone();
    connection->Close();
    EXPECT_EQ(a.State(), adStateClosed);
    EXPECT_EQ(b.State(), adStateClosed);
    EXPECT_EQ(clone->State(), adStateClosed);
    EXPECT_EQ(rows(path, QStringLiteral("SELECT Statistic FROM T_Games WHERE GameID = 1")),
              QStringList{QStringLiteral("1")});
    connection->Open(path);
    Recordset c;
    c.Open(QStringLiteral("T_Games"), connection.get());
    // Destroying the connection closes c as Close would. After that c has no connection to reopen
    // on, so its Open raises ErrNoConnection.
    connection.reset(); // destroying the connection closes too
    EXPECT_EQ(c.State(), adStateClosed);
    EXPECT_EQ(errorOf([&] { c.Open(); }).number, ErrNoConnection);
}

// Names of one file are one file; a copy, or a new file under the old name, is another.
TEST(Connection, SameFileComparesTheFilesOpened)
{
    const QString path = adotest::createDatabase(QStringLiteral("CREATE TABLE T (x);"), QStringLiteral("Eins.quma"));
    const QString dir = QFileInfo(path).absolutePath();
    const QString link = dir + QStringLiteral("/Verweis.quma");
    const QString hardLink = dir + QStringLiteral("/Zweitname.quma");
    const QString copy = dir + QStringLiteral("/Kopie.quma");
    // A symbolic link, a hard link made with POSIX link and a plain copy give three more names, of
    // which only the copy is a different file.
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(hardLink).constData()), 0);
    ASSERT_TRUE(QFile::copy(path, copy));
    Connection first;
    first.Open(path);
    struct Case {
        QString path;
        bool same;
    };
    // The unchanged path, a "./" spelling, the symbolic link and the hard link all name the opened
    // file; the copy does not. Each pair is compared in both directions.
    for (const Case& c : {Case{path, true}, Case{dir + QStringLiteral("/./Eins.quma"), true}, Case{link, true},
                          Case{hardLink, true}, Case{copy, false}}) {
        Connection second;
        second.Open(c.path);
        EXPECT_EQ(first.SameFileAs(second), c.same) << c.path.toStdString();
        EXPECT_EQ(second.SameFileAs(first), c.same) << c.path.toStdString();
    }

    // The file open in `first` moves away and the copy takes its name.
    const QString moved = dir + QStringLiteral("/Verschoben.quma");
    // After the renames, first still holds its original file under the new name, so the comparison
    // follows the opened file and not the name.
    ASSERT_TRUE(QFile::rename(path, moved));
    ASSERT_TRUE(QFile::rename(copy, path));
    Connection underOldName, underNewName;
    underOldName.Open(path);
    underNewName.Open(moved);
    EXPECT_FALSE(first.SameFileAs(underOldName));
    EXPECT_TRUE(first.SameFileAs(underNewName));

    // A closed connection holds no file.
    Connection closed;
    // A closed connection matches nothing, not even itself, and closing underNewName ends its
    // match.
    EXPECT_FALSE(first.SameFileAs(closed));
    EXPECT_FALSE(closed.SameFileAs(closed));
    underNewName.Close();
    EXPECT_FALSE(first.SameFileAs(underNewName));
}

} // namespace
