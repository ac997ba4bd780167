#pragma once
// frmGame: the live scoreboard, full screen without a border. A left press gives the
// player at the table a point, a right press ends his inning, any other button refreshes;
// after each the totals, averages and inning are redrawn and the shot clock starts again.
// Keys: Pause, Esc (inning list, end of the match), Page Up / Page Down (font size), F8
// (direct points, backed up at once; a cancelled box changes nothing), F3 (debug mode:
// the test game).
//
// Presses on the seven scoring labels and the status bar always score; presses on the
// inning counters and the shot-clock bar are swallowed; presses on the background score
// only while the test game is off. Every press of a double click counts.
//
// It closes only through its own end path (Esc, "Spiel beenden"): the window manager's
// close requests are refused, so a match can never leave the scoreboard unasked. When it
// closes with the match open, the backup is written once more, so corrections made in
// the final inning list are kept. Where the window manager does not minimise for a pause,
// any press or key while paused ends the pause, so the clocks never stay stopped; that
// press or key does nothing else.
//
// The clocks start when the scoreboard is first shown. No text is ever cut and no label
// covers another: the twins of a pair share the width of the wider text, and where the
// font sizes would crowd the window they are made smaller in the same proportions. The
// sizes at load follow the window's width, which is the screen's.

#include "play/glyphimages.h"

#include "core/match/scores.h"
#include "forms/form.h"
#include "forms/statusbar.h"

#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTimer>

namespace play {

class GameForm : public forms::Form {
    Q_OBJECT
public:
    GameForm();

    // ---- members other windows read and write ----
    int mPlayerAtTable = 1; // 1 or 2; the inning list sets 2
    QDateTime mGameStart;
    QDateTime mPlayTime; // midnight of the start day plus the elapsed play time
    long mTestTicks = 0;

    // ---- controls ----
    forms::Control<QLabel> lblPlayer1{this, "lblPlayer1"};
    forms::Control<QLabel> lblPlayer2{this, "lblPlayer2"};
    forms::Control<QLabel> lblScore1{this, "lblScore1"};
    forms::Control<QLabel> lblScore2{this, "lblScore2"};
    forms::Control<QLabel> lblCounter1{this, "lblCounter1"};
    forms::Control<QLabel> lblCounter2{this, "lblCounter2"};
    forms::Control<QLabel> lblAverage1{this, "lblAverage1"};
    forms::Control<QLabel> lblAverage2{this, "lblAverage2"};
    forms::Control<QLabel> lblReception{this, "lblReception"};
    forms::Control<QProgressBar> ProgressBar1{this, "ProgressBar1"};
    forms::Control<forms::StatusBar> StatusBar1{this, "StatusBar1"};
    forms::Control<QTimer> Timer1{this, "Timer1"};
    forms::Control<QTimer> timTestGame{this, "timTestGame"};

    // ---- procedures ----
    // 1 adds a point, 2 ends the inning, anything else refreshes; after 1 and 2 the backup
    // holds the match as it now is; then the display is redrawn and the shot clock restarted.
    void DisplayAction(int Button);
    // Computed afresh from every row: callers may have changed any of them.
    void DisplayScores();
    // Every label's font times factor, rounded down, or the reset sizes; then the layout.
    void SizeFonts(double factor);

    // ---- event handlers (public so that tests can raise them) ----
    // KeyCode as the old key codes (19 Pause, 27 Esc, 33/34 Page Up/Down, 114 F3, 119 F8);
    // an unknown key is set to 0.
    void Form_KeyDown(int& KeyCode, int Shift);
    void Timer1_Timer();
    void timTestGame_Timer();

    bool paused() const { return m_paused; }
    const core::match::ScoreboardFonts& fontSizes() const { return m_fonts; }

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // DisplayAction; backUp false leaves the backup to a later press of the same handler.
    void action(int Button, bool backUp);
    // What DisplayScores shows; after a press the totals of the settled innings are kept.
    void showScores();
    // Paints a label's text from kept glyph images: the big fonts are too large for the
    // font engine's glyph cache and would be drawn from their outlines at every repaint.
    // False: the label paints itself.
    bool paintLabel(QLabel* label);
    GlyphImages m_glyphs;
    core::match::RunningScores m_scores;

    void Form_Resize();
    void layoutLabels();
    void applyFonts();
    // The labels in the layout's order, and the size each one's text needs at points.
    std::array<QLabel*, core::match::BoardLayout::Count> boardLabels() const;
    static double boardPoints(const core::match::ScoreboardFonts& fonts, int label);
    QSize neededSize(QLabel* label, const QFont& font) const;
    core::match::BoardSizes measure(const core::match::ScoreboardFonts& fonts) const;
    core::match::BoardFrame boardFrame() const;
    // Sets a label's text and notes the room it needs.
    void putText(int label, const QString& text);
    void pause();
    void endPause();
    // A press or key while paused: it ends the pause and nothing else.
    bool endsPause();
    // Esc: true when the scoreboard has unloaded.
    bool endOrContinue();
    void enterPoints();
    void startTestGame();
    void restartShotClock();
    void showShotClock();
    void setCursorShown(bool shown);

    core::match::ShotClock m_clock;
    core::match::ScoreboardFonts m_fonts;
    int m_fontsWidth = -1;            // the window width the sizes were loaded for
    int m_statusWidth = -1;           // the width the status bar was last fitted to here
    core::match::BoardSizes m_needed; // what each label's text needs at m_fonts
    QRandomGenerator m_random;
    int m_testInterval = 0; // ms; 0 while the test game cannot run
    bool m_paused = false;
    bool m_cursorHidden = false;
    bool m_inResize = false;
};

// The default instance.
GameForm& frmGame();

// What the match driver's host calls to run the scoreboard: frmGame modally, until the
// match has ended (rsCurrentGame open: store it) or was discarded (closed).
void showScoreboard();

} // namespace play
