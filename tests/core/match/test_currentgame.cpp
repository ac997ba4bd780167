// The running match and its backup file: building, saving, restoring.

#include "core/match/currentgame.h"
#include "core/program/globals.h"
#include "support/programfolder.h"
#include "support/testenv.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "runtime/datetext.h"
#include "runtime/errorpolicy.h"

#include <QFile>
#include <QRandomGenerator>
#include <QVariant>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "support/printers.h"

using core::program::rsCurrentGame;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Builds a March 2024 date-time through runtime::naiveDateTime, so every expected time is made the
// same way. The second defaults to 0.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return runtime::naiveDateTime(QDate(2024, 3, day), QTime(hour, minute, second));
}

// One inning row: receptions and both players' points as doubles, and the two times as variants so
// that a null DateTime2 can mark the running inning.
struct Inning {
    double receptions, player1, player2;
    QVariant dateTime1, dateTime2;
};

// Each test points gCurrentGameFile into the test folder and starts a new running match in
// rsCurrentGame. TearDown drops that recordset, clears the path, and undoes any debug mode or
// error reporter a test set.
class CurrentGame : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        core::program::gCurrentGameFile = path(QStringLiteral("rsCurrentGame.dat"));
        core::match::NewCurrentGame();
    }
    void TearDown() override
    {
        rsCurrentGame.reset();
        core::program::gCurrentGameFile.clear();
        runtime::setDebugMode(false);
        runtime::setErrorReporter({});
    }

    // Appends each inning with AddNew, sets the five fields and calls Update. The names are given
    // in mixed case and still reach the fields that the round trip reads back as Receptions and
    // Player1.
    static void add(const std::vector<Inning>& innings)
    {
        for (const Inning& i : innings) {
            rsCurrentGame->AddNew();
            rsCurrentGame->Fields(QStringLiteral("receptions")).SetValue(i.receptions);
            rsCurrentGame->Fields(QStringLiteral("player1")).SetValue(i.player1);
            rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(i.player2);
            rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(i.dateTime1);
            rsCurrentGame->Fields(QStringLiteral("DateTime2")).SetValue(i.dateTime2);
            rsCurrentGame->Update();
        }
    }

    // Restores into a fresh running match, as the driver does.
    bool restore(QDateTime* start = nullptr)
    {
        // Starts a new running match first, so a restore begins from an empty match rather than
        // the rows still open from before the save.
        core::match::NewCurrentGame();
        // The caller's start goes in unchanged, so a failed load can be checked to leave it alone,
        // as the bad-backup cases do with at(9, 9, 9).
        QDateTime s = start ? *start : QDateTime();
        const bool ok = core::match::LoadCurrentGame(s);
        if (start)
            *start = s;
        return ok;
    }

    // Reads every field of every row from the first. An empty match returns at once without
    // MoveFirst, and a full walk leaves the cursor at EOF.
    static QList<QVariantList> rows()
    {
        QList<QVariantList> out;
        if (rsCurrentGame->RecordCount() == 0)
            return out;
        for (rsCurrentGame->MoveFirst(); !rsCurrentGame->IsEOF(); rsCurrentGame->MoveNext()) {
            QVariantList row;
            for (int f = 0; f < rsCurrentGame->Fields().Count(); ++f)
                row.append(rsCurrentGame->Fields(f).Value());
            out.append(row);
        }
        return out;
    }
};

// The raw bits of a double, so a restored value must equal the saved one exactly and not merely
// print the same.
quint64 bits(double d)
{
    quint64 b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// A saved match of three innings restores with the same five field names, types and sizes, exact
// doubles, times to the second, and a null end on the running inning. The start handed back is the
// first inning's DateTime1.
TEST_F(CurrentGame, ARoundTripKeepsFieldsTypesValuesAndANullEnd)
{
    // Doubles that no decimal text would bring back exactly.
    const double odd = 0.1 + 0.2;
    add({{1, 3, 2, at(1, 20, 15, 1), at(1, 20, 17, 59)},
         {2, 0, odd, at(1, 20, 18), at(1, 20, 19)},
         {3, 7, 0, at(1, 20, 21), QVariant()}});
    core::match::SaveGameBackup();

    QDateTime start;
    ASSERT_TRUE(restore(&start));
    EXPECT_TRUE(ui->messages().isEmpty());
    EXPECT_TRUE(core::match::CurrentGameRestored()); // storing it asks the databases first
    EXPECT_EQ(start, at(1, 20, 15, 1));
    // The cursor stands on the last row after a restore, so the next points land in the running
    // inning.
    EXPECT_EQ(rsCurrentGame->AbsolutePosition(), 3); // the running inning
    EXPECT_EQ(rsCurrentGame->RecordCount(), 3);

    const QStringList names{"Receptions", "Player1", "Player2", "DateTime1", "DateTime2"};
    const QList<ado::DataType> types{ado::adDouble, ado::adDouble, ado::adDouble, ado::adDate, ado::adDate};
    ASSERT_EQ(rsCurrentGame->Fields().Count(), 5);
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(rsCurrentGame->Fields(f).Name(), names[f]);
        EXPECT_EQ(rsCurrentGame->Fields(f).Type(), types[f]);
        EXPECT_EQ(rsCurrentGame->Fields(f).DefinedSize(), 0);
    }

    const QList<QVariantList> r = rows();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(bits(r[1][2].toDouble()), bits(odd));
    EXPECT_EQ(r[0][3].toDateTime(), at(1, 20, 15, 1));
    EXPECT_EQ(r[0][4].toDateTime(), at(1, 20, 17, 59));
    EXPECT_EQ(r[2][1].toDouble(), 7.0);
    EXPECT_FALSE(r[2][3].isNull());
    EXPECT_TRUE(r[2][4].isNull());

    // The restored match goes on: a new inning is appended and saved again.
    add({{4, 1, 0, at(1, 20, 30), QVariant()}});
    core::match::SaveGameBackup();
    ASSERT_TRUE(restore());
    // The second save holds four rows: the three restored plus the new one.
    EXPECT_EQ(rsCurrentGame->RecordCount(), 4);

    // A new match clears the restored flag set by the last load.
    core::match::NewCurrentGame();
    EXPECT_FALSE(core::match::CurrentGameRestored());
}

// A save rewrites the whole file, so two innings saved over five restore as two. After the last
// inning is deleted and the match saved again, only one remains, and the start comes from the
// shorter match's first row.
TEST_F(CurrentGame, ASaveReplacesALongerFileAndDropsDeletedRows)
{
    for (int i = 1; i <= 5; ++i)
        add({{double(i), 1, 1, at(2, 10, i), at(2, 11, i)}});
    core::match::SaveGameBackup();

    // A shorter match over the longer file.
    core::match::NewCurrentGame();
    add({{1, 4, 0, at(3, 9, 0), at(3, 9, 5)}, {2, 0, 0, at(3, 9, 6), QVariant()}});
    core::match::SaveGameBackup();
    ASSERT_TRUE(restore());
    EXPECT_EQ(rows().size(), 2);

    // "Letzte Aufnahme löschen": the deleted inning does not come back.
    rsCurrentGame->MoveLast();
    rsCurrentGame->Delete();
    // MoveLast moves the cursor off the deleted row onto the remaining inning before the save.
    rsCurrentGame->MoveLast();
    core::match::SaveGameBackup();
    QDateTime start;
    ASSERT_TRUE(restore(&start));
    const QList<QVariantList> r = rows();
    ASSERT_EQ(r.size(), 1);
    // The remaining inning is the first one, with 4 points for player 1.
    EXPECT_EQ(r[0][1].toDouble(), 4.0);
    EXPECT_EQ(start, at(3, 9, 0));
}

// A save that cannot create its folder throws nothing and reports nothing, even in debug mode with
// a reporter set, and shows no message. It leaves the running match's position, row count and edit
// mode untouched.
TEST_F(CurrentGame, AFailedSaveIsSilentAndLeavesTheMatchAsItWas)
{
    add({{1, 2, 3, at(4, 8, 0), at(4, 8, 1)}, {2, 5, 0, at(4, 8, 2), QVariant()}});
    // The cursor is put on the first row, so an unchanged position shows that the save did not
    // move it.
    rsCurrentGame->MoveFirst();

    // Not even debug mode reports it.
    runtime::setDebugMode(true);
    int reported = 0;
    // Counts every error passed to the reporter, and the count must stay 0.
    runtime::setErrorReporter([&](const runtime::VbError&) { ++reported; });

    // A folder that cannot be created: its parent is a file (root ignores permissions).
    const QString blocker = path(QStringLiteral("kein Ordner"));
    writeFile(blocker, "x");
    core::program::gCurrentGameFile = blocker + QStringLiteral("/rsCurrentGame.dat");
    EXPECT_NO_THROW(core::match::SaveGameBackup());

    EXPECT_EQ(reported, 0);
    EXPECT_TRUE(ui->messages().isEmpty());
    EXPECT_EQ(rsCurrentGame->AbsolutePosition(), 1);
    EXPECT_EQ(rsCurrentGame->RecordCount(), 2);
    EXPECT_EQ(rsCurrentGame->EditMode(), ado::adEditNone);
}

// Player1 of the running inning is set but not updated. The save settles that value into the row
// and leaves the cursor on row 2. The later change to 2, updated after the save, is not in the
// file.
TEST_F(CurrentGame, SavingLeavesTheCursorOnItsRowAndSettlesAPendingPoint)
{
    add({{1, 0, 0, at(5, 19, 0), at(5, 19, 1)}, {2, 0, 0, at(5, 19, 2), QVariant()}});
    rsCurrentGame->MoveLast();
    rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(1); // scored, not yet updated
    core::match::SaveGameBackup();
    // The next point lands in the running inning, not in the first.
    EXPECT_EQ(rsCurrentGame->AbsolutePosition(), 2);
    rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(2);
    rsCurrentGame->Update();

    ASSERT_TRUE(restore());
    const QList<QVariantList> r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][1].toDouble(), 0.0);
    EXPECT_EQ(r[1][1].toDouble(), 1.0); // the state at the save
}

// A closed recordset, and then no recordset at all, both make SaveGameBackup write nothing, so no
// file appears.
TEST_F(CurrentGame, NoOpenMatchWritesNothing)
{
    rsCurrentGame->Close();
    core::match::SaveGameBackup();
    rsCurrentGame.reset();
    core::match::SaveGameBackup();
    EXPECT_FALSE(QFile::exists(core::program::gCurrentGameFile));
}

// ---- backups that cannot be restored ---------------------------------------------------

enum class Damage { Missing, Truncated, RandomBytes, NoInnings };

// One way of spoiling the backup file, with the error number that the message box must begin with.
struct BadBackupCase {
    const char* name;
    Damage damage;
    int number; // the error shown
};

class CurrentGameBadBackup : public CurrentGame, public ::testing::WithParamInterface<BadBackupCase> {};

TEST_P(CurrentGameBadBackup, IsRefusedWithItsOwnMessageAndLeftAlone)
{
    const BadBackupCase c = GetParam();
    add({{1, 3, 2, at(6, 10, 0), at(6, 10, 5)}, {2, 1, 0, at(6, 10, 9), QVariant()}});
    // For NoInnings the saved match is an empty new one, so the file is whole but holds no rows.
    if (c.damage == Damage::NoInnings)
        core::match::NewCurrentGame();
    core::match::SaveGameBackup();
    const QByteArray good = readFile(core::program::gCurrentGameFile);
    switch (c.damage) {
    case Damage::Missing: QFile::remove(core::program::gCurrentGameFile); break;
    case Damage::Truncated: writeFile(core::program::gCurrentGameFile, good.left(good.size() / 2)); break;
    case Damage::RandomBytes: {
        QByteArray noise(int(good.size()), '\0');
        // A fixed seed makes the noise, and with it the outcome, the same on every run.
        QRandomGenerator generator(4711);
        for (char& b : noise)
            b = char(generator.bounded(256));
        writeFile(core::program::gCurrentGameFile, noise);
        break;
    }
    case Damage::NoInnings: break;
    }
    // Records the file's presence and bytes just before the restore, to show that the failed
    // restore neither deletes nor rewrites it.
    const bool existed = QFile::exists(core::program::gCurrentGameFile);
    const QByteArray before = existed ? readFile(core::program::gCurrentGameFile) : QByteArray();

    // A start value that the failed load must leave as it was.
    QDateTime start = at(9, 9, 9);
    EXPECT_FALSE(restore(&start));

    // Expects exactly one critical message box with the application's title, its text starting
    // with the case's number and a colon and holding no CR LF. The running match is left not open.
    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    const forms::UiCall box = ui->calls(forms::UiCall::MsgBox).first();
    EXPECT_TRUE(box.text.startsWith(QString::number(c.number) + QStringLiteral(": "))) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(QStringLiteral("\r\n")));
    EXPECT_EQ(box.style, forms::vbCritical);
    EXPECT_EQ(box.title, forms::appTitle());
    EXPECT_EQ(start, at(9, 9, 9));
    EXPECT_NE(rsCurrentGame->State(), ado::adStateOpen);
    EXPECT_EQ(QFile::exists(core::program::gCurrentGameFile), existed);
    if (existed) {
        EXPECT_EQ(readFile(core::program::gCurrentGameFile), before);
    }
}

// Missing expects 53, a half or random file expects 321, and an empty match expects 3021. Each
// case's name becomes the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Cases, CurrentGameBadBackup,
                         ::testing::Values(BadBackupCase{"Missing", Damage::Missing, 53},
                                           BadBackupCase{"Truncated", Damage::Truncated, 321},
                                           BadBackupCase{"RandomBytes", Damage::RandomBytes, 321},
                                           BadBackupCase{"NoInnings", Damage::NoInnings, 3021}),
                         [](const ::testing::TestParamInfo<BadBackupCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// The backup names the two players and the player at the table; a backup written before
// it did (the five fields alone) still loads, and its last row tells the turn.
TEST_F(CurrentGame, TheBackupKeepsThePlayersAndTheTurnAndOlderBackupsStillLoad)
{
    // Two finished innings, saved with player 2 at the table and with owner ids that contain an
    // umlaut and an apostrophe.
    add({{1, 3, 2, at(7, 19, 0), at(7, 19, 2)}, {2, 1, 0, at(7, 19, 4), at(7, 19, 6)}});
    core::program::gPlayers[1].OwnerID = QStringLiteral("MüllerAnna01011990");
    core::program::gPlayers[2].OwnerID = QStringLiteral("O'BrienSean17031985");
    // The argument is the player at the table, which is read back through CurrentGameTurn.
    core::match::SaveGameBackup(2);
    ASSERT_TRUE(restore());
    EXPECT_EQ(rsCurrentGame->Fields().Count(), 5); // the grid and the store see the five
    EXPECT_EQ(core::match::CurrentGameTurn().playerAtTable, 2);
    EXPECT_EQ(core::match::CurrentGameTurn().player1Id, QStringLiteral("MüllerAnna01011990"));
    EXPECT_EQ(core::match::CurrentGameTurn().player2Id, QStringLiteral("O'BrienSean17031985"));
    // A save without a turn keeps the one saved last.
    core::match::SaveGameBackup();
    ASSERT_TRUE(restore());
    EXPECT_EQ(core::match::CurrentGameTurn().playerAtTable, 2);
    // Resets the owner ids set above before the older-format cases.
    core::program::gPlayers[1].OwnerID.clear();
    core::program::gPlayers[2].OwnerID.clear();

    struct Case {
        const char* name;
        QVariant lastDateTime2;
        int atTable;
    };
    // In a five-field backup the last row's DateTime2 decides the turn: null leaves player 1 at
    // the table, and a set time hands the table to player 2. The player ids come back empty.
    for (const Case& c : {Case{"player 1's turn open", QVariant(), 1}, Case{"player 1's turn over", at(8, 9, 1), 2}}) {
        SCOPED_TRACE(c.name);
        core::match::NewCurrentGame();
        add({{1, 2, 2, at(8, 9, 0), at(8, 9, 0, 30)}, {2, 0, 0, at(8, 9, 0, 50), c.lastDateTime2}});
        rsCurrentGame->Save(core::program::gCurrentGameFile); // as the backup was written before
        ASSERT_TRUE(restore());
        EXPECT_EQ(rows().size(), 2);
        EXPECT_EQ(core::match::CurrentGameTurn().playerAtTable, c.atTable);
        EXPECT_TRUE(core::match::CurrentGameTurn().player1Id.isEmpty());
        EXPECT_TRUE(core::match::CurrentGameTurn().player2Id.isEmpty());
    }
}

// A virtual match's backup keeps the start and end entered for it, through any number of
// restores and saves; a live match's backup, and one written before the times were kept,
// restores as a live match.
TEST_F(CurrentGame, TheBackupKeepsTheEnteredTimesOfAVirtualMatch)
{
    // Entered start and end times of a virtual match, set before any inning is added.
    const core::match::VirtualTimes entered{at(12, 10, 0), at(12, 11, 0)};
    core::match::SetCurrentGameVirtual(entered);
    add({{1, 3, 2, at(12, 10, 0), at(12, 10, 0)}, {2, 0, 0, at(14, 16, 30), QVariant()}});
    core::match::SaveGameBackup(1);
    // Each pass restores and then saves again without arguments, so the times must survive more
    // than one cycle.
    for (int restores = 1; restores <= 2; ++restores) {
        SCOPED_TRACE(restores);
        QDateTime start;
        ASSERT_TRUE(restore(&start));
        EXPECT_EQ(rsCurrentGame->Fields().Count(), 5);
        ASSERT_TRUE(core::match::CurrentGameVirtual());
        EXPECT_EQ(core::match::CurrentGameVirtual()->start, entered.start);
        EXPECT_EQ(core::match::CurrentGameVirtual()->end, entered.end);
        core::match::SaveGameBackup();
    }
    // A new match clears the virtual times.
    core::match::NewCurrentGame();
    EXPECT_FALSE(core::match::CurrentGameVirtual());

    struct Case {
        const char* name;
        std::function<void()> save;
    };
    // Three backups that must restore as live: one saved by a live match, one with the five fields
    // only, and one with the player and turn fields but no virtual times.
    const Case cases[] = {
        {"live", [] { core::match::SaveGameBackup(1); }},
        {"five fields", [] { rsCurrentGame->Save(core::program::gCurrentGameFile); }},
        {"players and turn",
         [] {
             rsCurrentGame->Save(core::program::gCurrentGameFile,
                                 {{{QStringLiteral("Player1ID"), ado::adVarWChar, 255, 0}, QString()},
                                  {{QStringLiteral("Player2ID"), ado::adVarWChar, 255, 0}, QString()},
                                  {{QStringLiteral("PlayerAtTable"), ado::adInteger, 0, 0}, QVariant(1), true}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A virtual match before must not make the next one virtual.
        core::match::SetCurrentGameVirtual(entered);
        core::match::NewCurrentGame();
        add({{1, 3, 2, at(13, 19, 0), at(13, 19, 2)}});
        c.save();
        QDateTime start;
        ASSERT_TRUE(restore(&start));
        // The start is the first inning's DateTime1, as for any live match.
        EXPECT_EQ(start, at(13, 19, 0));
        EXPECT_FALSE(core::match::CurrentGameVirtual());
    }
}

} // namespace

namespace {

// The backup keeps what the match is played as, through restores and saves; a backup
// written before it did restores without kinds, so the form's choices hold as before.
TEST_F(CurrentGame, TheBackupKeepsTheKindsAndTheTournamentAndOlderBackupsRestoreWithout)
{
    using core::match::MatchKinds;
    // One match has no tournament and the other has a tournament key. Each is saved with its
    // kinds, then restored and saved twice.
    const MatchKinds kinds[] = {{4, 2, 1, QString()}, {2, 8, 2, QStringLiteral("15.03.2024 19:00:0042")}};
    for (const MatchKinds& k : kinds) {
        SCOPED_TRACE(k.tournamentId.toStdString());
        core::match::NewCurrentGame();
        // The kinds are set on the new match before its innings and kept through
        // SaveGameBackup(1).
        core::match::SetCurrentGameKinds(k);
        add({{1, 3, 2, at(15, 19, 0), at(15, 19, 2)}, {2, 0, 0, at(15, 19, 4), QVariant()}});
        core::match::SaveGameBackup(1);
        for (int restores = 1; restores <= 2; ++restores) {
            SCOPED_TRACE(restores);
            ASSERT_TRUE(restore());
            EXPECT_EQ(rsCurrentGame->Fields().Count(), 5);
            EXPECT_EQ(rows().size(), 2);
            // The restored kinds equal the ones set, tournament key included.
            EXPECT_EQ(core::match::CurrentGameKinds(), std::optional<MatchKinds>(k));
            core::match::SaveGameBackup();
        }
    }

    struct Case {
        const char* name;
        std::function<void()> save;
    };
    // Backups without kind fields: one with the five fields alone, and one with the player, turn
    // and virtual-time fields.
    const Case older[] = {
        {"five fields", [] { rsCurrentGame->Save(core::program::gCurrentGameFile); }},
        {"players, turn and entered times",
         [] {
             rsCurrentGame->Save(core::program::gCurrentGameFile,
                                 {{{QStringLiteral("Player1ID"), ado::adVarWChar, 255, 0}, QStringLiteral("A")},
                                  {{QStringLiteral("Player2ID"), ado::adVarWChar, 255, 0}, QStringLiteral("B")},
                                  {{QStringLiteral("PlayerAtTable"), ado::adInteger, 0, 0}, QVariant(2), true},
                                  {{QStringLiteral("VirtualGame"), ado::adBoolean, 0, 0}, QVariant(false), true},
                                  {{QStringLiteral("VirtualStart"), ado::adDate, 0, 0}, QVariant(), true},
                                  {{QStringLiteral("VirtualEnd"), ado::adDate, 0, 0}, QVariant(), true}});
         }},
    };
    for (const Case& c : older) {
        SCOPED_TRACE(c.name);
        // Kinds given before must not reach the next match.
        core::match::SetCurrentGameKinds(kinds[1]);
        core::match::NewCurrentGame();
        // NewCurrentGame has already dropped the kinds set on the line before.
        EXPECT_FALSE(core::match::CurrentGameKinds());
        add({{1, 3, 2, at(16, 19, 0), at(16, 19, 2)}});
        c.save();
        QDateTime start;
        ASSERT_TRUE(restore(&start));
        EXPECT_EQ(start, at(16, 19, 0));
        EXPECT_EQ(rows().size(), 1);
        // A backup that lacks kind fields yields no kinds.
        EXPECT_FALSE(core::match::CurrentGameKinds());
    }
}

} // namespace
