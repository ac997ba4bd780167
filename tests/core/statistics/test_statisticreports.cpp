// The report workbooks on the statistics fixture database with innings added: every figure
// of the data sheet, the score sheet, the progress chart and the overview is checked against
// a count made here from the innings themselves, and the saved files are read back.

#include "core/statistics/statisticreports.h"
#include "fakereporthost.h"
#include "support/printers.h"
#include "support/programfolder.h"
#include "support/statisticsdb.h"
#include "support/testenv.h"
#include "support/xlsxreader.h"

#include "ado/connection.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/writelog.h"
#include "runtime/errorpolicy.h"
#include "sheet/handover.h"
#include "sheet/templatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>

using namespace core::statistics;
namespace db = testsupport::statsdb;
using sheet::Value;

namespace {

// The innings stored for a game: the points of each inning of each player.
struct Innings {
    int game;
    QString beginner, other; // PersonalIDs
    // Index r holds inning r + 1. The two lists may differ in length, as in game 3 with 31 and 30,
    // so each is read only up to its own size.
    QList<int> beginnerPoints, otherPoints;
};

// Gives fixed points for count innings: inning r scores (game·7 + r·(3 + player) + r²) mod (5 +
// player). Player 0 thus scores 0 to 4 and player 1 scores 0 to 5. For game 1, player 0: r = 1 →
// 11 mod 5 = 1, and r = 2 → 17 mod 5 = 2. The player argument only picks the formula, not who
// plays.
QList<int> points(int game, int player, int count)
{
    QList<int> out;
    for (int r = 1; r <= count; ++r)
        out.append((game * 7 + r * (3 + player) + r * r) % (5 + player));
    return out;
}

// Game 1: owner began, 12 innings. Game 2: O'Brien began, 1 inning. Game 3: owner began,
// 31 innings against Zander's 30 (an odd number of rows). Game 4: Müller began, 65
// innings. Games 7 and 8: the tournament, 5 and 4 innings.
const QList<Innings>& innings()
{
    // Built once and shared: SetUp stores these innings and the tests recount from them. Games 5
    // and 6 get no entry here, so no innings are stored for them.
    static const QList<Innings> all = {
        {1, db::Owner, db::Mueller, points(1, 0, 12), points(1, 1, 12)},
        {2, db::OBrien, db::Owner, points(2, 1, 1), points(2, 0, 1)},
        {3, db::Owner, db::Zander, points(3, 0, 31), points(3, 1, 30)},
        {4, db::Mueller, db::Owner, points(4, 1, 65), points(4, 0, 65)},
        {7, db::Owner, db::OBrien, points(7, 0, 5), points(7, 1, 5)},
        {8, db::Mueller, db::Owner, points(8, 1, 4), points(8, 0, 4)},
    };
    return all;
}

// An unknown id records a failure and falls back to the first game, so the calling test still has
// something to compare against.
const Innings& game(int id)
{
    for (const Innings& g : innings())
        if (g.game == id)
            return g;
    ADD_FAILURE() << "no innings for game " << id;
    return innings().front();
}

int sum(const QList<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }
// A list without innings has a highest series of 0.
int high(const QList<int>& v) { return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end()); }
double mean(const QList<int>& v) { return double(sum(v)) / v.size(); }
// Truncates to three decimals, e.g. 2.71896 → 2.718, as the overview's averages are expected. The
// score sheet and the series names round with std::round instead.
double cut3(double v) { return std::floor(1000 * v) / 1000; }

// Only the fixture's first three IDs are tested; every other ID is taken as the fourth fixture
// player.
QString name(const QString& id)
{
    if (id == db::Owner)
        return QStringLiteral("Hans Meier");
    if (id == db::Mueller)
        return QStringLiteral("Karl Müller");
    if (id == db::OBrien)
        return QStringLiteral("Sean O'Brien");
    return QStringLiteral("Uwe Zander");
}

// Ratings of the owner's row: Gegenspieler = game, Material = game + 1, the rest 0.
QString note(int game) { return QStringLiteral("Partie %1\r\nzweite Zeile").arg(game); }

using Host = testsupport::FakeReportHost;

// The fixture sets up a player database with innings, the global connection and the template. File
// opening is recorded instead of performed, and the application behind each run is kept in app.
class ReportBooks : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // QLocale::setDefault is process-wide. The expected series names are formatted with
        // QLocale(), so they follow this German default, and TearDown restores C.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        dbPath = playerDatabase(QStringLiteral("meier.quma"));
        testsupport::fillStatisticsDb(dbPath);
        ado::Connection conn;
        conn.Open(dbPath);
        // Rows go in inning by inning, both players' rows for an inning together. An inning that
        // only the longer list has, such as game 3's 31st, is inserted for that player alone.
        for (const Innings& g : innings()) {
            for (int r = 0; r < std::max(g.beginnerPoints.size(), g.otherPoints.size()); ++r)
                for (const auto& [player, pts] : {std::pair{g.beginner, g.beginnerPoints}, {g.other, g.otherPoints}})
                    if (r < pts.size())
                        conn.Execute(QStringLiteral("INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points) "
                                                    "VALUES (?, ?, ?, ?)"),
                                     {g.game, player, r + 1, pts[r]});
            // The owner's row gets Gegenspieler = game id, Material = id + 1, and a two-line note
            // joined by CRLF. The Biodaten and overview checks read these values back.
            conn.Execute(QStringLiteral("UPDATE T_Players_Game SET Gegenspieler = ?, Material = ?, Note = ? "
                                        "WHERE GameID = ? AND PlayerID = ?"),
                         {g.game, g.game + 1, note(g.game), g.game, db::Owner});
            // Every other player's row gets Gegenspieler 5 and no note. That is why C1 has no
            // comment and D2 shows 5.
            conn.Execute(QStringLiteral("UPDATE T_Players_Game SET Gegenspieler = 5, Note = NULL "
                                        "WHERE GameID = ? AND PlayerID <> ?"),
                         {g.game, db::Owner});
        }
        conn.Close();

        // The run reads through gConn1 and gDb1Name and takes the owner from gPlayers[1]. These
        // globals outlive the test, so TearDown clears them.
        core::program::gConn1().Open(dbPath);
        core::program::gDb1Name = dbPath;
        core::program::gCommandLine.clear();
        core::program::gPlayers[1] = core::program::tPlayer{QStringLiteral("Hans"), QStringLiteral("Meier"), db::Owner};
        core::program::gStatisticTemplate = path(QStringLiteral("quma.xlt"));
        // The built-in template is written to the path the run reads, so reports get its sheets
        // and defined names. One test points the path at a missing file instead.
        QFile t(core::program::gStatisticTemplate);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(sheet::builtInTemplate());
        t.close();
        // Stands in for handing a file to the desktop. It records the path and reports success, so
        // tests can read each saved workbook back from opened.
        sheet::setFileOpener([this](const QString& file) {
            opened.append(file);
            return true;
        });
        // Each run gets a fresh application that saves into a fresh folder. app keeps a shared
        // reference so the workbooks can still be inspected after the run.
        run.factory = [this] {
            auto reports = std::make_unique<SheetReports>();
            app = reports->mExcel; // kept, so the workbooks can be looked at after the run
            app->setReportsFolder(testsupport::freshDir(QStringLiteral("Berichte")));
            return std::unique_ptr<ReportApplication>(std::move(reports));
        };
        // The selection covers a one-month span for the owner, with all three kind entries set to
        // 1. Tests narrow until, change kinds or set the tournament fields to pick other games.
        host.s.ownerId = db::Owner;
        host.s.from = QDate(2004, 3, 1);
        host.s.until = QDate(2004, 3, 31);
        host.s.kinds = {1, 1, 1};
    }
    // Releases the kept application and resets the opener, the connection, the globals, debug mode
    // and the default locale. Otherwise these would reach the next test in the same process.
    void TearDown() override
    {
        app.reset();
        sheet::setFileOpener({});
        core::program::gConn1().Close();
        core::program::gDb1Name.clear();
        core::program::gStatisticTemplate.clear();
        runtime::setDebugMode(false);
        QLocale::setDefault(QLocale::c());
    }

    // Workbooks are numbered from 1, so book(1) is the first report the run made.
    std::shared_ptr<sheet::Workbook> book(int i) { return app->workbooks().item(i); }

    QString dbPath;
    ReportRun run;
    Host host;
    std::shared_ptr<sheet::Application> app;
    QStringList opened;
};

// Reads one cell's value given by an A1-style address.
Value at(sheet::Worksheet& ws, const QString& address) { return ws.range(address).value(); }

} // namespace

// Mode 1 makes one workbook per game, newest first. Game 4, with 65 innings, is the only game that
// triggers the over-60 message, so exactly one message is expected. The progress status keeps its
// trailing space.
TEST_F(ReportBooks, EachGameReportShowsTheFiguresOfItsInnings)
{
    int mode = 1;
    run.ShowGames(mode, host);
    ASSERT_TRUE(app);
    const QList<int> order = {4, 3, 2, 1}; // newest first
    ASSERT_EQ(app->workbooks().count(), order.size());
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Mehr als 60 Aufnahmen gespielt!")});
    EXPECT_TRUE(host.statuses.contains(QStringLiteral("Erstelle Bericht 4/4 ")));

    for (int b = 0; b < order.size(); ++b) {
        const Innings& g = game(order[b]);
        SCOPED_TRACE(g.game);
        auto wb = book(b + 1);
        auto& data = *wb->worksheets().item(QStringLiteral("chartdata"));
        // The owner's column in the data sheet is A when the owner began, otherwise B.
        const int ownerColumn = g.beginner == db::Owner ? 1 : 2;
        // The longer list sets the number of data rows; game 3 gives 31.
        const int rows = std::max(g.beginnerPoints.size(), g.otherPoints.size());

        // The data sheet: the beginner in A and C, innings, running averages, totals.
        EXPECT_EQ(at(data, QStringLiteral("A1")).toText(), name(g.beginner));
        EXPECT_EQ(at(data, QStringLiteral("B1")).toText(), name(g.other));
        EXPECT_EQ(at(data, QStringLiteral("D1")).toText(), QStringLiteral("DS ") + name(g.other));
        const QList<int> ownerPoints = ownerColumn == 1 ? g.beginnerPoints : g.otherPoints;
        for (int r = 0; r < rows; ++r) {
            if (r < ownerPoints.size()) {
                // Column F numbers the owner's innings 1, 2, …, one row per inning from row 2.
                EXPECT_EQ(data.cell(r + 2, 6).number(), r + 1);
            }
            for (const auto& [column, pts] : {std::pair{1, g.beginnerPoints}, {2, g.otherPoints}}) {
                if (r >= pts.size())
                    continue;
                EXPECT_EQ(data.cell(r + 2, column).number(), pts[r]);
                const QList<int> upTo = pts.mid(0, r + 1);
                // Columns C and D hold the running averages of A and B. Game 1's beginner scores
                // 1, then 2, so row 3 of C holds (1 + 2) / 2 = 1.5.
                EXPECT_NEAR(data.cell(r + 2, column + 2).number(), double(sum(upTo)) / (r + 1), 1e-9);
            }
        }
        // The region around A1 ends at the last inning row, rows + 1. The totals start after one
        // blank row, at rows + 3, e.g. row 15 for game 1's 12 innings. The mean follows one row
        // below and the highest series two rows below.
        const int totals = data.range(QStringLiteral("A1")).currentRegion().rowCount() + 2;
        EXPECT_EQ(totals, rows + 3);
        EXPECT_EQ(data.cell(totals, 3).toText(), QStringLiteral("Gesamt"));
        EXPECT_EQ(data.cell(totals + 2, 3).toText(), QStringLiteral("Höchstserie"));
        for (const auto& [column, pts] : {std::pair{1, g.beginnerPoints}, {2, g.otherPoints}}) {
            EXPECT_EQ(data.cell(totals, column).number(), sum(pts));
            EXPECT_NEAR(data.cell(totals + 1, column).number(), mean(pts), 1e-9);
            EXPECT_EQ(data.cell(totals + 2, column).number(), high(pts));
        }

        // The score sheet: names, totals by column, innings grid.
        auto& score = *wb->worksheets().item(QStringLiteral("Zählblatt"));
        // Score sheet cells are reached by defined name, so the checks hold wherever those names
        // point.
        auto named = [&](const QString& n) { return score.range(n).value(); };
        EXPECT_EQ(named(QStringLiteral("Spieler1")).toText(), name(g.beginner));
        EXPECT_EQ(named(QStringLiteral("Spieler2")).toText(), name(g.other));
        EXPECT_EQ(named(QStringLiteral("Turnier")).toText(), QStringLiteral("Freie Partie, Kleinbrett"));
        for (const auto& [p, pts] : {std::pair{1, g.beginnerPoints}, {2, g.otherPoints}}) {
            const QString n = QString::number(p);
            EXPECT_EQ(named(QStringLiteral("Punkte") + n).number(), sum(pts));
            EXPECT_EQ(named(QStringLiteral("Höchstserie") + n).number(), high(pts));
            // Rounded to three decimals here, whereas the overview truncates with cut3.
            EXPECT_NEAR(named(QStringLiteral("Durchschnitt") + n).number(), std::round(mean(pts) * 1000) / 1000, 1e-6);
            // The whole game's innings, also beyond the 60 the grid shows.
            EXPECT_EQ(named(QStringLiteral("Aufnahmen") + n).number(),
                      g.otherPoints.size() > 60 ? ownerPoints.size() : g.otherPoints.size());
            // The grid runs while the second column has innings, and holds at most 60.
            const sheet::Range anchor = score.range(QStringLiteral("Serie") + n);
            int running = 0;
            // The grid follows the second column's innings, capped at 60. Innings 1 to 30 fill two
            // columns downward from the anchor. Innings 31 to 60 continue three columns to the
            // right, starting again one row below the anchor: inning 31 → row anchor + 1, column
            // anchor + 3. A player without that inning shows 0, and the running total carries on.
            for (int i = 1; i <= std::min<int>(g.otherPoints.size(), 60); ++i) {
                running += i <= pts.size() ? pts[i - 1] : 0;
                const int k = i > 30 ? 3 : 0;
                const int row = anchor.row() + i - 10 * k;
                EXPECT_EQ(score.cell(row, anchor.column() + k).number(), i <= pts.size() ? pts[i - 1] : 0) << i;
                EXPECT_EQ(score.cell(row, anchor.column() + k + 1).number(), running) << i;
                EXPECT_TRUE(score.cell(row, anchor.column() + 2).isEmpty()) << "never between the blocks";
            }
            // With 30 innings or fewer, the second block stays empty.
            if (g.otherPoints.size() <= 30) {
                EXPECT_TRUE(score.cell(anchor.row() + 1, anchor.column() + 3).isEmpty());
            }
        }

        // Ratings: the owner's in A/B, the opponent's in C/D, descriptions in E.
        auto& bio = *wb->worksheets().item(QStringLiteral("Biodaten"));
        EXPECT_EQ(at(bio, QStringLiteral("A1")).toText(), QStringLiteral("Hans Meier"));
        EXPECT_EQ(bio.range(QStringLiteral("A1")).comment().text(), note(g.game));
        EXPECT_FALSE(bio.range(QStringLiteral("A1")).comment().visible());
        EXPECT_EQ(at(bio, QStringLiteral("C1")).toText(), name(g.beginner == db::Owner ? g.other : g.beginner));
        EXPECT_EQ(bio.range(QStringLiteral("C1")).comment().text(), QString());
        EXPECT_EQ(at(bio, QStringLiteral("A2")).toText(), QStringLiteral("Gegenspieler"));
        EXPECT_EQ(at(bio, QStringLiteral("B2")).number(), g.game);
        EXPECT_EQ(at(bio, QStringLiteral("B3")).number(), g.game + 1);
        EXPECT_EQ(at(bio, QStringLiteral("D2")).number(), 5);
        EXPECT_EQ(at(bio, QStringLiteral("A15")).toText(), QStringLiteral("Stoßqualität"));
        EXPECT_TRUE(at(bio, QStringLiteral("A16")).isEmpty()) << "no key and no note among the ratings";
        EXPECT_TRUE(at(bio, QStringLiteral("E2")).toText().startsWith(QStringLiteral("Gegenspieler: 1 bedeutet")));
        EXPECT_EQ(bio.columnWidths().at(5), 55);

        // The progress chart from two innings on, with the owner red and the opponent blue.
        auto chart = std::dynamic_pointer_cast<sheet::Chart>(wb->sheet(QStringLiteral("Spielverlauf")));
        if (rows < 2) {
            EXPECT_FALSE(chart);
            EXPECT_EQ(wb->activeSheet()->name(), QStringLiteral("Biodaten"));
            continue;
        }
        ASSERT_TRUE(chart);
        EXPECT_EQ(wb->activeSheet(), chart);
        // Series 1 and 2 are the players' points with diamond markers; 3 and 4 are their running
        // averages drawn in a medium line. The owner has colour index 3 and the opponent 5 in both
        // pairs.
        ASSERT_EQ(chart->seriesCount(), 4);
        for (const auto& [s, pts, who] :
             {std::tuple{1, g.beginnerPoints, g.beginner}, std::tuple{2, g.otherPoints, g.other}}) {
            // The average in the series name is rounded to three decimals and written in the
            // default locale set in SetUp, e.g. 1.5 as "1,500".
            const QString avg = QLocale().toString(std::round(mean(pts) * 1000) / 1000, 'f', 3);
            EXPECT_EQ(chart->seriesCollection(s).name(),
                      QStringLiteral(" %1 (Gesamt:%2 Ds:%3)  ").arg(name(who)).arg(sum(pts)).arg(avg));
            const int color = who == db::Owner ? 3 : 5;
            EXPECT_EQ(chart->seriesCollection(s).border.colorIndex, color);
            EXPECT_EQ(chart->seriesCollection(s).markerStyle, sheet::xlMarkerStyleDiamond);
            EXPECT_EQ(chart->seriesCollection(s + 2).border.colorIndex, color);
            EXPECT_EQ(chart->seriesCollection(s + 2).border.weight, sheet::xlMedium);
            EXPECT_EQ(chart->seriesCollection(s + 2).name(), QStringLiteral("DS ") + name(who));
        }
        // The expected playing times follow from each game's start and end in the fixture.
        const QString duration = g.game == 1   ? QStringLiteral("4:00")
                                 : g.game == 3 ? QStringLiteral("0:00")
                                               : QStringLiteral("23:00");
        EXPECT_TRUE(chart->title.endsWith(QStringLiteral(" / Spieldauer: %1 (GID:%2)").arg(duration).arg(g.game)))
            << chart->title.toStdString();
        EXPECT_EQ(chart->plotAreaColorIndex, sheet::xlNone);
        EXPECT_EQ(chart->axes(sheet::xlValue).majorGridlines.colorIndex, 50);
        EXPECT_EQ(chart->axes(sheet::xlCategory).title, QStringLiteral("Aufnahmen"));
    }
}

// Mode 2 makes a single workbook. It holds the Spieldaten sheet and the average chart, and hides
// the score and ratings sheets.
TEST_F(ReportBooks, TheOverviewShowsEveryGameAndTheGeneralAverage)
{
    int mode = 2;
    run.ShowGames(mode, host);
    ASSERT_TRUE(app);
    ASSERT_EQ(app->workbooks().count(), 1);
    auto wb = book(1);
    auto& ws = *wb->worksheets().item(QStringLiteral("Spieldaten"));
    EXPECT_FALSE(wb->worksheets().item(QStringLiteral("Zählblatt"))->visible());
    EXPECT_FALSE(wb->worksheets().item(QStringLiteral("Biodaten"))->visible());
    EXPECT_EQ(at(ws, QStringLiteral("K1")).toText(), QStringLiteral("Gegenspieler"));
    EXPECT_EQ(at(ws, QStringLiteral("Y1")).toText(), QStringLiteral("Note"));

    // Oldest first. Each row starts with the start time as dd.MM.yy HH:mm followed by the game id.
    const QList<int> order = {1, 2, 3, 4}; // oldest first
    const QStringList dates = {QStringLiteral("07.03.04 19:30"), QStringLiteral("14.03.04 20:00"),
                               QStringLiteral("21.03.04 23:59"), QStringLiteral("22.03.04 00:00")};
    int allPoints = 0;
    double allInnings = 0;
    for (int i = 0; i < order.size(); ++i) {
        const Innings& g = game(order[i]);
        SCOPED_TRACE(g.game);
        const int row = i + 2;
        const QList<int> own = g.beginner == db::Owner ? g.beginnerPoints : g.otherPoints;
        const QList<int> other = g.beginner == db::Owner ? g.otherPoints : g.beginnerPoints;
        // Innings played is the mean of both players' counts, so game 3's 31 and 30 give 30.5.
        const double inningsPlayed = double(own.size() + other.size()) / 2;
        allPoints += sum(own);
        allInnings += inningsPlayed;
        EXPECT_EQ(ws.cell(row, 1).toText(), dates[i] + QStringLiteral(" (GID:%1)").arg(g.game));
        EXPECT_EQ(ws.cell(row, 4).number(), inningsPlayed);
        EXPECT_EQ(ws.cell(row, 5).number(), sum(own));
        EXPECT_EQ(ws.cell(row, 6).number(), high(own));
        const QString opponent = g.beginner == db::Owner ? g.other : g.beginner;
        const QString first = name(opponent).section(QLatin1Char(' '), 0, 0);
        // The opponent appears surname first: everything after the first space, then a space, then
        // the first word.
        EXPECT_EQ(ws.cell(row, 7).toText(), name(opponent).section(QLatin1Char(' '), 1) + QLatin1Char(' ') + first);
        EXPECT_EQ(ws.cell(row, 9).number(), sum(other));
        EXPECT_EQ(ws.cell(row, 10).number(), high(other));
        // Per-game averages are truncated to three decimals. The owner's points and the opponent's
        // points are each divided by the same innings played.
        EXPECT_DOUBLE_EQ(ws.cell(row, 2).number(), cut3(sum(own) / inningsPlayed));
        EXPECT_DOUBLE_EQ(ws.cell(row, 8).number(), cut3(sum(other) / inningsPlayed));
        EXPECT_EQ(ws.cell(row, 11).number(), g.game);
        EXPECT_EQ(ws.cell(row, 12).number(), g.game + 1);
        EXPECT_EQ(ws.cell(row, 25).toText(), QStringLiteral("Partie %1 zweite Zeile").arg(g.game));
    }
    EXPECT_EQ(ws.cell(4, 4).number(), 30.5) << "31 and 30 rows: half an inning";
    // The general average divides all the owner's points by all innings played and is truncated.
    // Column C repeats it in every game row.
    const double general = cut3(allPoints / allInnings);
    for (int row = 2; row <= 5; ++row)
        EXPECT_DOUBLE_EQ(ws.cell(row, 3).number(), general);
    // Row 6 is empty because the selection lists exactly these four games.
    EXPECT_TRUE(ws.cell(6, 1).isEmpty());

    auto chart = std::dynamic_pointer_cast<sheet::Chart>(wb->sheet(QStringLiteral("Durchschnittsdiagramm")));
    ASSERT_TRUE(chart);
    EXPECT_EQ(wb->activeSheet(), chart);
    EXPECT_EQ(chart->title, QStringLiteral("Hans Meier / Freie Partie / Kleinbrett / Training"));
    ASSERT_EQ(chart->seriesCount(), 2);
    EXPECT_EQ(chart->seriesCollection(1).name(), QStringLiteral(" Durchschnitt pro Spiel "));
    ASSERT_EQ(chart->seriesCollection(1).trendlines().size(), 1u);
    EXPECT_EQ(chart->seriesCollection(1).trendline(1).name, QStringLiteral(" Trend "));
    EXPECT_EQ(chart->seriesCollection(2).name(),
              QStringLiteral(" Generaldurchschnitt (%1)  ").arg(QLocale().toString(general, 'f', 3)));
    EXPECT_TRUE(chart->seriesCollection(2).smooth);
    // Both series take their categories from A2:A5, the four game rows.
    for (int s = 1; s <= 2; ++s)
        EXPECT_EQ(chart->seriesCollection(s).xValues(), QStringLiteral("=Spieldaten!R2C1:R5C1"));
    // 45° is the angle below 25 games; the test with 25 games expects 90°.
    EXPECT_EQ(chart->axes(sheet::xlCategory).tickLabels.orientation, 45);
    EXPECT_EQ(chart->axes(sheet::xlCategory).tickLabels.numberFormat, QStringLiteral("dd/mm/yyyy;@"));
    EXPECT_EQ(chart->axes(sheet::xlValue).tickLabels.numberFormat, QStringLiteral("0.0"));
    // The sheet is split below row 1 and after column 10.
    EXPECT_EQ(ws.splitRow(), 1);
    EXPECT_EQ(ws.splitColumn(), 10);
}

// Game 5 (the other table) was stored without innings. Its report comes right after one of
// a game with innings and shows none of that game's figures.
TEST_F(ReportBooks, AGameWithoutInningsHasNoAverageAndKeepsTheGridHeader)
{
    // The first run covers game 1 alone and leaves gPlayers[1].Average above 0. The second run
    // must reset it, or a figure carried over from the previous game would show.
    host.s.until = QDate(2004, 3, 7); // game 1
    int mode = 0;
    run.ShowGames(mode, host);
    ASSERT_GT(core::program::gPlayers[1].Average, 0);
    // The middle kind entry 2 selects the other table, where game 5 is the only game in the span.
    host.s.kinds = {1, 2, 1}; // the other table: game 5
    host.s.until = QDate(2004, 3, 31);
    run.ShowGames(mode, host);
    ASSERT_TRUE(app);
    ASSERT_EQ(app->workbooks().count(), 1);
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(QLatin1Char('|')).toStdString();
    auto wb = book(1);
    auto& data = *wb->worksheets().item(QStringLiteral("chartdata"));
    // Only the header row is in the region, so the totals sit at row 0 + 3 = 3.
    EXPECT_EQ(data.range(QStringLiteral("A1")).currentRegion().rowCount(), 1);
    EXPECT_EQ(data.cell(3, 3).toText(), QStringLiteral("Gesamt"));
    for (int column = 1; column <= 2; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(data.cell(3, column).number(), 0);
        // With no innings, the average row stays empty instead of holding a division by zero.
        EXPECT_TRUE(data.cell(4, column).isEmpty()) << "no average";
        EXPECT_EQ(data.cell(5, column).number(), 0);
        EXPECT_EQ(core::program::gPlayers[column].Average, 0);
    }

    auto& score = *wb->worksheets().item(QStringLiteral("Zählblatt"));
    // A separate application opens the template file, so the grid header can be compared with the
    // untouched original.
    auto shipped = sheet::Application::create();
    auto& blank =
        *shipped->workbooks().open(core::program::gStatisticTemplate)->worksheets().item(QStringLiteral("Zählblatt"));
    for (const QString& n : {QStringLiteral("1"), QStringLiteral("2")}) {
        SCOPED_TRACE(n.toStdString());
        EXPECT_TRUE(score.range(QStringLiteral("Durchschnitt") + n).value().isEmpty());
        EXPECT_EQ(score.range(QStringLiteral("Punkte") + n).value().number(), 0);
        EXPECT_EQ(score.range(QStringLiteral("Aufnahmen") + n).value().number(), 0);
        EXPECT_EQ(score.range(QStringLiteral("Höchstserie") + n).value().number(), 0);
        // The row of the anchor is the grid's header: as the template has it.
        const sheet::Range anchor = score.range(QStringLiteral("Serie") + n);
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(score.cell(anchor.row(), anchor.column() + c).toText(),
                      blank.cell(anchor.row(), anchor.column() + c).toText())
                << c;
        // No grid row is written below the header.
        EXPECT_TRUE(score.cell(anchor.row() + 1, anchor.column()).isEmpty());
    }
}

// A stored game without innings among those of the overview: no averages of its own, so
// the chart leaves a gap rather than a point at 0; the general average is that of the games
// with innings.
TEST_F(ReportBooks, TheOverviewLeavesTheAveragesOfAGameWithoutInningsEmpty)
{
    // Game 9 goes on the same table as games 1–4, without innings. It starts between games 2 and
    // 3, so it lands in row 4.
    ado::Connection conn;
    conn.Open(dbPath);
    conn.Execute(QStringLiteral("INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, "
                                "StartTime, EndTime, Statistic) VALUES (9, 1, 1, 1, ?, '2004-03-15 19:00:00', "
                                "'2004-03-15 19:05:00', 1)"),
                 {db::Owner});
    for (const QString& p : {db::Owner, db::Zander})
        conn.Execute(QStringLiteral("INSERT INTO T_Players_Game (GameID, PlayerID) VALUES (9, ?)"), {p});
    conn.Close();

    int mode = 2;
    run.ShowGames(mode, host);
    ASSERT_TRUE(app);
    auto& ws = *book(1)->worksheets().item(QStringLiteral("Spieldaten"));
    const int row = 4; // games 1, 2, 9, 3, 4
    EXPECT_EQ(ws.cell(row, 1).toText(), QStringLiteral("15.03.04 19:00 (GID:9)"));
    EXPECT_EQ(ws.cell(row, 4).number(), 0);
    for (int column : {2, 8}) {
        EXPECT_TRUE(ws.cell(row, column).isEmpty()) << column;
        // Neither a value nor a formula may be there, so the chart has nothing to draw for this
        // game.
        EXPECT_FALSE(ws.cells(row, column).hasContent()) << column;
    }
    int points = 0;
    double innings = 0;
    for (int id : {1, 2, 3, 4}) {
        const Innings& g = game(id);
        points += sum(g.beginner == db::Owner ? g.beginnerPoints : g.otherPoints);
        innings += double(g.beginnerPoints.size() + g.otherPoints.size()) / 2;
    }
    // Game 9's zero innings add nothing, so the general average equals that of games 1 to 4 alone.
    EXPECT_DOUBLE_EQ(ws.cell(row, 3).number(), cut3(points / innings));
    // Game 3 moves down to row 5 and still gets its own average.
    EXPECT_DOUBLE_EQ(
        ws.cell(row + 1, 2).number(),
        cut3(sum(game(3).beginnerPoints) / (double(game(3).beginnerPoints.size() + game(3).otherPoints.size()) / 2)));

    ASSERT_EQ(opened.size(), 1);
    const auto saved = testsupport::readZip(opened[0]);
    // In B2:B6, game 3 is point index 3 (row 5) and game 9 would be index 2 (row 4). Only the
    // first may be cached. Blanks must not be drawn as zero, which leaves a gap.
    const QString chart = QString::fromUtf8(saved.value(QStringLiteral("xl/charts/chart1.xml")));
    // The series of column B has no point for the third game: a gap, not 0.
    const qsizetype from = chart.indexOf(QStringLiteral("<c:f>Spieldaten!$B$2:$B$6</c:f>"));
    ASSERT_GE(from, 0) << chart.toStdString();
    const QString values = chart.mid(from, chart.indexOf(QStringLiteral("</c:numCache>"), from) - from);
    EXPECT_TRUE(values.contains(QStringLiteral("<c:pt idx=\"3\">"))) << values.toStdString();
    EXPECT_FALSE(values.contains(QStringLiteral("<c:pt idx=\"2\">"))) << values.toStdString();
    EXPECT_FALSE(chart.contains(QStringLiteral("dispBlanksAs val=\"zero\""))) << chart.toStdString();
}

// An overview of games without innings alone: their general average is #DIV/0!. The
// chart's second series is still named for it, and the saved chart keeps no point for it,
// so a viewer that draws from those values shows no line at 0.
TEST_F(ReportBooks, AGeneralAverageWithoutInningsNamesItsSeriesAndDrawsNoPoint)
{
    // Here game 9 sits on table 2 like game 5, and both have no innings. The overview lists only
    // these two, and every average it divides is 0 / 0.
    ado::Connection conn;
    conn.Open(dbPath);
    conn.Execute(QStringLiteral("INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, "
                                "StartTime, EndTime, Statistic) VALUES (9, 1, 1, 2, ?, '2004-03-15 19:00:00', "
                                "'2004-03-15 19:05:00', 1)"),
                 {db::Owner});
    for (const QString& p : {db::Owner, db::Zander})
        conn.Execute(QStringLiteral("INSERT INTO T_Players_Game (GameID, PlayerID) VALUES (9, ?)"), {p});
    conn.Close();
    host.s.kinds = {1, 2, 1}; // the other table: games 5 and 9, both stored without innings
    int mode = 2;
    run.ShowGames(mode, host);
    ASSERT_TRUE(app);
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(app->workbooks().count(), 1);
    auto wb = book(1);
    auto& ws = *wb->worksheets().item(QStringLiteral("Spieldaten"));
    EXPECT_EQ(ws.cell(3, 1).toText(), QStringLiteral("15.03.04 19:00 (GID:9)"));
    EXPECT_TRUE(ws.cell(4, 1).isEmpty());
    // Column C holds the error text in both game rows.
    for (int row = 2; row <= 3; ++row)
        ASSERT_EQ(ws.cell(row, 3).toText(), QStringLiteral("#DIV/0!")) << row;
    auto chart = std::dynamic_pointer_cast<sheet::Chart>(wb->sheet(QStringLiteral("Durchschnittsdiagramm")));
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->seriesCount(), 2);
    EXPECT_EQ(chart->seriesCollection(2).name(), QStringLiteral(" Generaldurchschnitt (#DIV/0!)  "));

    ASSERT_EQ(opened.size(), 1);
    const QByteArray xml = testsupport::readZip(opened[0]).value(QStringLiteral("xl/charts/chart1.xml"));
    EXPECT_TRUE(QString::fromUtf8(xml).contains(QStringLiteral("<c:v> Generaldurchschnitt (#DIV/0!)  </c:v>")))
        << xml.toStdString();
    // The caches of columns B and C must hold no points. The C range must still be referenced so
    // the series keeps its two rows.
    QStringList references;
    for (const testsupport::ChartCache& cache : testsupport::chartCaches(xml)) {
        references << cache.reference;
        if (cache.reference.startsWith(QStringLiteral("Spieldaten!$B$"))
            || cache.reference.startsWith(QStringLiteral("Spieldaten!$C$"))) {
            EXPECT_TRUE(cache.points.isEmpty()) << cache.reference.toStdString();
        }
    }
    EXPECT_TRUE(references.contains(QStringLiteral("Spieldaten!$C$2:$C$3")))
        << references.join(QLatin1Char(' ')).toStdString();
}

// Summing with 2, 3 or 8 slices must give the same figures as one slice for all eight ids,
// including ids stored without innings.
TEST_F(ReportBooks, OverviewFiguresSummedInSlicesAreThoseOfOneConnection)
{
    const QList<int> ids = {1, 2, 3, 4, 5, 6, 7, 8};
    auto figures = [&](int slices) {
        QStringList out;
        const QHash<int, SummaryData> data = summaryData(core::program::gConn1(), ids, db::Owner, slices);
        for (int id : ids) {
            const SummaryData& d = data.value(id);
            out.append(QStringLiteral("%1: %2 %3 %4 %5 %6 %7 %8")
                           .arg(id)
                           .arg(d.opponentId, d.innings.toString(), d.ownerPoints.toString(), d.ownerHigh.toString(),
                                d.opponentPoints.toString(), d.opponentHigh.toString())
                           .arg(d.ratings.size()));
        }
        return out;
    };
    const QStringList alone = figures(1);
    const Innings& first = game(1);
    // The line for game 1 carries the opponent's id, 12 innings, then the owner's sum and high and
    // the opponent's sum and high. The ratings count is taken from the line itself, because only
    // the innings are recounted here.
    EXPECT_EQ(alone.first(), QStringLiteral("1: %1 12 %2 %3 %4 %5 ")
                                     .arg(db::Mueller)
                                     .arg(sum(first.beginnerPoints))
                                     .arg(high(first.beginnerPoints))
                                     .arg(sum(first.otherPoints))
                                     .arg(high(first.otherPoints))
                                 + alone.first().section(QLatin1Char(' '), -1));
    for (int slices : {2, 3, 8})
        EXPECT_EQ(figures(slices), alone) << slices << " slices";

    // Inside a transaction the other connections would not see its rows: one sums alone.
    // Game 8 is in the last slice.
    core::program::gConn1().BeginTrans();
    // The extra inning gives the owner 5 innings against 4. Its 50 points exceed any generated
    // score.
    core::program::gConn1().Execute(QStringLiteral("INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points) "
                                                   "VALUES (8, ?, 5, 50)"),
                                    {db::Owner});
    const QHash<int, SummaryData> pending = summaryData(core::program::gConn1(), ids, db::Owner, 3);
    core::program::gConn1().RollbackTrans();
    // 50 as the high and (5 + 4) / 2 = 4.5 innings show that the uncommitted row was counted. The
    // rollback above restores the table before the checks.
    EXPECT_EQ(pending.value(8).ownerHigh.toInt(), 50);
    EXPECT_EQ(pending.value(8).innings.toDouble(), 4.5);
}

TEST_F(ReportBooks, TwentyFiveGamesTurnTheDateLabelsUpright)
{
    ado::Connection conn;
    conn.Open(dbPath);
    // 25 games on consecutive days of one month, each with start equal to end, two players and no
    // innings.
    for (int i = 0; i < 25; ++i) {
        const QString start = QStringLiteral("2004-05-%1 19:00:00").arg(i + 1, 2, 10, QLatin1Char('0'));
        conn.Execute(QStringLiteral("INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, "
                                    "BeginnerID, StartTime, EndTime, Statistic) VALUES (?, 1, 1, 1, ?, ?, ?, 1)"),
                     {100 + i, db::Owner, start, start});
        for (const QString& p : {db::Owner, db::Mueller})
            conn.Execute(QStringLiteral("INSERT INTO T_Players_Game (GameID, PlayerID) VALUES (?, ?)"), {100 + i, p});
    }
    conn.Close();
    // 24 games keep the labels at 45°; the 25th turns them to 90°.
    for (const auto& [until, angle] : {std::pair{24, 45}, std::pair{25, 90}}) {
        host.s.from = QDate(2004, 5, 1);
        host.s.until = QDate(2004, 5, until);
        int mode = 2;
        run.ShowGames(mode, host);
        ASSERT_TRUE(app);
        auto chart = std::dynamic_pointer_cast<sheet::Chart>(
            app->workbooks().item(1)->sheet(QStringLiteral("Durchschnittsdiagramm")));
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->axes(sheet::xlCategory).tickLabels.orientation, angle) << until;
        // Drops the first run's application before the second run's factory sets a new one.
        app.reset();
    }
}

TEST_F(ReportBooks, ATournamentNamesItselfOnTheScoreSheetAndTheCharts)
{
    // Tournament mode selects games 7 and 8, giving two workbooks, newest first.
    host.s.tournamentMode = true;
    host.s.tournamentId = db::TournamentID;
    int mode = 1;
    run.ShowGames(mode, host);
    ASSERT_TRUE(app);
    ASSERT_EQ(app->workbooks().count(), 2);
    auto wb = book(1); // game 8, the newer one
    auto& score = *wb->worksheets().item(QStringLiteral("Zählblatt"));
    const QString kind = score.range(QStringLiteral("Turnier")).value().toText();
    // The kind text names the tournament before the game kind, and the distance line adds the HAZ
    // figure.
    EXPECT_EQ(kind, QStringLiteral("Frühjahrspokal, Freie Partie, Landesmeisterschaft, Kleinbrett"));
    EXPECT_EQ(score.range(QStringLiteral("Distanz")).value().toText(), QStringLiteral("200 / HAZ: 25"));
    // The six header and footer texts are cleared; the one-page print width stays.
    const sheet::PageSetup& page = score.pageSetup();
    for (const QString& text :
         {page.leftHeader, page.centerHeader, page.rightHeader, page.leftFooter, page.centerFooter, page.rightFooter})
        EXPECT_EQ(text, QString());
    EXPECT_EQ(page.fitToPagesWide, 1);
    auto chart = std::dynamic_pointer_cast<sheet::Chart>(wb->sheet(QStringLiteral("Spielverlauf")));
    ASSERT_TRUE(chart);
    EXPECT_TRUE(chart->title.startsWith(QStringLiteral("Frühjahrspokal / ")));
    // In the chart title, a lone CR separates the tournament line from the game's start line. The
    // overview title instead puts the owner's name and a CRLF first.
    EXPECT_TRUE(chart->title.contains(QStringLiteral("\rSpiel vom: 13.03.2004 15:00:00 / Spieldauer: 8:00 (GID:8)")))
        << chart->title.toStdString();

    app.reset();
    int overview = 2;
    run.ShowGames(overview, host);
    ASSERT_TRUE(app);
    auto summary = std::dynamic_pointer_cast<sheet::Chart>(
        app->workbooks().item(1)->sheet(QStringLiteral("Durchschnittsdiagramm")));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->title.startsWith(QStringLiteral("Hans Meier\r\nFrühjahrspokal / ")))
        << summary->title.toStdString();
}

// With the template missing, each report shows the not-found message once, so two games give two
// messages. The workbook still gets its three sheets in order and the chart, but no defined names.
TEST_F(ReportBooks, WithoutTheTemplateEachReportSaysSoAndStillHasItsSheetsAndChart)
{
    core::program::gStatisticTemplate = path(QStringLiteral("fehlt.xlt"));
    host.s.until = QDate(2004, 3, 14); // games 2 and 1
    int mode = 1;
    run.ShowGames(mode, host);
    ASSERT_TRUE(app);
    const QString missing =
        QLatin1Char('<') + core::program::gStatisticTemplate + QStringLiteral(">\r\nnicht gefunden!");
    EXPECT_EQ(ui->messages(), (QStringList{missing, missing}));
    auto wb = book(2); // game 1
    EXPECT_TRUE(wb->definedNames().empty());
    EXPECT_EQ(wb->worksheets().item(1)->name(), QStringLiteral("Zählblatt"));
    EXPECT_EQ(wb->worksheets().item(2)->name(), QStringLiteral("Biodaten"));
    EXPECT_EQ(wb->worksheets().item(3)->name(), QStringLiteral("chartdata"));
    EXPECT_TRUE(wb->sheet(QStringLiteral("Spielverlauf")));
    // Game 1's 12 innings put the totals at row 15, as with the template.
    EXPECT_EQ(wb->worksheets().item(QStringLiteral("chartdata"))->cell(15, 1).number(), sum(game(1).beginnerPoints));
}

TEST_F(ReportBooks, DebugModeTracesEachReportAndShowsItsData)
{
    // Debug mode shows the chartdata sheet and writes the opponent's inning numbers in G; row 3
    // holds 2, the second inning.
    runtime::setDebugMode(true);
    core::program::gLogStream.reset();
    core::program::WriteLog(QString());
    host.s.until = QDate(2004, 3, 7); // game 1
    int mode = 0;
    run.ShowGames(mode, host);
    ASSERT_TRUE(app);
    auto& data = *book(1)->worksheets().item(QStringLiteral("chartdata"));
    EXPECT_TRUE(data.visible());
    EXPECT_EQ(data.cell(3, 7).number(), 2) << "the opponent's inning numbers in G";
    core::program::gLogStream.reset();
    const QString log = QString::fromUtf8(testsupport::readFile(path(QStringLiteral("quma.log"))));
    const QStringList traces = {"Excel init passed!",       "getPlayerID2 passed!",   "rsgame passed!",
                                "Player1 gameplay passed!", "getPlayer2ID passed!",   "player2 gameplay passed!",
                                "write chartdata passed!",  "createform passed!",     "paintchart passed!",
                                "player1 biodata passed!",  "Player2 biodata passed!"};
    // The traces must appear in order: each search starts at the previous hit. max keeps a missing
    // trace (−1) from moving the start back.
    qsizetype from = 0;
    for (const QString& t : traces) {
        const qsizetype at = log.indexOf(t, from);
        EXPECT_GE(at, 0) << t.toStdString();
        from = std::max(from, at);
    }
    EXPECT_FALSE(log.contains(QStringLiteral("errShowGame;"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("errPaintGameChart;"))) << log.toStdString();
}

// Each run saves its reports and hands them to the desktop: real workbooks with their
// sheets, names and computed values.
TEST_F(ReportBooks, EachRunSavesItsReportsAsWorkbooksAndHandsThemOver)
{
    // Each of modes 0 and 2 hands over exactly one file here: game 1's report is opened[0] and the
    // overview opened[1].
    host.s.until = QDate(2004, 3, 7); // game 1
    int mode = 0;
    run.ShowGames(mode, host);
    ASSERT_EQ(opened.size(), 1);
    int overview = 2;
    host.s.until = QDate(2004, 3, 31);
    run.ShowGames(overview, host);
    const QStringList files = opened;
    ASSERT_EQ(files.size(), 2);
    for (const QString& file : files)
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(QLatin1Char('|')).toStdString();

    const auto game = testsupport::readZip(files[0]);
    ASSERT_FALSE(game.isEmpty());
    const QString workbook = QString::fromUtf8(game.value(QStringLiteral("xl/workbook.xml")));
    for (const char* sheetName : {"Zählblatt", "Biodaten", "chartdata", "Spielverlauf"})
        EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"%1\"").arg(QString::fromUtf8(sheetName)))) << sheetName;
    EXPECT_TRUE(workbook.contains(QStringLiteral("Höchstserie1")));
    EXPECT_TRUE(game.contains(QStringLiteral("xl/charts/chart1.xml")));
    // ::game reaches the helper because the local map named game hides it. Rows 2 to 13 hold game
    // 1's 12 innings, and the cached <v> must equal the recounted total.
    const int total = sum(::game(1).beginnerPoints);
    bool found = false;
    for (auto it = game.begin(); it != game.end(); ++it)
        if (it.key().startsWith(QStringLiteral("xl/worksheets/sheet")))
            found =
                found
                || QString::fromUtf8(it.value()).contains(QStringLiteral("<f>SUM($A$2:$A$13)</f><v>%1</v>").arg(total));
    EXPECT_TRUE(found) << "the total with its computed value";

    const auto summary = testsupport::readZip(files[1]);
    const QString summaryBook = QString::fromUtf8(summary.value(QStringLiteral("xl/workbook.xml")));
    EXPECT_TRUE(summaryBook.contains(QStringLiteral("name=\"Spieldaten\"")));
    EXPECT_TRUE(summaryBook.contains(QStringLiteral("name=\"Durchschnittsdiagramm\"")));
}

// A viewer that draws a chart from the values the chart keeps shows what the cells hold:
// every range a saved chart draws keeps the values its cells compute (the averages are
// formulas).
TEST_F(ReportBooks, SavedChartsKeepTheValuesTheirCellsCompute)
{
    // Each cache reference is resolved to its sheet and range. A quoted sheet name loses its
    // quotes and has doubled quotes undone. Cells are numbered row by row from 0, as chart points
    // are. Empty and error cells must have no point, and every other cell needs a point with its
    // number or text. The kept indices must equal the cache's keys exactly.
    const struct {
        const char* what;
        int mode;
        QDate until;
    } cases[] = {{"game report", 0, QDate(2004, 3, 7)}, {"overview", 2, QDate(2004, 3, 31)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        host.s.until = c.until;
        int mode = c.mode;
        run.ShowGames(mode, host);
        ASSERT_EQ(opened.size(), 1);
        const auto caches =
            testsupport::chartCaches(testsupport::readZip(opened[0]).value(QStringLiteral("xl/charts/chart1.xml")));
        ASSERT_GE(caches.size(), 4); // two series, each with values and categories
        auto wb = book(1);
        for (const testsupport::ChartCache& cache : caches) {
            SCOPED_TRACE(cache.reference.toStdString());
            const qsizetype bang = cache.reference.lastIndexOf(QLatin1Char('!'));
            ASSERT_GT(bang, 0);
            QString sheetName = cache.reference.left(bang);
            if (sheetName.startsWith(QLatin1Char('\'')))
                sheetName = sheetName.mid(1, sheetName.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            auto& ws = *wb->worksheets().item(sheetName);
            const sheet::Range range = ws.range(QString(cache.reference.mid(bang + 1)).remove(QLatin1Char('$')));
            QList<int> kept;
            int index = 0;
            for (int row = range.row(); row < range.row() + range.rowCount(); ++row)
                for (int column = range.column(); column < range.column() + range.columnCount(); ++column, ++index) {
                    const Value v = ws.cell(row, column);
                    if (v.isEmpty() || v.isError())
                        continue;
                    kept << index;
                    if (v.isNumber())
                        EXPECT_DOUBLE_EQ(cache.points.value(index).toDouble(), v.number()) << "point " << index;
                    else
                        EXPECT_EQ(cache.points.value(index), v.toText()) << "point " << index;
                }
            EXPECT_EQ(cache.points.keys(), kept);
        }
    }
}

// The file is the result: a reports folder that cannot be made is told to the user and
// logged, and nothing is handed over.
TEST_F(ReportBooks, AReportsFolderThatCannotBeMadeIsShownAndLogged)
{
    // A plain file takes the place where the reports folder's parent should be, so the folder
    // cannot be made. The user then sees error 1004 with the text, nothing is handed over, the
    // status returns to the help text and the log records it under errShowGames.
    const QString blocker = path(QStringLiteral("keinOrdner"));
    testsupport::writeFile(blocker, "eine Datei");
    const QString folder = blocker + QStringLiteral("/Berichte");
    run.factory = [this, folder] {
        auto reports = std::make_unique<SheetReports>();
        app = reports->mExcel;
        app->setReportsFolder(folder);
        return std::unique_ptr<ReportApplication>(std::move(reports));
    };
    core::program::gLogStream.reset();
    core::program::WriteLog(QString());
    host.s.until = QDate(2004, 3, 7); // game 1
    int mode = 0;
    run.ShowGames(mode, host);
    const QString text = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder);
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("1004: ") + text});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Für Hilfe F1 drücken!"));
    core::program::gLogStream.reset();
    const QString log = QString::fromUtf8(testsupport::readFile(path(QStringLiteral("quma.log"))));
    EXPECT_TRUE(log.contains(QStringLiteral(";errShowGames;1004;") + text)) << log.toStdString();
}

// Reports saved where nothing opens them are logged, and the status bar says where they are:
// one report by its path, several by their folder.
TEST_F(ReportBooks, ReportsNothingOpensAreLoggedAndTheStatusBarSaysWhere)
{
    // Three cases vary the mode and what the opener returns. The factory here keeps no reference,
    // so the run alone owns and releases the application. Only mode 1 saves several files.
    struct Case {
        const char* what;
        int mode;
        bool opens;
    };
    const Case cases[] = {{"one report, nothing opens it", 0, false},
                          {"a report per game, nothing opens them", 1, false},
                          {"one report, opened", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::program::gLogStream.reset();
        QFile::remove(path(QStringLiteral("quma.log")));
        core::program::WriteLog(QString());
        sheet::setFileOpener([&c](const QString&) { return c.opens; });
        const QString folder = testsupport::freshDir(QString::fromUtf8(c.what));
        // Released by the run, as the program does: the run hands the workbooks over.
        run.factory = [folder] {
            auto reports = std::make_unique<SheetReports>();
            reports->mExcel->setReportsFolder(folder);
            return std::unique_ptr<ReportApplication>(std::move(reports));
        };
        host.statuses.clear();
        int mode = c.mode;
        run.ShowGames(mode, host);
        core::program::gLogStream.reset();

        QStringList files;
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            files << QDir(folder).filePath(name);
        ASSERT_EQ(files.size() > 1, c.mode == 1) << files.join(u' ').toStdString();
        ASSERT_FALSE(host.statuses.isEmpty());
        const QString log = QString::fromUtf8(testsupport::readFile(path(QStringLiteral("quma.log"))));
        if (c.opens) {
            EXPECT_EQ(host.statuses.last(), QStringLiteral("Für Hilfe F1 drücken!"));
            EXPECT_FALSE(log.contains(QStringLiteral("Bericht nicht geöffnet"))) << log.toStdString();
            continue;
        }
        // When the opener fails, the status names the path of a single file, or the folder when
        // there are several. Each file also gets its own log line ending in a newline.
        EXPECT_EQ(host.statuses.last(), files.size() == 1 ? QStringLiteral("Bericht gespeichert: ") + files[0]
                                                          : QStringLiteral("Berichte gespeichert in: ") + folder);
        for (const QString& file : files)
            EXPECT_TRUE(log.contains(QStringLiteral(";Bericht nicht geöffnet;") + file + u'\n')) << log.toStdString();
    }
}

// A real spreadsheet program opens both reports without repairing them (converted to PDF).
TEST_F(ReportBooks, ReportsOpenInAnOfficeSuite)
{
    // Skipped without soffice on the path. Each file is converted by a headless instance with a
    // fresh user profile folder and given up to 240 s. It must exit with 0 and leave a non-empty
    // PDF named after the workbook.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "no office suite installed";
    int mode = 0;
    host.s.until = QDate(2004, 3, 7);
    run.ShowGames(mode, host);
    int overview = 2;
    host.s.until = QDate(2004, 3, 31);
    run.ShowGames(overview, host);
    const QStringList files = opened;
    ASSERT_EQ(files.size(), 2);
    const QString out = testsupport::freshDir();
    for (const QString& file : files) {
        QProcess p;
        p.setProgram(office);
        p.setArguments({QStringLiteral("-env:UserInstallation=file://") + testsupport::freshDir(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                        QStringLiteral("--outdir"), out, file});
        p.start();
        ASSERT_TRUE(p.waitForFinished(240000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_GT(
            QFileInfo(out + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")).size(), 0);
    }
}
