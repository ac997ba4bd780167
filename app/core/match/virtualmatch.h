#pragma once
// The time arithmetic of a virtual match: a match played earlier whose start and end are
// entered afterwards. Its innings are pre-filled before the scoreboard, and once it has
// ended the entered time is spread over the points scored, so that every inning gets
// plausible timestamps. Times are naive local date-times in whole seconds.
//
// Seconds are 32-bit counts: a duration, the seconds per point or an inning's offset
// beyond that range raises runtime error 6 (overflow), before anything is changed.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <vector>

namespace ado {
class Recordset;
}

namespace core::match {

// The moment a date picker and a time picker stand for together, in whole seconds.
QDateTime pickedDateTime(QDate date, QTime time);

// The message that refuses the entered start and end at `now` ("Datum liegt in der
// Zukunft!" when either lies after now, else "Spielstart vor Spielende!" when the start is
// not before the end); empty when the match may start.
QString virtualTimesMessage(const QDateTime& start, const QDateTime& end, const QDateTime& now);

// Appends `innings` rows to an open running-match recordset: receptions 1..innings, no
// points, both timestamps `start`. Nothing for 0 or fewer.
void prefillInnings(ado::Recordset& rs, int innings, const QDateTime& start);

struct InningPoints {
    double player1 = 0;
    double player2 = 0;
};

struct InningTimes {
    QDateTime dateTime1; // player 1's turn began
    QDateTime dateTime2; // player 2's turn began
};

struct VirtualSchedule {
    QDateTime gameEnd;           // the entered end plus one minute
    int32_t duration = 0;        // seconds from the start to gameEnd
    int32_t secondsPerPoint = 0; // duration / (all points + 1), halves to even
    std::vector<InningTimes> innings;
};

// Spreads the time from `start` to the entered end over the points: an inning's player-1
// turn ends after its player-1 points × secondsPerPoint; the next inning's player-1 turn
// begins after that inning's own player-2 points × secondsPerPoint. The totals are the
// players' totals as the score calculation last computed them.
VirtualSchedule virtualSchedule(const QDateTime& start, const QDateTime& enteredEnd, int32_t totalPoints1,
                                int32_t totalPoints2, const std::vector<InningPoints>& innings);

// The same for the rows of a running-match recordset (Player1, Player2; empty counts as
// 0), whose DateTime1 and DateTime2 it rewrites. When it raises, no row has changed.
// The cursor ends after the last row.
VirtualSchedule rebuildInningTimes(ado::Recordset& rs, const QDateTime& start, const QDateTime& enteredEnd,
                                   int32_t totalPoints1, int32_t totalPoints2);

} // namespace core::match
