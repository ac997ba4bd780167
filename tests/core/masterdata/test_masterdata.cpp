// The logic behind the master-data windows, on a player database without windows.

#include "core/masterdata/masterdata.h"
#include "support/errors.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"

#include <gtest/gtest.h>

namespace {

// Each test gets the Daten.quma player database from playerDatabase. SetUp seeds it through a
// direct SQLite handle and then opens connection on it. Tests that need more rows add them the
// same way before they read through connection.
class MasterData : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        file = playerDatabase(QStringLiteral("Daten.quma"));
        // Without the relationships: a game of a beginner who is nobody.
        testsupport::SqliteDb db(file, SQLITE_OPEN_READWRITE, false);
        // Venue 7 has every field and 12 leaves ShortName, Contact and Address NULL. Venue 120
        // starts with the digits of 12, so a lookup of 12 must match the whole number.
        db.mustExec("INSERT INTO T_Locations (LocationID, Name, ShortName, Contact, Phone, Address) VALUES "
                    "(7, 'Billardhalle', 'BH', 'Frau Ober', '0711 1', 'Hauptstr. 1'), "
                    "(12, 'Halle', NULL, NULL, '0711 2', NULL), (120, 'Saal', 'S', 'x', 'y', 'z')");
        // This is the owner id that isDatabaseOwner compares against. The person added next has a
        // different id.
        db.mustExec("UPDATE T_dbInfo SET dbOwnerID = 'MustermannMax01011970'");
        // The doubled quote is the SQL escape, so the stored last name is O'Brien. This id is the
        // beginner of games 1 to 10.
        db.mustExec("INSERT INTO T_Persons (PersonalID, FirstName, LastName) VALUES ('ObrienPat01011980', 'Pat', "
                    "'O''Brien')");
        // Games 1 to 10; game 11's beginner is nobody, so the join leaves it out.
        for (int id = 1; id <= 11; ++id)
            db.mustExec("INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, "
                        "StartTime, Statistic) VALUES (?, 1, 1, 2, ?, '2024-03-01 19:00:00', ?)",
                        {id, id == 11 ? QStringLiteral("Niemand") : QStringLiteral("ObrienPat01011980"), id % 2});
        // The connection is opened after all seeding. The games were seeded with Statistic = id %
        // 2, which gives 1 for odd games and 0 for even ones.
        connection.Open(file);
    }
    void TearDown() override
    {
        // Clears any commit failure a test armed with failCommit, so it cannot carry over into the
        // next test.
        ado::testhook::reset();
        connection.Close();
    }

    // Path of the seeded database. Tests reopen it with SqliteDb or read it back through
    // testsupport::rows and dump.
    QString file;
    ado::Connection connection;
};

// columnWidth splits the total width evenly among the columns, so 9000 over 4 gives 2250. A count
// of 0 returns the whole width rather than dividing by zero.
TEST(MasterDataTexts, ColumnWidthsAndCaptions)
{
    EXPECT_FLOAT_EQ(core::masterdata::columnWidth(9000, 4), 2250);
    EXPECT_FLOAT_EQ(core::masterdata::columnWidth(9000, 7), 9000.0f / 7);
    EXPECT_FLOAT_EQ(core::masterdata::columnWidth(9000, 0), 9000);
    EXPECT_EQ(core::masterdata::personCaption(QStringLiteral("Müller"), QStringLiteral("Hans")),
              QStringLiteral("Müller Hans"));
    // personCaption joins last and first name with one space even when the last name is null,
    // which leaves a leading space.
    EXPECT_EQ(core::masterdata::personCaption(QVariant(), QStringLiteral("Hans")), QStringLiteral(" Hans"));
    // venueItem keeps both " - " separators, so a null short name or an empty name leaves an empty
    // slot, as in "12 -  - Halle".
    EXPECT_EQ(core::masterdata::venueItem(12, QVariant(), QStringLiteral("Halle")), QStringLiteral("12 -  - Halle"));
    EXPECT_EQ(core::masterdata::venueItem(7, QStringLiteral("BH"), QString()), QStringLiteral("7 - BH - "));
}

// seatCaption looks up the venue whose LocationID equals the seat and builds
// ShortName/Kont.:Contact/Tel:Phone/Adr.:Address from it. An unknown or null seat gives an empty
// string.
TEST_F(MasterData, TheSeatCaptionIsTheVenueWithThatNumber)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("T_Locations"), &connection, ado::adOpenDynamic, ado::adLockReadOnly);
    const struct {
        QVariant seat;
        QString caption;
    } cases[] = {
        {7, QStringLiteral("BH/Kont.:Frau Ober/Tel:0711 1/Adr.:Hauptstr. 1")},
        {12, QStringLiteral("/Kont.:/Tel:0711 2/Adr.:")}, // Null fields read as ""
        {120, QStringLiteral("S/Kont.:x/Tel:y/Adr.:z")},  // 12 is not a prefix match
        {99, QString()},                                  // no such venue
        {QVariant(), QString()},                          // no seat
    };
    for (const auto& c : cases) {
        // Searched from the first row, wherever the cursor stood.
        rs.MoveLast();
        EXPECT_EQ(core::masterdata::seatCaption(rs, c.seat), c.caption) << c.seat.toString().toStdString();
    }
}

// The seeded owner matches in any letter case. Another person's id does not match, and a null id
// is not the owner.
TEST_F(MasterData, TheOwnerIsKnownWithoutRegardToCase)
{
    EXPECT_TRUE(core::masterdata::isDatabaseOwner(connection, QStringLiteral("MustermannMax01011970")));
    EXPECT_TRUE(core::masterdata::isDatabaseOwner(connection, QStringLiteral("mustermannmax01011970")));
    EXPECT_FALSE(core::masterdata::isDatabaseOwner(connection, QStringLiteral("ObrienPat01011980")));
    EXPECT_FALSE(core::masterdata::isDatabaseOwner(connection, QVariant()));
}

// The games statement joins each game with its beginner, so of the eleven games only 1 to 10
// become rows. writeStatisticFlags must find each game by its number in the client-side batch
// recordset and write its flag back.
TEST_F(MasterData, StatisticFlagsAreWrittenThroughTheJoinByGameNumber)
{
    ado::Recordset rs;
    rs.SetCursorLocation(ado::adUseClient);
    rs.Open(core::masterdata::gamesStatement(), &connection, ado::adOpenDynamic, ado::adLockBatchOptimistic,
            ado::adCmdText);
    EXPECT_EQ(rs.RecordCount(), 10);
    // The list's order is not the recordset's: pairs go by game number.
    QList<std::pair<int, bool>> flags;
    // Flags are listed from game 10 down to 1, true for odd games, so the list order is the
    // reverse of the game numbers.
    for (int id = 10; id >= 1; --id)
        flags.append({id, id % 2 == 1});
    // Index 3 is game 7 because the list starts at 10.
    flags[3].second = false; // game 7 unchecked
    core::masterdata::writeStatisticFlags(rs, flags);

    // Game 11 lies outside the join and keeps its seeded 1. Game 7 is now 0, and every other game
    // keeps its odd or even seed.
    EXPECT_EQ(testsupport::rows(file, QStringLiteral("SELECT GameID, Statistic FROM T_Games ORDER BY GameID")),
              (QStringList{"1|1", "2|0", "3|1", "4|0", "5|1", "6|0", "7|0", "8|0", "9|1", "10|0", "11|1"}));
}

// The commit is made to fail with SQLITE_READONLY. writeStatisticFlags must then raise a VbError
// numbered ado::ErrEngine with a description, and the database dump must equal the one taken
// before, so no flag reaches the file.
TEST_F(MasterData, AFailedFlagWriteRaisesAndWritesNothing)
{
    ado::Recordset rs;
    rs.SetCursorLocation(ado::adUseClient);
    rs.Open(core::masterdata::gamesStatement(), &connection, ado::adOpenDynamic, ado::adLockBatchOptimistic,
            ado::adCmdText);
    const QStringList before = testsupport::dump(file);
    ado::testhook::failCommit(1, SQLITE_READONLY);
    const runtime::VbError e = testsupport::errorOf([&] {
        core::masterdata::writeStatisticFlags(rs, {{1, false}, {2, true}});
    });
    EXPECT_EQ(e.number, ado::ErrEngine);
    EXPECT_FALSE(e.description.isEmpty());
    EXPECT_EQ(testsupport::dump(file), before);
}

} // namespace

// ---- the tournament editor ----

TEST(TournamentRules, NewKeysAreTheDateTextFollowedByTheRandomNumber)
{
    // Each key is the date as dd.MM.yyyy hh:mm:ss followed by the random number times 100,
    // truncated and unpadded. So 0.42 appends 42, 0.999999 appends 99 rather than 100, and 0.05
    // appends 5.
    const QDateTime at(QDate(2026, 12, 9), QTime(7, 15, 32));
    const struct {
        QDateTime now;
        double rnd;
        const char* key;
    } cases[] = {
        {at, 0.42, "09.12.2026 07:15:3242"},
        {at, 0.0, "09.12.2026 07:15:320"},
        {at, 0.999999, "09.12.2026 07:15:3299"},
        {at, 0.05, "09.12.2026 07:15:325"},                                 // no leading zero
        {QDateTime(QDate(2026, 12, 9), QTime(0, 0)), 0.17, "09.12.202617"}, // midnight has no time text
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::masterdata::newTournamentId(c.now, c.rnd), QString::fromUtf8(c.key)) << c.rnd;
}

// normalisedAmountText falls back to the given default, 60 or 40, for empty, non-numeric, zero,
// negative or 0.5 input. Otherwise it keeps the leading number: "12abc" gives 12, "2.5" comes out
// as "2,5", a comma ends the number ("2,5" gives 2), and a leading space is skipped.
TEST(TournamentRules, DistanceAndInningsTexts)
{
    const struct {
        const char* typed;
        const char* distance;
        const char* innings;
    } cases[] = {
        {"", "60", "40"},      {"abc", "60", "40"}, {"0", "60", "40"},     {"-5", "60", "40"},
        {"12abc", "12", "12"}, {"0.5", "60", "40"}, {"1", "1", "1"},       {"2.5", "2,5", "2,5"},
        {"2,5", "2", "2"},     {" 35", "35", "35"}, {"100", "100", "100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::masterdata::normalisedAmountText(QString::fromUtf8(c.typed), 60), QString::fromUtf8(c.distance))
            << c.typed;
        EXPECT_EQ(core::masterdata::normalisedAmountText(QString::fromUtf8(c.typed), 40), QString::fromUtf8(c.innings))
            << c.typed;
    }
}

// endAfterDateChange returns the start as the new end only when the end lies before it. An equal
// or later end gives nullopt.
TEST(TournamentRules, AnEndBeforeTheStartMovesToTheStart)
{
    const QDate start(2024, 3, 15);
    EXPECT_EQ(core::masterdata::endAfterDateChange(start, start.addDays(-1)), std::optional<QDate>(start));
    EXPECT_EQ(core::masterdata::endAfterDateChange(start, start), std::nullopt);
    EXPECT_EQ(core::masterdata::endAfterDateChange(start, start.addDays(3)), std::nullopt);
}

// A tournament key with an apostrophe is found, and % is a literal character rather than a
// pattern. A tournament with no rows in T_Tournaments_Games, such as Leer%, has no games.
TEST_F(MasterData, LinkedGamesAreFoundByTheLiteralKey)
{
    testsupport::SqliteDb db(file);
    // 'O''Cup 1' stores the key O'Cup 1, and only that tournament gets a linked game, number 3.
    db.mustExec("INSERT INTO T_Tournaments (TournamentID, TourName) VALUES ('O''Cup 1', 'A'), ('Leer%', 'B')");
    db.mustExec("INSERT INTO T_Tournaments_Games (TournamentID, GameID) VALUES ('O''Cup 1', 3)");
    EXPECT_TRUE(core::masterdata::tournamentHasGames(connection, QStringLiteral("O'Cup 1")));
    EXPECT_TRUE(core::masterdata::tournamentHasGames(connection, QStringLiteral("o'cup 1"))); // as the key compares
    EXPECT_FALSE(core::masterdata::tournamentHasGames(connection, QStringLiteral("Leer%")));
    EXPECT_FALSE(core::masterdata::tournamentHasGames(connection, QStringLiteral("O'Cup %")));
}
