// The score calculation and the scoreboard's rules without a window: texts, shot clock,
// direct points, font sizes, test game.

#include "core/match/currentgame.h"
#include "core/match/scores.h"
#include "core/program/globals.h"

#include "ado/connection.h"
#include "ado/recordset.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using core::match::ShotClock;
using core::program::PlayerArray;

namespace {

// The German locale writes a decimal comma, which the expected averages such as "3,333" depend on.
const QLocale German(QLocale::German, QLocale::Germany);

// Builds a match from (player 1, player 2) point pairs, one row per inning.
std::unique_ptr<ado::Recordset> match(const std::vector<std::pair<double, double>>& rows)
{
    core::match::NewCurrentGame();
    // Takes the recordset that NewCurrentGame placed in the global, so the test owns it and the
    // moved-from global is left empty.
    auto rs = std::move(core::program::rsCurrentGame);
    int n = 0;
    for (const auto& [a, b] : rows) {
        rs->AddNew();
        // Receptions count from 1 in row order.
        rs->Fields(QStringLiteral("Receptions")).SetValue(++n);
        rs->Fields(QStringLiteral("Player1")).SetValue(a);
        rs->Fields(QStringLiteral("Player2")).SetValue(b);
        rs->Update();
    }
    return rs;
}

} // namespace

TEST(Scores, TheWorkedExampleShowsTotalsAndTheWaitingPlayersCorrectedAverage)
{
    // Player 1: 3+0+7 gives 10 points and a high series of 7, and 10/3 shows as 3,333. Player 2:
    // 2+5+0 gives 7 and a high of 5. While player 1 is at the table, player 2 has not yet played
    // the last inning, so his 7 is divided by 2 rows, giving 3,500. The counters show the last
    // row: 7 and 0.
    auto rs = match({{3, 2}, {0, 5}, {7, 0}});
    // The cursor is put on row 1 so the check below can show that scoreboardTexts leaves it there.
    rs->MoveFirst();
    PlayerArray players;
    players[1].FirstName = QStringLiteral("HANS");
    players[1].LastName = QStringLiteral("von Meier");
    const core::match::ScoreboardTexts t = core::match::scoreboardTexts(*rs, players, 1, German);
    EXPECT_EQ(players[1].TotalPoints, 10);
    EXPECT_EQ(players[1].HighSeries, 7);
    EXPECT_EQ(players[2].TotalPoints, 7);
    EXPECT_EQ(players[2].HighSeries, 5);
    EXPECT_EQ(t.score1, QStringLiteral("10"));
    EXPECT_EQ(t.score2, QStringLiteral("7"));
    EXPECT_EQ(t.average1, QStringLiteral("3,333"));
    EXPECT_EQ(t.average2, QStringLiteral("3,500"));
    EXPECT_EQ(t.counter1, QStringLiteral("7"));
    EXPECT_EQ(t.counter2, QStringLiteral("0"));
    EXPECT_EQ(t.reception, QStringLiteral("3"));
    EXPECT_EQ(t.player1, QStringLiteral("Hans von Meier"));
    // The walk does not move the running cursor.
    EXPECT_EQ(rs->AbsolutePosition(), 1);

    // With player 2 at the table both divide by all rows.
    EXPECT_EQ(core::match::scoreboardTexts(*rs, players, 2, German).average2, QStringLiteral("2,333"));
}

TEST(Scores, HighSeriesIsRecomputedFromZeroAfterACorrection)
{
    // The 99 shows that the high series is not kept as a running maximum. After the last row
    // changes from 7 to 2, the result is 3, and the total is 3+0+2 = 5.
    auto rs = match({{3, 0}, {0, 0}, {7, 0}});
    PlayerArray players;
    players[1].HighSeries = 99;
    core::match::CalcScores(*rs, players);
    EXPECT_EQ(players[1].HighSeries, 7);
    rs->MoveLast();
    rs->Fields(QStringLiteral("Player1")).SetValue(2);
    rs->Update();
    core::match::CalcScores(*rs, players);
    EXPECT_EQ(players[1].HighSeries, 3);
    EXPECT_EQ(players[1].TotalPoints, 5);
}

TEST(Scores, AnEmptyOrClosedMatchNeverGivesInfinityOrNaN)
{
    // With no rows the totals drop to 0 but the average keeps its earlier 1.5, since nothing is
    // divided by zero rows. The text shows that kept value, and the counter is left empty. The
    // same holds after the recordset is closed.
    auto rs = match({});
    PlayerArray players;
    players[1].Average = 1.5f;
    players[1].TotalPoints = 4;
    core::match::CalcScores(*rs, players);
    EXPECT_EQ(players[1].TotalPoints, 0);
    EXPECT_FLOAT_EQ(players[1].Average, 1.5f);
    EXPECT_TRUE(std::isfinite(players[2].Average));
    const core::match::ScoreboardTexts t = core::match::scoreboardTexts(*rs, players, 1, German);
    EXPECT_EQ(t.average1, QStringLiteral("1,500"));
    EXPECT_TRUE(t.counter1.isEmpty());
    rs->Close();
    core::match::CalcScores(*rs, players);
    EXPECT_FLOAT_EQ(players[1].Average, 1.5f);
}

TEST(Scores, BeforeASecondRowPlayerTwosAverageIsHisTotalOverOne)
{
    // One row while player 1 is at the table: taking one row off would leave a divisor of 0, so
    // player 2's 4 points are divided by 1.
    auto rs = match({{0, 4}});
    PlayerArray players;
    EXPECT_EQ(core::match::scoreboardTexts(*rs, players, 1, German).average2, QStringLiteral("4,000"));
}

TEST(Scores, AveragesRoundTiesAwayFromZeroInTheLocale)
{
    struct Case {
        float average;
        const char* german;
        const char* english;
    };
    // 1/16 is exactly 0.0625 and shows as 0.063. 999.9995 carries into 1000,000. Neither locale
    // adds a thousands separator (1234,500).
    const Case cases[] = {
        {1.0f / 16, "0,063", "0.063"},     {10.0f / 3, "3,333", "3.333"}, {2.0f / 3, "0,667", "0.667"},
        {0.0f, "0,000", "0.000"},          {0.0005f, "0,001", "0.001"},   {999.9995f, "1000,000", "1000.000"},
        {1234.5f, "1234,500", "1234.500"}, {0.1235f, "0,124", "0.124"},
    };
    // The same values in English show that only the decimal sign follows the locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Case& c : cases) {
        EXPECT_EQ(core::match::averageText(c.average, German), QString::fromLatin1(c.german)) << c.average;
        EXPECT_EQ(core::match::averageText(c.average, english), QString::fromLatin1(c.english)) << c.average;
    }
}

TEST(Scores, NamesShowTheFirstNameCapitalisedAndTheLastNameAsStored)
{
    // Only the first name is recased, first letter upper and the rest lower, which also holds for
    // "änne". An empty first name still leaves its separating space.
    EXPECT_EQ(core::match::scoreboardName(QStringLiteral("HANS"), QStringLiteral("von Meier")),
              QStringLiteral("Hans von Meier"));
    EXPECT_EQ(core::match::scoreboardName(QStringLiteral("änne"), QStringLiteral("O'Brien")),
              QStringLiteral("Änne O'Brien"));
    EXPECT_EQ(core::match::scoreboardName(QString(), QStringLiteral("Meier")), QStringLiteral(" Meier"));
}

TEST(Scores, PanelsShowStartAndPlayTimeWrappingAfterADay)
{
    const QDateTime start(QDate(2024, 3, 15), QTime(20, 15, 42));
    // The start shows hours and minutes only, and the seconds are dropped.
    EXPECT_EQ(core::match::gameStartText(start), QStringLiteral("Spielstart: 20:15"));
    const QDateTime midnight(QDate(2024, 3, 15), QTime(0, 0));
    EXPECT_EQ(core::match::playTimeText(midnight.addSecs(5)), QStringLiteral("Spieldauer: 00:00:05"));
    // 24 hours and 61 seconds show as 00:01:01, so whole days are dropped.
    EXPECT_EQ(core::match::playTimeText(midnight.addSecs(24 * 3600 + 61)), QStringLiteral("Spieldauer: 00:01:01"));
}

TEST(ShotClockRules, LimitFortyWarningTenSoundsTenWarningsThenOneEnd)
{
    ShotClock clock;
    // Limit 40 with a warning at 10: ticks 1 to 30 are silent, ticks 31 to 40 each warn, tick 41
    // ends, and the ticks after it stay silent.
    clock.setUp(40);
    ASSERT_TRUE(clock.visible());
    for (int round = 0; round < 2; ++round) {
        std::vector<ShotClock::Sound> sounds;
        for (int tick = 1; tick <= 45; ++tick)
            sounds.push_back(clock.tick(10, true));
        for (int tick = 1; tick <= 45; ++tick) {
            const ShotClock::Sound expected = tick <= 30   ? ShotClock::Sound::None
                                              : tick <= 40 ? ShotClock::Sound::Warning
                                              : tick == 41 ? ShotClock::Sound::End
                                                           : ShotClock::Sound::None;
            EXPECT_EQ(sounds[tick - 1], expected) << "round " << round << " tick " << tick;
        }
        EXPECT_EQ(clock.value(), 0);
        // Once the clock has run out, it stands at 0 and its tag reads "1".
        EXPECT_EQ(clock.tag(), QStringLiteral("1"));
        // The next action starts the sequence over.
        clock.restart(40);
        EXPECT_EQ(clock.tag(), QString());
        EXPECT_EQ(clock.value(), 40);
    }
}

TEST(ShotClockRules, WarningAndSoundSwitchEdges)
{
    struct Case {
        const char* name;
        int limit, warning;
        bool sound;
        int warnings, ends; // over 20 ticks
    };
    // A warning of 9 above a limit of 5 warns on each of the 5 ticks before the end. Sound off
    // silences both kinds of sound. A limit of 0 or below hides the clock and plays nothing.
    const Case cases[] = {
        {"warning 0 never warns", 5, 0, true, 0, 1},
        {"warning above the limit warns from the first tick", 5, 9, true, 5, 1},
        {"sound off plays nothing", 5, 3, false, 0, 0},
        {"no limit, no clock", 0, 3, true, 0, 0},
        {"negative limit, no clock", -4, 3, true, 0, 0},
    };
    for (const Case& c : cases) {
        ShotClock clock;
        clock.setUp(c.limit);
        int warnings = 0, ends = 0;
        for (int i = 0; i < 20; ++i) {
            const ShotClock::Sound s = clock.tick(c.warning, c.sound);
            // The bool adds 0 or 1.
            warnings += s == ShotClock::Sound::Warning;
            ends += s == ShotClock::Sound::End;
        }
        EXPECT_EQ(warnings, c.warnings) << c.name;
        EXPECT_EQ(ends, c.ends) << c.name;
        EXPECT_EQ(clock.visible(), c.limit > 0) << c.name;
    }
}

TEST(ScoreboardRules, DirectPointsTakeTheWholePositiveLeadingNumberBelowAThousand)
{
    struct Case {
        const char* entry;
        std::optional<int> points;
    };
    // The results fit rounding down and then dropping the sign: -12.7 gives 13, 7.99 gives 7 and
    // -0.5 gives 1. The comma ends the number ("12,9" is 12), the exponent is read ("1e3" is 1000
    // and is refused), 1000 is refused, and text without a number gives 0.
    const Case cases[] = {
        {"-12.7", 13}, {"abc", 0},  {"", 0},     {"999", 999},          {"1000", std::nullopt},
        {"12,9", 12},  {"7.99", 7}, {"-0.5", 1}, {"1e3", std::nullopt}, {"  42x", 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::match::directPoints(QString::fromLatin1(c.entry)), c.points) << c.entry;
}

TEST(ScoreboardRules, TestGameIntervalAndPoints)
{
    // Seconds become milliseconds; the range 0.05 to 60 s is inclusive, and values outside it or
    // unreadable text give nullopt.
    EXPECT_EQ(core::match::testGameInterval(QStringLiteral("0.05")), 50);
    EXPECT_EQ(core::match::testGameInterval(QStringLiteral("60")), 60000);
    EXPECT_EQ(core::match::testGameInterval(QStringLiteral("0.049")), std::nullopt);
    EXPECT_EQ(core::match::testGameInterval(QStringLiteral("60.001")), std::nullopt);
    EXPECT_EQ(core::match::testGameInterval(QStringLiteral("abc")), std::nullopt);
    // (index of game + 1)^3 * (4 - index of table), rounded down.
    EXPECT_EQ(core::match::testGamePoints(0.5, 1, 0), 16);
    EXPECT_EQ(core::match::testGamePoints(0.999, 0, 3), 0);
    EXPECT_EQ(core::match::testGamePoints(0.0, 2, 1), 0);
}

namespace {

using Board = core::match::BoardLayout;

// Room in proportion to the font size, as a font gives it at 96 dpi: each character 0.55
// of the pixel size wide, the line 1.15 of it high.
core::match::BoardSizes roomFor(const core::match::ScoreboardFonts& f, const std::array<int, Board::Count>& chars)
{
    // The order must match the board's labels: both names, both scores, both counters, both
    // averages, then the reception.
    const double points[Board::Count] = {f.player,  f.player,  f.score,   f.score,    f.counter,
                                         f.counter, f.average, f.average, f.reception};
    core::match::BoardSizes sizes;
    for (int i = 0; i < Board::Count; ++i) {
        // Points become pixels at 96 dpi (72 points to the inch). For example, 160 pt gives 213.3
        // px; two digits then need ceil(2 × 213.3 × 0.55) = 235 px wide, and the line needs
        // ceil(213.3 × 1.15) = 246 px high.
        const double pixels = points[i] * 4 / 3;
        sizes[i] = QSize(int(std::ceil(chars[i] * pixels * 0.55)), int(std::ceil(pixels * 1.15)));
    }
    return sizes;
}

core::match::BoardMeasure measureOf(const std::array<int, Board::Count>& chars)
{
    // The character counts are captured by value, so the measure stays valid after the array given
    // to it is gone.
    return [chars](const core::match::ScoreboardFonts& f) { return roomFor(f, chars); };
}

// Names of 14 and 10 characters, scores of 2 digits, counters of 1, averages "0,000", the
// inning 2 digits.
const std::array<int, Board::Count> Usual = {14, 10, 2, 2, 1, 1, 5, 5, 2};

// The three numbers are margins: the layout keeps 13 at each side and 22 plus 33 below the
// reception, as the twins test checks.
core::match::BoardFrame frame(int width, int height) { return {QSize(width, height), 22, 13, 33}; }

} // namespace

TEST(ScoreboardRules, FontsScaleDownwardsAndResetAtTheEdges)
{
    // 12000/15 gives a width of 800 px; scores and the reception are 160 pt, names 30, counters
    // and averages 45. For 19200 the score grows in proportion, to 256.
    const core::match::ScoreboardFonts load = core::match::loadFonts(12000); // 800 pixels
    EXPECT_EQ(load.score, 160);
    EXPECT_EQ(load.reception, 160);
    EXPECT_EQ(load.player, 30);
    EXPECT_EQ(load.counter, 45);
    EXPECT_EQ(load.average, 45);
    EXPECT_EQ(core::match::loadFonts(19200).score, 256);

    // In a roomy frame, growing by 1.1 multiplies each size: 160 becomes 176 and 30 becomes 33.
    const core::match::ScoreboardFonts up = core::match::scaledFonts(load, 1.1, measureOf(Usual), frame(4000, 3000));
    EXPECT_EQ(up.score, 176);
    EXPECT_EQ(up.player, 33);
    // Growing the score to the counter row resets instead: the loaded sizes fit 600
    // pixels, the grown ones not.
    ASSERT_FALSE(core::match::boardLayout(roomFor(load, Usual), frame(1280, 600)).crowded());
    const core::match::ScoreboardFonts reset = core::match::scaledFonts(load, 1.1, measureOf(Usual), frame(1280, 600));
    // The reset does not give the grown sizes (176 and 33). It gives its own set, and the name
    // size of 32.25 is the same in the 1280 and 4000 pixel frames below.
    EXPECT_EQ(reset.score, 192.75);
    EXPECT_EQ(reset.reception, 192.75);
    EXPECT_EQ(reset.player, 32.25);
    EXPECT_EQ(reset.counter, 50.25);
    EXPECT_EQ(reset.average, 50.25);
    // A name below 24 pt resets too.
    core::match::ScoreboardFonts small = load;
    small.player = 23;
    EXPECT_EQ(core::match::scaledFonts(small, 0.9, measureOf(Usual), frame(4000, 3000)).player, 32.25);
}

TEST(ScoreboardRules, TwinsShareTheWiderTextAndNothingOverlaps)
{
    core::match::BoardSizes needed;
    // Every label starts small, and only the sizes set next shape the layout.
    needed.fill(QSize(40, 30));
    needed[Board::Player1] = QSize(300, 60);
    needed[Board::Score1] = QSize(150, 300); // "5"
    needed[Board::Score2] = QSize(300, 300); // "12": player 2's is wider
    needed[Board::Average2] = QSize(120, 80);
    needed[Board::Reception] = QSize(200, 300);
    const Board b = core::match::boardLayout(needed, frame(1280, 800));
    for (auto [one, two] : {std::pair{Board::Score1, Board::Score2}, std::pair{Board::Counter1, Board::Counter2},
                            std::pair{Board::Average1, Board::Average2}}) {
        EXPECT_EQ(b.rects[one].size(), b.rects[two].size());
        // Each twin takes the larger width and the larger height of the pair; the two stay at the
        // left and right margins.
        EXPECT_EQ(b.rects[one].size(), needed[one].expandedTo(needed[two]));
        EXPECT_EQ(b.rects[one].left(), 13);
        EXPECT_EQ(b.rects[two].right(), 1280 - 13 - 1);
    }
    // The scores start right below the name row, which is 60 px high.
    EXPECT_EQ(b.rects[Board::Score1].top(), 60);
    // The reception sits centred ((1280-200)/2 = 540) with its bottom 22 + 33 above the window's
    // edge, so its top is at 445.
    EXPECT_EQ(b.rects[Board::Reception], QRect(540, 800 - 22 - 33 - 300, 200, 300));
    EXPECT_EQ(b.rects[Board::Counter1].top(), b.rects[Board::Reception].top());
    EXPECT_EQ(b.rects[Board::Average1].bottom(), b.rects[Board::Reception].bottom());
    EXPECT_FALSE(b.crowded());

    struct Case {
        const char* what;
        Board::Label label;
        QSize size;
        bool crowded;
    };
    // The scores span 60 to 359. A height of 400 reaches past the counter row's top at 445, while
    // 385 ends exactly at 444. The counters start at 445, and the averages end with the reception
    // at 744, so an 80 px average starts at 665. A 240 px counter runs to 684 and overlaps it.
    const Case cases[] = {
        {"the score reaches the counter row", Board::Score1, QSize(150, 400), true},
        {"the score just touches it", Board::Score1, QSize(150, 385), false},
        {"the scores meet in the middle", Board::Score1, QSize(700, 300), true},
        {"a name runs into the other", Board::Player1, QSize(1250, 60), true},
        {"a counter reaches its average", Board::Counter1, QSize(40, 240), true},
        {"an empty name takes no room", Board::Player2, QSize(0, 60), false},
        {"a text wider than the window", Board::Reception, QSize(1300, 300), true},
    };
    for (const Case& c : cases) {
        core::match::BoardSizes changed = needed;
        changed[c.label] = c.size;
        EXPECT_EQ(core::match::boardLayout(changed, frame(1280, 800)).crowded(), c.crowded) << c.what;
    }
}

TEST(ScoreboardRules, CrowdedSizesShrinkInProportionUntilTheyFit)
{
    // The loaded sizes crowd every common wide screen (the big score alone is 393 pixels
    // high at 1280 pixels wide); 4:3 screens keep them.
    struct Case {
        int width, height;
        bool shrinks;
    };
    // 1024×768 keeps the loaded sizes; the wide screens have to shrink.
    const Case cases[] = {{1024, 768, false}, {1280, 800, true}, {1366, 768, true}, {1920, 1080, true}};
    // Names of 12 letters, three digits everywhere.
    const std::array<int, Board::Count> wide = {12, 12, 3, 3, 3, 3, 5, 5, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const core::match::ScoreboardFonts load = core::match::loadFonts(c.width * 15);
        const core::match::ScoreboardFonts fitted =
            core::match::fittedFonts(load, measureOf(wide), frame(c.width, c.height));
        EXPECT_FALSE(core::match::boardLayout(roomFor(fitted, wide), frame(c.width, c.height)).crowded());
        // Comparing the whole font set tells whether anything was shrunk at all.
        EXPECT_EQ(fitted == load, !c.shrinks);
        EXPECT_EQ(fitted.score, fitted.reception);
        // The shrinking keeps the proportion of score to name within 0.5 and keeps score and
        // reception equal.
        EXPECT_NEAR(fitted.score / fitted.player, load.score / load.player, 0.5);
    }
    // Where nothing fits, the smallest sizes; no endless shrinking.
    const core::match::ScoreboardFonts least =
        core::match::fittedFonts(core::match::loadFonts(19200), measureOf(Usual), frame(20, 20));
    EXPECT_EQ(least.player, 1);
    EXPECT_EQ(least.score, 1);
}

TEST(Scores, RunningScoresEqualAFreshCalculationThroughPressesCorrectionsAndDeletions)
{
    // A match played press by press, with corrections of any row (after which the caller
    // resets) and deletions of the last inning (which need no reset).
    enum Op { Point, EndInning, Correct, DeleteLast };
    auto rs = match({{0, 0}});
    core::match::RunningScores running;
    PlayerArray fresh, kept;
    int atTable = 1;
    // A fixed seed makes the 3000 steps the same in every run. The draw uses bits from 16 up,
    // because the low bits of this kind of generator repeat on short cycles.
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const uint32_t roll = next(100);
        // Of 100 draws, 70 add a point, 20 end an inning, 7 correct a row and 3 delete the last
        // row.
        const Op op = roll < 70 ? Point : roll < 90 ? EndInning : roll < 97 ? Correct : DeleteLast;
        switch (op) {
        case Point: {
            rs->MoveLast();
            const ado::Field f = rs->Fields(atTable == 1 ? QStringLiteral("Player1") : QStringLiteral("Player2"));
            f.SetValue(f.Value().toDouble() + 1);
            rs->Update();
            break;
        }
        case EndInning:
            if (atTable == 2) {
                // A new inning row is added only when player 2 ends his turn; its reception number
                // is the row count plus 1.
                const int n = rs->RecordCount() + 1;
                rs->AddNew();
                rs->Fields(QStringLiteral("Receptions")).SetValue(n);
                rs->Fields(QStringLiteral("Player1")).SetValue(0);
                rs->Fields(QStringLiteral("Player2")).SetValue(0);
                rs->Update();
            }
            // Switches 1 and 2.
            atTable = 3 - atTable;
            break;
        case Correct:
            // Up or down, in any row: a lowered high series must come down too.
            rs->SetAbsolutePosition(int(next(uint32_t(rs->RecordCount()))) + 1);
            rs->Fields(next(2) ? QStringLiteral("Player1") : QStringLiteral("Player2")).SetValue(int(next(30)));
            rs->Update();
            running.reset();
            break;
        case DeleteLast:
            // At least one row is kept, so points always have a row to go to.
            if (rs->RecordCount() > 1) {
                rs->MoveLast();
                rs->Delete();
                // After the delete the cursor is put back on the new last row, where the next
                // point is counted.
                rs->MoveLast();
            }
            break;
        }
        core::match::CalcScores(*rs, fresh);
        running.calculate(*rs, kept);
        for (int p = 1; p <= 2; ++p) {
            // Every step compares with exact equality, including the float average, so the running
            // sums must give exactly what a full recount gives.
            ASSERT_EQ(kept[p].TotalPoints, fresh[p].TotalPoints) << "player " << p;
            ASSERT_EQ(kept[p].HighSeries, fresh[p].HighSeries) << "player " << p;
            ASSERT_EQ(kept[p].Average, fresh[p].Average) << "player " << p;
        }
    }
    // A recordset of its own starts over.
    auto other = match({{4, 9}, {1, 2}});
    // Called without a reset on another recordset, the running scores still start over: 4+1 gives
    // 5 and the high series is 9.
    running.calculate(*other, kept);
    EXPECT_EQ(kept[1].TotalPoints, 5);
    EXPECT_EQ(kept[2].HighSeries, 9);
}
