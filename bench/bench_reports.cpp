// The overview report over a player database of many stored games: from the games query to
// the finished .xlsx on disk through the report code and the spreadsheet layer, against the
// same work done with the plain libraries: the same queries through the SQLite C API (the
// innings summed in the same slices side by side), the same cells, widths and chart through
// libxlsxwriter, and the file saved by a durable replace. Both files are compared once
// before the timed runs. Also the overview of 10,000 games against that of 1,000, which
// should grow linearly.
// The files go to a temporary folder below the current directory (or $QUMA_BENCH_DIR).

#include "ado/connection.h"
#include "ado/recordset.h"
#include "benchsupport.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/statistics/reportrun.h"
#include "core/statistics/statisticqueries.h"
#include "core/statistics/statisticreports.h"
#include "forms/qtuiservices.h"
#include "plainsqlite.h"
#include "sheet/handover.h"
#include "support/xlsxreader.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Passed with the ratio of overview10000 over overview10000Plain, the report layer against the
// plain libraries on the same 10,000 games.
constexpr double kTarget = 2.0;
// Passed with the ratio of overview10000 over overview1000. Ten times the games means linear
// growth gives a ratio near 10, which this target of 12 stays above.
constexpr double kGrowthTarget = 12.0;
// Inning rows per player per game. Each game has two players, so it gets 40 T_GamePlay rows, and
// the 10,000-game database holds 400,000.
constexpr int kInnings = 20;
// A report takes about a second: its ratios are means of several runs, not of one, and
// the runs of the three benchmarks alternate in random order.
constexpr int kRepetitions = 5;

// The player whose games are reported. everything() uses it as ownerId, openOwner sets it as
// gPlayers[1], and plainOverview matches players to it without regard to case.
const QString kOwner = QStringLiteral("MeierHans01021970");
// Three opponents, chosen by GameID % 3 both as a game's second player and as the beginner of
// even-numbered games.
const QStringList kOpponents = {QStringLiteral("MüllerKarl05031965"), QStringLiteral("O'BrienSean17031980"),
                                QStringLiteral("ZanderUwe09091959")};

// A copy of the generated master holding `games` games of the owner, every one counted,
// each of kInnings innings per player, six hours apart from 1 January 2000 on.
QString playerDatabase(const QString& dir, int games)
{
    // Named by the count (games1000.quma, games10000.quma), so both databases share one folder;
    // any file of that name is removed before the master is copied.
    const QString name = QStringLiteral("games%1.quma").arg(games);
    QFile::remove(dir + QLatin1Char('/') + name);
    const QString path = benchsupport::copyMaster(dir, name);
    ado::Connection db;
    db.Open(path);
    // All inserts run in one transaction, committed just before the connection closes.
    db.Execute(QStringLiteral("BEGIN"));
    const QString person = QStringLiteral("INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName) "
                                          "VALUES (?, '2000-01-01 00:00:00', ?, ?)");
    // The owner and the three opponents, the only persons the games refer to.
    db.Execute(person, {kOwner, QStringLiteral("Hans"), QStringLiteral("Meier")});
    db.Execute(person, {kOpponents[0], QStringLiteral("Karl"), QStringLiteral("Müller")});
    db.Execute(person, {kOpponents[1], QStringLiteral("Sean"), QStringLiteral("O'Brien")});
    db.Execute(person, {kOpponents[2], QStringLiteral("Uwe"), QStringLiteral("Zander")});
    // The recursive CTE counts i from 1 to `games` and makes game i with GameID i. Odd games are
    // begun by the owner, and even ones by an opponent picked by i % 3: i=2 gives ?5, i=4 gives
    // ?4, i=6 gives ?3. Game 1 starts at 19:00 plus 6 hours, which is 01:00 on 2 January 2000, and
    // ends two hours later.
    db.Execute(QStringLiteral(
                   "WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < ?1) "
                   "INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, StartTime, "
                   "EndTime, Statistic) SELECT i, 1, 1, 1, CASE WHEN i % 2 = 1 THEN ?2 WHEN i % 3 = 0 THEN ?3 "
                   "WHEN i % 3 = 1 THEN ?4 ELSE ?5 END, datetime('2000-01-01 19:00:00', '+' || (i * 6) || ' hours'), "
                   "datetime('2000-01-01 21:00:00', '+' || (i * 6) || ' hours'), 1 FROM g"),
               {games, kOwner, kOpponents[0], kOpponents[1], kOpponents[2]});
    // The owner's row of each game, with ratings that vary by GameID (Gegenspieler 1 to 5,
    // Material 1 to 3, and a note naming the game). Only these rows carry the ratings the overview
    // reads.
    db.Execute(QStringLiteral("INSERT INTO T_Players_Game (GameID, PlayerID, Gegenspieler, Material, Note) "
                              "SELECT GameID, ?1, GameID % 5 + 1, GameID % 3 + 1, 'Notiz ' || GameID FROM T_Games"),
               {kOwner});
    // The opponent's row, inserted after all the owner rows, so its rowid is higher. GameID % 3
    // picks the same opponent that begins the even games: 0 gives the first, 1 the second, and 2
    // the third.
    db.Execute(QStringLiteral("INSERT INTO T_Players_Game (GameID, PlayerID, Gegenspieler) SELECT GameID, CASE "
                              "WHEN GameID % 3 = 0 THEN ?1 WHEN GameID % 3 = 1 THEN ?2 ELSE ?3 END, 3 FROM T_Games"),
               {kOpponents[0], kOpponents[1], kOpponents[2]});
    // Each T_Players_Game row is crossed with n from 1 to kInnings, so every player of every game
    // gets one row per inning. Points are 0 to 8 and vary by game, inning and player id. DateTime
    // is left unset.
    db.Execute(QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < ?1) "
                              "INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points) "
                              "SELECT p.GameID, p.PlayerID, r.n, (p.GameID * 7 + r.n * 3 + length(p.PlayerID)) % 9 "
                              "FROM T_Players_Game AS p CROSS JOIN r"),
               {kInnings});
    db.Execute(QStringLiteral("COMMIT"));
    db.Close();
    return path;
}

// A selection over all generated games: 10,000 games six hours apart span about 2,500 days from
// 2000, well inside 1999 to 2030.
core::statistics::GamesSelection everything()
{
    core::statistics::GamesSelection s;
    s.ownerId = kOwner;
    s.from = QDate(1999, 1, 1);
    s.until = QDate(2030, 12, 31);
    s.kinds = {1, 1, 1};
    s.mode = 2;
    return s;
}

// The overview as the report run makes it: the games query, the workbook, its file. The
// files it saved.
QStringList layerOverview(const QString& out)
{
    // Fills the run as the report code expects: the selection, the games recordset, and the kinds
    // of the first game.
    core::statistics::ReportRun run;
    run.mSelection = everything();
    const core::statistics::BoundQuery q = core::statistics::gamesQuery(run.mSelection);
    run.mRsGames = std::make_unique<ado::Recordset>();
    run.mRsGames->SetCursorLocation(ado::adUseClient);
    run.mRsGames->Open(q.sql, &core::program::gConn1(), ado::adOpenDynamic, ado::adLockReadOnly, ado::adCmdText,
                       q.parameters);
    // Needs at least one selected game, since the kinds are read from the current row.
    run.mRsGames->MoveFirst();
    // Only the first game's kinds are taken, as plainOverview does for its chart title.
    const core::statistics::GameKinds kinds = core::statistics::gameKinds(
        core::program::gConn1(), run.mRsGames->Fields(QStringLiteral("GameID")).Value().toInt());
    run.mKindOfGame = kinds.kindOfGame;
    run.mKindOfGamePlay = kinds.kindOfGamePlay;
    run.mKindOfTable = kinds.kindOfTable;
    core::statistics::SheetReports reports;
    // save() writes into this folder and returns the paths it wrote. Callers expect exactly one.
    reports.mExcel->setReportsFolder(out);
    reports.Overview(run);
    return reports.mExcel->save();
}

// Opens the global connection that layerOverview queries and makes the owner player 1. It must run
// before layerOverview, and callers close gConn1 afterwards.
void openOwner(const QString& database)
{
    core::program::gConn1().Open(database);
    core::program::gPlayers[1] = core::program::tPlayer{QStringLiteral("Hans"), QStringLiteral("Meier"), kOwner};
}

void overviewLayer(const QString& database, const QString& out, benchmark::State& state)
{
    // The connection stays open across all passes, as the plain side keeps its own.
    openOwner(database);
    for (auto _ : state) {
        const QStringList files = layerOverview(out);
        // Checking and removing the saved file is not timed. Removing it means each pass writes a
        // new workbook rather than finding the last one.
        state.PauseTiming();
        if (files.size() != 1) {
            state.SkipWithError("no workbook written");
            // After SkipWithError the loop has to be left, and gConn1 is still closed below.
            break;
        }
        for (const QString& f : files)
            QFile::remove(f);
        state.ResumeTiming();
    }
    core::program::gConn1().Close();
}

// The plain floor: the overview's queries through the SQLite C API, its cells and chart
// through libxlsxwriter, its file saved by a durable replace.

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// What a column of text shows as its width: characters, not bytes.
int characters(const char* text)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). For example, "Müller" is
    // 7 bytes but 6 characters.
    int n = 0;
    for (const char* p = text; *p; ++p)
        n += (*p & 0xC0) != 0x80;
    return n;
}

// The length of a number as the spreadsheet shows it in the general format; integers, most
// of the sheet, without printing them.
int generalLength(double v)
{
    // Whole numbers below 1e9 are counted digit by digit, with one more for a minus sign. For
    // -120: i=120 and n=2, then 12 gives n=3 and 1 gives n=4, which is the length of "-120". Other
    // values take the length of their %.10g text, so 2.5 gives 3.
    if (v == std::floor(v) && std::fabs(v) < 1e9) {
        long long i = std::llabs((long long)v);
        int n = v < 0 ? 2 : 1;
        while (i >= 10) {
            i /= 10;
            ++n;
        }
        return n;
    }
    char buffer[32];
    return std::snprintf(buffer, sizeof buffer, "%.10g", v);
}

// One group of plainPlayTotals: a game, a player, the count of their inning rows, whether
// SUM(Points) was non-null, and the sum and maximum.
struct PlainTotals {
    int gameId;
    std::string player;
    long long rows;
    bool hasPoints;
    double points, high;
};

// The game ids arrive as JSON array text and json_each expands them, so one prepared statement
// serves a slice of any size. The text is bound without a copy and stays alive until the statement
// is finalised here.
std::vector<PlainTotals> plainPlayTotals(sqlite3* db, const std::string& ids)
{
    std::vector<PlainTotals> totals;
    sqlite3_stmt* st = benchsupport::prepare(db, "SELECT GameID, PlayerID, COUNT(*), SUM(Points), MAX(Points) FROM "
                                                 "T_GamePlay WHERE GameID IN (SELECT value FROM json_each(?)) GROUP "
                                                 "BY GameID, PlayerID");
    sqlite3_bind_text(st, 1, ids.c_str(), int(ids.size()), SQLITE_STATIC);
    // The player id is copied into the std::string before the next step invalidates the column
    // text.
    while (sqlite3_step(st) == SQLITE_ROW)
        totals.push_back(PlainTotals{sqlite3_column_int(st, 0),
                                     reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                     sqlite3_column_int64(st, 2), sqlite3_column_type(st, 3) != SQLITE_NULL,
                                     sqlite3_column_double(st, 3), sqlite3_column_double(st, 4)});
    sqlite3_finalize(st);
    return totals;
}

// Ids [from, to) as a JSON array: {3, 5, 8} with from 0 and to 2 gives "[3,5]", and an empty range
// gives "[]".
std::string jsonIds(const std::vector<int>& ids, size_t from, size_t to)
{
    std::string json = "[";
    for (size_t i = from; i < to; ++i) {
        if (i > from)
            json += ',';
        json += std::to_string(ids[i]);
    }
    return json + ']';
}

// One data row of the sheet. The ratings are sqlite3_value copies owned here and freed by
// plainOverview after the workbook is closed. `texts` holds the text ratings in the order they are
// written out.
struct PlainGame {
    int id;
    std::string start; // "yyyy-MM-dd hh:mm:ss"
    std::string opponentId, opponentName, note;
    bool named = false;
    std::vector<sqlite3_value*> ratings;
    std::vector<std::string> texts; // the ratings that are texts, as shown
    double innings = 0, points = 0, high = 0, opponentPoints = 0, opponentHigh = 0;
    bool hasPoints = false, hasOpponentPoints = false;
};

// A line of a chart, as the layer sets it (colour, width in points).
lxw_chart_line* chartLine(std::vector<std::unique_ptr<lxw_chart_line>>& keep, lxw_color_t color, float width)
{
    // Each line lives in `keep`, which plainOverview holds until after workbook_close, so the
    // pointer given to the chart stays valid. The zeroing gives every field not set here its
    // default.
    keep.push_back(std::make_unique<lxw_chart_line>());
    lxw_chart_line* l = keep.back().get();
    *l = lxw_chart_line{};
    l->color = color;
    l->width = width;
    l->dash_type = LXW_CHART_LINE_DASH_SOLID;
    return l;
}

// The values a chart keeps of a column of the data sheet; the library neither fills nor
// replaces a cache so marked, and frees its points.
void plainCache(lxw_series_range* range, const std::vector<PlainGame>& games,
                const std::function<void(size_t, lxw_series_data_point*)>& point)
{
    // One calloc'd point per game in sheet order, filled by `point`. The library frees calloc'd
    // memory, so the points are not freed here. Any string point marks the range as a string
    // cache.
    range->ignore_cache = LXW_TRUE;
    for (size_t i = 0; i < games.size(); ++i) {
        auto* p = static_cast<lxw_series_data_point*>(std::calloc(1, sizeof(lxw_series_data_point)));
        point(i, p);
        if (p->is_string)
            range->has_string_cache = LXW_TRUE;
        STAILQ_INSERT_TAIL(range->data_cache, p, list_pointers);
    }
    range->num_data_points = uint16_t(games.size());
}

// Rounds down to three decimals, e.g. 2.34567 → 2345.67 → 2345 → 2.345. This matches the sheet's
// INT(1000*x)/1000, so each cached result equals the formula's.
double cut(double v) { return std::floor(1000 * v) / 1000; }

// The overview of all games in `database`, open as `db` (as the report's connection stays
// open), as `target`; false when anything fails.
bool plainOverview(sqlite3* db, const QString& database, const QByteArray& folder, const QByteArray& target)
{
    // Uses the same query text and parameters as the layer, so both select the same games in the
    // same order. Every parameter is bound as text, and `texts` outlives the statement.
    const core::statistics::BoundQuery q = core::statistics::gamesQuery(everything());
    sqlite3_stmt* st = benchsupport::prepare(db, q.sql.toUtf8().constData());
    std::vector<std::string> texts;
    for (const QVariant& v : q.parameters)
        texts.push_back(utf8(v.toString()));
    for (int i = 0; i < int(texts.size()); ++i)
        sqlite3_bind_text(st, i + 1, texts[size_t(i)].c_str(), -1, SQLITE_STATIC);
    // If several result columns carry a name, the first GameID and the last StartTime are used.
    int idColumn = -1, startColumn = -1;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (std::strcmp(sqlite3_column_name(st, c), "GameID") == 0 && idColumn < 0)
            idColumn = c;
        if (std::strcmp(sqlite3_column_name(st, c), "StartTime") == 0)
            startColumn = c;
    }
    std::vector<PlainGame> games;
    std::vector<int> ids;
    // Query order becomes the sheet's row order: game i goes to row i+2.
    while (sqlite3_step(st) == SQLITE_ROW) {
        PlainGame g;
        g.id = sqlite3_column_int(st, idColumn);
        g.start = reinterpret_cast<const char*>(sqlite3_column_text(st, startColumn));
        ids.push_back(g.id);
        games.push_back(std::move(g));
    }
    sqlite3_finalize(st);
    // Everything below needs at least one game: games.front() gives the title, and the totals are
    // divided by the innings.
    if (games.empty())
        return false;
    std::unordered_map<int, size_t> row;
    for (size_t i = 0; i < games.size(); ++i)
        row.emplace(games[i].id, i);
    const std::string owner = utf8(kOwner);

    // The innings summed in slices on connections side by side, as the layer does.
    constexpr size_t GamesPerSlice = 2000;
    // Slices of up to 2000 games, at most four and at most the core count. With 10,000 ids on
    // eight cores: ceil(10000/2000)=5, capped to 4, so per=2500. With 1,000 ids there is one slice
    // of 1000 and no thread is started.
    const size_t slices =
        std::min((ids.size() + GamesPerSlice - 1) / GamesPerSlice, size_t(std::min(QThread::idealThreadCount(), 4)));
    // max(slices, 1) keeps the division defined if the thread count comes out below one.
    const size_t per = (ids.size() + std::max<size_t>(slices, 1) - 1) / std::max<size_t>(slices, 1);
    std::vector<std::future<std::vector<PlainTotals>>> others;
    // Slice [0, per) is left for this thread. Each other slice gets its own read-only connection,
    // used by that thread alone, hence NOMUTEX. Its JSON is captured by value, and `database` is
    // read only while the futures are collected below.
    for (size_t from = per; slices > 1 && from < ids.size(); from += per)
        others.push_back(
            std::async(std::launch::async, [&database, json = jsonIds(ids, from, std::min(from + per, ids.size()))] {
                sqlite3* own = nullptr;
                benchsupport::check(own, sqlite3_open_v2(QFile::encodeName(database).constData(), &own,
                                                         SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr));
                std::vector<PlainTotals> totals = plainPlayTotals(own, json);
                sqlite3_close(own);
                return totals;
            }));
    const std::string all = jsonIds(ids, 0, ids.size());

    // The opponent of each game and that person's name.
    st = benchsupport::prepare(db, "SELECT pg.GameID AS GameID, pg.PlayerID AS PlayerID, p.LastName AS LastName, "
                                   "p.FirstName AS FirstName, p.PersonalID AS PersonalID FROM T_Players_Game AS pg "
                                   "LEFT JOIN T_Persons AS p ON p.PersonalID = pg.PlayerID WHERE pg.GameID IN (SELECT "
                                   "value FROM json_each(?)) AND pg.PlayerID <> ? ORDER BY pg.rowid");
    sqlite3_bind_text(st, 1, all.c_str(), int(all.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, owner.c_str(), int(owner.size()), SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
        PlainGame& g = games[row.at(sqlite3_column_int(st, 0))];
        if (!g.opponentId.empty())
            continue;
        g.opponentId = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (sqlite3_column_type(st, 4) != SQLITE_NULL) {
            g.named = true;
            g.opponentName = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))) + ' '
                             + reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        }
    }
    sqlite3_finalize(st);

    // The owner's ratings of each game: the fields without "ID" in their names, which also
    // head their columns.
    st = benchsupport::prepare(db, "SELECT * FROM T_Players_Game WHERE GameID IN (SELECT value FROM json_each(?)) AND "
                                   "PlayerID = ? ORDER BY rowid");
    sqlite3_bind_text(st, 1, all.c_str(), int(all.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, owner.c_str(), int(owner.size()), SQLITE_STATIC);
    std::vector<std::string> header = {"Spieldatum",        "DS", "GD",  "Auf", "Ges", "HS",
                                       "Name Gegenspieler", "DS", "Ges", "HS"};
    std::vector<int> ratingColumns;
    int gameColumn = 0;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st, c));
        if (name.compare(QLatin1StringView("GameID"), Qt::CaseInsensitive) == 0)
            gameColumn = c;
        if (!name.contains(QLatin1StringView("ID"), Qt::CaseInsensitive)) {
            ratingColumns.push_back(c);
            header.push_back(sqlite3_column_name(st, c));
        }
    }
    std::vector<bool> rated(games.size());
    // Only the first owner row per game is used. Its values are duplicated because column values
    // are only valid until the next step.
    while (sqlite3_step(st) == SQLITE_ROW) {
        const size_t i = row.at(sqlite3_column_int(st, gameColumn));
        if (rated[i])
            continue;
        rated[i] = true;
        for (int c : ratingColumns)
            games[i].ratings.push_back(sqlite3_value_dup(sqlite3_column_value(st, c)));
    }
    sqlite3_finalize(st);

    // Innings, points and high run per game and player.
    std::vector<PlainTotals> totals = plainPlayTotals(db, jsonIds(ids, 0, std::min(per, ids.size())));
    for (auto& other : others) {
        std::vector<PlainTotals> part = other.get();
        std::move(part.begin(), part.end(), std::back_inserter(totals));
    }
    for (const PlainTotals& t : totals) {
        PlainGame& g = games[row.at(t.gameId)];
        // Both players' rows count, each at half: 20 + 20 inning rows give 20 innings. Players
        // matching neither the owner nor the game's opponent add only to the innings.
        g.innings += double(t.rows) / 2;
        if (QString::fromStdString(t.player).compare(kOwner, Qt::CaseInsensitive) == 0) {
            g.hasPoints = t.hasPoints;
            g.points = t.points;
            g.high = t.high;
        } else if (QString::fromStdString(t.player).compare(QString::fromStdString(g.opponentId), Qt::CaseInsensitive)
                   == 0) {
            g.hasOpponentPoints = t.hasPoints;
            g.opponentPoints = t.points;
            g.opponentHigh = t.high;
        }
    }

    // The kinds of the first game, for the chart's title.
    st = benchsupport::prepare(
        db, "SELECT T_KindOfGamePlay.KindOfGamePlay, T_KindOfTables.KindOfTable, T_KindsOfGames.KindOfGame FROM "
            "T_KindOfTables INNER JOIN (T_KindsOfGames INNER JOIN (T_KindOfGamePlay INNER JOIN T_Games ON "
            "T_KindOfGamePlay.KindOfGamePlayID = T_Games.KindOfGamePlayID) ON T_KindsOfGames.KindOfGameID = "
            "T_Games.KindOfGameID) ON T_KindOfTables.TableID = T_Games.TableID WHERE T_Games.GameID = ?");
    sqlite3_bind_int(st, 1, games.front().id);
    benchsupport::check(db, sqlite3_step(st), SQLITE_ROW);
    // The owner's full name, then the kind of game, the table kind and the game-play kind, from
    // result columns 2, 1 and 0.
    const std::string title = "Hans Meier / " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)))
                              + " / " + reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + " / "
                              + reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);

    // The workbook, written where it is replaced.
    const QByteArray temp = folder + "/.plain.xlsx";
    // Written under a hidden name in the target's folder, so the rename below replaces the target
    // within one file system.
    lxw_workbook* wb = workbook_new(temp.constData());
    // Sheets appear in the order they are added. The sameWorkbook comparison needs this order and
    // the formats' order to match the layer's.
    lxw_chartsheet* cs = workbook_add_chartsheet(wb, "Durchschnittsdiagramm");
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Spieldaten");
    workbook_add_worksheet(wb, "Tabelle1");
    workbook_add_worksheet(wb, "Tabelle2");
    workbook_add_worksheet(wb, "chartdata");
    lxw_format* green = workbook_add_format(wb);
    format_set_font_color(green, 0x008000);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* boldGreen = workbook_add_format(wb);
    format_set_bold(boldGreen);
    format_set_font_color(boldGreen, 0x008000);
    lxw_format* three = workbook_add_format(wb);
    format_set_num_format(three, "0.000");

    // The texts and the length each cell shows, for the widths; then the cells.
    const int columns = int(header.size());
    // -1 marks a column that shows nothing; such columns keep their default width.
    std::vector<int> longest(size_t(columns), -1);
    auto shows = [&](size_t column, int length) { longest[column] = std::max(longest[column], length); };
    std::vector<std::string> dates(games.size());
    double allPoints = 0, allInnings = 0;
    for (const PlainGame& g : games) {
        allPoints += g.hasPoints ? g.points : 0;
        allInnings += g.innings;
    }
    // The owner's points over all innings, rounded down. Column C repeats it in every row, and the
    // second chart series is drawn from it.
    const double general = cut(allPoints / allInnings);
    char number[32];
    const std::string generalText(number, size_t(std::snprintf(number, sizeof number, "%.3f", general)));
    for (int c = 0; c < columns; ++c)
        shows(size_t(c), int(std::ceil(characters(header[size_t(c)].c_str()) * 1.1)));
    for (size_t i = 0; i < games.size(); ++i) {
        PlainGame& g = games[i];
        const char* s = g.start.c_str();
        char date[64];
        // From "yyyy-MM-dd hh:mm:ss" this takes day, month, two-digit year and hh:mm: "2000-01-02
        // 01:00:00" for game 1 gives "02.01.00 01:00 (GID:1)".
        std::snprintf(date, sizeof date, "%.2s.%.2s.%.2s %.5s (GID:%d)", s + 8, s + 5, s + 2, s + 11, g.id);
        dates[i] = date;
        shows(0, characters(date));
        // Averages are written, and so measured, only for games with innings.
        if (g.innings > 0) {
            shows(1, std::snprintf(number, sizeof number, "%.3f", cut(g.points / g.innings)));
            shows(7, std::snprintf(number, sizeof number, "%.3f", cut(g.opponentPoints / g.innings)));
        }
        shows(2, int(generalText.size()));
        shows(3, generalLength(g.innings));
        if (g.hasPoints) {
            shows(4, generalLength(g.points));
            shows(5, generalLength(g.high));
        }
        if (g.named)
            shows(6, characters(g.opponentName.c_str()));
        if (g.hasOpponentPoints) {
            shows(8, generalLength(g.opponentPoints));
            shows(9, generalLength(g.opponentHigh));
        }
        for (size_t k = 0; k < g.ratings.size(); ++k) {
            sqlite3_value* v = g.ratings[k];
            // Numbers are measured as the general format shows them. Text has each CRLF turned
            // into one space and is kept for writing. NULL shows nothing and writes no cell.
            if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
                shows(10 + k, generalLength(sqlite3_value_double(v)));
            } else if (sqlite3_value_type(v) != SQLITE_NULL) {
                std::string text = reinterpret_cast<const char*>(sqlite3_value_text(v));
                for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
                    text.replace(at, 2, " ");
                g.texts.push_back(std::move(text));
                shows(10 + k, characters(g.texts.back().c_str()));
            }
        }
    }
    // The data columns K:Z green; widths fitted to the longest text plus a margin.
    auto width = [&](int c) { return std::min(255.0, longest[size_t(c)] + 1.43); };
    // All of K to Z are green. A column gets a fitted width only if it holds a rating and shows
    // something, otherwise the default width.
    for (int c = 10; c < 26; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                             c < columns && longest[size_t(c)] >= 0 ? width(c) : LXW_DEF_COL_WIDTH, green);
    for (int c = 0; c < 10; ++c)
        if (longest[size_t(c)] >= 0)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width(c), nullptr);
    worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, bold);
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), header[size_t(c)].c_str(), c < 10 ? bold : boldGreen);
    // Sums rows 2 to n+1, which for 1,000 games is $E$2:$E$1001.
    const std::string generalFormula = "(INT(1000*SUM($E$2:$E$" + std::to_string(games.size() + 1) + ")/SUM($D$2:$D$"
                                       + std::to_string(games.size() + 1) + ")))/1000";
    char formula[96];
    for (size_t i = 0; i < games.size(); ++i) {
        const PlainGame& g = games[i];
        const lxw_row_t r = lxw_row_t(i + 1);
        worksheet_write_string(ws, r, 0, dates[i].c_str(), nullptr);
        if (g.innings > 0) {
            // The formula goes with its cached result, so the file holds both. Row i+2 is the
            // one-based spreadsheet row of zero-based row i+1.
            std::snprintf(formula, sizeof formula, "(INT(1000*$E$%zu/$D$%zu))/1000", i + 2, i + 2);
            worksheet_write_formula_num(ws, r, 1, formula, three, cut(g.points / g.innings));
        }
        worksheet_write_formula_num(ws, r, 2, generalFormula.c_str(), three, general);
        worksheet_write_number(ws, r, 3, g.innings, nullptr);
        if (g.hasPoints) {
            worksheet_write_number(ws, r, 4, g.points, nullptr);
            worksheet_write_number(ws, r, 5, g.high, nullptr);
        }
        if (g.named)
            worksheet_write_string(ws, r, 6, g.opponentName.c_str(), nullptr);
        if (g.innings > 0) {
            std::snprintf(formula, sizeof formula, "(INT(1000*$I$%zu/$D$%zu))/1000", i + 2, i + 2);
            worksheet_write_formula_num(ws, r, 7, formula, three, cut(g.opponentPoints / g.innings));
        }
        if (g.hasOpponentPoints) {
            worksheet_write_number(ws, r, 8, g.opponentPoints, nullptr);
            worksheet_write_number(ws, r, 9, g.opponentHigh, nullptr);
        }
        // Walks `texts` in the order the width pass pushed them. Text that is empty after the CRLF
        // replacement becomes a green blank cell.
        size_t text = 0;
        for (size_t k = 0; k < g.ratings.size(); ++k) {
            sqlite3_value* v = g.ratings[k];
            const lxw_col_t c = lxw_col_t(10 + k);
            if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
                worksheet_write_number(ws, r, c, sqlite3_value_double(v), green);
            } else if (sqlite3_value_type(v) != SQLITE_NULL) {
                const std::string& t = g.texts[text++];
                if (t.empty())
                    worksheet_write_blank(ws, r, c, green);
                else
                    worksheet_write_string(ws, r, c, t.c_str(), green);
            }
        }
    }
    // Keeps the heading row and the ten fixed columns in view.
    worksheet_freeze_panes(ws, 1, 10);

    // The chart of the averages per game and the general average, with the values it keeps.
    std::vector<std::unique_ptr<lxw_chart_line>> lines;
    lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_LINE);
    // Zero-based rows 1 to n, the data rows below the heading.
    const lxw_row_t last = lxw_row_t(games.size());
    lxw_chart_series* s1 = chart_add_series(chart, nullptr, nullptr);
    chart_series_set_values(s1, "Spieldaten", 1, 1, last, 1);
    // Column B. A game without innings has no cell there, so its cached point is marked as no
    // data.
    plainCache(s1->values, games, [&](size_t i, lxw_series_data_point* p) {
        const PlainGame& g = games[i];
        if (g.innings > 0)
            p->number = cut(g.points / g.innings);
        else
            p->no_data = LXW_TRUE;
    });
    auto category = [&](size_t i, lxw_series_data_point* p) {
        p->is_string = LXW_TRUE;
        // Copied, because the library frees the string with the point.
        p->string = ::strdup(dates[i].c_str());
    };
    chart_series_set_categories(s1, "Spieldaten", 1, 0, last, 0);
    plainCache(s1->categories, games, category);
    chart_series_set_name(s1, " Durchschnitt pro Spiel ");
    chart_series_set_marker_type(s1, LXW_CHART_MARKER_DIAMOND);
    chart_series_set_marker_size(s1, 5);
    lxw_chart_fill blue{};
    blue.color = 0x0000FF;
    chart_series_set_marker_fill(s1, &blue);
    chart_series_set_marker_line(s1, chartLine(lines, 0x0000FF, 0.75f));
    chart_series_set_line(s1, chartLine(lines, 0x0000FF, 0.75f));
    chart_series_set_trendline(s1, LXW_CHART_TRENDLINE_TYPE_LINEAR, 0);
    chart_series_set_trendline_name(s1, " Trend ");
    chart_series_set_trendline_line(s1, chartLine(lines, 0x0000FF, 1.5f));
    lxw_chart_series* s2 = chart_add_series(chart, nullptr, nullptr);
    chart_series_set_values(s2, "Spieldaten", 1, 2, last, 2);
    // Column C, the same general average for every game.
    plainCache(s2->values, games, [&](size_t, lxw_series_data_point* p) { p->number = general; });
    chart_series_set_categories(s2, "Spieldaten", 1, 0, last, 0);
    plainCache(s2->categories, games, category);
    std::string name = " Generaldurchschnitt (" + generalText + ")  ";
    // Every point becomes a comma, e.g. "(1.234)" → "(1,234)".
    std::replace(name.begin(), name.end(), '.', ',');
    chart_series_set_name(s2, name.c_str());
    chart_series_set_marker_type(s2, LXW_CHART_MARKER_NONE);
    chart_series_set_line(s2, chartLine(lines, 0xFF0000, 1.5f));
    chart_series_set_smooth(s2, LXW_TRUE);
    chart_title_set_name(chart, title.c_str());
    lxw_chart_font rotated{};
    rotated.rotation = -90;
    // Both axes get the same thin gridlines and no minor ones. Only the date axis has its labels
    // turned by -90.
    for (lxw_chart_axis* axis : {chart->x_axis, chart->y_axis}) {
        chart_axis_set_name(axis, axis == chart->x_axis ? "Spieldatum" : "Punkte");
        chart_axis_major_gridlines_set_visible(axis, LXW_TRUE);
        chart_axis_major_gridlines_set_line(axis, chartLine(lines, 0x339966, 0.25f));
        chart_axis_minor_gridlines_set_visible(axis, LXW_FALSE);
        chart_axis_set_num_format(axis, axis == chart->x_axis ? "dd/mm/yyyy;@" : "0.0");
        if (axis == chart->x_axis)
            chart_axis_set_num_font(axis, &rotated);
    }
    chart_legend_set_position(chart, LXW_CHART_LEGEND_TOP);
    lxw_chart_fill none{};
    none.none = LXW_TRUE;
    chart_plotarea_set_fill(chart, &none);
    chartsheet_set_chart(cs, chart);
    chartsheet_activate(cs);
    // Writes the file. The duplicated ratings are freed whether or not the write succeeded, and
    // the lines are freed on return.
    const bool written = workbook_close(wb) == LXW_NO_ERROR;
    for (PlainGame& g : games)
        for (sqlite3_value* v : g.ratings)
            sqlite3_value_free(v);
    if (!written)
        return false;

    // The durable replace: the file synced, renamed over the target, the folder synced.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced || ::rename(temp.constData(), target.constData()) != 0)
        return false;
    const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool done = dfd >= 0 && ::fsync(dfd) == 0;
    if (dfd >= 0)
        ::close(dfd);
    return done;
}

void overviewPlain(const QString& database, const QString& out, benchmark::State& state)
{
    // One connection serves every pass, and each pass renames over the same target, so nothing has
    // to be removed between passes.
    const QByteArray folder = QFile::encodeName(out);
    const QByteArray target = folder + "/plain.xlsx";
    sqlite3* db = benchsupport::openPlain(database);
    for (auto _ : state)
        if (!plainOverview(db, database, folder, target)) {
            state.SkipWithError("the plain overview failed");
            break;
        }
    sqlite3_close(db);
}

} // namespace

// Whether the layer and the floor save the same workbook from `database`: every part of
// the two files alike but the creation time. Says what differs.
bool sameWorkbook(const QString& database, const QString& dir)
{
    // The layer closes gConn1 before the plain side opens its own connection to the same file.
    openOwner(database);
    const QStringList layer = layerOverview(dir);
    core::program::gConn1().Close();
    const QByteArray plain = QFile::encodeName(dir + QStringLiteral("/plain.xlsx"));
    sqlite3* db = benchsupport::openPlain(database);
    const bool written = plainOverview(db, database, QFile::encodeName(dir), plain);
    sqlite3_close(db);
    if (layer.size() != 1 || !written) {
        std::fprintf(stderr, "the overview was not written\n");
        return false;
    }
    const QMap<QString, QByteArray> ours = testsupport::readZip(layer.front());
    const QMap<QString, QByteArray> floor = testsupport::readZip(QFile::decodeName(plain));
    QFile::remove(layer.front());
    QFile::remove(QFile::decodeName(plain));
    // An empty map here means the layer's file gave no parts, so the comparison would prove
    // nothing.
    if (ours.isEmpty() || ours.keys() != floor.keys()) {
        std::fprintf(stderr, "the workbooks have different parts\n");
        return false;
    }
    qsizetype bytes = 0;
    for (auto it = ours.cbegin(); it != ours.cend(); ++it) {
        // Excluded from both the comparison and the count printed below.
        if (it.key() == u"docProps/core.xml")
            continue;
        if (it.value() != floor.value(it.key())) {
            std::fprintf(stderr, "the workbooks differ in %s\n", qPrintable(it.key()));
            return false;
        }
        bytes += it.value().size();
    }
    std::printf("Both save the same workbook: %lld parts, %lld bytes of XML.\n", (long long)ours.size() - 1,
                (long long)bytes);
    return true;
}

int main(int argc, char** argv)
{
    if (!benchsupport::initialize(&argc, argv, true))
        return 1;
    forms::useQtUiByDefault();
    // Set before any database is built or report made, so every report in this run uses one
    // locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto folder = benchsupport::temporaryFolder(QStringLiteral("bench-reports"));
    if (!folder)
        return 1;
    const QString dir = folder->path();
    // Nothing is opened on the desktop.
    sheet::setFileOpener([](const QString&) { return true; });
    // Both databases are built before timing. Only the large one is compared, and the benchmarks
    // do not run if the two workbooks differ.
    const QString small = playerDatabase(dir, 1000);
    const QString large = playerDatabase(dir, 10000);
    if (!sameWorkbook(large, dir))
        return 1;

    // All three benchmarks time real time, since each ends by writing a file to disk.
    benchmark::RegisterBenchmark("overview1000", [&](benchmark::State& s) { overviewLayer(small, dir, s); })
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("overview10000", [&](benchmark::State& s) { overviewLayer(large, dir, s); })
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("overview10000Plain", [&](benchmark::State& s) { overviewPlain(large, dir, s); })
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);

    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe overview of all games, query to .xlsx on disk:\n");
    benchsupport::printRatio("10,000 games, reports / plain libraries", reporter.time("overview10000"),
                             reporter.time("overview10000Plain"), kTarget);
    benchsupport::printRatio("10,000 games / 1,000 games", reporter.time("overview10000"),
                             reporter.time("overview1000"), kGrowthTarget);
    // Shutdown comes after the ratios are read from the reporter.
    benchmark::Shutdown();
    return 0;
}
