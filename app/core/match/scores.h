#pragma once
// The score calculation of the running match, and the scoreboard's rules that need no
// window: what its labels show, the shot clock, the direct points entry, the font sizes
// and the test game's points.

#include "core/program/globals.h"

#include <QDateTime>
#include <QLocale>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace ado {
class Recordset;
}

namespace core::match {

// Totals, high series and averages of both players from the rows of rs: each total is the
// sum of the player's points, each high series the largest points of one inning (at least
// 0, recomputed from zero), each average total / rows in single precision. Names and
// OwnerID stay. The recordset's position is not moved. A closed or empty recordset leaves
// the averages as they were (never inf or NaN); totals and high series are then 0.
void CalcScores(ado::Recordset& rs, core::program::PlayerArray& players);
// The same for rsCurrentGame and gPlayers; nothing at all when there is no recordset.
void CalcScores();

// The score calculation of the scoreboard's presses: the same results as CalcScores, but
// the rows before the last are summed only once. A press changes the last row only, and
// a right press settles it, so each calculation reads the last row and any rows settled
// since the one before. Whoever may have changed an earlier row (the inning list, a
// restore) calls reset(); a different recordset or fewer rows start over by themselves.
class RunningScores {
public:
    void reset() { m_rs = nullptr; }
    void calculate(ado::Recordset& rs, core::program::PlayerArray& players);

private:
    const ado::Recordset* m_rs = nullptr;
    int m_settled = 0; // rows 1..m_settled are summed below
    int32_t m_total[3] = {};
    int32_t m_high[3] = {};
};

// The average a waiting player 2 is shown while player 1 is at the table: his total over
// the innings he has completed (rows - 1), from the second row on. Otherwise the
// calculated one.
float shownAverage2(const core::program::PlayerArray& players, int playerAtTable, int rows);

// "0.000" with the locale's separators, ties away from zero. A single is taken at the
// shortest decimal it stands for, so 10/3 shows "3,333" and 1/16 "0,063" (German).
QString averageText(float average, const QLocale& locale = QLocale());

// A name as the scoreboard shows it: the first name with only its first letter upper
// case, a blank, the last name as stored ("HANS", "von Meier" -> "Hans von Meier").
QString scoreboardName(const QString& firstName, const QString& lastName);

// Everything the scoreboard's labels show, for a player at the table.
struct ScoreboardTexts {
    QString player1, player2;
    QString score1, score2;
    QString average1, average2;
    QString counter1, counter2; // the last row's points
    QString reception;          // the last row's inning number
    int playerAtTable = 1;
};
// CalcScores on rs into players (through running when given), the correction of player
// 2's average, then the texts of the last row. The recordset's position is not moved.
ScoreboardTexts scoreboardTexts(ado::Recordset& rs, core::program::PlayerArray& players, int playerAtTable,
                                const QLocale& locale = QLocale(), RunningScores* running = nullptr);

// The play-time panel: "Spieldauer: hh:mm:ss", the time of day of playTime (so it wraps
// after 24 hours).
QString playTimeText(const QDateTime& playTime);
// The start panel: "Spielstart: hh:mm".
QString gameStartText(const QDateTime& gameStart);

// The shot clock of the scoreboard: it counts the seconds of a shot down from the limit.
// The warning sounds at each tick that leaves fewer seconds than the warning time, the end
// sound once at the first tick after 0, both only with the sound switch on.
class ShotClock {
public:
    enum class Sound { None, Warning, End };

    // The limit and warning time in seconds; a limit of 0 or less hides the clock.
    void setUp(int limit);
    // Every scoring action: the full limit again, the end sound may sound again.
    void restart(int limit);
    // One second. warning and sound are read live, as the players form holds them.
    Sound tick(int warning, bool sound);

    bool visible() const { return m_limit > 0; }
    int maximum() const { return m_limit; }
    int value() const { return m_value; }
    // "1" once the end sound has sounded for this shot, else "" (the bar's Tag).
    QString tag() const { return m_endSounded ? QStringLiteral("1") : QString(); }

private:
    int m_limit = 0;
    int m_value = 0;
    bool m_endSounded = false;
};

// F8's entry: |Int(numeric value)|, or nothing when that is 1000 or more. An empty entry
// is 0. "-12.7" -> 13, "abc" -> 0, "1000" -> nothing.
std::optional<int> directPoints(const QString& entry);

// The test game's interval entry in seconds: whole milliseconds from 50 to 60000, else
// nothing (the test game stays off).
std::optional<int> testGameInterval(const QString& entry);
// The points of one test-game turn for a random number rnd in [0, 1) and the list
// positions (from 0) of the kinds of game and table.
int testGamePoints(double rnd, int kindOfGameIndex, int kindOfTableIndex);
// The turns after which the test game stops.
inline constexpr int TestGameTicks = 219;

// The scoreboard's font sizes in points: the player-1 labels; the player-2 twins copy them.
struct ScoreboardFonts {
    double player = 0;
    double score = 0;
    double counter = 0;
    double average = 0;
    double reception = 0;
    bool operator==(const ScoreboardFonts&) const = default;
};
// The sizes at load: 256.5 / 48 / 72, each Int(size * screen width in twips / 19200).
ScoreboardFonts loadFonts(int screenWidthTwips);
// Where the scoreboard's labels stand in its window, in pixels: the names at the top, the
// scores under them, the inning centred above the status bar, the counters level with its
// top and the averages with its bottom; player 1 on the left, player 2 on the right.
struct BoardLayout {
    enum Label { Player1, Player2, Score1, Score2, Counter1, Counter2, Average1, Average2, Reception, Count };
    std::array<QRect, Count> rects;
    QRect area; // the window above the status bar

    // True when two labels overlap or one leaves the area.
    bool crowded() const;
};
// What the layout needs besides the labels: the window, the status bar's height, the
// margin at the sides and the gap above the status bar.
struct BoardFrame {
    QSize window;
    int statusHeight = 0;
    int margin = 0;
    int bottomGap = 0;
};
// The size each label's text needs at some font sizes.
using BoardSizes = std::array<QSize, BoardLayout::Count>;
using BoardMeasure = std::function<BoardSizes(const ScoreboardFonts&)>;
// The layout for the sizes the texts need. The twins of a pair (score, counter, average)
// both get the larger size, so that neither cuts its text.
BoardLayout boardLayout(const BoardSizes& needed, const BoardFrame& frame);

// The sizes after Page Up (factor 1.1) or Page Down (0.9): each Int(size * factor), or the
// reset sizes (192.75, 32.25, 50.25) when the player's name is below 24 pt or the labels
// at the new sizes would crowd each other (the score would reach the counter row).
ScoreboardFonts scaledFonts(const ScoreboardFonts& now, double factor, const BoardMeasure& measure,
                            const BoardFrame& frame);
// fonts, or smaller sizes in the same proportions (each step Int(size * 0.95)) at which no
// label crowds another; the smallest tried when none fits.
ScoreboardFonts fittedFonts(const ScoreboardFonts& fonts, const BoardMeasure& measure, const BoardFrame& frame);

} // namespace core::match
