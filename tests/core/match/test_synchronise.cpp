// Synchronising two player databases: each owner's person row and a chosen tournament
// travel to the other database, the newer row winning.

#include "core/match/synchronise.h"
#include "support/players.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"

#include "ado/connection.h"

#include <gtest/gtest.h>
#include <optional>

using core::match::SyncResult;
using testsupport::Row;
using testsupport::SqliteDb;
using testsupport::players::Anna;
using testsupport::players::Sean;
using testsupport::players::TourId;

namespace {

// Values for one T_Persons row; database() files the key's first four characters as FirstName and
// the next four as LastName, so "AaronAlbert01011980" gives "Aaro" and "nAlb". lastModified is a
// QVariant so that a default QVariant stores NULL.
struct Person {
    QString id;
    QVariant lastModified; // stored text, or Null
    QString email;
};

// Values for one T_Tournaments row written by addTournament; every other column of that row is
// fixed there.
struct Tournament {
    QString id;
    QVariant lastModified;
    QString name;
};

// The file as any SQLite tool sees it.
SqliteDb rawDb(const QString& path) { return SqliteDb(path, SQLITE_OPEN_READWRITE, false, testsupport::Engine::Plain); }

// The code under test works through the ado connections db1 and db2, while every check reads the
// files through a separate raw SQLite handle opened on the same path for that one call.
class Synchronise : public testsupport::ProgramFolderTest {
protected:
    // Closes the two connections that open() opened for the test.
    void TearDown() override
    {
        db1.Close();
        db2.Close();
    }

    // A player database of this owner holding exactly these persons.
    QString database(const QString& fileName, const QString& owner, const QList<Person>& persons)
    {
        // The file named by playerDatabase is then rewritten through a raw handle: the owner is
        // set in T_dbInfo and all persons are deleted, so exactly the given list remains.
        const QString path = playerDatabase(fileName);
        SqliteDb db = rawDb(path);
        db.mustExec(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {owner});
        db.mustExec(QStringLiteral("DELETE FROM T_Persons"));
        // Only key, stamp and e-mail vary per person. The fixed columns hold a date, a NULL, an
        // empty string and a non-ASCII address, so a row copied to the other file and compared
        // field by field must carry each of these kinds of value unchanged.
        for (const Person& p : persons)
            db.mustExec(
                QStringLiteral("INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName, Birthday, "
                               "Email, PhoneHome, PhoneOffice, MobilPhone, Address) "
                               "VALUES (?, ?, ?, ?, '1985-03-17 00:00:00', ?, '0221 12345', NULL, '', ?)"),
                {p.id, p.lastModified, p.id.left(4), p.id.mid(4, 4), p.email, QStringLiteral("Domstraße 1")});
        return path;
    }

    // Must follow database(): it records the paths the raw checks read and opens db1 on the first
    // file and db2 on the second, the order SynchPlayers and SynchTournament receive them.
    void open(const QString& first, const QString& second)
    {
        path1 = first;
        path2 = second;
        db1.Open(path1);
        db2.Open(path2);
    }

    // Returns every row whose key equals id exactly, so size() shows an absent or doubled person
    // as well as the contents.
    static QList<Row> person(const QString& path, const QString& id)
    {
        return rawDb(path).rows(QStringLiteral("SELECT * FROM T_Persons WHERE PersonalID = ?"), {id});
    }

    // Only key, stamp and name vary; start time, class, table, kind of game and the HP and HZ
    // values are the same for every tournament the tests add.
    static void addTournament(const QString& path, const Tournament& t)
    {
        rawDb(path).mustExec(
            QStringLiteral("INSERT INTO T_Tournaments (TournamentID, LastModified, TourName, StartTime, "
                           "EndTime, ClassID, TableID, KindOfGameID, HP, HZ) "
                           "VALUES (?, ?, ?, '2004-03-07 00:00:00', NULL, 3, 2, 8, 50, 30)"),
            {t.id, t.lastModified, t.name});
    }

    // Returns every row with this exact tournament key; an empty list means the file has no such
    // tournament.
    static QList<Row> tournament(const QString& path, const QString& id)
    {
        return rawDb(path).rows(QStringLiteral("SELECT * FROM T_Tournaments WHERE TournamentID = ?"), {id});
    }

    // Set by open() and read by the raw checks after the call under test.
    QString path1, path2;
    // Passed in this order to the functions under test: db1 is database 1, the first database
    // argument.
    ado::Connection db1, db2;
};

} // namespace

// ---- the owners ------------------------------------------------------------------------

TEST_F(Synchronise, EachOwnerIsAddedToAFreshOpponentDatabaseWithEveryField)
{
    // Neither file holds the other owner at the start, so the synchronisation must insert each
    // owner's row into the other file.
    open(database(QStringLiteral("Anna.quma"), Anna, {{Anna, QStringLiteral("2024-05-01 10:00:00"), "anna@x.de"}}),
         database(QStringLiteral("Sean.quma"), Sean, {{Sean, QStringLiteral("2023-01-02 03:04:05"), "sean@x.ie"}}));

    EXPECT_TRUE(core::match::SynchPlayers(db1, db2, Anna, Sean));

    // The size is asserted first so that a missing or doubled copy stops the test before the rows
    // are compared.
    ASSERT_EQ(person(path1, Sean).size(), 1);
    EXPECT_EQ(person(path1, Sean), person(path2, Sean));
    ASSERT_EQ(person(path2, Anna).size(), 1);
    EXPECT_EQ(person(path2, Anna), person(path1, Anna));
    // The copy keeps the owner's own stamp; it is not given the time of the copy.
    EXPECT_EQ(person(path1, Sean).first().at(1), QStringLiteral("2023-01-02 03:04:05"));
}

// copied says whether each owner's row replaces his copy in the other database; when it is false,
// neither file may change at all.
struct StampCase {
    const char* name;
    QVariant own;  // LastModified of the owner's row in the owner's database
    QVariant copy; // ... and of his copy in the other database
    bool copied;
};

class SynchroniseStamps : public Synchronise, public ::testing::WithParamInterface<StampCase> {};

// Both directions at once: each owner's own row carries `own`, his copy `copy`, and the
// two differ in their e-mail address.
TEST_P(SynchroniseStamps, TheNewerOwnerRowWinsAndNothingElseIsWritten)
{
    // Each file holds its owner's row with the newer e-mail and c.own, and the other owner's copy
    // with an old e-mail and c.copy. Both whole files and both owner rows are taken before the
    // call.
    const StampCase c = GetParam();
    open(database(QStringLiteral("Anna.quma"), Anna, {{Anna, c.own, "anna@neu.de"}, {Sean, c.copy, "sean@alt.ie"}}),
         database(QStringLiteral("Sean.quma"), Sean, {{Anna, c.copy, "anna@alt.de"}, {Sean, c.own, "sean@neu.ie"}}));
    const QStringList before1 = testsupport::dump(path1);
    const QStringList before2 = testsupport::dump(path2);
    const QList<Row> anna = person(path1, Anna);
    const QList<Row> sean = person(path2, Sean);

    EXPECT_TRUE(core::match::SynchPlayers(db1, db2, Anna, Sean));

    // When copied, each copy must equal its owner's row in every column. Otherwise the whole dumps
    // must match, which also rules out a rewrite that leaves the values the same.
    if (c.copied) {
        EXPECT_EQ(person(path1, Sean), sean);
        EXPECT_EQ(person(path2, Anna), anna);
        EXPECT_EQ(person(path1, Anna), anna) << "the owner's own row is never written";
        EXPECT_EQ(person(path2, Sean), sean);
    } else {
        EXPECT_EQ(testsupport::dump(path1), before1);
        EXPECT_EQ(testsupport::dump(path2), before2);
    }
}

// Only a strictly newer own stamp is copied, here newer by one second. Equal stamps, an older own
// stamp, or a NULL on either side leave both files untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynchroniseStamps,
    ::testing::Values(
        StampCase{"OwnRowNewer", QStringLiteral("2024-05-01 10:00:01"), QStringLiteral("2024-05-01 10:00:00"), true},
        StampCase{"Equal", QStringLiteral("2024-05-01 10:00:00"), QStringLiteral("2024-05-01 10:00:00"), false},
        StampCase{"CopyNewer", QStringLiteral("2023-12-31 23:59:59"), QStringLiteral("2024-01-01 00:00:00"), false},
        StampCase{"OwnEmpty", QVariant(), QStringLiteral("2024-01-01 00:00:00"), false},
        StampCase{"CopyEmpty", QStringLiteral("2024-01-01 00:00:00"), QVariant(), false},
        StampCase{"BothEmpty", QVariant(), QVariant(), false}),
    [](const ::testing::TestParamInfo<StampCase>& info) { return std::string(info.param.name); });

// A quote in the key must neither break the search nor let it land on another row: the
// first row of the table, and rows whose keys resemble the owner's, stay as they were.
TEST_F(Synchronise, AnOwnerNamedOBrienOverwritesOnlyHisOwnCopy)
{
    // Three persons besides the two owners. The first of them is inserted first and is so the
    // first row of the table; the other two keys differ from each other only by a quote and a
    // final digit.
    const QList<Person> others = {
        {QStringLiteral("AaronAlbert01011980"), QStringLiteral("2000-01-01 00:00:00"), "a@x.de"},
        {QStringLiteral("OBrienSean17031985"), QStringLiteral("2000-01-01 00:00:00"), "b@x.de"},
        {QStringLiteral("O'BrienSean1703198"), QStringLiteral("2000-01-01 00:00:00"), "c@x.de"}};
    // Sean's copy in database 1 is stamped 2020, older than his own row in database 2
    // (2024-02-02), so it is overwritten. Anna's row has no copy in database 2.
    QList<Person> persons1 = others;
    persons1 += {{Anna, QStringLiteral("2024-01-01 00:00:00"), "anna@x.de"},
                 {Sean, QStringLiteral("2020-01-01 00:00:00"), "sean@alt.ie"}};
    open(database(QStringLiteral("Anna.quma"), Anna, persons1),
         database(QStringLiteral("Sean.quma"), Sean, {{Sean, QStringLiteral("2024-02-02 12:00:00"), "sean@neu.ie"}}));
    // Snapshot of the three other persons, taken before the call, to compare with afterwards.
    QList<QList<Row>> before;
    for (const Person& p : others)
        before.append(person(path1, p.id));

    EXPECT_TRUE(core::match::SynchPlayers(db1, db2, Anna, Sean));

    EXPECT_EQ(person(path1, Sean), person(path2, Sean));
    for (int i = 0; i < others.size(); ++i)
        EXPECT_EQ(person(path1, others[i].id), before[i]) << others[i].id.toStdString();
    // Three others plus the two owners: Sean's copy was updated in place, and no second Sean row
    // was inserted.
    EXPECT_EQ(rawDb(path1).value(QStringLiteral("SELECT count(*) FROM T_Persons")).toLongLong(), 5);
}

// The key column compares without regard to ASCII case; the copy then takes the owner's
// spelling of his key.
TEST_F(Synchronise, ACopyWhoseKeyDiffersInCaseIsFoundAndTakesTheOwnersSpelling)
{
    // Database 1 files Sean's copy under this lower-case spelling, and it is older than his own
    // row in database 2, so it must be found and overwritten.
    const QString lower = Sean.toLower();
    open(database(QStringLiteral("Anna.quma"), Anna,
                  {{Anna, QStringLiteral("2024-01-01 00:00:00"), "anna@x.de"},
                   {lower, QStringLiteral("2020-01-01 00:00:00"), "sean@alt.ie"}}),
         database(QStringLiteral("Sean.quma"), Sean,
                  {{Anna, QStringLiteral("2024-01-01 00:00:00"), "anna@x.de"},
                   {Sean, QStringLiteral("2024-02-02 12:00:00"), "sean@neu.ie"}}));

    EXPECT_TRUE(core::match::SynchPlayers(db1, db2, Anna, Sean));

    // Two rows means the lower-case copy was matched and replaced; an insert beside it would give
    // three.
    EXPECT_EQ(rawDb(path1).value(QStringLiteral("SELECT count(*) FROM T_Persons")).toLongLong(), 2);
    EXPECT_EQ(rawDb(path1).value(QStringLiteral("SELECT PersonalID FROM T_Persons WHERE Email = 'sean@neu.ie'")), Sean);
}

// seanReachesDb1 holds when the direction that copies owner two from database 2 into database 1
// ran before the stop. That is the case only when owner one alone is missing.
struct MissingOwnerCase {
    const char* name;
    bool ownerOneInDb1;
    bool ownerTwoInDb2;
    bool seanReachesDb1; // the first direction ran
};

class SynchroniseMissingOwner : public Synchronise, public ::testing::WithParamInterface<MissingOwnerCase> {};

// An owner his own database lacks stops the synchronisation: nothing is compared with, or
// copied over, some other row.
TEST_P(SynchroniseMissingOwner, StopsAtTheOwnerThatCannotBeFound)
{
    // Both files hold the same other person with the same stamp. Each owner is present or absent
    // as the case says.
    const MissingOwnerCase c = GetParam();
    const Person other{QStringLiteral("AaronAlbert01011980"), QStringLiteral("2000-01-01 00:00:00"), "a@x.de"};
    QList<Person> persons1{other};
    if (c.ownerOneInDb1)
        persons1.append({Anna, QStringLiteral("2024-01-01 00:00:00"), "anna@x.de"});
    QList<Person> persons2{other};
    if (c.ownerTwoInDb2)
        persons2.append({Sean, QStringLiteral("2024-01-01 00:00:00"), "sean@x.ie"});
    open(database(QStringLiteral("Anna.quma"), Anna, persons1), database(QStringLiteral("Sean.quma"), Sean, persons2));
    const QStringList before1 = testsupport::dump(path1);
    const QStringList before2 = testsupport::dump(path2);

    EXPECT_FALSE(core::match::SynchPlayers(db1, db2, Anna, Sean));

    // No case reaches database 2 in any way: Anna is never copied, whichever owner is missing.
    EXPECT_EQ(testsupport::dump(path2), before2);
    if (c.seanReachesDb1)
        EXPECT_EQ(person(path1, Sean), person(path2, Sean));
    else
        EXPECT_EQ(testsupport::dump(path1), before1);
    // The other person must be the same in both files afterwards; a search that fell back to some
    // other row would have written over him.
    EXPECT_EQ(person(path1, other.id), person(path2, other.id));
}

// Missing owner two stops at once. Missing owner one stops only after Sean's copy has reached
// database 1. With both missing, nothing is written.
INSTANTIATE_TEST_SUITE_P(Cases, SynchroniseMissingOwner,
                         ::testing::Values(MissingOwnerCase{"OwnerOfDatabase2", true, false, false},
                                           MissingOwnerCase{"OwnerOfDatabase1", false, true, true},
                                           MissingOwnerCase{"Both", false, false, false}),
                         [](const ::testing::TestParamInfo<MissingOwnerCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- a tournament ----------------------------------------------------------------------

struct TournamentCase {
    // std::nullopt means database 2 has no row at all; a default QVariant inside means a row whose
    // stamp is NULL.
    const char* name;
    std::optional<QVariant> inDb2; // LastModified of database 2's row; none: no row
    SyncResult result;
    bool copied;
};

class SynchroniseTournament : public Synchronise, public ::testing::WithParamInterface<TournamentCase> {};

// Database 1 always holds the tournament stamped 2024-03-01 12:00:00. Database 2's row carries a
// different name, so a copy shows in every column.
TEST_P(SynchroniseTournament, Database2HoldsTheNewestForm)
{
    const TournamentCase c = GetParam();
    open(database(QStringLiteral("Anna.quma"), Anna, {{Anna, QVariant(), "anna@x.de"}}),
         database(QStringLiteral("Sean.quma"), Sean, {{Sean, QVariant(), "sean@x.ie"}}));
    addTournament(path1, {TourId, QStringLiteral("2024-03-01 12:00:00"), QStringLiteral("Kölner Dreiband-Cup")});
    if (c.inDb2)
        addTournament(path2, {TourId, *c.inDb2, QStringLiteral("Dreiband-Cup (alt)")});
    const QList<Row> source = tournament(path1, TourId);
    const QList<Row> target = tournament(path2, TourId);

    EXPECT_EQ(core::match::SynchTournament(db1, db2, TourId), c.result);

    // Database 2 must end equal to the source row when copied, and otherwise exactly as it was.
    // Database 1 is only ever read.
    EXPECT_EQ(tournament(path2, TourId), c.copied ? source : target);
    EXPECT_EQ(tournament(path1, TourId), source);
}

// A missing row is Added and an older one Updated. An equal, newer or NULL stamp in database 2 is
// Unchanged and keeps its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynchroniseTournament,
    ::testing::Values(
        TournamentCase{"Missing", std::nullopt, SyncResult::Added, true},
        TournamentCase{"Older", QVariant(QStringLiteral("2024-02-29 12:00:00")), SyncResult::Updated, true},
        TournamentCase{"Equal", QVariant(QStringLiteral("2024-03-01 12:00:00")), SyncResult::Unchanged, false},
        TournamentCase{"Newer", QVariant(QStringLiteral("2024-03-01 12:00:01")), SyncResult::Unchanged, false},
        TournamentCase{"Empty", QVariant(), SyncResult::Unchanged, false}),
    [](const ::testing::TestParamInfo<TournamentCase>& info) { return std::string(info.param.name); });

TEST_F(Synchronise, ATournamentDatabase1LacksWritesNothing)
{
    open(database(QStringLiteral("Anna.quma"), Anna, {{Anna, QVariant(), "anna@x.de"}}),
         database(QStringLiteral("Sean.quma"), Sean, {{Sean, QVariant(), "sean@x.ie"}}));
    // A tournament whose key a pattern match would take for the one asked for.
    const Tournament other{QStringLiteral("07.03.2004 10:00:0043"), QStringLiteral("2024-03-01 12:00:00"),
                           QStringLiteral("Anderes Turnier")};
    // Database 2 holds this other tournament with an older stamp, so finding it in place of the
    // requested key would overwrite it.
    addTournament(path1, other);
    addTournament(path2, {other.id, QStringLiteral("2000-01-01 00:00:00"), other.name});
    const QStringList before = testsupport::dump(path2);

    // The requested key ends in an underscore where the stored key has a digit; only an exact key
    // comparison gives NotFound here.
    EXPECT_EQ(core::match::SynchTournament(db1, db2, QStringLiteral("07.03.2004 10:00:004_")), SyncResult::NotFound);

    EXPECT_EQ(testsupport::dump(path2), before);
}

// A game is linked to the tournament inside database 2's transaction: the copy joins it.
TEST_F(Synchronise, ATournamentCopiedInsideATransactionGoesWithItsRollback)
{
    open(database(QStringLiteral("Anna.quma"), Anna, {{Anna, QVariant(), "anna@x.de"}}),
         database(QStringLiteral("Sean.quma"), Sean, {{Sean, QVariant(), "sean@x.ie"}}));
    addTournament(path1, {TourId, QStringLiteral("2024-03-01 12:00:00"), QStringLiteral("Kölner Dreiband-Cup")});

    // SynchTournament writes through db2 inside the transaction the caller began on it, so the
    // rollback also removes the added tournament.
    db2.BeginTrans();
    EXPECT_EQ(core::match::SynchTournament(db1, db2, TourId), SyncResult::Added);
    db2.RollbackTrans();

    EXPECT_TRUE(tournament(path2, TourId).isEmpty());
}
