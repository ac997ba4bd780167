// The match driver: one run of "S&tart" from the checks of the entered times to the store,
// with the players form, the scoreboard, the ratings dialog and the store faked.

#include "core/match/matchdriver.h"

#include "core/match/currentgame.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/settings.h"
#include "core/program/writelog.h"
#include "support/players.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"
#include "support/testenv.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "runtime/datetext.h"
#include "runtime/vberror.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

#include "support/printers.h"

// Defined in the global namespace, where QDateTime lives, so googletest finds it by
// argument-dependent lookup and failed expectations print ISO date-times instead of raw bytes.
static void PrintTo(const QDateTime& t, std::ostream* os) { *os << t.toString(Qt::ISODate).toStdString(); }

using core::program::rsConditions;
using core::program::rsCurrentGame;
using core::program::rsPlayersGame;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Builds a naive date-time, with no time zone, on one fixed default day, so expected values
// compare equal to what the driver writes; passing another date moves only the day, e.g. at(9, 0,
// 0, next day) is the next morning at nine.
QDateTime at(int hour, int minute, int second = 0, QDate date = QDate(2024, 3, 10))
{
    return runtime::naiveDateTime(date, QTime(hour, minute, second));
}

// One row of the current game as the tests compare it; the defaulted == compares all four fields,
// and an invalid QDateTime stands for an empty DateTime2.
struct Inning {
    double player1 = 0, player2 = 0;
    QDateTime dateTime1, dateTime2;
    friend bool operator==(const Inning&, const Inning&) = default;
    // Prints the four fields space-separated so a mismatch of Inning values is readable in the
    // failure output.
    friend void PrintTo(const Inning& i, std::ostream* os)
    {
        *os << i.player1 << ' ' << i.player2 << ' ' << i.dateTime1.toString(Qt::ISODate).toStdString() << ' '
            << i.dateTime2.toString(Qt::ISODate).toStdString();
    }
};

// Reads fields 1 to 4 by position from every row, starting at the first; it leaves the cursor at
// EOF, so a caller that needs the current position must read it before calling.
std::vector<Inning> innings()
{
    std::vector<Inning> out;
    // MoveFirst on a missing or empty recordset is never tried; both give an empty list.
    if (!rsCurrentGame || rsCurrentGame->RecordCount() == 0)
        return out;
    for (rsCurrentGame->MoveFirst(); !rsCurrentGame->IsEOF(); rsCurrentGame->MoveNext())
        out.push_back({rsCurrentGame->Fields(1).Value().toDouble(), rsCurrentGame->Fields(2).Value().toDouble(),
                       rsCurrentGame->Fields(3).Value().toDateTime(), rsCurrentGame->Fields(4).Value().toDateTime()});
    return out;
}

// Sets the points of the innings there are, and the totals the score calculation keeps.
void score(const std::vector<std::pair<double, double>>& points)
{
    // Totals are truncated to int, so only whole points reach gPlayers.
    int total1 = 0, total2 = 0;
    // Overwrites rows that already exist, from the first on; the recordset must hold at least as
    // many rows as there are pairs.
    rsCurrentGame->MoveFirst();
    for (const auto& [p1, p2] : points) {
        rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(p1);
        rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(p2);
        // Each row is committed before moving on, so the next MoveNext does not drop the edit.
        rsCurrentGame->Update();
        rsCurrentGame->MoveNext();
        total1 += int(p1);
        total2 += int(p2);
    }
    // Entries 1 and 2 of gPlayers are the two slots; entry 0 is not touched here.
    core::program::gPlayers[1].TotalPoints = total1;
    core::program::gPlayers[2].TotalPoints = total2;
}

// What the store found when it was called.
struct Stored {
    // Start and end as the driver held them at the moment storeMatch was called, not after the
    // run.
    QDateTime start, end;
    std::vector<Inning> innings;
    bool conditions = false;
    std::optional<core::match::MatchKinds> kinds;
};

// The players form and the windows it opens. Each call is noted; the windows do what the
// test scripts.
class FakeHost : public core::match::MatchDriverHost {
public:
    // Left empty, the form is not in virtual mode and the driver runs a live match.
    std::optional<core::match::VirtualMatchInput> virtualInput;
    // Runs inside showScoreboard and showGameEnd, standing in for what the user does in those
    // windows; empty means the window returns at once.
    std::function<void()> scoreboard;
    std::function<void()> gameEnd;
    // Set to false to drive the path where the store reports failure.
    bool storeSucceeds = true;
    // Set in the fixture's SetUp, so showScoreboard and storeMatch can read the driver's start and
    // end times at the moment they are called.
    core::match::MatchDriver* driver = nullptr;
    // The kinds chosen on the form, and those a restore showed there.
    core::match::MatchKinds chosenKinds{1, 1, 2, QString()};
    // Stays empty unless the driver called showKinds, which tells a restored match from a new one.
    std::optional<core::match::MatchKinds> shownKinds;

    // Ordered log of every host call; several tests compare the whole sequence.
    QStringList calls;
    std::optional<Stored> stored;
    // What the scoreboard found when it was shown.
    std::vector<Inning> scoreboardFound;
    QDateTime scoreboardStart;
    // Cursor position when the scoreboard opened; a restored three-row match gives 3, its running
    // inning.
    int scoreboardPosition = 0;

    // Logs the call and hands the driver the scripted virtual input, or nothing for a live match.
    std::optional<core::match::VirtualMatchInput> virtualMatch() override
    {
        calls << QStringLiteral("virtualMatch");
        return virtualInput;
    }
    // Logs busy and idle as separate words, so the log shows where the form was locked and
    // released.
    void setFormBusy(bool busy) override { calls << (busy ? QStringLiteral("busy") : QStringLiteral("idle")); }
    // Returns whatever the test set as the form's current choice; a restore that shows its own
    // kinds does not call this.
    core::match::MatchKinds matchKinds() override
    {
        calls << QStringLiteral("matchKinds");
        return chosenKinds;
    }
    void showKinds(const core::match::MatchKinds& kinds) override
    {
        calls << QStringLiteral("showKinds");
        shownKinds = kinds;
    }
    // Snapshot before the script runs: the position is read before innings() moves the cursor to
    // EOF, then MoveLast puts it back on the last row, guarded because MoveLast fails on an empty
    // recordset.
    void showScoreboard() override
    {
        calls << QStringLiteral("scoreboard");
        scoreboardStart = driver->GameStartTime;
        scoreboardPosition = rsCurrentGame->AbsolutePosition();
        scoreboardFound = innings();
        if (rsCurrentGame->RecordCount() > 0)
            rsCurrentGame->MoveLast();
        if (scoreboard)
            scoreboard();
    }
    // The ratings dialog; its script may create rsConditions or close rsCurrentGame to discard the
    // match.
    void showGameEnd() override
    {
        calls << QStringLiteral("gameEnd");
        if (gameEnd)
            gameEnd();
    }
    // Captures the state the store would see, including the innings by value, before reporting
    // success or failure.
    bool storeMatch() override
    {
        calls << QStringLiteral("store");
        // bool(rsConditions) records only whether a ratings recordset existed at store time, not
        // its contents.
        stored = Stored{driver->GameStartTime, driver->GameEndTime, innings(), bool(rsConditions),
                        core::match::CurrentGameKinds()};
        return storeSucceeds;
    }
    // Expected as the last call of a run that reached the clean-up.
    void setControlStates() override { calls << QStringLiteral("controlStates"); }
};

// path() and ui come from the base class; each test gets its own folder for the backup and log
// files.
class MatchDriver : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The backup file lives in the test's folder, so readFile and writeFile on it affect no
        // other test.
        core::program::gCurrentGameFile = path(QStringLiteral("rsCurrentGame.dat"));
        // The driver uses this path as the title of the start-error message box.
        core::program::gDB2Path = QStringLiteral("/Daten/Spieler/Meier_Hans.quma");
        // Opening the databases also fills gPlayers with the two owners, which the driver requires
        // before it starts anything.
        openDatabases();
        // Wired here because the driver is constructed after host and keeps a reference to it.
        host.driver = &driver;
    }

    // Two new databases in the slots, each its owner's and knowing the other player, and
    // the two owners in gPlayers.
    void openDatabases()
    {
        // A fresh database file for each slot.
        const QString files[] = {playerDatabase(QStringLiteral("Müller_Anna.quma")),
                                 playerDatabase(QStringLiteral("OBrien_Sean.quma"))};
        const QString owners[] = {testsupport::players::Anna, testsupport::players::Sean};
        for (int i = 0; i < 2; ++i) {
            testsupport::SqliteDb db(files[i]);
            // Each database gets its own owner, matching the OwnerID later put in gPlayers.
            db.mustExec(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {owners[i]});
            // Both owners go into both databases, since a slot whose database lacks its opponent
            // is refused; first and last name are just slices of the id.
            for (const QString& id : owners)
                db.mustExec(QStringLiteral("INSERT INTO T_Persons (PersonalID, FirstName, LastName) VALUES (?, ?, ?)"),
                            {id, id.mid(6, 4), id.left(6)});
        }
        // Closing first lets tests call this again mid-test to undo a case that closed a slot or
        // deleted a row.
        core::program::gConn1().Close();
        core::program::gConn2().Close();
        core::program::gConn1().Open(files[0]);
        core::program::gConn2().Open(files[1]);
        // OwnerID equals the dbOwnerID just written, which makes both slots known to the driver.
        core::program::gPlayers[1] = {QStringLiteral("Anna"), QStringLiteral("Müller"), testsupport::players::Anna};
        core::program::gPlayers[2] = {QStringLiteral("Sean"), QStringLiteral("O'Brien"), testsupport::players::Sean};
    }
    // The program state is global, so every connection, recordset, player entry, path and the log
    // is reset for the next test.
    void TearDown() override
    {
        core::program::gConn1().Close();
        core::program::gConn2().Close();
        core::program::gPlayers[1] = {};
        core::program::gPlayers[2] = {};
        rsCurrentGame.reset();
        rsConditions.reset();
        rsPlayersGame.reset();
        core::program::gCurrentGameFile.clear();
        core::program::gDB2Path.clear();
        core::program::WriteLog(QString());
        core::program::gLogStream.reset();
    }

    // A virtual match entered on the form, on the day of `at`.
    void enterVirtual(const QDateTime& start, const QDateTime& end, const QString& innings)
    {
        // The form supplies date and time separately and the innings as text, which the driver
        // caps like the limit boxes.
        host.virtualInput = core::match::VirtualMatchInput{start.date(), start.time(), end.date(), end.time(), innings};
    }

    // A running match with a live-played inning and a closed one, saved as the backup.
    QByteArray writeBackup()
    {
        // A fresh current-game recordset to fill with the rows below.
        core::match::NewCurrentGame();
        // Two closed innings and a running third one whose empty DateTime2 marks it as still being
        // played.
        const std::vector<Inning> rows{
            {3, 2, at(18, 0, 5), at(18, 4)}, {0, 1, at(18, 6), at(18, 7)}, {4, 0, at(18, 9), QDateTime()}};
        // Receptions are numbered 1, 2, 3 by the pre-increment.
        double i = 0;
        for (const Inning& row : rows) {
            rsCurrentGame->AddNew();
            rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(++i);
            rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(row.player1);
            rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(row.player2);
            rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(row.dateTime1);
            // An invalid QDateTime is written as a null variant so the field stays empty.
            rsCurrentGame->Fields(QStringLiteral("DateTime2"))
                .SetValue(row.dateTime2.isValid() ? QVariant(row.dateTime2) : QVariant());
        }
        // AddNew commits the pending row before starting the next, so one Update after the loop
        // commits the last row.
        rsCurrentGame->Update();
        // The recordset is dropped after saving, so the driver starts with none and only the file
        // carries the match.
        core::match::SaveGameBackup();
        rsCurrentGame.reset();
        // Returned bytes let tests prove later that the backup file was left untouched.
        return readFile(core::program::gCurrentGameFile);
    }

    // The run ended with the clean-up: shared recordsets released, the form idle again.
    void expectCleanedUp() const
    {
        // Each shared recordset must be released, or the next match would find this one's
        // leftovers.
        EXPECT_FALSE(rsCurrentGame);
        EXPECT_FALSE(rsConditions);
        EXPECT_FALSE(rsPlayersGame);
        // Guarded so that mid() below never slices a shorter log.
        ASSERT_GE(host.calls.size(), 2);
        // The clean-up always ends with the form released and its controls refreshed, in that
        // order.
        EXPECT_EQ(host.calls.mid(host.calls.size() - 2), QStringList({"idle", "controlStates"}));
    }

    // Declared before driver, which is initialised from it; members are built in declaration
    // order.
    FakeHost host;
    core::match::MatchDriver driver{host};
};

// ---- the entered times of a virtual match ----------------------------------------------

struct RefusedTimesCase {
    // Used as the generated test name.
    const char* name;
    QDateTime start, end;
    // Expected message box text, as UTF-8.
    const char* message;
};

class MatchDriverRefusedTimes : public MatchDriver, public ::testing::WithParamInterface<RefusedTimesCase> {};

// A refused time must leave the recordset, the backup and the form exactly as they were.
TEST_P(MatchDriverRefusedTimes, ShowTheirMessageAndChangeNothing)
{
    const RefusedTimesCase c = GetParam();
    // The clock is fixed at 14:30, so "in the future" has one meaning in every case.
    ui->setNow(at(14, 30));
    // An arbitrary backup content that a refused run must not overwrite.
    writeFile(core::program::gCurrentGameFile, "frühere Partie");
    core::match::NewCurrentGame();
    // Compared later to prove the refusal neither replaced nor reset the recordset.
    const ado::Recordset* before = rsCurrentGame.get();
    enterVirtual(c.start, c.end, QStringLiteral("5"));

    // With the times refused, the innings text "5" never matters.
    driver.run();

    // Exactly one message, so no second error box follows the refusal.
    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    const forms::UiCall box = ui->calls(forms::UiCall::MsgBox).first();
    EXPECT_EQ(box.text, QString::fromUtf8(c.message));
    EXPECT_EQ(box.style, forms::vbExclamation);
    EXPECT_EQ(box.title, forms::appTitle());
    // Refused before busy: the form was never locked.
    EXPECT_EQ(host.calls, QStringList{"virtualMatch"}); // never busy, nothing shown
    EXPECT_EQ(rsCurrentGame.get(), before);
    EXPECT_EQ(readFile(core::program::gCurrentGameFile), QByteArray("frühere Partie"));
}

// The end one second after now is already refused, and a next-day end is refused though its time
// of day is earlier; equal start and end are refused like a reversed pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchDriverRefusedTimes,
    ::testing::Values(RefusedTimesCase{"StartInTheFuture", at(14, 31), at(14, 29), "Datum liegt in der Zukunft!"},
                      RefusedTimesCase{"EndInTheFuture", at(14, 0), at(14, 30, 1), "Datum liegt in der Zukunft!"},
                      RefusedTimesCase{"EndTomorrow", at(14, 0), at(9, 0, 0, QDate(2024, 3, 11)),
                                       "Datum liegt in der Zukunft!"},
                      RefusedTimesCase{"StartEqualsEnd", at(10, 0), at(10, 0), "Spielstart vor Spielende!"},
                      RefusedTimesCase{"StartAfterEnd", at(11, 0), at(10, 0), "Spielstart vor Spielende!"}),
    [](const ::testing::TestParamInfo<RefusedTimesCase>& info) { return std::string(info.param.name); });

// ---- virtual matches -------------------------------------------------------------------

TEST_F(MatchDriver, AVirtualMatchSpreadsItsTimeOverThePoints)
{
    // The driver's now lies after the entered end, so a stored end of 11:00 shows the end came
    // from the input.
    ui->setNow(at(14, 30));
    enterVirtual(at(10, 0), at(10, 59), QStringLiteral("2"));
    // Writes the points of both pre-filled rows and the totals the time spreading reads.
    host.scoreboard = [] { score({{3, 2}, {4, 0}}); };

    driver.run();

    // The scoreboard got the innings pre-filled at the start.
    EXPECT_EQ(host.scoreboardStart, at(10, 0));
    // Two rows because the innings text was "2", each with zero points and both stamps at the
    // entered start.
    EXPECT_EQ(host.scoreboardFound, (std::vector<Inning>{{0, 0, at(10, 0), at(10, 0)}, {0, 0, at(10, 0), at(10, 0)}}));
    ASSERT_TRUE(host.stored);
    EXPECT_EQ(host.stored->start, at(10, 0));
    EXPECT_EQ(host.stored->end, at(11, 0)); // the entered end plus a minute, not now
    // s = 3600 / (9 + 1) = 360; row 2 waits for its own player-2 points (0), not row 1's.
    EXPECT_EQ(host.stored->innings,
              (std::vector<Inning>{{3, 2, at(10, 0), at(10, 18)}, {4, 0, at(10, 18), at(10, 42)}}));
    expectCleanedUp();
}

// The backup holds the rebuilt times before the store, so that a restore after a failed
// store finds the match that database 1 holds, with the entered times.
TEST_F(MatchDriver, AVirtualMatchIsBackedUpWithItsRebuiltTimesBeforeItIsStored)
{
    // Entered innings "0", so the scoreboard starts the only inning itself, stamped with the live
    // clock.
    ui->setNow(at(14, 30));
    enterVirtual(at(10, 0), at(10, 59), QStringLiteral("0"));
    host.scoreboard = [] {
        // The scoreboard begins the first inning now and saves it at a right press.
        rsCurrentGame->AddNew();
        rsCurrentGame->Fields(QStringLiteral("receptions")).SetValue(1);
        rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(3);
        rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(0);
        rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(at(14, 30));
        rsCurrentGame->Update();
        core::program::gPlayers[1].TotalPoints = 3;
        // The inning is backed up with its live stamp, which the driver must replace before the
        // store.
        core::match::SaveGameBackup(2);
    };
    // The failed store leaves the backup as the only record of the match.
    host.storeSucceeds = false;
    driver.run();
    ASSERT_TRUE(host.stored);
    // A fresh recordset, so LoadCurrentGame reads everything from the file; it fills start and
    // returns true on success.
    core::match::NewCurrentGame();
    QDateTime start;
    ASSERT_TRUE(core::match::LoadCurrentGame(start));
    EXPECT_EQ(start, at(10, 0));
    EXPECT_EQ(innings(), host.stored->innings);
    // D = 3600 s and 3 points give s = 3600 / (3 + 1) = 900, so the inning ends 3 × 900 = 2700 s,
    // i.e. 45 minutes, after 10:00; the 14:30 live stamp is gone.
    EXPECT_EQ(innings(), (std::vector<Inning>{{3, 0, at(10, 0), at(10, 45)}}));
}

// No scoreboard script, so every point stays zero and each stamp moves zero steps from the start.
TEST_F(MatchDriver, AVirtualMatchWithoutPointsKeepsEveryTimestampAtTheStart)
{
    enterVirtual(at(10, 0), at(10, 59), QStringLiteral("3"));
    driver.run();
    ASSERT_TRUE(host.stored);
    // Even without points the end is the entered end plus a minute.
    EXPECT_EQ(host.stored->end, at(11, 0));
    ASSERT_EQ(host.stored->innings.size(), 3u);
    for (const Inning& i : host.stored->innings) {
        EXPECT_EQ(i.dateTime1, at(10, 0));
        EXPECT_EQ(i.dateTime2, at(10, 0));
    }
}

// With "0" innings the driver pre-fills nothing.
TEST_F(MatchDriver, AVirtualMatchWithoutInningsReachesTheScoreboardEmpty)
{
    enterVirtual(at(10, 0), at(10, 59), QStringLiteral("0"));
    host.scoreboard = [] {
        // The scoreboard begins the first inning itself.
        rsCurrentGame->AddNew();
        rsCurrentGame->Fields(QStringLiteral("receptions")).SetValue(1);
        rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(0);
        rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(0);
        rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(at(10, 0));
        rsCurrentGame->Update();
    };
    driver.run();
    EXPECT_TRUE(host.scoreboardFound.empty());
    ASSERT_TRUE(host.stored);
    // The live row's 10:00 stamp stays, and with zero points its end equals its start.
    EXPECT_EQ(host.stored->innings, (std::vector<Inning>{{0, 0, at(10, 0), at(10, 0)}}));
}

TEST_F(MatchDriver, AVirtualMatchOfManyHoursWithOneBigInningIsStored)
{
    // Yesterday 20:00 to today 10:00, all ten points in one inning: 45870 s for that inning,
    // beyond what a 16-bit count of seconds holds.
    const QDate today(2024, 3, 15);
    // The entered span crosses midnight; the date part of each end is used, not only the time.
    enterVirtual(at(20, 0, 0, today.addDays(-1)), at(10, 0, 0, today), QStringLiteral("1"));
    host.scoreboard = [] { score({{10, 0}}); };
    driver.run();
    // No overflow message, so the large inning time is held without error.
    EXPECT_TRUE(ui->messages().isEmpty());
    ASSERT_TRUE(host.stored);
    // D = 50460, s = 50460 / 11 = 4587.27 -> 4587
    ASSERT_EQ(host.stored->innings.size(), 1u);
    EXPECT_EQ(host.stored->innings[0].dateTime1, at(20, 0, 0, today.addDays(-1)));
    // Ten player-1 points times s = 4587 gives the 45870 s added to the start.
    EXPECT_EQ(host.stored->innings[0].dateTime2, at(20, 0, 0, today.addDays(-1)).addSecs(45870));
}

TEST_F(MatchDriver, TheInningsOfAVirtualMatchAreCapped)
{
    // 99999999 is capped to 9999, as in the limit boxes.
    enterVirtual(at(10, 0), at(12, 0), QStringLiteral("99999999"));
    driver.run();
    // The scoreboard found one pre-filled row per inning, 9999 in all.
    EXPECT_EQ(host.scoreboardFound.size(), 9999u);
}

// ---- live matches ----------------------------------------------------------------------

TEST_F(MatchDriver, ALiveMatchEndsWhenTheScoreboardReturns)
{
    // -1 turns the ratings dialog on.
    core::program::saveSetting(core::program::user::ShowConditions, QStringLiteral("-1"));
    ui->setNow(at(20, 15));
    host.scoreboard = [&] {
        // A live match reaches the scoreboard empty; the driver adds no rows.
        EXPECT_EQ(rsCurrentGame->RecordCount(), 0); // the scoreboard adds the first inning
        // 85 minutes on the fake clock: 20:15 plus 85 minutes is the expected end of 21:40.
        ui->advance(85 * 60);
    };
    // The end stays 21:40 although the clock moves on here, so it is taken when the scoreboard
    // returns.
    host.gameEnd = [&] { ui->advance(10 * 60); }; // time in the ratings dialog does not count
    driver.run();
    ASSERT_TRUE(host.stored);
    EXPECT_EQ(host.stored->start, at(20, 15));
    EXPECT_EQ(host.stored->end, at(21, 40));
    // The full order of a live run: locked, kinds read, scoreboard, ratings, store, then the
    // clean-up.
    EXPECT_EQ(host.calls, QStringList({"virtualMatch", "busy", "matchKinds", "scoreboard", "gameEnd", "store", "idle",
                                       "controlStates"}));
    EXPECT_TRUE(ui->messages().isEmpty());
    expectCleanedUp();
}

struct ShowConditionsCase {
    const char* name;
    // Empty means the key is never written, as opposed to an empty value.
    std::optional<QString> value; // nothing: the key is missing
    bool shown;
};

class MatchDriverShowConditions : public MatchDriver, public ::testing::WithParamInterface<ShowConditionsCase> {};

TEST_P(MatchDriverShowConditions, DecidesWhetherTheRatingsAreAskedFor)
{
    const ShowConditionsCase c = GetParam();
    // Without a value the key is simply not saved.
    if (c.value)
        core::program::saveSetting(core::program::user::ShowConditions, *c.value);
    // Ratings left over from an earlier match whose store failed.
    rsConditions = std::make_unique<ado::Recordset>();
    rsPlayersGame = std::make_unique<ado::Recordset>();
    // The dialog only has to create a ratings recordset; its one field is arbitrary, since the
    // store check looks only at existence.
    host.gameEnd = [] {
        rsConditions = std::make_unique<ado::Recordset>();
        rsConditions->Fields().Append(QStringLiteral("Note"), ado::adVarWChar, 255);
        rsConditions->Open();
    };

    driver.run();

    // The dialog is shown exactly when the setting says so.
    EXPECT_EQ(host.calls.contains(QStringLiteral("gameEnd")), c.shown);
    ASSERT_TRUE(host.stored);
    // Only this match's own ratings reach the store.
    EXPECT_EQ(host.stored->conditions, c.shown);
    expectCleanedUp();
}

// Missing, zero and non-numeric values hide the dialog; both -1 and 1 show it.
INSTANTIATE_TEST_SUITE_P(Cases, MatchDriverShowConditions,
                         ::testing::Values(ShowConditionsCase{"Missing", std::nullopt, false},
                                           ShowConditionsCase{"Zero", QStringLiteral("0"), false},
                                           ShowConditionsCase{"NotANumber", QStringLiteral("ja"), false},
                                           ShowConditionsCase{"MinusOne", QStringLiteral("-1"), true},
                                           ShowConditionsCase{"One", QStringLiteral("1"), true}),
                         [](const ::testing::TestParamInfo<ShowConditionsCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- discarded, failed and stored matches ----------------------------------------------

struct DiscardCase {
    const char* name;
    // False puts the discard in the ratings dialog, which then needs ShowConditions on.
    bool atScoreboard; // else in the ratings dialog
};

class MatchDriverDiscard : public MatchDriver, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(MatchDriverDiscard, StoresNothingAndKeepsTheBackup)
{
    const DiscardCase c = GetParam();
    // Ratings on, so the dialog case actually reaches showGameEnd.
    core::program::saveSetting(core::program::user::ShowConditions, QStringLiteral("-1"));
    // Written before the run so the bytes can be compared afterwards.
    const QByteArray backup = writeBackup();
    // Closing the current game is how either window discards the match in these scripts.
    const auto discard = [] { rsCurrentGame->Close(); };
    (c.atScoreboard ? host.scoreboard : host.gameEnd) = discard;

    driver.run();

    // A discarded match never reaches the store.
    EXPECT_FALSE(host.stored);
    // A discard at the scoreboard skips the ratings dialog.
    EXPECT_EQ(host.calls.contains(QStringLiteral("gameEnd")), !c.atScoreboard);
    // The backup is not rewritten, so the discarded match can still be restored.
    EXPECT_EQ(readFile(core::program::gCurrentGameFile), backup);
    EXPECT_TRUE(ui->messages().isEmpty());
    expectCleanedUp();
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchDriverDiscard,
                         ::testing::Values(DiscardCase{"AtTheScoreboard", true},
                                           DiscardCase{"InTheRatingsDialog", false}),
                         [](const ::testing::TestParamInfo<DiscardCase>& info) {
                             return std::string(info.param.name);
                         });

struct StartErrorCase {
    const char* name;
    // False makes the scoreboard raise the given error instead.
    bool virtualOverflow; // else the scoreboard raises
    int number;
    const char* description;
};

class MatchDriverStartError : public MatchDriver, public ::testing::WithParamInterface<StartErrorCase> {};

TEST_P(MatchDriverStartError, IsReportedLoggedAndStoresNothing)
{
    const StartErrorCase c = GetParam();
    // An earlier backup that a failing start must leave intact.
    const QByteArray backup = writeBackup();
    // The log is opened with one entry so the error line can be checked as its last.
    core::program::WriteLog(QStringLiteral("Started")); // the log is open
    if (c.virtualOverflow) {
        // More seconds than a 32-bit count holds.
        enterVirtual(at(10, 0, 0, QDate(1900, 1, 1)), at(10, 0, 0, QDate(2024, 1, 1)), QStringLiteral("1"));
        // One point makes the time spreading run over the huge span, about 3.9 billion seconds,
        // more than 2,147,483,647.
        host.scoreboard = [] { score({{1, 0}}); };
    } else {
        // Raises the given runtime error number and text, as if the scoreboard had failed.
        host.scoreboard = [&] { runtime::raise(c.number, QString::fromUtf8(c.description)); };
    }

    driver.run();

    // The message starts with "number: description", the same form for the overflow and the
    // scoreboard error.
    const QString error = QString::number(c.number) + QStringLiteral(": ") + QString::fromUtf8(c.description);
    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    const forms::UiCall box = ui->calls(forms::UiCall::MsgBox).first();
    // A blank line separates the error from the note that the match was not stored.
    EXPECT_EQ(box.text, error + QStringLiteral("\r\n\r\nSpiel wurde NICHT gespeichert!"));
    EXPECT_EQ(box.style, forms::vbCritical);
    // The title is the second database's path set in the fixture's SetUp, not the application
    // title.
    EXPECT_EQ(box.title, core::program::gDB2Path);
    // The log's last line is the errGameStart entry with number and description separated by
    // semicolons.
    EXPECT_TRUE(QString::fromUtf8(readFile(path(QStringLiteral("quma.log"))))
                    .endsWith(QStringLiteral(";errGameStart;") + QString::number(c.number) + QLatin1Char(';')
                              + QString::fromUtf8(c.description) + QLatin1Char('\n')));
    EXPECT_FALSE(host.stored);
    // A failing run does not rewrite the backup, so the earlier match can still be restored.
    EXPECT_EQ(readFile(core::program::gCurrentGameFile), backup);
    expectCleanedUp();
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchDriverStartError,
                         ::testing::Values(StartErrorCase{"VirtualOverflow", true, 6, "Überlauf"},
                                           StartErrorCase{"ScoreboardFails", false, 3021, "Kein aktueller Datensatz."}),
                         [](const ::testing::TestParamInfo<StartErrorCase>& info) {
                             return std::string(info.param.name);
                         });

// No script, so the scoreboard returns at once with the match empty.
TEST_F(MatchDriver, AFailedStoreEndsTheRunWithoutTheCleanUp)
{
    host.storeSucceeds = false;
    driver.run();
    ASSERT_TRUE(host.stored);
    // After a failed store neither idle nor controlStates is called, so the form stays locked.
    EXPECT_EQ(host.calls, QStringList({"virtualMatch", "busy", "matchKinds", "scoreboard", "store"}));
    // The recordset stays as the store left it rather than being released.
    EXPECT_TRUE(rsCurrentGame); // kept as the store left it
}

TEST_F(MatchDriver, TheFormCanRunTheNextMatch)
{
    // The second run must start where the first ended, on the same driver object.
    ui->setNow(at(19, 0));
    // Ten minutes per match: 19:00 to 19:10, then 19:10 to 19:20.
    host.scoreboard = [&] { ui->advance(600); };
    driver.run();
    ASSERT_TRUE(host.stored);
    EXPECT_EQ(host.stored->end, at(19, 10));
    // Only the call log is cleared, so the second run's state comes from the driver.
    host.calls.clear();
    driver.run();
    EXPECT_EQ(host.stored->start, at(19, 10));
    EXPECT_EQ(host.stored->end, at(19, 20));
    EXPECT_EQ(host.calls,
              QStringList({"virtualMatch", "busy", "matchKinds", "scoreboard", "store", "idle", "controlStates"}));
}

// ---- players ---------------------------------------------------------------------------

// A match whose owner of a slot is not known could be played but not stored, nor could its
// backup be restored: neither a new nor a restored match starts. Known means read from the
// database in the slot: an entry that another window filled (the statistics put their
// opponent into entry 2), or one of a database chosen before, is not known.
TEST_F(MatchDriver, AnUnknownPlayerIsRefusedBeforeAnythingChanges)
{
    // The backup must survive every refusal, including a refused restore.
    const QByteArray backup = writeBackup();
    // %1 is filled with the slot number, 1 or 2.
    const QString unknown = QStringLiteral("Der Besitzer der Datenbank von Spieler %1 ist nicht bekannt!\r\n"
                                           "Bitte die Datenbank erneut auswählen.");
    struct Case {
        const char* what;
        int player;
        std::function<void()> change;
        QString message;
    };
    // Each case breaks exactly one slot after the databases are reopened.
    const Case cases[] = {
        {"no key", 1, [] { core::program::gPlayers[1].OwnerID.clear(); }, unknown.arg(1)},
        {"no key", 2, [] { core::program::gPlayers[2].OwnerID.clear(); }, unknown.arg(2)},
        {"another person's key", 2, [] { core::program::gPlayers[2].OwnerID = testsupport::players::Bert; },
         unknown.arg(2)},
        {"the other player's key", 1, [] { core::program::gPlayers[1].OwnerID = testsupport::players::Sean; },
         unknown.arg(1)},
        {"the slot closed", 2, [] { core::program::gConn2().Close(); }, unknown.arg(2)},
        {"the owner's row gone", 1,
         [] {
             // The owner's own row deleted from the database in its own slot.
             core::program::gConn1().Execute(QStringLiteral("DELETE FROM T_Persons WHERE PersonalID = ?"),
                                             {testsupport::players::Anna});
         },
         unknown.arg(1)},
        {"the opponent missing in database 1", 2,
         [] {
             // The opponent's row deleted from database 1, which has its own message.
             core::program::gConn1().Execute(QStringLiteral("DELETE FROM T_Persons WHERE PersonalID = ?"),
                                             {testsupport::players::Sean});
         },
         QStringLiteral("Spieler 2 fehlt in der Datenbank von Spieler 1!\r\nBitte die Datenbanken erneut auswählen.")},
        {"the opponent missing in database 2", 1,
         [] {
             core::program::gConn2().Execute(QStringLiteral("DELETE FROM T_Persons WHERE PersonalID = ?"),
                                             {testsupport::players::Anna});
         },
         QStringLiteral("Spieler 1 fehlt in der Datenbank von Spieler 2!\r\nBitte die Datenbanken erneut auswählen.")},
    };
    // Every case is tried both for a new match and for a restore.
    for (const Case& c : cases) {
        for (bool restore : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << ", player " << c.player << (restore ? ", restore" : ""));
            // Reopens the databases and resets gPlayers, undoing what the previous case changed.
            openDatabases();
            c.change();
            // Clears earlier boxes, so the single-box assertion sees only this case.
            ui->clearCalls();
            host.calls.clear();

            restore ? driver.restore() : driver.run();

            const QList<forms::UiCall> boxes = ui->calls(forms::UiCall::MsgBox);
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].style, forms::vbExclamation);
            // Refused before the first host call, so not even virtualMatch is asked.
            EXPECT_TRUE(host.calls.isEmpty());
            EXPECT_FALSE(host.stored);
            // A refused restore also clears the request, so the next Start begins a new match.
            EXPECT_FALSE(driver.RestoreRequested) << "the next start is no restore";
            EXPECT_EQ(readFile(core::program::gCurrentGameFile), backup);
        }
    }
    // Known again, the restore runs.
    openDatabases();
    // Once both slots are known again, the same backup restores and is stored.
    driver.restore();
    EXPECT_TRUE(host.stored);
}

// Two databases of one owner (a copy) would store a match of a player against himself.
TEST_F(MatchDriver, OneOwnerInBothSlotsIsRefused)
{
    // Both databases now name one owner, and gPlayers matches that.
    core::program::gConn2().Execute(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {testsupport::players::Anna});
    core::program::gPlayers[2] = core::program::gPlayers[1];
    driver.run();
    // The only message shown, and nothing on the form is touched.
    EXPECT_EQ(ui->messages(), QStringList{"Kann nicht gleiche Datenbanken verwenden!"});
    EXPECT_TRUE(host.calls.isEmpty());
}

// ---- restored matches ------------------------------------------------------------------

TEST_F(MatchDriver, ARestoredMatchGoesOnFromItsLastInning)
{
    // Three innings backed up, the third one running.
    writeBackup();
    // The clock is later than every backup stamp, so the stored end of 21:00 is now.
    ui->setNow(at(21, 0));
    driver.restore();

    EXPECT_FALSE(driver.RestoreRequested);
    EXPECT_TRUE(ui->messages().isEmpty());
    // The start comes from the first inning's DateTime1, 18:00:05, not from the clock.
    EXPECT_EQ(host.scoreboardStart, at(18, 0, 5)); // the first inning's start
    // Position 3 is the third row, the running inning with no DateTime2.
    EXPECT_EQ(host.scoreboardPosition, 3);         // the running inning
    ASSERT_EQ(host.scoreboardFound.size(), 3u);
    EXPECT_EQ(host.scoreboardFound[2].player1, 4.0);
    EXPECT_FALSE(host.scoreboardFound[2].dateTime2.isValid());
    ASSERT_TRUE(host.stored);
    EXPECT_EQ(host.stored->start, at(18, 0, 5));
    EXPECT_EQ(host.stored->end, at(21, 0));
    expectCleanedUp();
}

// A virtual match whose store failed, or whose scoreboard was killed, comes back from the
// backup as the virtual match it was: it starts at the entered start and is stored with the
// entered end and the inning times spread as when it is not restored.
TEST_F(MatchDriver, ARestoredVirtualMatchIsStoredWithItsEnteredTimes)
{
    // Thrown from the scoreboard to leave run() at once, as a killed program would.
    struct Killed {};
    struct Case {
        const char* name;
        bool killed; // else the store failed
        std::vector<Inning> stored;
    };
    // In the killed case the third row has zero points, so both of its stamps sit at the previous
    // inning's end, 10:42.
    const Case cases[] = {
        {"store failed", false, {{3, 2, at(10, 0), at(10, 18)}, {4, 0, at(10, 18), at(10, 42)}}},
        // The scoreboard had begun a third inning live when it was killed.
        {"killed",
         true,
         {{3, 2, at(10, 0), at(10, 18)}, {4, 0, at(10, 18), at(10, 42)}, {0, 0, at(10, 42), at(10, 42)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->setNow(at(14, 30));
        enterVirtual(at(10, 0), at(10, 59), QStringLiteral("2"));
        // Captured by reference so the script sees the current case.
        host.scoreboard = [&] {
            score({{3, 2}, {4, 0}});
            if (!c.killed)
                return;
            rsCurrentGame->AddNew();
            rsCurrentGame->Fields(QStringLiteral("receptions")).SetValue(3);
            rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(0);
            rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(0);
            // The live stamp at 14:30, which the restore must replace with a spread time.
            rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(ui->now());
            rsCurrentGame->Update();
            // Backed up before the throw, so the file holds the third row.
            core::match::SaveGameBackup(1);
            throw Killed();
        };
        // The first run's store fails in both cases, leaving only the backup.
        host.storeSucceeds = false;
        if (c.killed)
            EXPECT_THROW(driver.run(), Killed);
        else
            driver.run();
        // Drops the recordset as a restart would, so the restore reads the file.
        rsCurrentGame.reset();

        // Restored later, from the form without the virtual mode.
        host.virtualInput.reset();
        host.stored.reset();
        host.storeSucceeds = true;
        // Now is 16:00, yet the stored end must be the entered end plus a minute.
        ui->setNow(at(16, 0));
        // Scores the same points again, so the spreading gives the same times as before.
        host.scoreboard = [] { score({{3, 2}, {4, 0}}); };
        driver.restore();

        EXPECT_TRUE(ui->messages().isEmpty());
        EXPECT_EQ(host.scoreboardStart, at(10, 0));
        ASSERT_TRUE(host.stored);
        EXPECT_EQ(host.stored->start, at(10, 0));
        EXPECT_EQ(host.stored->end, at(11, 0));
        EXPECT_EQ(host.stored->innings, c.stored);
        expectCleanedUp();
    }
}

// A match is stored as it was begun: killed, then restored after the form's lists were
// changed, it is shown and stored with the kinds and tournament of its start. A backup
// written before the kinds were kept takes the form's choices, as it always did.
TEST_F(MatchDriver, ARestoredMatchIsStoredWithTheKindsItWasBegunAs)
{
    struct Killed {};
    using core::match::MatchKinds;
    // Four kind fields in the order the driver stores them; the tournament one also carries a text
    // field.
    const MatchKinds cadre{4, 2, 1, QString()}; // Ligaspiel, Cadre 35/2, Kleinbrett
    const MatchKinds tournament{2, 8, 2, QStringLiteral("15.03.2024 19:00:0042")};
    const MatchKinds freePlay{1, 1, 2, QString()}; // Training, Freie Partie, Matchbillard
    struct Case {
        const char* name;
        MatchKinds begun;
        bool olderBackup;
        MatchKinds stored;
    };
    const Case cases[] = {
        {"league", cadre, false, cadre},
        {"tournament", tournament, false, tournament},
        {"older backup", cadre, true, freePlay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The form's choice when the match is begun.
        host.chosenKinds = c.begun;
        host.shownKinds.reset();
        host.stored.reset();
        host.scoreboard = [&] {
            rsCurrentGame->AddNew();
            rsCurrentGame->Fields(QStringLiteral("receptions")).SetValue(1);
            rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(2);
            rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(0);
            rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(ui->now());
            rsCurrentGame->Update();
            // Saving the recordset alone writes a backup without the kinds, as older backups were.
            if (c.olderBackup)
                rsCurrentGame->Save(core::program::gCurrentGameFile);
            else
                core::match::SaveGameBackup(1);
            throw Killed();
        };
        // The match dies at the scoreboard, leaving its backup.
        EXPECT_THROW(driver.run(), Killed);
        // A new match reads the form and never writes to it.
        EXPECT_FALSE(host.shownKinds); // a new match leaves the form as it is
        rsCurrentGame.reset();

        // The form's lists were changed before the restore.
        host.chosenKinds = freePlay;
        // No script for the restore; the scoreboard returns at once.
        host.scoreboard = nullptr;
        host.calls.clear();
        driver.restore();

        ASSERT_TRUE(host.stored);
        ASSERT_TRUE(host.stored->kinds);
        EXPECT_EQ(*host.stored->kinds, c.stored);
        // A restore with kept kinds puts them on the form; an older backup leaves the form alone.
        EXPECT_EQ(host.shownKinds, c.olderBackup ? std::nullopt : std::optional<MatchKinds>(c.begun));
        // The third call shows which source the kinds came from.
        EXPECT_EQ(host.calls.mid(0, 3),
                  QStringList({"virtualMatch", "busy", c.olderBackup ? "matchKinds" : "showKinds"}));
    }
}

// A backup that has the fields naming its players names them: an empty one matches nobody,
// and so do two. Only a backup without the fields (written before they were kept) is
// restored for whoever is chosen.
TEST_F(MatchDriver, ABackupNamingNoPlayerInItsFieldsIsRefused)
{
    struct Case {
        const char* what;
        bool empty1, empty2;
    };
    for (const Case& c :
         {Case{"both empty", true, true}, Case{"player 1 empty", true, false}, Case{"player 2 empty", false, true}}) {
        SCOPED_TRACE(c.what);
        // Kept, so the slots can be set back after the backup is written.
        const core::program::tPlayer known[] = {core::program::gPlayers[1], core::program::gPlayers[2]};
        // A cleared OwnerID makes the backup record an empty player field.
        if (c.empty1)
            core::program::gPlayers[1].OwnerID.clear();
        if (c.empty2)
            core::program::gPlayers[2].OwnerID.clear();
        const QByteArray backup = writeBackup();
        // The restore then runs with both players known, so only the backup's fields cause the
        // refusal.
        core::program::gPlayers[1] = known[0];
        core::program::gPlayers[2] = known[1];
        ui->clearCalls();
        host.calls.clear();
        host.stored.reset();

        // Each variant must be refused with the same message.
        driver.restore();

        EXPECT_EQ(ui->messages(), QStringList{"Das gesicherte Spiel gehört zu anderen Spielern!"});
        // Refused before the scoreboard opens.
        EXPECT_FALSE(host.calls.contains(QStringLiteral("scoreboard")));
        EXPECT_FALSE(host.stored);
        // The backup is left as it was written.
        EXPECT_EQ(readFile(core::program::gCurrentGameFile), backup);
    }
}

struct BadRestoreCase {
    const char* name;
    // Null means no backup file exists at all.
    const char* content; // nullptr: no file
    // The runtime error number expected at the start of the message.
    int number;
};

class MatchDriverBadRestore : public MatchDriver, public ::testing::WithParamInterface<BadRestoreCase> {};

TEST_P(MatchDriverBadRestore, ShowsOnlyTheRestoresMessage)
{
    const BadRestoreCase c = GetParam();
    // Otherwise no backup file is written, giving the missing-file case.
    if (c.content)
        writeFile(core::program::gCurrentGameFile, c.content);
    driver.restore();

    // A failed restore clears the request as a refused one does.
    EXPECT_FALSE(driver.RestoreRequested);
    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    const forms::UiCall box = ui->calls(forms::UiCall::MsgBox).first();
    // The text is shown on failure, so a wrong number is easy to read.
    EXPECT_TRUE(box.text.startsWith(QString::number(c.number) + QStringLiteral(": "))) << box.text.toStdString();
    // Unlike a start error, no not-stored note is added.
    EXPECT_FALSE(box.text.contains(QStringLiteral("NICHT gespeichert")));
    EXPECT_EQ(box.style, forms::vbCritical);
    // The form is locked and released, but the scoreboard never opens.
    EXPECT_EQ(host.calls, QStringList({"virtualMatch", "busy", "idle", "controlStates"})); // no scoreboard
    // A missing file is not created, and an unreadable one is not deleted.
    EXPECT_EQ(QFile::exists(core::program::gCurrentGameFile), c.content != nullptr);
    if (c.content) {
        EXPECT_EQ(readFile(core::program::gCurrentGameFile), QByteArray(c.content));
    }
    // Even a failed restore releases every shared recordset.
    expectCleanedUp();
}

// Error 53 for the missing file and 321 for unreadable content.
INSTANTIATE_TEST_SUITE_P(Cases, MatchDriverBadRestore,
                         ::testing::Values(BadRestoreCase{"Missing", nullptr, 53},
                                           BadRestoreCase{"Garbage", "QUMA-RS\nkaputt", 321}),
                         [](const ::testing::TestParamInfo<BadRestoreCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
