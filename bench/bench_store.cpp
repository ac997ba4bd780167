// Storing a finished 60-inning match into two player databases: the program's store
// (table recordsets with AddNew/Update through the database layer, each database in its
// own transaction) against the same rows written with prepared INSERTs in two transactions in
// plain SQLite C code, on the same kind of files (copies of the generated master,
// synchronous FULL, rollback journal, foreign keys).
// The files go to a temporary folder below the current directory (or $QUMA_BENCH_DIR), so
// that fsync reaches a real disk.

#include "ado/connection.h"
#include "ado/recordset.h"
#include "benchsupport.h"
#include "core/match/currentgame.h"
#include "core/match/storematch.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "forms/qtuiservices.h"
#include "plainsqlite.h"
#include "runtime/datetext.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

using benchsupport::bindText;
using benchsupport::check;
using benchsupport::openPlain;
using benchsupport::prepare;

// Largest layer-to-plain time ratio accepted; printRatio adds "ABOVE TARGET" when the measured
// ratio exceeds it.
constexpr double kTarget = 1.3;
// Innings per match; the plain path writes one T_GamePlay row per player and inning, so 2 * 60 =
// 120 rows per database and match.
constexpr int kInnings = 60;

// Both ids are inserted into T_Persons of every database by playerDatabase, and are later used as
// PlayerID and BeginnerID by the plain path and as the players' OwnerID by the layer path.
const char* const kPlayer1 = "MüllerAnna01011990";
const char* const kPlayer2 = "O'BrienSean17031985";

// A player database knowing both players.
QString playerDatabase(const QString& dir, const QString& name)
{
    // The persons are added through a short-lived plain connection, closed again before the layer
    // or plain connection opens the same file; each INSERT runs in its own autocommit transaction.
    const QString path = benchsupport::copyMaster(dir, name);
    sqlite3* db = openPlain(path);
    sqlite3_stmt* person = prepare(db, "INSERT INTO T_Persons (PersonalID) VALUES (?)");
    for (const char* id : {kPlayer1, kPlayer2}) {
        bindText(person, 1, id);
        check(db, sqlite3_step(person), SQLITE_DONE);
        // Reset lets the same statement step again; the next bindText replaces the bound id.
        sqlite3_reset(person);
    }
    sqlite3_finalize(person);
    sqlite3_close(db);
    return path;
}

// Every stored time derives from this: match start, end two hours later, and the innings a minute
// apart.
const QDateTime kStart = runtime::naiveDateTime(QDate(2024, 3, 15), QTime(19, 0, 0));

// Scores from 0 to 10, shared by both paths so they store the same numbers; an even k is player
// 1's score, an odd k player 2's, both in inning k / 2. E.g. k = 3 gives 21 % 11 = 10 for player 2
// in the second inning.
int points(int k) { return (k * 7) % 11; }

// The running match as the scoreboard leaves it: 60 innings a minute apart.
void runningMatch()
{
    using core::program::rsCurrentGame;
    // Begins the running match afresh, since each timed store needs a whole 60-inning match built
    // again.
    core::match::NewCurrentGame();
    for (int i = 0; i < kInnings; ++i) {
        rsCurrentGame->AddNew();
        // Field 0 is the 1-based inning, fields 1 and 2 the two players' points, fields 3 and 4
        // the times 0 and 30 seconds into minute i. For i = 1: points(2) = 3, points(3) = 10, at
        // 19:01:00 and 19:01:30, the same values storeOnePlain writes for k = 2 and 3.
        rsCurrentGame->Fields(0).SetValue(i + 1);
        rsCurrentGame->Fields(1).SetValue(points(2 * i));
        rsCurrentGame->Fields(2).SetValue(points(2 * i + 1));
        rsCurrentGame->Fields(3).SetValue(kStart.addSecs(60 * i));
        rsCurrentGame->Fields(4).SetValue(kStart.addSecs(60 * i + 30));
    }
    rsCurrentGame->Update();
}

void storeLayer(benchmark::State& state)
{
    // Same four rating columns and values (3, 4, 2, 5) that storeOnePlain binds for each player,
    // used for both players.
    const QList<core::match::RatingItem> ratings = {{QStringLiteral("Gegenspieler"), QStringLiteral("3")},
                                                    {QStringLiteral("Material"), QStringLiteral("4")},
                                                    {QStringLiteral("Umgebung"), QStringLiteral("2")},
                                                    {QStringLiteral("KörpEmpfinden"), QStringLiteral("5")}};
    // The first three numbers and the start and end times match what storeOnePlain binds into
    // T_Games, so both paths store the same match.
    const core::match::MatchSetup setup{1, 1, 2, QString(), ratings, ratings, kStart, kStart.addSecs(2 * 3600)};
    for (auto _ : state) {
        // Building the running match stays outside the timed part; only storeMatch, with its
        // writes to both databases, is measured.
        state.PauseTiming();
        runningMatch();
        state.ResumeTiming();
        // Any outcome but Stored ends the run with an error; RatioReporter skips error runs, so
        // time() then returns 0 and printRatio prints nothing.
        if (core::match::storeMatch(setup).outcome != core::match::StoreOutcome::Stored) {
            state.SkipWithError("store failed");
            break;
        }
    }
}

// One plain connection with its three prepared INSERTs, kept open across iterations so that
// preparing stays out of the timed loop.
struct PlainDb {
    sqlite3* db;
    sqlite3_stmt* game;
    sqlite3_stmt* player;
    sqlite3_stmt* play;
};

// The statements are prepared once here; closePlainDb finalizes them before closing the
// connection.
PlainDb openPlainDb(const QString& path)
{
    sqlite3* db = openPlain(path);
    return {
        db,
        prepare(db, "INSERT INTO T_Games (KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, StartTime, EndTime, "
                    "Statistic) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        prepare(db, "INSERT INTO T_Players_Game (GameID, PlayerID, Gegenspieler, Material, Umgebung, "
                    "\"KörpEmpfinden\") VALUES (?, ?, ?, ?, ?, ?)"),
        prepare(db, "INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points, DateTime) VALUES (?, ?, ?, ?, ?)")};
}

// Finalizing comes first because sqlite3_close refuses a connection that still has unfinalized
// statements.
void closePlainDb(PlainDb& p)
{
    sqlite3_finalize(p.game);
    sqlite3_finalize(p.player);
    sqlite3_finalize(p.play);
    sqlite3_close(p.db);
}

// The buffer holds exactly 19 characters of "YYYY-MM-DD HH:MM:SS" plus the terminating NUL; e.g.
// 90 seconds gives "2024-03-15 19:01:30".
void timeText(char (&out)[20], int seconds)
{
    const QDateTime t = kStart.addSecs(seconds);
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", t.date().year(), t.date().month(), t.date().day(),
                  t.time().hour(), t.time().minute(), t.time().second());
}

// Stores one match into one database in a single transaction: one game row, two player rows and
// 120 play rows, then COMMIT.
void storeOnePlain(PlainDb& p)
{
    char when[20], end[20];
    // IMMEDIATE takes the write lock at the start rather than at the first INSERT.
    check(p.db, sqlite3_exec(p.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    timeText(when, 0);
    timeText(end, 2 * 3600);
    sqlite3_bind_int(p.game, 1, 1);
    sqlite3_bind_int(p.game, 2, 1);
    sqlite3_bind_int(p.game, 3, 2);
    bindText(p.game, 4, kPlayer1);
    bindText(p.game, 5, when);
    bindText(p.game, 6, end);
    sqlite3_bind_int(p.game, 7, 1);
    check(p.db, sqlite3_step(p.game), SQLITE_DONE);
    sqlite3_reset(p.game);
    // Read right after the game INSERT, before any other insert, so it is the new game's rowid
    // that links the player and play rows.
    const sqlite3_int64 gameId = sqlite3_last_insert_rowid(p.db);
    for (const char* id : {kPlayer1, kPlayer2}) {
        sqlite3_bind_int64(p.player, 1, gameId);
        bindText(p.player, 2, id);
        sqlite3_bind_int(p.player, 3, 3);
        sqlite3_bind_int(p.player, 4, 4);
        sqlite3_bind_int(p.player, 5, 2);
        sqlite3_bind_int(p.player, 6, 5);
        check(p.db, sqlite3_step(p.player), SQLITE_DONE);
        sqlite3_reset(p.player);
    }
    for (int k = 0; k < 2 * kInnings; ++k) {
        // E.g. k = 5: inning 5 / 2 + 1 = 3, player 2, offset 2 * 60 + 30 = 150 seconds (19:02:30),
        // points(5) = 35 % 11 = 2.
        timeText(when, (k / 2) * 60 + (k % 2) * 30);
        sqlite3_bind_int64(p.play, 1, gameId);
        bindText(p.play, 2, k % 2 ? kPlayer2 : kPlayer1);
        sqlite3_bind_int(p.play, 3, k / 2 + 1);
        sqlite3_bind_int(p.play, 4, points(k));
        // Bound with SQLITE_STATIC, so `when` must stay unchanged until the step; timeText
        // rewrites it only after the previous row's reset.
        bindText(p.play, 5, when);
        check(p.db, sqlite3_step(p.play), SQLITE_DONE);
        sqlite3_reset(p.play);
    }
    check(p.db, sqlite3_exec(p.db, "COMMIT", nullptr, nullptr, nullptr));
}

// Each iteration stores into both databases in two separate transactions, as the layer does.
void storePlain(PlainDb& one, PlainDb& two, benchmark::State& state)
{
    for (auto _ : state) {
        storeOnePlain(one);
        storeOnePlain(two);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!benchsupport::initialize(&argc, argv))
        return 1;
    forms::useQtUiByDefault();
    // The folder and its files are removed when `folder` goes out of scope at the end of main,
    // after all connections are closed.
    const auto folder = benchsupport::temporaryFolder(QStringLiteral("bench-store"));
    if (!folder)
        return 1;
    const QString dir = folder->path();

    // The layer path's current-game file, database paths and player owners are set before its
    // connections open and before any benchmark runs.
    core::program::gCurrentGameFile = dir + QStringLiteral("/rsCurrentGame.dat");
    core::program::gDB1Path = playerDatabase(dir, QStringLiteral("layer1.quma"));
    core::program::gDB2Path = playerDatabase(dir, QStringLiteral("layer2.quma"));
    core::program::gConn1().Open(core::program::gDB1Path);
    core::program::gConn2().Open(core::program::gDB2Path);
    core::program::gPlayers[1].OwnerID = QString::fromUtf8(kPlayer1);
    core::program::gPlayers[2].OwnerID = QString::fromUtf8(kPlayer2);
    // Separate copies for the plain path, so the two paths neither share rows nor grow each
    // other's tables.
    PlainDb plain1 = openPlainDb(playerDatabase(dir, QStringLiteral("plain1.quma")));
    PlainDb plain2 = openPlainDb(playerDatabase(dir, QStringLiteral("plain2.quma")));

    // Real time is counted, since the waits for the disk's fsync are part of the cost.
    benchmark::RegisterBenchmark("storeMatchLayer", storeLayer)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("storeMatchPlain", [&](benchmark::State& s) { storePlain(plain1, plain2, s); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);

    // The reporter keeps each benchmark's mean time per iteration, from which the ratio layer /
    // plain is printed.
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nStoring a %d-inning match into two databases:\n", kInnings);
    benchsupport::printRatio("store match, layer / plain INSERTs", reporter.time("storeMatchLayer"),
                             reporter.time("storeMatchPlain"), kTarget);

    // All connections are closed and the current game released before benchmark shutdown and
    // before the temporary folder is removed.
    closePlainDb(plain1);
    closePlainDb(plain2);
    core::program::gConn1().Close();
    core::program::gConn2().Close();
    core::program::rsCurrentGame.reset();
    benchmark::Shutdown();
    return 0;
}
