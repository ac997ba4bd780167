// The inning list's arithmetic without a window: the cell entries it takes, its totals
// against a fresh computation after corrections and deletions, and the chart's data.

#include "core/match/currentgame.h"
#include "core/match/inninglist.h"
#include "core/match/scores.h"
#include "core/program/globals.h"

#include "ado/connection.h"
#include "ado/recordset.h"

#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using core::program::PlayerArray;

namespace {

// German number format, with a comma as the decimal sign, used for every text the list shows and
// for the cell entries.
const QLocale German(QLocale::German, QLocale::Germany);

struct Inning {
    int player1, player2;
};

// Builds a running match with NewCurrentGame and takes the recordset out of rsCurrentGame, which
// leaves the global empty. Receptions counts 1, 2, 3 in order, and the times stay unset.
std::unique_ptr<ado::Recordset> match(const std::vector<Inning>& innings)
{
    core::match::NewCurrentGame();
    auto rs = std::move(core::program::rsCurrentGame);
    int n = 0;
    for (const Inning& i : innings) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Receptions")).SetValue(++n);
        rs->Fields(QStringLiteral("Player1")).SetValue(i.player1);
        rs->Fields(QStringLiteral("Player2")).SetValue(i.player2);
        rs->Update();
    }
    return rs;
}

// What the list must show, computed from the plain innings.
core::match::InningListTotals fresh(const std::vector<Inning>& innings, int playerAtTable)
{
    core::match::InningListTotals t;
    const int n = int(innings.size());
    int total[3] = {0, 0, 0};
    int high[3] = {0, 0, 0};
    for (const Inning& i : innings) {
        total[1] += i.player1;
        total[2] += i.player2;
        high[1] = std::max(high[1], i.player1);
        high[2] = std::max(high[2], i.player2);
    }
    // With player 1 at the table, player 2 has not yet played the last inning, so his average
    // divides by one inning fewer. Three innings with 7 points give 7 / 2 = 3,500, while a single
    // inning still divides by 1.
    const int innings2 = playerAtTable == 1 && n > 1 ? n - 1 : n;
    for (int p = 1; p <= 2; ++p) {
        t.total[p] = QString::number(total[p]);
        t.highSeries[p] = QString::number(high[p]);
    }
    // Averages are singles, shown as the old runtime showed a single.
    t.average[1] = core::match::averageText(float(double(total[1]) / n), German);
    t.average[2] = core::match::averageText(float(double(total[2]) / innings2), German);
    return t;
}

// Compares only players 1 and 2.
void expectSame(const core::match::InningListTotals& shown, const core::match::InningListTotals& expected)
{
    for (int p = 1; p <= 2; ++p) {
        EXPECT_EQ(shown.total[p], expected.total[p]) << "player " << p;
        EXPECT_EQ(shown.highSeries[p], expected.highSeries[p]) << "player " << p;
        EXPECT_EQ(shown.average[p], expected.average[p]) << "player " << p;
    }
}

} // namespace

// inningPoints accepts an entry only when the locale reads it as a whole number from 0 to 999.
// Surrounding spaces, "1e2" and the German "3,0" pass, while fractions, negative values, hex,
// trailing letters, inf and nan give nothing.
TEST(InningList, CellsTakeWholeNumbersFrom0To999Only)
{
    struct Case {
        const char* entry;
        std::optional<int> points;
    };
    const Case cases[] = {
        {"999", 999}, {"0", 0},         {" 7 ", 7},    {"1e2", 100}, {"-0", 0},
        {"x", {}},    {"-1", {}},       {"1000", {}},  {"2.5", {}},  {"2,5", {}},
        {"", {}},     {"  ", {}},       {"12abc", {}}, {"&H10", {}}, {"1.000", {}}, // German 1000
        {"inf", {}},  {"999.0001", {}}, {"3,0", 3},    {"nan", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::match::inningPoints(QString::fromUtf8(c.entry), German), c.points) << c.entry;
    // In C notation a point is the decimal point.
    EXPECT_EQ(core::match::inningPoints(QStringLiteral("1.000"), QLocale::c()), 1);
}

// handsTableToPlayer2 is true only for column 2 in the last row of a list with at least one row.
// Other columns, earlier rows and an empty list give false.
TEST(InningList, OnlyPlayer2sCellInTheLastInningHandsHimTheTable)
{
    struct Case {
        int column, row, rows;
        bool hands;
    };
    const Case cases[] = {
        {2, 3, 3, true}, {2, 2, 3, false}, {1, 3, 3, false}, {0, 3, 3, false}, {2, 1, 1, true}, {2, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::match::handsTableToPlayer2(c.column, c.row, c.rows), c.hands)
            << c.column << "/" << c.row << "/" << c.rows;
}

// Innings 3:2, 0:5 and 7:0 with player 1 at the table give totals 10 and 7, high series 7 and 5,
// and averages 10 / 3 = 3,333 and 7 / 2 = 3,500. The cursor stays where it was.
TEST(InningList, TheWorkedExampleAndTheWaitingPlayersCorrection)
{
    const std::vector<Inning> innings = {{3, 2}, {0, 5}, {7, 0}};
    auto rs = match(innings);
    rs->MoveFirst();
    PlayerArray players;
    const core::match::InningListTotals t = core::match::inningListTotals(*rs, players, 1, German);
    EXPECT_EQ(t.total[1], QStringLiteral("10"));
    EXPECT_EQ(t.total[2], QStringLiteral("7"));
    EXPECT_EQ(t.highSeries[1], QStringLiteral("7"));
    EXPECT_EQ(t.highSeries[2], QStringLiteral("5"));
    EXPECT_EQ(t.average[1], QStringLiteral("3,333"));
    EXPECT_EQ(t.average[2], QStringLiteral("3,500"));
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    // Player 2 at the table: his running inning counts.
    EXPECT_EQ(core::match::inningListTotals(*rs, players, 2, German).average[2], QStringLiteral("2,333"));
    // One inning with player 1 at the table: player 2's total over one.
    auto one = match({{4, 3}});
    EXPECT_EQ(core::match::inningListTotals(*one, players, 1, German).average[2], QStringLiteral("3,000"));
}

// An empty match shows a total of 0 and averages of 0,000. After Close, the same call still gives
// 0,000 for player 2.
TEST(InningList, AnEmptyOrClosedMatchShowsNoInfinityOrNaN)
{
    PlayerArray players;
    auto empty = match({});
    const core::match::InningListTotals t = core::match::inningListTotals(*empty, players, 1, German);
    EXPECT_EQ(t.total[1], QStringLiteral("0"));
    EXPECT_EQ(t.average[1], QStringLiteral("0,000"));
    EXPECT_EQ(t.average[2], QStringLiteral("0,000"));
    empty->Close();
    EXPECT_EQ(core::match::inningListTotals(*empty, players, 2, German).average[2], QStringLiteral("0,000"));
}

// Runs 400 random steps from a fixed seed. Each step corrects a cell, deletes the last inning
// (only when more than one remains) or adds an inning, then checks the list against fresh with a
// random player at the table. The first failure ends the run.
TEST(InningList, TotalsAfterAnyCorrectionOrDeletionEqualAFreshComputation)
{
    QRandomGenerator random(20240315);
    std::vector<Inning> innings = {{0, 0}};
    auto rs = match(innings);
    PlayerArray players;
    for (int step = 0; step < 400; ++step) {
        const int action = random.bounded(10);
        if (action < 5) { // a correction of any cell
            const int row = random.bounded(int(innings.size()));
            const int player = 1 + random.bounded(2);
            const int value = random.bounded(1000);
            (player == 1 ? innings[row].player1 : innings[row].player2) = value;
            // Recordset positions are 1-based, while vector indexes are 0-based.
            rs->SetAbsolutePosition(row + 1);
            rs->Fields(player == 1 ? QStringLiteral("Player1") : QStringLiteral("Player2")).SetValue(value);
            rs->Update();
        } else if (action < 7 && innings.size() > 1) { // the last inning deleted
            innings.pop_back();
            rs->MoveLast();
            rs->Delete();
            // Moves back onto the new last inning after the Delete.
            rs->MoveLast();
        } else { // a new inning, points as a match gives them
            // New innings get 0 to 14 points per player.
            innings.push_back({random.bounded(15), random.bounded(15)});
            rs->AddNew();
            rs->Fields(QStringLiteral("Receptions")).SetValue(int(innings.size()));
            rs->Fields(QStringLiteral("Player1")).SetValue(innings.back().player1);
            rs->Fields(QStringLiteral("Player2")).SetValue(innings.back().player2);
            rs->Update();
        }
        const int atTable = 1 + random.bounded(2);
        SCOPED_TRACE(testing::Message() << "step " << step << ", " << innings.size() << " innings");
        expectSame(core::match::inningListTotals(*rs, players, atTable, German), fresh(innings, atTable));
        ASSERT_EQ(rs->RecordCount(), int(innings.size()));
        if (HasFailure())
            break;
    }
}

// The chart copies Player1 and Player2 into one row per inning, and the match's cursor stays on
// row 2. Each line's mean is taken over every row, so the unwritten fifth inning counts as 0,
// giving 12 / 5 and 8 / 5.
TEST(InningList, TheChartHasARowPerInningAndAMeanPerPlayer)
{
    auto rs = match({{3, 2}, {0, 5}, {7, 0}, {2, 1}});
    // A live row whose points were never written reads as 0.
    rs->AddNew();
    rs->Fields(QStringLiteral("Receptions")).SetValue(5);
    rs->Update();
    rs->SetAbsolutePosition(2);
    auto chart = core::match::chartRecordset(*rs);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    ASSERT_EQ(chart->Fields().Count(), 2);
    EXPECT_EQ(chart->Fields(0).Name(), QStringLiteral("Player1"));
    EXPECT_EQ(chart->Fields(1).Name(), QStringLiteral("Player2"));
    EXPECT_EQ(chart->RecordCount(), 5);

    const core::match::ChartLine one = core::match::chartLine(*chart, QStringLiteral("Player1"));
    EXPECT_EQ(one.points, (QList<double>{3, 0, 7, 2, 0}));
    EXPECT_DOUBLE_EQ(one.mean, 12.0 / 5);
    // Field names match in any letter case. Receptions is not a chart field, so it gives an empty
    // line.
    const core::match::ChartLine two = core::match::chartLine(*chart, QStringLiteral("player2"));
    EXPECT_EQ(two.points, (QList<double>{2, 5, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(two.mean, 8.0 / 5);

    EXPECT_TRUE(core::match::chartLine(*chart, QStringLiteral("Receptions")).points.isEmpty());
    // A closed match gives an empty chart, whose line has no points and a mean of 0.
    rs->Close();
    auto none = core::match::chartRecordset(*rs);
    EXPECT_EQ(none->RecordCount(), 0);
    const core::match::ChartLine empty = core::match::chartLine(*none, QStringLiteral("Player1"));
    EXPECT_TRUE(empty.points.isEmpty());
    EXPECT_EQ(empty.mean, 0);
}
