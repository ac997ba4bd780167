// The time arithmetic of a virtual match: the checks of the entered times, the pre-filled
// innings and the timestamps rebuilt from the points.

#include "core/match/virtualmatch.h"
#include "support/errors.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "runtime/datetext.h"
#include "runtime/vberror.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "support/printers.h"

// Lets googletest print a failing QDateTime as ISO text instead of its raw bytes.
static void PrintTo(const QDateTime& t, std::ostream* os) { *os << t.toString(Qt::ISODate).toStdString(); }

namespace {

// A fixed day keeps every expected time independent of the clock; the checks pass at(12, 0) as the
// current moment.
const QDate Day(2024, 3, 10);

// Builds the times the tests compare, with runtime::naiveDateTime on the given date; seconds
// default to zero.
QDateTime at(int hour, int minute, int second = 0, QDate date = Day)
{
    return runtime::naiveDateTime(date, QTime(hour, minute, second));
}

// A running match as the driver builds it: five fields, one row per inning.
std::unique_ptr<ado::Recordset> runningMatch()
{
    // The field order matters: rows() reads the fields by position 0 to 4 in exactly this order.
    auto rs = std::make_unique<ado::Recordset>();
    rs->Fields().Append(QStringLiteral("Receptions"), ado::adDouble);
    rs->Fields().Append(QStringLiteral("Player1"), ado::adDouble);
    rs->Fields().Append(QStringLiteral("Player2"), ado::adDouble);
    rs->Fields().Append(QStringLiteral("DateTime1"), ado::adDate);
    rs->Fields().Append(QStringLiteral("DateTime2"), ado::adDate);
    rs->Open();
    return rs;
}

// Writes the points of one inning per row, starting at the first. There must be at least as many
// rows as entries, so prefillInnings runs first.
void setPoints(ado::Recordset& rs, const std::vector<core::match::InningPoints>& points)
{
    rs.MoveFirst();
    for (const core::match::InningPoints& p : points) {
        rs.Fields(QStringLiteral("Player1")).SetValue(p.player1);
        rs.Fields(QStringLiteral("Player2")).SetValue(p.player2);
        rs.Update();
        rs.MoveNext();
    }
}

// The defaulted == compares all five fields, so whole vectors of rows can be compared in one
// EXPECT_EQ.
struct Row {
    double receptions, player1, player2;
    QDateTime dateTime1, dateTime2;
    friend bool operator==(const Row&, const Row&) = default;
    friend void PrintTo(const Row& r, std::ostream* os)
    {
        *os << r.receptions << ' ' << r.player1 << ' ' << r.player2 << ' '
            << r.dateTime1.toString(Qt::ISODate).toStdString() << ' '
            << r.dateTime2.toString(Qt::ISODate).toStdString();
    }
};

// With no records the list is returned at once, without moving to the first row; otherwise each
// row is read in field order.
std::vector<Row> rows(ado::Recordset& rs)
{
    std::vector<Row> out;
    if (rs.RecordCount() == 0)
        return out;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        out.push_back({rs.Fields(0).Value().toDouble(), rs.Fields(1).Value().toDouble(),
                       rs.Fields(2).Value().toDouble(), rs.Fields(3).Value().toDateTime(),
                       rs.Fields(4).Value().toDateTime()});
    return out;
}

// ---- the entered times ----------------------------------------------------------------

struct TimesCase {
    const char* name;
    QDateTime start, end;
    QString message;
};

class VirtualTimes : public ::testing::TestWithParam<TimesCase> {};

// An empty message means the times are accepted.
TEST_P(VirtualTimes, AreRefusedWithTheirMessage)
{
    const TimesCase c = GetParam();
    EXPECT_EQ(core::match::virtualTimesMessage(c.start, c.end, at(12, 0)), c.message);
}

const QString Future = QStringLiteral("Datum liegt in der Zukunft!");
const QString Order = QStringLiteral("Spielstart vor Spielende!");

// With now at 12:00, an end exactly now is accepted. The future check comes before the order
// check: a start of 12:01 after an end of 12:00:30 gives Future. A start equal to the end is
// refused.
INSTANTIATE_TEST_SUITE_P(Cases, VirtualTimes,
                         ::testing::Values(TimesCase{"Accepted", at(10, 0), at(10, 59), QString()},
                                           TimesCase{"EndingNow", at(10, 0), at(12, 0), QString()},
                                           TimesCase{"StartInTheFuture", at(12, 0, 1), at(12, 0, 2), Future},
                                           TimesCase{"EndInTheFuture", at(10, 0), at(12, 0, 1), Future},
                                           TimesCase{"FutureBeforeOrder", at(12, 1), at(12, 0, 30), Future},
                                           TimesCase{"StartEqualsEnd", at(10, 0), at(10, 0), Order},
                                           TimesCase{"StartAfterEnd", at(10, 0, 1), at(10, 0), Order}),
                         [](const ::testing::TestParamInfo<TimesCase>& info) { return std::string(info.param.name); });

TEST(VirtualMatch, PickersGiveANaiveMomentInWholeSeconds)
{
    // The 750 ms are dropped, not rounded up: 10:00:05.750 becomes 10:00:05.
    EXPECT_EQ(core::match::pickedDateTime(Day, QTime(10, 0, 5, 750)), at(10, 0, 5));
    EXPECT_EQ(core::match::pickedDateTime(Day, QTime(10, 0, 5, 750)).timeSpec(), Qt::UTC);
}

// ---- rebuilding the timestamps --------------------------------------------------------

TEST(VirtualMatch, TheTimeIsSpreadOverThePoints)
{
    auto rs = runningMatch();
    // prefillInnings numbers the innings 1 and 2, zeroes the points and gives every timestamp the
    // start; setPoints then fills in the points.
    core::match::prefillInnings(*rs, 2, at(10, 0));
    setPoints(*rs, {{3, 2}, {4, 0}});

    // The duration is end minus start plus 60 s, so 10:00 to 10:59 gives 3600 and a game end of
    // 11:00. That is spread over the 9 points plus one: 3600 / 10 = 360. Inning one's second stamp
    // is 3 × 360 s after the start (10:18); inning two's is 7 × 360 s after it (10:42).
    const core::match::VirtualSchedule schedule = core::match::rebuildInningTimes(*rs, at(10, 0), at(10, 59), 7, 2);

    EXPECT_EQ(schedule.gameEnd, at(11, 0));
    EXPECT_EQ(schedule.duration, 3600);
    EXPECT_EQ(schedule.secondsPerPoint, 360);
    // The second inning's player-1 turn follows its own player-2 points (0), not the first
    // inning's (2).
    const std::vector<Row> expected{{1, 3, 2, at(10, 0), at(10, 18)}, {2, 4, 0, at(10, 18), at(10, 42)}};
    EXPECT_EQ(rows(*rs), expected);
}

TEST(VirtualMatch, WithoutPointsEveryTimestampIsTheStart)
{
    auto rs = runningMatch();
    core::match::prefillInnings(*rs, 3, at(10, 0));
    const std::vector<Row> prefilled{
        {1, 0, 0, at(10, 0), at(10, 0)}, {2, 0, 0, at(10, 0), at(10, 0)}, {3, 0, 0, at(10, 0), at(10, 0)}};
    ASSERT_EQ(rows(*rs), prefilled);

    // With no points the 3600 s are divided by one, and the rebuild leaves the prefilled rows
    // exactly as they were.
    const core::match::VirtualSchedule schedule = core::match::rebuildInningTimes(*rs, at(10, 0), at(10, 59), 0, 0);

    EXPECT_EQ(schedule.duration, 3600);
    EXPECT_EQ(schedule.secondsPerPoint, 3600);
    EXPECT_EQ(rows(*rs), prefilled);
}

TEST(VirtualMatch, NoInningsLeaveTheRecordsetEmpty)
{
    auto rs = runningMatch();
    core::match::prefillInnings(*rs, 0, at(10, 0));
    EXPECT_EQ(rs->RecordCount(), 0);

    const core::match::VirtualSchedule schedule = core::match::rebuildInningTimes(*rs, at(10, 0), at(10, 59), 0, 0);

    EXPECT_EQ(schedule.gameEnd, at(11, 0));
    EXPECT_TRUE(schedule.innings.empty());
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST(VirtualMatch, SecondsAndOffsetsRoundHalvesToEven)
{
    // D = 3601 over 2: 1800.5 -> 1800; D = 3603 over 2: 1801.5 -> 1802.
    EXPECT_EQ(core::match::virtualSchedule(at(10, 0), at(10, 59, 1), 1, 0, {}).secondsPerPoint, 1800);
    // virtualSchedule works from a list of points alone, without any recordset; rebuildInningTimes
    // writes its result into the rows.
    EXPECT_EQ(core::match::virtualSchedule(at(10, 0), at(10, 59, 3), 1, 0, {}).secondsPerPoint, 1802);

    // s = 361 (D = 722 over 2): 0.5 x 361 = 180.5 -> 180, 1.5 x 361 = 541.5 -> 542.
    const core::match::VirtualSchedule schedule =
        core::match::virtualSchedule(at(10, 0), at(10, 11, 2), 1, 0, {{0.5, 0}, {1.5, 1.5}});
    ASSERT_EQ(schedule.secondsPerPoint, 361);
    ASSERT_EQ(schedule.innings.size(), 2u);
    EXPECT_EQ(schedule.innings[0].dateTime2, at(10, 3, 0));
    EXPECT_EQ(schedule.innings[1].dateTime1, at(10, 12, 2));
    EXPECT_EQ(schedule.innings[1].dateTime2, at(10, 21, 4));
}

// From yesterday 20:00 to today 10:00, all ten points in one inning: an offset of 45870
// seconds, far beyond what 16 bits could count.
TEST(VirtualMatch, AMatchOverNightWithOneBigInningIsRebuilt)
{
    auto rs = runningMatch();
    const QDateTime start = at(20, 0, 0, Day.addDays(-1));
    core::match::prefillInnings(*rs, 2, start);
    setPoints(*rs, {{10, 0}, {0, 0}});

    const core::match::VirtualSchedule schedule = core::match::rebuildInningTimes(*rs, start, at(10, 0), 10, 0);

    // 14 hours (50400 s) plus 60 gives 50460. That is divided by 11 (10 points plus one): 4587.27,
    // which rounds to 4587, and 10 points × 4587 = 45870.
    EXPECT_EQ(schedule.duration, 50460);
    EXPECT_EQ(schedule.secondsPerPoint, 4587);
    const std::vector<Row> expected{{1, 10, 0, start, start.addSecs(45870)},
                                    {2, 0, 0, start.addSecs(45870), start.addSecs(45870)}};
    EXPECT_EQ(rows(*rs), expected);
}

struct OverflowCase {
    const char* name;
    QDateTime start, end;
    std::vector<core::match::InningPoints> points;
    // Passed as the player-1 total; the player-2 total is always 0 in these cases.
    int32_t total1;
};

class VirtualOverflow : public ::testing::TestWithParam<OverflowCase> {};

// Beyond 32 bits of seconds the rebuild raises the overflow error and changes no row, so
// the match stays as the scoreboard left it.
TEST_P(VirtualOverflow, RaisesAndChangesNothing)
{
    const OverflowCase c = GetParam();
    auto rs = runningMatch();
    core::match::prefillInnings(*rs, int(c.points.size()), c.start);
    setPoints(*rs, c.points);
    const std::vector<Row> before = rows(*rs);

    // errorNumber runs the call and returns the number of the error it raised, compared here with
    // the overflow error.
    EXPECT_EQ(testsupport::errorNumber([&] { core::match::rebuildInningTimes(*rs, c.start, c.end, c.total1, 0); }),
              runtime::ErrOverflow);

    EXPECT_EQ(rows(*rs), before);
}

// Both cases exceed 2147483647, the largest signed 32-bit value. In "Offset" the total of 0 leaves
// a divisor of one, so the per-point seconds equal the whole duration.
INSTANTIATE_TEST_SUITE_P(
    Cases, VirtualOverflow,
    ::testing::Values(
        // About 3.2e9 seconds from start to end.
        OverflowCase{"Duration", at(10, 0, 0, QDate(1900, 1, 1)), at(10, 0, 0, QDate(2001, 1, 1)), {{1, 0}}, 1},
        // About 1.9e9 seconds per point (totals that say 0), times 2 points.
        OverflowCase{"Offset", at(10, 0, 0, QDate(1960, 1, 1)), at(10, 0, 0, QDate(2020, 1, 1)), {{2, 0}}, 0}),
    [](const ::testing::TestParamInfo<OverflowCase>& info) { return std::string(info.param.name); });

} // namespace
