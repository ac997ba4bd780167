/*
 * Computes the running match's totals, high series and averages, the scoreboard's texts, the shot
 * clock's countdown, direct and test-game entries, and the scoreboard's font sizes and label
 * layout. Scores are read by row position through ValueAt, so the running match's cursor never
 * moves. RunningScores keeps the sums of every row but the last between calls; scoreboardTexts
 * uses it, or a full CalcScores without it. Font sizes go through a layout check: boardLayout
 * places the measured labels and BoardLayout::crowded tells whether they fit, which scaledFonts
 * and fittedFonts use to shrink or reset sizes.
 */
#include "core/match/scores.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "runtime/numeric.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

using namespace core::program;

namespace core::match {

namespace {

int fieldIndex(ado::Recordset& rs, const char* name)
{
    // Names match without regard to case; -1 means the recordset has no such field, and callers
    // then skip that player.
    const QString wanted = QString::fromLatin1(name);
    for (int i = 0; i < rs.Fields().Count(); ++i)
        if (rs.Fields(i).Name().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Points of a row as the old whole-number sum took them.
int32_t points(const QVariant& v) { return v.isNull() ? 0 : runtime::toLong(v.toDouble()); }

QString cellText(const QVariant& v)
{
    // A Null cell shows nothing; a whole value below 1e15 shows without a fraction (12.0 gives
    // "12"), any other value in QString::number's default form (2.5 gives "2.5").
    if (v.isNull())
        return QString();
    const double d = v.toDouble();
    return d == std::floor(d) && std::fabs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d);
}

} // namespace

void CalcScores(ado::Recordset& rs, PlayerArray& players)
{
    for (int p = 1; p <= 2; ++p) {
        // Totals and high series are zeroed before the checks below, so a closed or empty
        // recordset leaves them at 0; Average is written only when rows exist.
        players[p].TotalPoints = 0;
        players[p].HighSeries = 0;
    }
    if (rs.State() != ado::adStateOpen)
        return;
    // Read by position, as a clone would walk it: the cursor of the running match stays.
    const int rows = rs.RecordCount();
    if (rows <= 0)
        return;
    const int column[3] = {0, fieldIndex(rs, "Player1"), fieldIndex(rs, "Player2")};
    for (int r = 1; r <= rows; ++r) {
        for (int p = 1; p <= 2; ++p) {
            if (column[p] < 0)
                continue;
            const int32_t series = points(rs.ValueAt(r, column[p]));
            players[p].TotalPoints += series;
            if (series > players[p].HighSeries)
                players[p].HighSeries = series;
        }
    }
    for (int p = 1; p <= 2; ++p)
        players[p].Average = float(double(players[p].TotalPoints) / rows);
}

void RunningScores::calculate(ado::Recordset& rs, PlayerArray& players)
{
    const int rows = rs.State() == ado::adStateOpen ? rs.RecordCount() : 0;
    if (rows <= 0) {
        reset();
        CalcScores(rs, players);
        return;
    }
    const int column[3] = {0, fieldIndex(rs, "Player1"), fieldIndex(rs, "Player2")};
    // A different recordset, or fewer rows than were settled (settled 4, rows now 4), starts the
    // sums over from row 1.
    if (m_rs != &rs || m_settled > rows - 1) {
        m_rs = &rs;
        m_settled = 0;
        for (int p = 1; p <= 2; ++p)
            m_total[p] = m_high[p] = 0;
    }
    auto add = [&](int row, int32_t* total, int32_t* high) {
        for (int p = 1; p <= 2; ++p) {
            if (column[p] < 0)
                continue;
            const int32_t series = points(rs.ValueAt(row, column[p]));
            total[p] += series;
            if (series > high[p])
                high[p] = series;
        }
    };
    // Every row but the last is settled into the kept sums once; with 5 rows and 3 settled, only
    // row 4 is added here.
    for (; m_settled < rows - 1; ++m_settled)
        add(m_settled + 1, m_total, m_high);
    // The last row goes into copies, not the kept sums, so a later call reads it again with its
    // newest points.
    int32_t total[3] = {0, m_total[1], m_total[2]};
    int32_t high[3] = {0, m_high[1], m_high[2]};
    add(rows, total, high);
    for (int p = 1; p <= 2; ++p) {
        players[p].TotalPoints = total[p];
        players[p].HighSeries = high[p];
        players[p].Average = float(double(total[p]) / rows);
    }
}

void CalcScores()
{
    if (rsCurrentGame)
        CalcScores(*rsCurrentGame, gPlayers);
}

float shownAverage2(const PlayerArray& players, int playerAtTable, int rows)
{
    // While player 1 is at the table, the last row has no finished inning of player 2, so it is
    // left out: total 30 over 4 rows shows 10, not 7.5.
    if (playerAtTable == 1 && rows > 1)
        return float(double(players[2].TotalPoints) / (rows - 1));
    return players[2].Average;
}

QString averageText(float average, const QLocale& locale)
{
    // The shortest decimal that reads back as this single: what the old runtime formatted.
    char buffer[32];
    // The float 0.1f becomes "0.1", so the double handed on is 0.1 rather than the float's exact
    // binary value.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, average);
    const double decimal = std::strtod(std::string(buffer, result.ptr).c_str(), nullptr);
    return runtime::formatAverage(decimal, locale);
}

QString scoreboardName(const QString& firstName, const QString& lastName)
{
    // Only the first name is recased ("aBC" gives "Abc"); the last name stays as stored.
    return firstName.left(1).toUpper() + firstName.mid(1).toLower() + QLatin1Char(' ') + lastName;
}

ScoreboardTexts scoreboardTexts(ado::Recordset& rs, PlayerArray& players, int playerAtTable, const QLocale& locale,
                                RunningScores* running)
{
    if (running)
        running->calculate(rs, players);
    else
        CalcScores(rs, players);
    const bool open = rs.State() == ado::adStateOpen;
    const int rows = open ? rs.RecordCount() : 0;
    players[2].Average = shownAverage2(players, playerAtTable, rows);

    ScoreboardTexts t;
    t.playerAtTable = playerAtTable;
    t.player1 = scoreboardName(players[1].FirstName, players[1].LastName);
    t.player2 = scoreboardName(players[2].FirstName, players[2].LastName);
    t.score1 = QString::number(players[1].TotalPoints);
    t.score2 = QString::number(players[2].TotalPoints);
    t.average1 = averageText(players[1].Average, locale);
    t.average2 = averageText(players[2].Average, locale);
    if (rows > 0) {
        const int p1 = fieldIndex(rs, "Player1");
        const int p2 = fieldIndex(rs, "Player2");
        const int rec = fieldIndex(rs, "Receptions");
        if (p1 >= 0)
            t.counter1 = cellText(rs.ValueAt(rows, p1));
        if (p2 >= 0)
            t.counter2 = cellText(rs.ValueAt(rows, p2));
        if (rec >= 0)
            t.reception = cellText(rs.ValueAt(rows, rec));
    }
    return t;
}

QString playTimeText(const QDateTime& playTime)
{
    // Only the time of day of playTime is shown, so the hours run from 00 to 23.
    return QStringLiteral("Spieldauer: ") + playTime.time().toString(QStringLiteral("HH:mm:ss"));
}

QString gameStartText(const QDateTime& gameStart)
{
    return QStringLiteral("Spielstart: ") + gameStart.time().toString(QStringLiteral("HH:mm"));
}

void ShotClock::setUp(int limit)
{
    // A limit of 0 or less leaves the clock at 0.
    m_limit = limit > 0 ? limit : 0;
    m_value = m_limit;
    m_endSounded = false;
}

void ShotClock::restart(int limit) { setUp(limit); }

ShotClock::Sound ShotClock::tick(int warning, bool sound)
{
    if (!visible())
        return Sound::None;
    if (m_value > 0) {
        --m_value;
        // The warning sounds while the remaining seconds are below warning: with warning 10,
        // counting down to 10 is silent and to 9 sounds.
        return sound && warning > m_value ? Sound::Warning : Sound::None;
    }
    // The end sound is given once per setUp, and only when sound is on at that tick; a tick with
    // sound off leaves it still due.
    if (sound && !m_endSounded) {
        m_endSounded = true;
        return Sound::End;
    }
    return Sound::None;
}

std::optional<int> directPoints(const QString& entry)
{
    // Floored, then made positive: "-3.7" gives 4; 1000 and more give nothing, as does NaN, which
    // fails the comparison.
    const double v = std::fabs(std::floor(runtime::val(entry)));
    if (!(v < 1000))
        return std::nullopt;
    return int(v);
}

std::optional<int> testGameInterval(const QString& entry)
{
    // Seconds to milliseconds, rounded half to even: "1.5" gives 1500; only 50 to 60000 are
    // accepted.
    const double ms = runtime::roundHalfEven(runtime::val(entry) * 1000);
    if (!(ms >= 50 && ms <= 60000))
        return std::nullopt;
    return int(ms);
}

int testGamePoints(double rnd, int kindOfGameIndex, int kindOfTableIndex)
{
    const double base = kindOfGameIndex + 1;
    // With game index 1 and table index 0 the factor is 2*2*2*4 = 32, so rnd 0.5 gives 16.
    return int(std::floor(rnd * base * base * base * (4 - kindOfTableIndex)));
}

ScoreboardFonts loadFonts(int screenWidthTwips)
{
    // Sizes scale with the screen width against 19200 twips: at 19200 they are 256, 48 and 72, at
    // 9600 they are 128, 24 and 36.
    const double f = double(screenWidthTwips) / 19200;
    ScoreboardFonts s;
    s.reception = s.score = std::floor(256.5 * f);
    s.player = std::floor(48 * f);
    s.counter = s.average = std::floor(72 * f);
    return s;
}

namespace {

ScoreboardFonts resetFonts()
{
    ScoreboardFonts s;
    s.reception = s.score = 192.75;
    s.player = 32.25;
    s.counter = s.average = 50.25;
    return s;
}

// Each size times factor, rounded down, at least 1 point.
ScoreboardFonts timesFloor(const ScoreboardFonts& now, double factor)
{
    // The floor makes every size below 2 stay at 1, and every larger one drop by at least one
    // point at factor 0.95.
    auto scale = [factor](double size) { return std::max(1.0, std::floor(size * factor)); };
    ScoreboardFonts s;
    s.player = scale(now.player);
    s.score = scale(now.score);
    s.counter = scale(now.counter);
    s.average = scale(now.average);
    s.reception = scale(now.reception);
    return s;
}

bool crowded(const ScoreboardFonts& fonts, const BoardMeasure& measure, const BoardFrame& frame)
{
    return boardLayout(measure(fonts), frame).crowded();
}

} // namespace

bool BoardLayout::crowded() const
{
    for (int i = 0; i < Count; ++i) {
        // A label without text takes no room.
        if (rects[i].isEmpty())
            continue;
        if (!area.contains(rects[i]))
            return true;
        for (int j = i + 1; j < Count; ++j)
            if (rects[i].intersects(rects[j]))
                return true;
    }
    return false;
}

BoardLayout boardLayout(const BoardSizes& needed, const BoardFrame& frame)
{
    using L = BoardLayout;
    const int w = frame.window.width();
    const int h = frame.window.height();
    const int margin = frame.margin;
    // Each pair of labels takes the larger of the two needed sizes, so both sides are drawn alike.
    const QSize score = needed[L::Score1].expandedTo(needed[L::Score2]);
    const QSize counter = needed[L::Counter1].expandedTo(needed[L::Counter2]);
    const QSize average = needed[L::Average1].expandedTo(needed[L::Average2]);
    const QSize player1 = needed[L::Player1];
    const QSize player2 = needed[L::Player2];
    const QSize reception = needed[L::Reception];

    BoardLayout out;
    // The usable area stops above the status bar, and its height is never below 0.
    out.area = QRect(0, 0, w, std::max(0, h - frame.statusHeight));
    auto& r = out.rects;
    r[L::Player1] = QRect(QPoint(margin, 0), player1);
    r[L::Player2] = QRect(QPoint(w - player2.width() - margin, 0), player2);
    const int scoreTop = r[L::Player1].y() + player1.height();
    r[L::Score1] = QRect(QPoint(margin, scoreTop), score);
    r[L::Score2] = QRect(QPoint(w - score.width() - margin, scoreTop), score);
    // With height 1000, status 50, reception height 200 and gap 10, the reception and counters
    // start at 740; averages 100 high then start at 840, sharing the reception's bottom.
    const int receptionTop = h - frame.statusHeight - reception.height() - frame.bottomGap;
    r[L::Reception] = QRect(QPoint((w - reception.width()) / 2, receptionTop), reception);
    r[L::Counter1] = QRect(QPoint(margin, receptionTop), counter);
    r[L::Counter2] = QRect(QPoint(w - counter.width() - margin, receptionTop), counter);
    const int averageTop = receptionTop + reception.height() - average.height();
    r[L::Average1] = QRect(QPoint(margin, averageTop), average);
    r[L::Average2] = QRect(QPoint(w - average.width() - margin, averageTop), average);
    return out;
}

ScoreboardFonts scaledFonts(const ScoreboardFonts& now, double factor, const BoardMeasure& measure,
                            const BoardFrame& frame)
{
    const ScoreboardFonts s = timesFloor(now, factor);
    // The current player size is tested, not the scaled one, so a player font already under 24
    // always returns the fixed sizes.
    if (now.player < 24 || crowded(s, measure, frame))
        return resetFonts();
    return s;
}

ScoreboardFonts fittedFonts(const ScoreboardFonts& fonts, const BoardMeasure& measure, const BoardFrame& frame)
{
    ScoreboardFonts s = fonts;
    // Each pass shrinks all sizes by 5 percent, rounded down; the loop stops once the labels fit
    // or no size can shrink any further.
    while (crowded(s, measure, frame)) {
        const ScoreboardFonts smaller = timesFloor(s, 0.95);
        if (smaller == s)
            break;
        s = smaller;
    }
    return s;
}

} // namespace core::match
