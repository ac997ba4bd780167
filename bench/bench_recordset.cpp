// The recordset layer against plain SQLite C code doing the same work on the same kind of
// file (a copy of the generated master, synchronous FULL, rollback journal, foreign keys):
// - walking a 100,000-row T_GamePlay table recordset and reading all five fields of every
//   row, against plain C++ that copies the rows out of a sqlite3_step loop and reads them
//   (and, for reference, against the bare step loop);
// - storing a 60-inning match (one T_Games row, two T_Players_Game rows, 120 T_GamePlay
//   rows) in one transaction through table recordsets with AddNew/Update, against
//   prepared INSERTs in one transaction.
// The files go to a temporary folder below the current directory (or $QUMA_BENCH_DIR), so
// that fsync reaches a real disk.

#include "ado/connection.h"
#include "ado/recordset.h"
#include "ado/values.h"
#include "benchsupport.h"
#include "plainsqlite.h"
#include "runtime/datetext.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using benchsupport::bindText;
using benchsupport::check;
using benchsupport::copyMaster;
using benchsupport::openPlain;
using benchsupport::prepare;

constexpr double kWalkTarget = 2.0;
constexpr double kStoreTarget = 1.3;
constexpr int kWalkRows = 100000;
constexpr int kInnings = 60;
// Each benchmark's repetitions alternate with the others' in random order, so that a change
// of load on a shared machine falls on a layer and its baseline alike.
constexpr int kRepetitions = 5;

const char* const kPlayer1 = "MüllerAnna01011990";
const char* const kPlayer2 = "SchmidtBernd02021980";

// "YYYY-MM-DD HH:MM:SS" of a match started at 19:00 on the given day of 2004 (1 to 365)
// plus some seconds, as the layer stores it.
void timeText(char (&out)[20], int seconds, int day = 67)
{
    const QDate date = QDate(2004, 1, 1).addDays(day - 1);
    const int h = 19 + seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(), h % 24, m,
                  s);
}

// Inning row `k` of a game (the two players taking turns) through the prepared T_GamePlay
// INSERT.
void insertInning(sqlite3* db, sqlite3_stmt* play, sqlite3_int64 gameId, int k, const char* when)
{
    sqlite3_bind_int64(play, 1, gameId);
    bindText(play, 2, k % 2 ? kPlayer2 : kPlayer1);
    sqlite3_bind_int(play, 3, k / 2 + 1);
    sqlite3_bind_int(play, 4, (k * 7) % 11);
    bindText(play, 5, when);
    check(db, sqlite3_step(play), SQLITE_DONE);
    sqlite3_reset(play);
}

// The two players, and games with 120 inning rows each up to `rows` rows of T_GamePlay.
void fill(const QString& path, int rows)
{
    sqlite3* db = openPlain(path);
    check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    sqlite3_stmt* person = prepare(db, "INSERT INTO T_Persons (PersonalID, FirstName, LastName) VALUES (?, ?, ?)");
    const char* const persons[2][3] = {{kPlayer1, "Anna", "Müller"}, {kPlayer2, "Bernd", "Schmidt"}};
    for (const auto& p : persons) {
        for (int i = 0; i < 3; ++i)
            bindText(person, i + 1, p[i]);
        check(db, sqlite3_step(person), SQLITE_DONE);
        sqlite3_reset(person);
    }
    sqlite3_finalize(person);
    sqlite3_stmt* game = prepare(db, "INSERT INTO T_Games (KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, "
                                     "StartTime, EndTime, Statistic) VALUES (1, 1, 2, ?, '2004-03-07 19:00:00', "
                                     "'2004-03-07 21:00:00', 1)");
    sqlite3_stmt* play = prepare(db, "INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points, DateTime) "
                                     "VALUES (?, ?, ?, ?, ?)");
    char when[20];
    for (int n = 0, match = 0; n < rows; ++match) {
        bindText(game, 1, kPlayer1);
        check(db, sqlite3_step(game), SQLITE_DONE);
        sqlite3_reset(game);
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
        for (int k = 0; k < 2 * kInnings && n < rows; ++k, ++n) {
            // A match a day, its innings some 40 seconds apart.
            timeText(when, k * 40 + match % 7, match % 365 + 1);
            insertInning(db, play, id, k, when);
        }
    }
    sqlite3_finalize(game);
    sqlite3_finalize(play);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

// ---- walking ----

// The recordset opened on T_GamePlay and walked, `readRow` reading the five fields of each row.
template <typename ReadRow> void walkLayer(ado::Connection& connection, benchmark::State& state, ReadRow readRow)
{
    benchsupport::timePasses(state, kWalkRows, [&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("T_GamePlay"), &connection, ado::adOpenDynamic, ado::adLockReadOnly, ado::adCmdTable);
        qint64 sum = 0;
        while (!rs.IsEOF()) {
            sum += readRow(rs);
            rs.MoveNext();
        }
        return sum;
    });
}

void walkLayerByName(ado::Connection& connection, benchmark::State& state)
{
    const QString gameId = QStringLiteral("GameID"), playerId = QStringLiteral("PlayerID"),
                  reception = QStringLiteral("Reception"), points = QStringLiteral("Points"),
                  dateTime = QStringLiteral("DateTime");
    walkLayer(connection, state, [&](ado::Recordset& rs) {
        qint64 sum = rs.Fields(gameId).Value().toInt();
        sum += rs.Fields(playerId).Value().toString().size();
        sum += rs.Fields(reception).Value().toInt();
        sum += rs.Fields(points).Value().toInt();
        sum += rs.Fields(dateTime).Value().toDateTime().time().second();
        return sum;
    });
}

void walkLayerByIndex(ado::Connection& connection, benchmark::State& state)
{
    walkLayer(connection, state, [](ado::Recordset& rs) {
        qint64 sum = rs.Fields(0).Value().toInt();
        sum += rs.Fields(1).Value().toString().size();
        sum += rs.Fields(2).Value().toInt();
        sum += rs.Fields(3).Value().toInt();
        sum += rs.Fields(4).Value().toDateTime().time().second();
        return sum;
    });
}

// The step loop over the five columns of T_GamePlay, `readRow` reading each row while the
// statement is open.
template <typename ReadRow> void walkSteps(sqlite3* db, benchmark::State& state, ReadRow readRow)
{
    benchsupport::timePasses(state, kWalkRows, [&] {
        sqlite3_stmt* stmt = prepare(db, "SELECT GameID, PlayerID, Reception, Points, DateTime FROM T_GamePlay");
        qint64 sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            sum += readRow(stmt);
        sqlite3_finalize(stmt);
        return sum;
    });
}

// The bare step loop: the five columns read while the statement is open, nothing kept.
void walkPlain(sqlite3* db, benchmark::State& state)
{
    walkSteps(db, state, [](sqlite3_stmt* stmt) {
        qint64 sum = sqlite3_column_int64(stmt, 0);
        sum += sqlite3_column_bytes(stmt, 1) + (sqlite3_column_text(stmt, 1) ? 1 : 0);
        sum += sqlite3_column_int(stmt, 2);
        sum += sqlite3_column_int(stmt, 3);
        sum += sqlite3_column_bytes(stmt, 4) + (sqlite3_column_text(stmt, 4) ? 1 : 0);
        return sum;
    });
}

// What a recordset has to do, in plain C++: every row copied out of the statement (which
// is finalised before the rows are used, so that no reader holds a lock), then all five
// fields of every row read.
void walkPlainClientSide(sqlite3* db, benchmark::State& state)
{
    struct Row {
        sqlite3_int64 gameId;
        std::string playerId;
        int reception;
        int points;
        std::string dateTime;
    };
    const auto text = [](sqlite3_stmt* stmt, int i) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return p ? std::string(p, size_t(sqlite3_column_bytes(stmt, i))) : std::string();
    };
    benchsupport::timePasses(state, kWalkRows, [&] {
        std::vector<Row> rows;
        sqlite3_stmt* stmt = prepare(db, "SELECT GameID, PlayerID, Reception, Points, DateTime FROM T_GamePlay");
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(stmt, 0), text(stmt, 1), sqlite3_column_int(stmt, 2),
                            sqlite3_column_int(stmt, 3), text(stmt, 4)});
        sqlite3_finalize(stmt);
        qint64 sum = 0;
        for (const Row& row : rows)
            sum += row.gameId + qint64(row.playerId.size()) + row.reception + row.points + qint64(row.dateTime.size());
        return sum;
    });
}

// The bare loop again, turning each value into what the layer hands out (a whole number,
// a QString, a QDateTime) and dropping it: what the value types cost by themselves.
void walkPlainQtValues(sqlite3* db, benchmark::State& state)
{
    walkSteps(db, state, [](sqlite3_stmt* stmt) {
        qint64 sum = QVariant(sqlite3_column_int(stmt, 0)).toInt();
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        sum += QVariant(QString::fromUtf8(id, sqlite3_column_bytes(stmt, 1))).toString().size();
        sum += QVariant(sqlite3_column_int(stmt, 2)).toInt();
        sum += QVariant(sqlite3_column_int(stmt, 3)).toInt();
        const auto* when = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4));
        const QDateTime dateTime = ado::parseStoredDateTime(when, sqlite3_column_bytes(stmt, 4));
        sum += QVariant(dateTime).toDateTime().time().second();
        return sum;
    });
}

// ---- storing a match ----

void storeLayer(ado::Connection& connection, benchmark::State& state)
{
    // The times as the running match holds them.
    const QDateTime start = runtime::naiveDateTime(QDate(2004, 3, 7), QTime(19, 0, 0));
    const QDateTime end = start.addSecs(2 * 3600);
    QList<QDateTime> times;
    for (int k = 0; k < 2 * kInnings; ++k)
        times.append(start.addSecs(k * 40));
    const QString player1 = QString::fromUtf8(kPlayer1), player2 = QString::fromUtf8(kPlayer2);
    for (auto _ : state) {
        connection.BeginTrans();
        ado::Recordset games;
        games.Open(QStringLiteral("T_Games"), &connection, ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdTable);
        games.AddNew();
        games.Fields(QStringLiteral("KindOfGamePlayID")).SetValue(1);
        games.Fields(QStringLiteral("KindOfGameID")).SetValue(1);
        games.Fields(QStringLiteral("TableID")).SetValue(2);
        games.Fields(QStringLiteral("BeginnerID")).SetValue(player1);
        games.Fields(QStringLiteral("StartTime")).SetValue(start);
        games.Fields(QStringLiteral("EndTime")).SetValue(end);
        games.Fields(QStringLiteral("Statistic")).SetValue(true);
        games.Update();
        const QVariant gameId = games.Fields(QStringLiteral("GameID")).Value();

        ado::Recordset players;
        players.Open(QStringLiteral("T_Players_Game"), &connection, ado::adOpenDynamic, ado::adLockOptimistic,
                     ado::adCmdTable);
        for (const QString& player : {player1, player2}) {
            players.AddNew();
            players.Fields(QStringLiteral("GameID")).SetValue(gameId);
            players.Fields(QStringLiteral("PlayerID")).SetValue(player);
            players.Fields(QStringLiteral("Gegenspieler")).SetValue(3);
            players.Fields(QStringLiteral("Material")).SetValue(4);
            players.Fields(QStringLiteral("Umgebung")).SetValue(2);
            players.Fields(QStringLiteral("KörpEmpfinden")).SetValue(5);
            players.Update();
        }

        ado::Recordset plays;
        plays.Open(QStringLiteral("T_GamePlay"), &connection, ado::adOpenDynamic, ado::adLockOptimistic,
                   ado::adCmdTable);
        for (int k = 0; k < 2 * kInnings; ++k) {
            plays.AddNew();
            plays.Fields(QStringLiteral("GameID")).SetValue(gameId);
            plays.Fields(QStringLiteral("PlayerID")).SetValue(k % 2 ? player2 : player1);
            plays.Fields(QStringLiteral("Reception")).SetValue(k / 2 + 1);
            plays.Fields(QStringLiteral("Points")).SetValue((k * 7) % 11);
            plays.Fields(QStringLiteral("DateTime")).SetValue(times.at(k));
            plays.Update();
        }
        connection.CommitTrans();
    }
}

void storePlain(sqlite3* db, benchmark::State& state)
{
    sqlite3_stmt* game = prepare(db, "INSERT INTO T_Games (KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, "
                                     "StartTime, EndTime, Statistic) VALUES (?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* player = prepare(db, "INSERT INTO T_Players_Game (GameID, PlayerID, Gegenspieler, Material, "
                                       "Umgebung, \"KörpEmpfinden\") VALUES (?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* play = prepare(db, "INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points, DateTime) "
                                     "VALUES (?, ?, ?, ?, ?)");
    char when[20], end[20];
    for (auto _ : state) {
        check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        timeText(when, 0);
        timeText(end, 2 * 3600);
        sqlite3_bind_int(game, 1, 1);
        sqlite3_bind_int(game, 2, 1);
        sqlite3_bind_int(game, 3, 2);
        bindText(game, 4, kPlayer1);
        bindText(game, 5, when);
        bindText(game, 6, end);
        sqlite3_bind_int(game, 7, 1);
        check(db, sqlite3_step(game), SQLITE_DONE);
        sqlite3_reset(game);
        const sqlite3_int64 gameId = sqlite3_last_insert_rowid(db);

        for (const char* id : {kPlayer1, kPlayer2}) {
            sqlite3_bind_int64(player, 1, gameId);
            bindText(player, 2, id);
            sqlite3_bind_int(player, 3, 3);
            sqlite3_bind_int(player, 4, 4);
            sqlite3_bind_int(player, 5, 2);
            sqlite3_bind_int(player, 6, 5);
            check(db, sqlite3_step(player), SQLITE_DONE);
            sqlite3_reset(player);
        }

        for (int k = 0; k < 2 * kInnings; ++k) {
            timeText(when, k * 40);
            insertInning(db, play, gameId, k, when);
        }
        check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    }
    sqlite3_finalize(game);
    sqlite3_finalize(player);
    sqlite3_finalize(play);
}

} // namespace

int main(int argc, char** argv)
{
    if (!benchsupport::initialize(&argc, argv, true))
        return 1;
    const auto folder = benchsupport::temporaryFolder(QStringLiteral("bench-recordset"));
    if (!folder)
        return 1;
    const QTemporaryDir& dir = *folder;
    const QString walkPath = copyMaster(dir.path(), QStringLiteral("walk.quma"));
    fill(walkPath, kWalkRows);
    const QString layerPath = copyMaster(dir.path(), QStringLiteral("layer.quma"));
    fill(layerPath, 0);
    const QString plainPath = copyMaster(dir.path(), QStringLiteral("plain.quma"));
    fill(plainPath, 0);

    ado::Connection walkConnection;
    walkConnection.Open(walkPath);
    sqlite3* walkDb = openPlain(walkPath);
    ado::Connection storeConnection;
    storeConnection.Open(layerPath);
    sqlite3* storeDb = openPlain(plainPath);

    const auto walk = [](const char* name, auto run) {
        benchmark::RegisterBenchmark(name, run)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
    };
    walk("walkLayerByName", [&](benchmark::State& s) { walkLayerByName(walkConnection, s); });
    walk("walkLayerByIndex", [&](benchmark::State& s) { walkLayerByIndex(walkConnection, s); });
    walk("walkPlain", [&](benchmark::State& s) { walkPlain(walkDb, s); });
    walk("walkPlainClientSide", [&](benchmark::State& s) { walkPlainClientSide(walkDb, s); });
    walk("walkPlainQtValues", [&](benchmark::State& s) { walkPlainQtValues(walkDb, s); });
    benchmark::RegisterBenchmark("storeMatchLayer", [&](benchmark::State& s) { storeLayer(storeConnection, s); })
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("storeMatchPlain", [&](benchmark::State& s) { storePlain(storeDb, s); })
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);

    // Walks wait for nothing: CPU time, steadier on a busy machine. Stores wait for the disk.
    benchsupport::RatioReporter reporter([](const std::string& name) { return name.rfind("walk", 0) == 0; });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    sqlite3_close(walkDb);
    sqlite3_close(storeDb);

    std::printf("\nRecordset layer / plain SQLite. Walks compare CPU time, stores real time.\n"
                "The walk's baseline is plain C++ doing the same work: a sqlite3_step loop copying every\n"
                "row out (the statement is finalised before the rows are read), then all five fields\n"
                "of every row read. For reference, against the bare step loop that reads the columns\n"
                "while the statement is open and keeps nothing, and what that loop costs once it makes\n"
                "the values the layer hands out (QString, QDateTime in QVariants).\n"
                "The store's baseline binds and steps three prepared INSERTs in one transaction.\n");
    benchsupport::printRatio("walk 100,000 T_GamePlay rows (fields by name):", reporter.time("walkLayerByName"),
                             reporter.time("walkPlainClientSide"), kWalkTarget);
    benchsupport::printRatio("walk 100,000 T_GamePlay rows (fields by index):", reporter.time("walkLayerByIndex"),
                             reporter.time("walkPlainClientSide"), 0);
    benchsupport::printRatio("walk (by name) / bare step loop:", reporter.time("walkLayerByName"),
                             reporter.time("walkPlain"), 0);
    benchsupport::printRatio("plain copying loop / bare step loop:", reporter.time("walkPlainClientSide"),
                             reporter.time("walkPlain"), 0);
    benchsupport::printRatio("bare step loop making the values / bare loop:", reporter.time("walkPlainQtValues"),
                             reporter.time("walkPlain"), 0);
    benchsupport::printRatio("store a 60-inning match in one transaction:", reporter.time("storeMatchLayer"),
                             reporter.time("storeMatchPlain"), kStoreTarget);
    return 0;
}
