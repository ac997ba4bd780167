// The overview report over a player database of many stored games: from the games query to
// the finished .xlsx on disk through the report code and the spreadsheet layer, against
// libxlsxwriter alone writing the same cells (texts, numbers, formulas with their results,
// formats) and the same average chart from data already in memory. Also the overview of
// 10,000 games against that of 1,000, which should grow linearly.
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
#include "sheet/handover.h"

#include <QFile>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

constexpr double kTarget = 2.0;
constexpr double kGrowthTarget = 12.0;
constexpr int kInnings = 20;
// A report takes about a second: its ratios are means of several runs, not of one, and
// the runs of the three benchmarks alternate in random order.
constexpr int kRepetitions = 5;

const QString kOwner = QStringLiteral("MeierHans01021970");
const QStringList kOpponents = {QStringLiteral("MüllerKarl05031965"), QStringLiteral("O'BrienSean17031980"),
                                QStringLiteral("ZanderUwe09091959")};

// A copy of the generated master holding `games` games of the owner, every one counted,
// each of kInnings innings per player, six hours apart from 1 January 2000 on.
QString playerDatabase(const QString& dir, int games)
{
    const QString name = QStringLiteral("games%1.quma").arg(games);
    QFile::remove(dir + QLatin1Char('/') + name);
    const QString path = benchsupport::copyMaster(dir, name);
    ado::Connection db;
    db.Open(path);
    db.Execute(QStringLiteral("BEGIN"));
    const QString person = QStringLiteral("INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName) "
                                          "VALUES (?, '2000-01-01 00:00:00', ?, ?)");
    db.Execute(person, {kOwner, QStringLiteral("Hans"), QStringLiteral("Meier")});
    db.Execute(person, {kOpponents[0], QStringLiteral("Karl"), QStringLiteral("Müller")});
    db.Execute(person, {kOpponents[1], QStringLiteral("Sean"), QStringLiteral("O'Brien")});
    db.Execute(person, {kOpponents[2], QStringLiteral("Uwe"), QStringLiteral("Zander")});
    db.Execute(QStringLiteral(
                   "WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < ?1) "
                   "INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, StartTime, "
                   "EndTime, Statistic) SELECT i, 1, 1, 1, CASE WHEN i % 2 = 1 THEN ?2 WHEN i % 3 = 0 THEN ?3 "
                   "WHEN i % 3 = 1 THEN ?4 ELSE ?5 END, datetime('2000-01-01 19:00:00', '+' || (i * 6) || ' hours'), "
                   "datetime('2000-01-01 21:00:00', '+' || (i * 6) || ' hours'), 1 FROM g"),
               {games, kOwner, kOpponents[0], kOpponents[1], kOpponents[2]});
    db.Execute(QStringLiteral("INSERT INTO T_Players_Game (GameID, PlayerID, Gegenspieler, Material, Note) "
                              "SELECT GameID, ?1, GameID % 5 + 1, GameID % 3 + 1, 'Notiz ' || GameID FROM T_Games"),
               {kOwner});
    db.Execute(QStringLiteral("INSERT INTO T_Players_Game (GameID, PlayerID, Gegenspieler) SELECT GameID, CASE "
                              "WHEN GameID % 3 = 0 THEN ?1 WHEN GameID % 3 = 1 THEN ?2 ELSE ?3 END, 3 FROM T_Games"),
               {kOpponents[0], kOpponents[1], kOpponents[2]});
    db.Execute(QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < ?1) "
                              "INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points) "
                              "SELECT p.GameID, p.PlayerID, r.n, (p.GameID * 7 + r.n * 3 + length(p.PlayerID)) % 9 "
                              "FROM T_Players_Game AS p CROSS JOIN r"),
               {kInnings});
    db.Execute(QStringLiteral("COMMIT"));
    db.Close();
    return path;
}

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

// The overview as the report run makes it: the games query, the workbook, its file.
void overviewLayer(const QString& database, const QString& out, benchmark::State& state)
{
    core::program::gConn1().Open(database);
    core::program::gPlayers[1] = core::program::tPlayer{QStringLiteral("Hans"), QStringLiteral("Meier"), kOwner};
    for (auto _ : state) {
        core::statistics::ReportRun run;
        run.mSelection = everything();
        const core::statistics::BoundQuery q = core::statistics::gamesQuery(run.mSelection);
        run.mRsGames = std::make_unique<ado::Recordset>();
        run.mRsGames->SetCursorLocation(ado::adUseClient);
        run.mRsGames->Open(q.sql, &core::program::gConn1(), ado::adOpenDynamic, ado::adLockReadOnly, ado::adCmdText,
                           q.parameters);
        run.mRsGames->MoveFirst();
        const core::statistics::GameKinds kinds = core::statistics::gameKinds(
            core::program::gConn1(), run.mRsGames->Fields(QStringLiteral("GameID")).Value().toInt());
        run.mKindOfGame = kinds.kindOfGame;
        run.mKindOfGamePlay = kinds.kindOfGamePlay;
        run.mKindOfTable = kinds.kindOfTable;
        core::statistics::SheetReports reports;
        reports.mExcel->setReportsFolder(out);
        reports.Overview(run);
        const QStringList files = reports.mExcel->save();
        state.PauseTiming();
        if (files.size() != 1) {
            state.SkipWithError("no workbook written");
            break;
        }
        for (const QString& f : files)
            QFile::remove(f);
        state.ResumeTiming();
    }
    core::program::gConn1().Close();
}

// One row of the overview sheet, computed beforehand.
struct Row {
    QByteArray date, opponent, note;
    double innings, points, high, opponentPoints, opponentHigh;
    int ratings[14];
};

std::vector<Row> overviewRows(const QString& database)
{
    std::vector<Row> rows;
    ado::Connection db;
    db.Open(database);
    ado::Recordset rs;
    rs.SetCursorLocation(ado::adUseClient);
    rs.Open(QStringLiteral(
                "SELECT g.GameID, g.StartTime, pe.LastName || ' ' || pe.FirstName, o.Note, "
                "(SELECT COUNT(*) FROM T_GamePlay WHERE GameID = g.GameID) / 2.0, "
                "(SELECT SUM(Points) FROM T_GamePlay WHERE GameID = g.GameID AND PlayerID = o.PlayerID), "
                "(SELECT MAX(Points) FROM T_GamePlay WHERE GameID = g.GameID AND PlayerID = o.PlayerID), "
                "(SELECT SUM(Points) FROM T_GamePlay WHERE GameID = g.GameID AND PlayerID = x.PlayerID), "
                "(SELECT MAX(Points) FROM T_GamePlay WHERE GameID = g.GameID AND PlayerID = x.PlayerID), "
                "o.Gegenspieler, o.Material FROM T_Games AS g JOIN T_Players_Game AS o ON o.GameID = g.GameID AND "
                "o.PlayerID = ?1 JOIN T_Players_Game AS x ON x.GameID = g.GameID AND x.PlayerID <> ?1 JOIN T_Persons "
                "AS pe ON pe.PersonalID = x.PlayerID ORDER BY g.StartTime"),
            &db, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, {kOwner});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Row r{};
        r.date = (rs.Fields(1).Value().toDateTime().toString(QStringLiteral("dd.MM.yy hh:mm"))
                  + QStringLiteral(" (GID:%1)").arg(rs.Fields(0).Value().toInt()))
                     .toUtf8();
        r.opponent = rs.Fields(2).Value().toString().toUtf8();
        r.note = rs.Fields(3).Value().toString().toUtf8();
        r.innings = rs.Fields(4).Value().toDouble();
        r.points = rs.Fields(5).Value().toDouble();
        r.high = rs.Fields(6).Value().toDouble();
        r.opponentPoints = rs.Fields(7).Value().toDouble();
        r.opponentHigh = rs.Fields(8).Value().toDouble();
        r.ratings[0] = rs.Fields(9).Value().toInt();
        r.ratings[1] = rs.Fields(10).Value().toInt();
        rows.push_back(r);
    }
    return rows;
}

// libxlsxwriter alone: the same sheets, cells and chart.
void overviewPlain(const std::vector<Row>& rows, const QString& out, benchmark::State& state)
{
    const char* header[] = {
        "Spieldatum",   "DS",           "GD",           "Auf",           "Ges",       "HS",         "Name Gegenspieler",
        "DS",           "Ges",          "HS",           "Gegenspieler",  "Material",  "Umgebung",   "KörpEmpfinden",
        "Ausstrahlung", "Einstellung",  "Ärger",        "Konzentration", "Kontrolle", "Motivation", "Zeitstress",
        "Ausdauer",     "Leichtigkeit", "Stoßqualität", "Note"};
    const QByteArray file = QFile::encodeName(out + QStringLiteral("/plain.xlsx"));
    const int n = int(rows.size());
    double allPoints = 0, allInnings = 0;
    for (const Row& r : rows) {
        allPoints += r.points;
        allInnings += r.innings;
    }
    const double general = std::floor(1000 * allPoints / allInnings) / 1000;
    const QByteArray generalFormula =
        QStringLiteral("=(INT(1000*SUM($E$2:$E$%1)/SUM($D$2:$D$%1)))/1000").arg(n + 1).toUtf8();
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(file.constData());
        workbook_add_worksheet(wb, "Zählblatt");
        workbook_add_worksheet(wb, "Biodaten");
        workbook_add_worksheet(wb, "chartdata");
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Spieldaten");
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        lxw_format* three = workbook_add_format(wb);
        format_set_num_format(three, "0.000");
        lxw_format* green = workbook_add_format(wb);
        format_set_font_color(green, 0x008000);
        for (int c = 0; c < 25; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), header[c], bold);
        char formula[96];
        for (int i = 0; i < n; ++i) {
            const Row& r = rows[size_t(i)];
            const lxw_row_t row = lxw_row_t(i + 1);
            worksheet_write_string(ws, row, 0, r.date.constData(), nullptr);
            std::snprintf(formula, sizeof formula, "=(INT(1000*$E$%d/$D$%d))/1000", i + 2, i + 2);
            worksheet_write_formula_num(ws, row, 1, formula, three, std::floor(1000 * r.points / r.innings) / 1000);
            worksheet_write_formula_num(ws, row, 2, generalFormula.constData(), three, general);
            worksheet_write_number(ws, row, 3, r.innings, nullptr);
            worksheet_write_number(ws, row, 4, r.points, nullptr);
            worksheet_write_number(ws, row, 5, r.high, nullptr);
            worksheet_write_string(ws, row, 6, r.opponent.constData(), nullptr);
            std::snprintf(formula, sizeof formula, "=(INT(1000*$I$%d/$D$%d))/1000", i + 2, i + 2);
            worksheet_write_formula_num(ws, row, 7, formula, three,
                                        std::floor(1000 * r.opponentPoints / r.innings) / 1000);
            worksheet_write_number(ws, row, 8, r.opponentPoints, nullptr);
            worksheet_write_number(ws, row, 9, r.opponentHigh, nullptr);
            for (int k = 0; k < 14; ++k)
                worksheet_write_number(ws, row, lxw_col_t(10 + k), r.ratings[k], green);
            worksheet_write_string(ws, row, 24, r.note.constData(), green);
        }
        worksheet_freeze_panes(ws, 1, 10);
        lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_LINE);
        const QByteArray categories = QStringLiteral("=Spieldaten!$A$2:$A$%1").arg(n + 1).toUtf8();
        const QByteArray own = QStringLiteral("=Spieldaten!$B$2:$B$%1").arg(n + 1).toUtf8();
        const QByteArray all = QStringLiteral("=Spieldaten!$C$2:$C$%1").arg(n + 1).toUtf8();
        lxw_chart_series* s1 = chart_add_series(chart, categories.constData(), own.constData());
        chart_series_set_name(s1, " Durchschnitt pro Spiel ");
        chart_series_set_marker_type(s1, LXW_CHART_MARKER_DIAMOND);
        chart_series_set_trendline(s1, LXW_CHART_TRENDLINE_TYPE_LINEAR, 0);
        chart_series_set_trendline_name(s1, " Trend ");
        lxw_chart_series* s2 = chart_add_series(chart, categories.constData(), all.constData());
        chart_series_set_name(s2, " Generaldurchschnitt ");
        chart_series_set_smooth(s2, LXW_TRUE);
        chart_title_set_name(chart, "Hans Meier / Freie Partie / Kleinbrett / Training");
        chart_axis_set_name(chart->x_axis, "Spieldatum");
        chart_axis_set_name(chart->y_axis, "Punkte");
        chart_axis_set_num_format(chart->y_axis, "0.0");
        chart_legend_set_position(chart, LXW_CHART_LEGEND_TOP);
        lxw_chartsheet* cs = workbook_add_chartsheet(wb, "Durchschnittsdiagramm");
        chartsheet_set_chart(cs, chart);
        chartsheet_activate(cs);
        if (workbook_close(wb) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter could not write");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!benchsupport::initialize(&argc, argv, true))
        return 1;
    forms::useQtUiByDefault();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto folder = benchsupport::temporaryFolder(QStringLiteral("bench-reports"));
    if (!folder)
        return 1;
    const QString dir = folder->path();
    // Nothing is opened on the desktop.
    sheet::setFileOpener([](const QString&) { return true; });
    const QString small = playerDatabase(dir, 1000);
    const QString large = playerDatabase(dir, 10000);
    const std::vector<Row> rows = overviewRows(large);

    benchmark::RegisterBenchmark("overview1000", [&](benchmark::State& s) { overviewLayer(small, dir, s); })
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("overview10000", [&](benchmark::State& s) { overviewLayer(large, dir, s); })
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("overview10000Plain", [&](benchmark::State& s) { overviewPlain(rows, dir, s); })
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);

    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe overview of all games, query to .xlsx on disk:\n");
    benchsupport::printRatio("10,000 games, reports / libxlsxwriter alone", reporter.time("overview10000"),
                             reporter.time("overview10000Plain"), kTarget);
    benchsupport::printRatio("10,000 games / 1,000 games", reporter.time("overview10000"),
                             reporter.time("overview1000"), kGrowthTarget);
    benchmark::Shutdown();
    return 0;
}
