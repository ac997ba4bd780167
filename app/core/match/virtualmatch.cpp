/*
 * Checks a virtual match's entered start and end, pre-fills its innings rows, and spreads its
 * entered duration over the points so that each inning gets timestamps. virtualSchedule does the
 * arithmetic on plain points. rebuildInningTimes reads each row's points, computes the whole
 * schedule first, then writes DateTime1 and DateTime2 back from the first row on. prefillInnings
 * creates rows carrying the start as both timestamps.
 */
#include "core/match/virtualmatch.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "runtime/datetext.h"
#include "runtime/numeric.h"

#include <QVariant>

namespace core::match {

namespace {

// An empty points field counts as zero.
double points(const QVariant& value) { return value.isNull() ? 0.0 : value.toDouble(); }

} // namespace

QDateTime pickedDateTime(QDate date, QTime time)
{
    // Rebuilding the time from hours, minutes and seconds drops the milliseconds.
    return runtime::naiveDateTime(date, QTime(time.hour(), time.minute(), time.second()));
}

QString virtualTimesMessage(const QDateTime& start, const QDateTime& end, const QDateTime& now)
{
    // The future check comes first, so a future start after the end still gets the future message.
    if (start > now || end > now)
        return QStringLiteral("Datum liegt in der Zukunft!");
    if (start >= end)
        return QStringLiteral("Spielstart vor Spielende!");
    return QString();
}

void prefillInnings(ado::Recordset& rs, int innings, const QDateTime& start)
{
    for (int i = 1; i <= innings; ++i) {
        rs.AddNew();
        rs.Fields(QStringLiteral("receptions")).SetValue(i);
        rs.Fields(QStringLiteral("Player1")).SetValue(0);
        rs.Fields(QStringLiteral("Player2")).SetValue(0);
        rs.Fields(QStringLiteral("DateTime1")).SetValue(start);
        rs.Fields(QStringLiteral("DateTime2")).SetValue(start);
    }
    if (innings > 0)
        rs.Update();
}

VirtualSchedule virtualSchedule(const QDateTime& start, const QDateTime& enteredEnd, int32_t totalPoints1,
                                int32_t totalPoints2, const std::vector<InningPoints>& innings)
{
    VirtualSchedule schedule;
    // Example: start 10:00:00 and entered end 10:59:00 give gameEnd 11:00:00 and a duration of
    // 3600; totals 30 and 29 give a divisor of 60, so secondsPerPoint is 60.
    schedule.gameEnd = enteredEnd.addSecs(60);
    schedule.duration = runtime::toLong(double(start.secsTo(schedule.gameEnd)));
    // The divisor is the total plus one, so a match without points still gets s = D.
    const qint64 divisor = qint64(totalPoints1) + qint64(totalPoints2) + 1;
    schedule.secondsPerPoint = runtime::toLong(double(schedule.duration) / double(divisor));

    const auto offset = [&](double inningPoints) { return runtime::toLong(inningPoints * schedule.secondsPerPoint); };
    schedule.innings.reserve(innings.size());
    // With s = 60 and innings (3, 2) then (4, 1): the first is 10:00:00 and 10:03:00; the second
    // is 10:04:00 (one player-2 point later) and 10:08:00.
    for (const InningPoints& inning : innings) {
        InningTimes times;
        // Each inning's player-1 turn waits for that inning's own player-2 points, so the
        // first inning's player-2 points never count.
        times.dateTime1 =
            schedule.innings.empty() ? start : schedule.innings.back().dateTime2.addSecs(offset(inning.player2));
        times.dateTime2 = times.dateTime1.addSecs(offset(inning.player1));
        schedule.innings.push_back(times);
    }
    return schedule;
}

VirtualSchedule rebuildInningTimes(ado::Recordset& rs, const QDateTime& start, const QDateTime& enteredEnd,
                                   int32_t totalPoints1, int32_t totalPoints2)
{
    std::vector<InningPoints> innings;
    // Reading and writing are skipped for an empty recordset, so MoveFirst is never called on it.
    const bool any = rs.RecordCount() > 0;
    if (any) {
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            innings.push_back({points(rs.Fields(QStringLiteral("Player1")).Value()),
                               points(rs.Fields(QStringLiteral("Player2")).Value())});
    }
    // Everything is computed before the first row changes.
    VirtualSchedule schedule = virtualSchedule(start, enteredEnd, totalPoints1, totalPoints2, innings);
    if (any) {
        rs.MoveFirst();
        for (const InningTimes& times : schedule.innings) {
            rs.Fields(QStringLiteral("DateTime1")).SetValue(times.dateTime1);
            rs.Fields(QStringLiteral("DateTime2")).SetValue(times.dateTime2);
            // Each row is saved before the cursor moves to the next.
            rs.Update();
            rs.MoveNext();
        }
    }
    return schedule;
}

} // namespace core::match
