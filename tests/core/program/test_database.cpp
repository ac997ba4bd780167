// The database connections: the master, the two player-database slots, the version
// check, the owner of a database, the file dialog and the lookup update.

#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"

#include "ado/connection.h"
#include "ado/connectionstring.h"
#include "ado/recordset.h"
#include "profile/inifile.h"
#include "runtime/errorpolicy.h"
#include "ui/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace core::program;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::writeFile;

namespace {

// Every connect that is refused or fails ends its message box with this text, so tests compare
// either the whole text (message plus this) or only its end.
const QString NotOpened = QStringLiteral("\r\nDatenbank wurde nicht geöffnet!");

// The file as any SQLite tool sees it: without the program's functions or foreign keys.
testsupport::SqliteDb rawDb(const QString& path)
{
    // Opened in read-write mode with the plain engine, so a test can change rows or the schema
    // behind the program's back, for example by dropping a column, table or index the program's
    // code reads.
    return testsupport::SqliteDb(path, SQLITE_OPEN_READWRITE, false, testsupport::Engine::Plain);
}

using Version = testsupport::DbVersion;

// One row of T_Persons. The id is the PersonalID key that T_dbInfo.dbOwnerID refers to, written as
// last name, first name and eight digits.
struct Person {
    QString id, firstName, lastName;
};

// The default owner and only person of playerDb. The umlaut in the key makes every owner lookup
// handle non-ASCII text.
Person personAnna() { return {QStringLiteral("MüllerAnna01011990"), QStringLiteral("Anna"), QStringLiteral("Müller")}; }

Person personSean()
{
    // The apostrophe in the key and in the last name checks that owner lookups take the key
    // literally.
    return {QStringLiteral("O'BrienSean17031985"), QStringLiteral("Sean"), QStringLiteral("O'Brien")};
}

// A program folder of its own with a copy of the generated master, its own quma.ini and
// per-user store, and scripted message boxes and dialogs.
class Database : public testsupport::ProgramFolderTest {
protected:
    // Globals live on between tests in one process, so each one is reset here before the test
    // touches them.
    void SetUp() override
    {
        installMaster();
        // Every ini read or write the program makes during the test goes to this file in the
        // fixture's own state folder.
        gIniFile = statePath(QStringLiteral("quma.ini"));
        // 1.0.2 is playerDb's default version, so a default player database passes the checks of
        // both slots, including slot 2's, which needs the master's revision.
        setMasterVersion({1, 0, 2});
        // A last database or owner entry left by an earlier test would otherwise leak into this
        // one.
        gDb1Name.clear();
        gPlayers[1] = tPlayer{};
        gPlayers[2] = tPlayer{};
    }

    void TearDown() override
    {
        // All three connections are closed, so the next test starts with closed slots and an
        // unused master.
        gConn1().Close();
        gConn2().Close();
        gConnMain().Close();
        gIniFile.clear();
        gDb1Name.clear();
        // Debug mode and the error reporter are process-wide. TearDown resets them even when a
        // test stopped half way.
        runtime::setDebugMode(false);
        runtime::setErrorReporter({});
    }

    // The fixture's own copy of the master, so tests may delete rows from it or remove it without
    // touching the generated file.
    static QString master() { return resourcePath(QStringLiteral("quma.mdb")); }

    // These globals are what DBConnect compares a file's version with. Tests set them to build
    // each version case.
    static void setMasterVersion(Version v)
    {
        gDbVerMajor = v.major;
        gDbVerMinor = v.minor;
        gDbVerRevision = v.revision;
    }

    // A player database: a copy of the master with its version, owner and persons.
    QString playerDb(const QString& name, Version v = {1, 0, 2},
                     const QString& owner = QStringLiteral("MüllerAnna01011990"),
                     const QList<Person>& persons = {personAnna()})
    {
        const QString path = playerDatabase(name, v);
        testsupport::SqliteDb db = rawDb(path);
        // The owner key need not name any row in T_Persons, which lets tests build databases whose
        // owner is missing.
        db.mustExec(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {owner});
        // Emptied first, so the table holds exactly the given persons. An empty list leaves none.
        db.mustExec(QStringLiteral("DELETE FROM T_Persons"));
        for (const Person& p : persons)
            db.mustExec(QStringLiteral("INSERT INTO T_Persons (PersonalID, FirstName, LastName) VALUES (?, ?, ?)"),
                        {p.id, p.firstName, p.lastName});
        return path;
    }

    // Only message boxes, so file dialogs and other UI calls don't count toward the expected
    // number of boxes.
    QList<forms::UiCall> boxes() const { return ui->calls(forms::UiCall::MsgBox); }
};

} // namespace

// ---- DBConnect -----------------------------------------------------------------------

TEST_F(Database, AnEmptyPathOrAnUnknownSlotGivesFalseAndLeavesTheSlotsAlone)
{
    // Slot 1 is opened first, so the test can show that the invalid calls below neither close nor
    // replace it.
    const QString path = playerDb(QStringLiteral("Anna.quma"));
    ASSERT_TRUE(DBConnect(1, path));
    ado::Connection* const slot1 = &gConn1();

    // An empty path fails for both slots without any message.
    EXPECT_FALSE(DBConnect(1, QString()));
    EXPECT_FALSE(DBConnect(2, QString()));
    // Slot numbers other than 1 and 2 are refused even with a valid file.
    EXPECT_FALSE(DBConnect(3, path));
    EXPECT_FALSE(DBConnect(0, path));

    // Same address: slot 1's connection object was not replaced.
    EXPECT_EQ(&gConn1(), slot1);
    EXPECT_EQ(gConn1().State(), ado::adStateOpen);
    EXPECT_EQ(gConn2().State(), ado::adStateClosed);
    // These failures are silent, unlike version refusals and unopenable files, which show a box.
    EXPECT_TRUE(ui->calls().isEmpty());
}

// A master version, a file version, and whether slot 1 and slot 2 each accept that file.
struct VersionCase {
    Version master;
    Version file;
    bool slot1;
    bool slot2;
};

class VersionCheck : public Database, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCheck, OlderFilesAreRefusedNewerOnesAccepted)
{
    const VersionCase c = GetParam();
    setMasterVersion(c.master);
    const QString path = playerDb(QStringLiteral("Anna.quma"), c.file);
    // Both slots are tried on the same file, because they apply different version rules.
    const std::pair<int, bool> slotCases[] = {{1, c.slot1}, {2, c.slot2}};
    for (const auto& [slot, accepted] : slotCases) {
        SCOPED_TRACE(slot);
        // Cleared per slot, so exactly one box is expected for each refusal.
        ui->clearCalls();
        // Picks the slot's accessor, so the same checks serve both slots.
        ado::Connection& (*connection)() = slot == 1 ? gConn1 : gConn2;
        EXPECT_EQ(DBConnect(slot, path), accepted);
        if (accepted) {
            EXPECT_TRUE(ui->calls().isEmpty());
            EXPECT_EQ(connection().State(), ado::adStateOpen);
        } else {
            // A refusal shows one box with error code 1000, style 48 and the fixed title, and
            // leaves that slot's connection closed.
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes().first().text, QStringLiteral("1000: Falsche Datenbankversion!") + NotOpened);
            EXPECT_EQ(boxes().first().style, 48);
            EXPECT_EQ(boxes().first().title, QStringLiteral("QUMA"));
            EXPECT_EQ(connection().State(), ado::adStateClosed);
        }
    }
}

// As these cases show, slot 1 refuses an older major or minor and any revision below 2. Example:
// master 1.0.5 and file 1.1.0: slot 1 refuses, since revision 0 is below 2 although the minor is
// newer. Slot 2 accepts it, since a newer minor is enough. Slot 2 refuses 1.0.3, since 3 is below
// the master's 5. Slot 1 accepts it.
INSTANTIATE_TEST_SUITE_P(
    Database, VersionCheck,
    ::testing::Values(
        // master 1.0.5: slot 1 only needs revision 2, slot 2 the master's revision
        VersionCase{{1, 0, 5}, {1, 0, 3}, true, false}, VersionCase{{1, 0, 5}, {1, 0, 1}, false, false},
        VersionCase{{1, 0, 5}, {1, 0, 5}, true, true}, VersionCase{{1, 0, 5}, {1, 0, 6}, true, true},
        VersionCase{{1, 0, 5}, {2, 5, 7}, true, true},
        // newer major or minor with lower parts behind it
        VersionCase{{1, 0, 5}, {2, 0, 3}, true, true}, VersionCase{{1, 5, 2}, {2, 0, 2}, true, true},
        VersionCase{{1, 0, 5}, {1, 1, 0}, false, true}, VersionCase{{1, 0, 5}, {2, 0, 1}, false, true},
        // older major or minor
        VersionCase{{1, 0, 5}, {0, 9, 9}, false, false}, VersionCase{{1, 5, 2}, {1, 4, 9}, false, false}),
    [](const auto& info) {
        // The digits are joined without separators, because test names may hold only letters,
        // digits and underscores. Master 1.0.5 with file 2.5.7 gives Master105File257.
        const auto text = [](Version v) {
            return std::to_string(v.major) + std::to_string(v.minor) + std::to_string(v.revision);
        };
        return "Master" + text(info.param.master) + "File" + text(info.param.file);
    });

TEST_F(Database, ASlotOneConnectRecordsThePathAsChosen)
{
    // A section spelled "Database" is written first, so the test can check that the program's
    // "database" key joins it instead of starting a second section, and that TimeOut survives the
    // rewrite.
    writeFile(gIniFile, "[Database]\nTimeOut=5\n");
    const QString path = playerDb(QStringLiteral("Müller_Anna_01011990_Verein.quma"));
    ASSERT_TRUE(DBConnect(1, path));

    // A successful slot 1 connect records the path in three places: the global, the per-user
    // setting and LastUsed in the ini.
    EXPECT_EQ(gDb1Name, path);
    EXPECT_EQ(getSetting(user::Db1Name), path);
    const profile::IniFile ini(gIniFile);
    EXPECT_EQ(ini.value(QStringLiteral("database"), QStringLiteral("LastUsed")), path);
    // One section for "Database" and "database".
    const QString text = QString::fromUtf8(readFile(gIniFile));
    // Counts section headers at line starts without regard to case. One header means the write
    // merged into the existing section.
    EXPECT_EQ(
        text.count(QRegularExpression(QStringLiteral("^\\[database\\]"),
                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption)),
        1)
        << qPrintable(text);
    EXPECT_EQ(ini.value(QStringLiteral("Database"), QStringLiteral("TimeOut")), QStringLiteral("5"));

    // Slot 2 records nothing.
    const QString other = playerDb(QStringLiteral("Schmidt_Bernd_02021980_.quma"));
    // Slot 2 changes none of the three records, so they still name the slot 1 file.
    ASSERT_TRUE(DBConnect(2, other));
    EXPECT_EQ(gDb1Name, path);
    EXPECT_EQ(getSetting(user::Db1Name), path);
    EXPECT_EQ(profile::IniFile(gIniFile).value(QStringLiteral("database"), QStringLiteral("LastUsed")), path);
}

// A refused slot 1 connect leaves the slot closed, including the database that was open before,
// yet the recorded name still points at that earlier file.
TEST_F(Database, ARefusedSlotOneConnectKeepsTheLastDatabase)
{
    const QString good = playerDb(QStringLiteral("Anna.quma"));
    ASSERT_TRUE(DBConnect(1, good));
    const QString old = playerDb(QStringLiteral("Alt.quma"), {1, 0, 1});
    EXPECT_FALSE(DBConnect(1, old));
    EXPECT_EQ(gDb1Name, good);
    EXPECT_EQ(getSetting(user::Db1Name), good);
    EXPECT_EQ(gConn1().State(), ado::adStateClosed);
}

// Slot 1 keeps one connection object across connects. Slot 2 gets a new object on every connect.
TEST_F(Database, SlotOneKeepsItsConnectionObjectSlotTwoGetsANewOne)
{
    const QString path = playerDb(QStringLiteral("Anna.quma"));
    ado::Connection* const slot1 = &gConn1();
    ASSERT_TRUE(DBConnect(1, path));
    EXPECT_EQ(&gConn1(), slot1);

    ASSERT_TRUE(DBConnect(2, path));
    // A recordset opened on slot 2's connection shows what happens to things that depend on it
    // when the slot is connected again.
    ado::Recordset persons;
    persons.Open(QStringLiteral("T_Persons"), &gConn2(), ado::adOpenDynamic, ado::adLockReadOnly, ado::adCmdTable);
    const ado::Connection* const before = &gConn2();
    ASSERT_TRUE(DBConnect(2, path));
    // A different address: the second connect replaced the slot 2 object.
    EXPECT_NE(&gConn2(), before);
    EXPECT_EQ(gConn2().State(), ado::adStateOpen);
    // The old connection was closed with what was opened on it.
    EXPECT_EQ(persons.State(), ado::adStateClosed);
}

// One way a path can fail to be a usable player database. The name becomes the test name.
struct BadFile {
    const char* name;
    // Makes the thing at `path`; none: the path stays missing.
    void (*make)(const QString& path);
};

class Unopenable : public Database, public ::testing::WithParamInterface<BadFile> {};

TEST_P(Unopenable, IsReportedAndCreatesNothing)
{
    const BadFile c = GetParam();
    // An empty folder of its own, so listing it before and after shows any file the failed attempt
    // leaves behind.
    const QString dir = freshDir(QStringLiteral("bad"));
    const QString path = dir + QStringLiteral("/Spieler.quma");
    if (c.make)
        c.make(path);
    // Hidden entries are listed too.
    const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Kept so the test can check that the failed attempt did not rewrite the file.
    const QByteArray content = QFileInfo(path).isFile() ? readFile(path) : QByteArray();

    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        ui->clearCalls();
        // A sentinel value, to prove that a failed connect on either slot leaves the name alone.
        gDb1Name = QStringLiteral("/daten/Vorher.quma");
        EXPECT_FALSE(DBConnect(slot, path));
        ASSERT_EQ(boxes().size(), 1);
        // The text is an error number (perhaps negative), a colon and a message, then the common
        // ending. The number is not fixed, since each bad file fails in its own way.
        EXPECT_TRUE(boxes().first().text.endsWith(NotOpened)) << qPrintable(boxes().first().text);
        EXPECT_TRUE(boxes().first().text.contains(QRegularExpression(QStringLiteral("^-?\\d+: \\S"))))
            << qPrintable(boxes().first().text);
        EXPECT_EQ(boxes().first().style, 48);
        EXPECT_EQ((slot == 1 ? gConn1() : gConn2()).State(), ado::adStateClosed);
        EXPECT_EQ(gDb1Name, QStringLiteral("/daten/Vorher.quma"));
    }
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    if (!c.make) {
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    if (QFileInfo(path).isFile()) {
        EXPECT_EQ(readFile(path), content);
    }
    // Nothing was recorded in the settings or the ini, because the recorded name changes only on a
    // successful connect.
    EXPECT_EQ(getSetting(user::Db1Name), QString());
    EXPECT_FALSE(profile::IniFile(gIniFile).value(QStringLiteral("database"), QStringLiteral("LastUsed")));
}

INSTANTIATE_TEST_SUITE_P(
    Database, Unopenable,
    ::testing::Values(
        BadFile{"Missing", nullptr}, BadFile{"Directory", [](const QString& path) { QDir().mkpath(path); }},
        BadFile{"EmptyFile", [](const QString& path) { writeFile(path, QByteArray()); }},
        BadFile{"TextFile", [](const QString& path) { writeFile(path, "Name;Punkte\r\nAnna;12\r\n"); }},
        BadFile{"OtherSchema",
                [](const QString& path) {
                    // Written with the plain SQLite API, so the file is valid SQLite but holds
                    // only an unrelated table.
                    sqlite3* db = nullptr;
                    sqlite3_open(QFile::encodeName(path).constData(), &db);
                    sqlite3_exec(db, "CREATE TABLE Kunden (Name TEXT); INSERT INTO Kunden VALUES ('x');", nullptr,
                                 nullptr, nullptr);
                    sqlite3_close(db);
                }},
        BadFile{"SituationFile",
                [](const QString& path) {
                    // A copy of the other database file that lies beside the generated master. It
                    // is taken from the build's folder, not from the fixture's copy.
                    QFile::copy(QFileInfo(QStringLiteral(QUMA_MASTER_DB)).dir().filePath(QStringLiteral("quma_ss.mdb")),
                                path);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- CloseDB -------------------------------------------------------------------------

TEST_F(Database, ClosingOneSlotLeavesTheOtherAndNeedsNothingConnected)
{
    // CloseDB succeeds on slots that were never connected.
    EXPECT_TRUE(CloseDB(1));
    EXPECT_TRUE(CloseDB(2));

    const QString path = playerDb(QStringLiteral("Anna.quma"));
    ASSERT_TRUE(DBConnect(1, path));
    EXPECT_TRUE(CloseDB(1));
    EXPECT_EQ(gConn1().State(), ado::adStateClosed);

    ASSERT_TRUE(DBConnect(1, path));
    ASSERT_TRUE(DBConnect(2, path));
    // Closing slot 2 leaves slot 1 open, and no box appears.
    EXPECT_TRUE(CloseDB(2));
    EXPECT_EQ(gConn1().State(), ado::adStateOpen);
    EXPECT_EQ(gConn2().State(), ado::adStateClosed);
    EXPECT_TRUE(ui->calls().isEmpty());
}

// ---- OpenMainDB and connection strings -------------------------------------------------

TEST_F(Database, TheMasterOpensReadOnly)
{
    // The master opens read-only. A write throws VbError, and after closing, the row count shows
    // the file unchanged.
    ASSERT_TRUE(OpenMainDB());
    EXPECT_TRUE(gConnMain().IsReadOnly());
    EXPECT_THROW(gConnMain().Execute(QStringLiteral("DELETE FROM T_KindsOfGames")), runtime::VbError);
    gConnMain().Close();
    EXPECT_EQ(testsupport::rows(master(), QStringLiteral("SELECT count(*) FROM T_KindsOfGames")), QStringList{"8"});

    // An error while opening reaches the caller.
    QFile::remove(master());
    // A missing master throws to the caller instead of returning false, and no file is created in
    // its place.
    EXPECT_THROW(OpenMainDB(), runtime::VbError);
    EXPECT_FALSE(QFileInfo::exists(master()));
}

TEST_F(Database, ConnectionStringsCarryTheSettingAndNameTheFile)
{
    // The password holds a semicolon, so the test checks that it is quoted and does not split the
    // connection string.
    writeFile(gIniFile, "[Database]\nPassword=ge;heim\n");
    // Paths with an umlaut, a semicolon plus an apostrophe, and double quotes.
    for (const QString& path : {QStringLiteral("/home/Anna/Billard/Müller_Anna.quma"),
                                QStringLiteral("/home/Anna/a;b/O'Brien.quma"), QStringLiteral("/tmp/\"x\".quma")}) {
        const QString text = connectionStringFor(path);
        // The string starts with the fixed provider and Data Source prefix, and the password comes
        // last, in double quotes.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")))
            << qPrintable(text);
        EXPECT_TRUE(text.endsWith(QStringLiteral(";Jet OLEDB:Database Password=\"ge;heim\""))) << qPrintable(text);
        // Parsing the data source back yields the exact path, so any escaping of the path's
        // special characters is undone by the parser.
        EXPECT_EQ(ado::dataSourceOf(text), path);
    }
    // Without the setting: its default, written back.
    writeFile(gIniFile, "");
    // With no Password key, the default is used and saved under Database/Password, so later reads
    // find it.
    EXPECT_TRUE(connectionStringFor(QStringLiteral("/x.quma")).endsWith(QStringLiteral("=Wur51tPna7oXe03b")));
    EXPECT_EQ(profile::IniFile(gIniFile).value(QStringLiteral("Database"), QStringLiteral("Password")),
              QStringLiteral("Wur51tPna7oXe03b"));
}

// ---- GetDBOwner ----------------------------------------------------------------------

TEST_F(Database, TheOwnerIsReadIntoTheEntryOfItsSlot)
{
    const QString anna = playerDb(QStringLiteral("Anna.quma"));
    // The second file also holds personAnna's row, so the owner must be found by key and not taken
    // from the first row.
    const QString sean = playerDb(QStringLiteral("Sean.quma"), {1, 0, 2}, QStringLiteral("O'BrienSean17031985"),
                                  {personAnna(), personSean()});
    ASSERT_TRUE(DBConnect(1, anna));
    ASSERT_TRUE(DBConnect(2, sean));

    // Each slot fills the gPlayers entry with its own number.
    EXPECT_TRUE(GetDBOwner(1));
    EXPECT_TRUE(GetDBOwner(2));
    EXPECT_EQ(gPlayers[1].OwnerID, QStringLiteral("MüllerAnna01011990"));
    EXPECT_EQ(gPlayers[1].FirstName, QStringLiteral("Anna"));
    EXPECT_EQ(gPlayers[1].LastName, QStringLiteral("Müller"));
    EXPECT_EQ(gPlayers[2].OwnerID, QStringLiteral("O'BrienSean17031985"));
    EXPECT_EQ(gPlayers[2].FirstName, QStringLiteral("Sean"));
    EXPECT_EQ(gPlayers[2].LastName, QStringLiteral("O'Brien"));
    // databaseOwnerId reads the key directly from a connection, without touching gPlayers.
    EXPECT_EQ(databaseOwnerId(gConn2()), QStringLiteral("O'BrienSean17031985"));
    EXPECT_TRUE(ui->calls().isEmpty());
}

// The slot that asks gets its owner, whatever the other slot holds: the same file, or a
// connection that was left open on another file.
TEST_F(Database, EachSlotFillsItsOwnEntry)
{
    const QString anna = playerDb(QStringLiteral("Anna.quma"));
    const QString sean = playerDb(QStringLiteral("Sean.quma"), {1, 0, 2}, QStringLiteral("O'BrienSean17031985"),
                                  {personAnna(), personSean()});
    struct Case {
        const char* what;
        QString slot1, slot2;
    };
    // First, both slots on one file. Second, slot 1 on another file than slot 2.
    for (const Case& c : {Case{"one file in both", anna, anna}, Case{"two files", sean, anna}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(DBConnect(1, c.slot1));
        ASSERT_TRUE(DBConnect(2, c.slot2));
        // Entry 1 gets a stale owner and entry 2 is emptied, so the test sees which entry
        // GetDBOwner(2) writes.
        gPlayers[1] = tPlayer{QStringLiteral("Hans"), QStringLiteral("Alt"), QStringLiteral("AltHans01011950")};
        gPlayers[2] = tPlayer{};

        EXPECT_TRUE(GetDBOwner(2));

        // Entry 2 gets slot 2's owner, and entry 1 keeps its stale value in both cases.
        EXPECT_EQ(gPlayers[2].OwnerID, QStringLiteral("MüllerAnna01011990"));
        EXPECT_EQ(gPlayers[2].FirstName, QStringLiteral("Anna"));
        EXPECT_EQ(gPlayers[1].OwnerID, QStringLiteral("AltHans01011950"));
        EXPECT_EQ(gPlayers[1].FirstName, QStringLiteral("Hans"));
    }
}

// An owner is known only from its own row. Whatever else the database holds, the entry of
// the slot is emptied, so that the owner of the database chosen before (here Hans Alt)
// never passes for this one's.
TEST_F(Database, AnOwnerWhoseRowIsNotReadIsNotKnown)
{
    struct Case {
        const char* what;
        QString owner;
        QList<Person> persons;
        const char* change; // on the file, before it is connected
    };
    // Each case leaves the owner key without a readable row: an unknown key, no persons, an empty
    // key, a key that would match any row under LIKE, or no key column at all.
    const Case cases[] = {
        {"the key names no person", QStringLiteral("SchmidtBernd02021980"), {personAnna()}, nullptr},
        {"no persons at all", QStringLiteral("MüllerAnna01011990"), {}, nullptr},
        {"an empty key", QStringLiteral(""), {personAnna()}, nullptr},
        {"a key that is a pattern", QStringLiteral("%"), {personAnna()}, nullptr},
        {"no key column",
         QStringLiteral("MüllerAnna01011990"),
         {personAnna()},
         "ALTER TABLE T_dbInfo DROP COLUMN dbOwnerID"},
    };
    // Numbers the file names, so each case gets a file of its own.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = playerDb(QStringLiteral("Fall%1.quma").arg(++n), {1, 0, 2}, c.owner, c.persons);
        if (c.change)
            rawDb(path).mustExec(QString::fromUtf8(c.change));
        ASSERT_TRUE(DBConnect(2, path));
        const tPlayer other{QStringLiteral("Sean"), QStringLiteral("O'Brien"), QStringLiteral("O'BrienSean17031985")};
        // Entry 1 holds another person and entry 2 a stale owner, so the test shows that only
        // entry 2 is emptied.
        gPlayers[1] = other;
        gPlayers[2] = tPlayer{QStringLiteral("Hans"), QStringLiteral("Alt"), QStringLiteral("AltHans01011950")};
        ui->clearCalls();

        EXPECT_FALSE(GetDBOwner(2));

        // Entry 2 is cleared in full, not left with the stale owner, and the slot then has no
        // owner.
        EXPECT_EQ(gPlayers[2].OwnerID, QString());
        EXPECT_EQ(gPlayers[2].FirstName, QString());
        EXPECT_EQ(gPlayers[2].LastName, QString());
        EXPECT_FALSE(isSlotOwner(2));
        EXPECT_EQ(gPlayers[1].OwnerID, other.OwnerID) << "the other slot's entry stays";
        // A missing owner shows one box with style 16, unlike the style 48 of connect errors.
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().first().text, QStringLiteral("Datenbankbesitzer konnte nicht gefunden werden!"));
        EXPECT_EQ(boxes().first().style, 16);
    }
}

// The owner of a slot is the person whose row was read from the database open there, as
// long as that database still names that person and holds the row.
TEST_F(Database, TheSlotOwnerIsTheReadOwnerOfTheDatabaseInTheSlot)
{
    const QString anna = playerDb(QStringLiteral("Anna.quma"));
    const QString sean = playerDb(QStringLiteral("Sean.quma"), {1, 0, 2}, QStringLiteral("O'BrienSean17031985"),
                                  {personAnna(), personSean()});
    ASSERT_TRUE(DBConnect(1, anna));
    ASSERT_TRUE(DBConnect(2, sean));
    ASSERT_TRUE(GetDBOwner(1));
    ASSERT_TRUE(GetDBOwner(2));
    // After both reads, each slot has an owner. Slots 0 and 3 never do.
    EXPECT_TRUE(isSlotOwner(1));
    EXPECT_TRUE(isSlotOwner(2));
    EXPECT_FALSE(isSlotOwner(0));
    EXPECT_FALSE(isSlotOwner(3));
    // holdsPerson compares keys without regard to case, and takes '%' literally, so it matches no
    // row.
    EXPECT_TRUE(holdsPerson(gConn2(), QStringLiteral("müllerANNA01011990")));
    EXPECT_FALSE(holdsPerson(gConn1(), QStringLiteral("O'BrienSean17031985")));
    EXPECT_FALSE(holdsPerson(gConn1(), QStringLiteral("%")));

    // Entry 1 set by someone else (the statistics' opponent) is not slot 1's owner.
    gPlayers[1].OwnerID = QStringLiteral("O'BrienSean17031985");
    EXPECT_FALSE(isSlotOwner(1));
    gPlayers[1].OwnerID = QStringLiteral("müLLERaNNA01011990"); // keys compare without regard to case
    EXPECT_TRUE(isSlotOwner(1));
    // The owner's row deleted since it was read.
    rawDb(sean).mustExec(QStringLiteral("DELETE FROM T_Persons WHERE PersonalID = ?"),
                         {QStringLiteral("O'BrienSean17031985")});
    EXPECT_FALSE(isSlotOwner(2));
    // A closed slot has no owner.
    CloseDB(1);
    EXPECT_FALSE(isSlotOwner(1));
    EXPECT_TRUE(ui->calls().isEmpty());
}

TEST_F(Database, AnOwnerIsFoundLiterallyAndWithoutRegardToCase)
{
    // The two keys differ only in the apostrophe, and the owner key is all lower case. The match
    // must keep the apostrophe and ignore case.
    const Person withoutQuote{QStringLiteral("OBrienSean17031985"), QStringLiteral("Falsch"), QStringLiteral("Ohne")};
    const QString path = playerDb(QStringLiteral("Sean.quma"), {1, 0, 2}, QStringLiteral("o'briensean17031985"),
                                  {withoutQuote, personSean()});
    ASSERT_TRUE(DBConnect(1, path));
    EXPECT_TRUE(GetDBOwner(1));
    // The row with the apostrophe was taken, not the one without it.
    EXPECT_EQ(gPlayers[1].FirstName, QStringLiteral("Sean"));
    EXPECT_EQ(gPlayers[1].LastName, QStringLiteral("O'Brien"));
    EXPECT_TRUE(ui->calls().isEmpty());
}

TEST_F(Database, NeitherSlotNorAnUnreadableDatabaseHasAnOwner)
{
    const QString path = playerDb(QStringLiteral("Anna.quma"));
    ASSERT_TRUE(DBConnect(1, path));
    gPlayers[1] = tPlayer{QStringLiteral("Hans"), QStringLiteral("Alt"), QStringLiteral("AltHans01011950")};
    // Invalid slots fail, as does slot 2, which was never connected.
    for (int slot : {0, 3})
        EXPECT_FALSE(GetDBOwner(slot));
    // Slot 2 holds nothing.
    EXPECT_FALSE(GetDBOwner(2));
    // None of these failures touch any entry, and none shows a box, unlike a connected database
    // whose owner is missing.
    EXPECT_EQ(gPlayers[1].OwnerID, QStringLiteral("AltHans01011950"));
    EXPECT_EQ(gPlayers[1].FirstName, QStringLiteral("Hans"));
    EXPECT_EQ(gPlayers[2].OwnerID, QString());
    EXPECT_EQ(databaseOwnerId(gConn2()), QString());
    EXPECT_TRUE(ui->calls().isEmpty());
}

// ---- ChooseDBFile --------------------------------------------------------------------

// The dialog's owner and the real dialog are tested with the windows (tests/shell).
TEST_F(Database, TheFileDialogStartsAtTheLastDatabase)
{
    // A folder name with a space. The last database exists there, and the scripted dialog will
    // return a chosen file.
    const QString folder = freshDir(QStringLiteral("Billard Daten"));
    const QString last = folder + QStringLiteral("/Müller_Anna_01011990_Verein.quma");
    writeFile(last, "x");
    saveSetting(user::Db1Name, last);
    ui->queueOpenFile(folder + QStringLiteral("/Gewählt.quma"));

    // ChooseDBFile only returns the chosen path. It does not connect, and the recorded last
    // database stays as it was.
    EXPECT_EQ(ChooseDBFile(nullptr, 2), folder + QStringLiteral("/Gewählt.quma"));
    const auto dialogs = ui->calls(forms::UiCall::OpenFile);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first().text, QStringLiteral("Bitte Datenbank auswählen:"));
    // The dialog is as wide as a database name of long names needs (tests/shell shows it).
    EXPECT_EQ(dialogs.first().args,
              (QStringList{
                  QStringLiteral("QUMA Datenbanken (*.quma)|*.quma"), folder,
                  QStringLiteral("Müller_Anna_01011990_Verein.quma"),
                  QStringLiteral("Müller-lüdenscheidt von überall_Hans-joachim maximilian_05031970_Saison2026.quma")}));
    EXPECT_EQ(gDb1Name, last);
    EXPECT_TRUE(boxes().isEmpty());
}

// The preset name must be one the dialog accepts as it stands: an existing file.
TEST_F(Database, TheFileDialogPresetsTheLastDatabaseOnlyWhenItExists)
{
    const QString folder = freshDir(QStringLiteral("Billard Daten"));
    // A name with an extra dot must be preset whole, not cut at the first dot.
    writeFile(folder + QStringLiteral("/Alt.Saison.quma"), "x");
    // Writing a file inside creates a directory whose name ends in .quma.
    writeFile(folder + QStringLiteral("/Ordner.quma/inhalt"), "x");
    const struct {
        QString last;
        QString presetName;
    } cases[] = {
        {folder + QStringLiteral("/Alt.Saison.quma"), QStringLiteral("Alt.Saison.quma")},
        {folder + QStringLiteral("/Gelöscht.quma"), QString()},
        {folder + QStringLiteral("/Ordner.quma"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last.toStdString());
        ui->clearCalls();
        saveSetting(user::Db1Name, c.last);
        ChooseDBFile(nullptr, 1);
        const auto dialogs = ui->calls(forms::UiCall::OpenFile);
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs.first().args, (QStringList{QStringLiteral("QUMA Datenbanken (*.quma)|*.quma"), folder,
                                                     c.presetName, longPlayerDatabaseFileName()}));
    }
}

TEST_F(Database, TheFileDialogStartsInTheStateFolderWithoutALastFolder)
{
    // No name, a folder that doesn't exist, and a bare name with no folder: each starts the dialog
    // in the state folder.
    for (const QString& last : {QString(), QStringLiteral("/gibt/es/nicht/Anna.quma"), QStringLiteral("Anna.quma")}) {
        SCOPED_TRACE(last.toStdString());
        ui->clearCalls();
        saveSetting(user::Db1Name, last);
        // Cancelled: "" and no message.
        EXPECT_EQ(ChooseDBFile(nullptr, 1), QString());
        const auto dialogs = ui->calls(forms::UiCall::OpenFile);
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs.first().args, (QStringList{QStringLiteral("QUMA Datenbanken (*.quma)|*.quma"), stateDir(),
                                                     QString(), longPlayerDatabaseFileName()}));
        EXPECT_TRUE(boxes().isEmpty());
        // The cancelled dialog leaves the recorded last database as it was.
        EXPECT_EQ(gDb1Name, last);
    }
}

// ---- UpdateLookupTables --------------------------------------------------------------

namespace {

// Rows as "id|name" in rowid order, so tests compare both order and content.
QStringList kindsOfGames(const QString& path)
{
    return testsupport::rows(path,
                             QStringLiteral("SELECT KindOfGameID, KindOfGame FROM T_KindsOfGames ORDER BY rowid"));
}

} // namespace

TEST_F(Database, MasterRowsBeyondThePlayersAreAppendedByPosition)
{
    // The master is cut to ids 1 to 5, so the expected rows are known.
    rawDb(master()).mustExec(QStringLiteral("DELETE FROM T_KindsOfGames WHERE KindOfGameID > 5"));
    const QByteArray masterBytes = readFile(master());
    const QString path = playerDb(QStringLiteral("Anna.quma"));
    {
        testsupport::SqliteDb player = rawDb(path);
        // The player keeps ids 1 to 3 under new names. Its T_KindOfTables is emptied below.
        player.mustExec(QStringLiteral("DELETE FROM T_KindsOfGames WHERE KindOfGameID > 3"));
        // Rows are matched by position only: existing rows are never rewritten.
        player.mustExec(QStringLiteral("UPDATE T_KindsOfGames SET KindOfGame = 'Eigene ' || KindOfGameID"));
        player.mustExec(QStringLiteral("DELETE FROM T_KindOfTables"));
    }
    // Captured before the update. This table already has as many rows as the master, so it must
    // stay the same.
    const QStringList classes = testsupport::rows(path, QStringLiteral("SELECT * FROM T_TournamentClasses"));
    ASSERT_TRUE(DBConnect(1, path));

    // Rows are matched by position. The player has 3 rows and the master 5, so master rows 4 and 5
    // are appended and rows 1 to 3 keep their own names. The empty table gets all the master's
    // rows.
    UpdateLookupTables(gConn1());
    EXPECT_TRUE(ui->calls().isEmpty());
    EXPECT_EQ(kindsOfGames(path),
              (QStringList{"1|Eigene 1", "2|Eigene 2", "3|Eigene 3", "4|Cadre 47/2", "5|Cadre 52/2"}));
    EXPECT_EQ(testsupport::rows(path, QStringLiteral("SELECT * FROM T_KindOfTables")),
              (QStringList{"1|Kleinbrett", "2|Matchbillard"}));
    EXPECT_EQ(testsupport::rows(path, QStringLiteral("SELECT * FROM T_TournamentClasses")), classes);
    // The update opens the master only for the call. It leaves it closed and its bytes unchanged.
    EXPECT_EQ(gConnMain().State(), ado::adStateClosed);
    EXPECT_EQ(readFile(master()), masterBytes);

    // A player table with more rows than the master keeps them all.
    rawDb(path).mustExec(QStringLiteral("INSERT INTO T_KindsOfGames (KindOfGame) VALUES ('Eigene 6')"));
    const QStringList six = kindsOfGames(path);
    UpdateLookupTables(gConn1());
    EXPECT_EQ(kindsOfGames(path), six);
    EXPECT_EQ(six.size(), 6);
}

TEST_F(Database, AnUnopenableMasterStopsTheLookupUpdate)
{
    const QString path = playerDb(QStringLiteral("Anna.quma"));
    rawDb(path).mustExec(QStringLiteral("DELETE FROM T_KindsOfGames WHERE KindOfGameID > 3"));
    ASSERT_TRUE(DBConnect(1, path));

    // A missing master (a null array, so no file is written) and a file that is no database.
    for (const QByteArray& content : {QByteArray(), QByteArray("keine Datenbank")}) {
        ui->clearCalls();
        QFile::remove(master());
        if (!content.isNull())
            writeFile(master(), content);
        UpdateLookupTables(gConn1());
        // Either way, one box with style 48 appears, and the player's table keeps its 3 rows.
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().first().text, QStringLiteral("Update Datenbank nicht erfolgreich!"));
        EXPECT_EQ(boxes().first().style, 48);
        EXPECT_EQ(kindsOfGames(path).size(), 3);
    }
}

TEST_F(Database, ALookupTableThatFailsIsSkippedUnlessInDebugMode)
{
    // The reporter collects errors, so the test can tell a skipped table from a reported one.
    rawDb(master()).mustExec(QStringLiteral("DELETE FROM T_KindsOfGames WHERE KindOfGameID > 5"));
    QList<runtime::VbError> reported;
    runtime::setErrorReporter([&](const runtime::VbError& e) { reported.append(e); });
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        const QString path = playerDb(QStringLiteral("Anna.quma"));
        {
            testsupport::SqliteDb player = rawDb(path);
            // The missing table fails during the update. T_KindsOfGames, which comes after it, is
            // cut to 3 rows so its update can be seen.
            player.mustExec(QStringLiteral("DROP TABLE T_KindOfTables"));
            player.mustExec(QStringLiteral("DELETE FROM T_KindsOfGames WHERE KindOfGameID > 3"));
        }
        ASSERT_TRUE(DBConnect(1, path));
        reported.clear();
        // Debug mode covers only the update, so connecting and checking run in normal mode.
        runtime::setDebugMode(debug);
        UpdateLookupTables(gConn1());
        runtime::setDebugMode(false);
        EXPECT_TRUE(boxes().isEmpty());
        // T_KindsOfGames comes after the missing table.
        EXPECT_EQ(kindsOfGames(path).size(), debug ? 3 : 5);
        EXPECT_EQ(reported.size(), debug ? 1 : 0);
        EXPECT_EQ(gConnMain().State(), ado::adStateClosed);
    }
}

// Databases made from an older master lack the index the overview reads; bringing one up
// to date adds it. One that cannot be written goes on without it, without a word, also in
// debug mode.
TEST_F(Database, BringingADatabaseUpToDateAddsTheOverviewIndexWhereItCan)
{
    // The index is dropped from each fresh file, and this query tells whether the update added it
    // back.
    const QString index = QStringLiteral("IX_T_GamePlay_GameID_PlayerID_Points");
    const QString ask = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(index);
    QList<runtime::VbError> reported;
    runtime::setErrorReporter([&](const runtime::VbError& e) { reported.append(e); });
    enum class Writable { Yes, WriteFails, ReadOnly };
    // A writable slot, a slot whose write is made to fail with SQLITE_READONLY, and a connection
    // opened read-only outside the slots.
    for (Writable w : {Writable::Yes, Writable::WriteFails, Writable::ReadOnly}) {
        SCOPED_TRACE(int(w));
        const QString path = playerDb(QStringLiteral("Alt.quma"));
        rawDb(path).mustExec(QStringLiteral("DROP INDEX ") + index);
        ASSERT_TRUE(testsupport::rows(path, ask).isEmpty());
        // A local connection, not a slot. It is used only in the read-only case.
        ado::Connection readOnly;
        ado::Connection* connection = &gConn1();
        if (w == Writable::ReadOnly) {
            readOnly.SetMode(ado::adModeRead);
            readOnly.Open(path);
            connection = &readOnly;
        } else {
            ASSERT_TRUE(DBConnect(1, path));
        }
        if (w == Writable::WriteFails)
            ado::testhook::failWrite(1, SQLITE_READONLY, path);
        reported.clear();
        ui->clearCalls();
        runtime::setDebugMode(true);
        UpdateLookupTables(*connection);
        runtime::setDebugMode(false);
        // The hook is reset right after the update, so later writes, such as the next iteration's
        // playerDb, are not made to fail.
        ado::testhook::reset();
        // In all three cases, even in debug mode, there is no box, no reported error, and the
        // connection stays open.
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_TRUE(reported.isEmpty());
        EXPECT_EQ(connection->State(), ado::adStateOpen);
        const QStringList sql = testsupport::rows(path, ask);
        // Only the writable case gains the index, on the three columns.
        if (w == Writable::Yes) {
            ASSERT_EQ(sql.size(), 1);
            EXPECT_TRUE(sql.first().contains(QStringLiteral("(GameID, PlayerID, Points)")))
                << sql.first().toStdString();
        } else {
            EXPECT_TRUE(sql.isEmpty());
        }
        // Closes slot 1 before the next iteration reconnects it.
        CloseDB(1);
    }
    runtime::setErrorReporter({});
}
