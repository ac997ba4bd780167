/*
 * Runs the frameless full-screen scoreboard over the current match recordset. A left press on the
 * form, a label or the status bar adds a point to the player at the table, and a right press ends
 * that player's turn. Each press writes rsCurrentGame, redraws the scores and restarts the shot
 * clock; a scoring press also saves the game backup. Timer1 advances the play time and the shot
 * clock once a second. Keys pause, end, resize fonts, take points directly or toggle the debug
 * test game. While m_paused is set, any key or press only ends the pause. Form_Resize ties show,
 * state change and resize events to one path, guarded by m_inResize.
 */
#include "play/frmgame.h"

#include "play/frmgameresult.h"
#include "setup/frmplayers.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/program/globals.h"
#include "forms/appearance.h"
#include "forms/controls.h"
#include "forms/mousecodes.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/twips.h"
#include "shell/formroutines.h"
#include "ui/uiservices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>
#include <cmath>

namespace play {

namespace {

using core::program::gPlayers;
using core::program::rsCurrentGame;

// The old key codes the scoreboard knows.
enum KeyCode : int {
    // Only these codes are handled by Form_KeyDown. oldKeyCode gives 0 for every other key, and
    // keyPressEvent drops those.
    vbKeyPause = 19,
    vbKeyEscape = 27,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyF3 = 114,
    vbKeyF8 = 119
};

int oldKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Pause: return vbKeyPause;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_F3: return vbKeyF3;
    case Qt::Key_F8: return vbKeyF8;
    default: return 0;
    }
}

// Applied to both score labels while the test game runs. The stored colours come back when it
// ends.
constexpr int32_t TestGameColor = 0xFF0000; // blue
// Both are converted to pixels in boardFrame; the margin also insets the shot-clock bar.
constexpr int MarginTwips = 200;
constexpr int BottomGapTwips = 500;

// Scoring texts and the first inning row are made only while the match recordset is open.
bool matchOpen() { return rsCurrentGame && rsCurrentGame->State() == ado::adStateOpen; }

// These values are read from the players setup form at every use, so a change there applies at the
// next restart or tick.
int timeLimit() { return int(runtime::val(setup::frmPlayers().mskTimeLimit->text())); }
int timeWarning() { return int(runtime::val(setup::frmPlayers().mskTimeWarning->text())); }
bool soundOn() { return setup::frmPlayers().chkSound->checkState() == Qt::Checked; }

} // namespace

// The random source feeds only the test game's points.
GameForm::GameForm() : Form(QStringLiteral("frmGame")), m_random(QRandomGenerator::securelySeeded()) {}

void GameForm::createControls()
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    // The texts are placeholders until the first showScores. Font sizes are set later by
    // applyFonts.
    auto makeLabel = [this](forms::Control<QLabel>& c, const char* text, Qt::Alignment align, bool bold) {
        QLabel* l = c.create();
        l->setText(QString::fromLatin1(text));
        l->setAlignment(align | Qt::AlignVCenter);
        QFont f(QStringLiteral("Arial"));
        f.setBold(bold);
        l->setFont(f);
        // Presses reach the scoreboard through this filter only.
        l->installEventFilter(this);
        return l;
    };
    makeLabel(lblPlayer1, "lblPlayer1", Qt::AlignLeft, false);
    makeLabel(lblPlayer2, "lblPlayer2", Qt::AlignRight, false);
    makeLabel(lblScore1, "000", Qt::AlignLeft, true);
    makeLabel(lblScore2, "000", Qt::AlignRight, true);
    makeLabel(lblCounter1, "000", Qt::AlignLeft, false);
    makeLabel(lblCounter2, "000", Qt::AlignRight, false);
    makeLabel(lblAverage1, "0.000", Qt::AlignLeft, false);
    makeLabel(lblAverage2, "0.000", Qt::AlignRight, false);
    makeLabel(lblReception, "000", Qt::AlignHCenter, true);

    QProgressBar* bar = ProgressBar1.create();
    bar->setTextVisible(false);
    // The bar is watched only so its presses can be swallowed in eventFilter.
    bar->installEventFilter(this);

    forms::StatusBar* status = StatusBar1.create();
    // The clocks stay in view on a narrow screen: the key help takes a second line.
    status->setGrowsForText(true);
    status->addPanel(QStringLiteral("Gestartet"), QStringLiteral("starttime"));
    status->addPanel(QStringLiteral("Spieldauer"), QStringLiteral("playtime"));
    status->addPanel(QStringLiteral("Beenden od. unterbrechen mit ESC-Taste! Bildgröße ändern mit Bild-Auf / "
                                    "Bild-Ab Taste! Direkteingabe Punkte mit F8! Pause mit Pausen-Taste!"),
                     QString(), forms::StatusPanel::sbrText, 0, true);
    status->addPanel(QString(), QString(), forms::StatusPanel::sbrDate);
    status->addPanel(QString(), QString(), forms::StatusPanel::sbrTime);
    // A status bar press also scores, unless it ends a pause.
    connect(status, &forms::StatusBar::MouseDown, this, [this](int button, int, int, int) {
        if (!endsPause())
            DisplayAction(button);
    });

    QTimer* t1 = Timer1.create();
    connect(t1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    QTimer* test = timTestGame.create();
    connect(test, &QTimer::timeout, this, [this] { timTestGame_Timer(); });
}

void GameForm::Form_Load()
{
    runtime::Steps steps;
    // These values are reset on every load because the form is a default instance that is reused
    // from match to match.
    core::program::gEndGame = false;
    m_paused = false;
    m_testInterval = 0;
    mTestTicks = 0;
    steps([&] {
        mGameStart = setup::frmPlayers().GameStartTime;
        // The play time counts from midnight of the start date. Timer1 adds one second per tick,
        // and playTimeText shows the result.
        mPlayTime = QDateTime(mGameStart.date(), QTime(0, 0));
        StatusBar1->panel(QStringLiteral("starttime"))->setText(core::match::gameStartText(mGameStart));
    });
    steps([&] { shell::LoadColors(*this); });
    steps([&] {
        for (int p = 1; p <= 2; ++p) {
            gPlayers[p].Average = 0;
            gPlayers[p].HighSeries = 0;
        }
    });
    steps([&] {
        // An open match with no rows gets its first inning: reception 1, no points, and the time
        // it began.
        if (matchOpen() && rsCurrentGame->RecordCount() == 0) {
            rsCurrentGame->AddNew();
            rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(1);
            rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(0);
            rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(0);
            rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(forms::ui().now());
            rsCurrentGame->Update();
        }
    });
    // A restored match goes on at the turn its backup was saved at.
    mPlayerAtTable = core::match::CurrentGameRestored() ? core::match::CurrentGameTurn().playerAtTable : 1;
    m_scores.reset();
    // Loaded by the layout for the window's width.
    m_fontsWidth = -1;
    m_statusWidth = -1;
    steps([&] { DisplayScores(); });
    steps([&] {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen)
            setGeometry(screen->geometry());
        layoutLabels();
    });
    timTestGame->stop();
    // In debug builds the test game starts and the pointer stays visible; otherwise the pointer is
    // hidden.
    if (core::program::gDebug)
        startTestGame();
    else
        setCursorShown(false);
    // Timer1 is only given its interval here. It is started in Form_Resize once the window shows
    // unminimised.
    Timer1->setInterval(1000);
    steps([&] {
        m_clock.setUp(timeLimit());
        showShotClock();
    });
}

void GameForm::Form_QueryUnload(int& cancel, int unloadMode)
{
    // Only the end path closes the scoreboard, never the window manager.
    if (unloadMode != forms::vbFormCode)
        cancel = 1;
}

void GameForm::Form_Unload(int& cancel)
{
    // Showing the cursor here restores the pointer count that the load's hiding changed.
    Timer1->stop();
    timTestGame->stop();
    setCursorShown(true);
}

// ---- scoring ------------------------------------------------------------------------

void GameForm::DisplayAction(int Button) { action(Button, true); }

// A left press adds one point to the player at the table in the last row. A right press ends a
// turn. Player 1's end stamps DateTime2 and passes the table to player 2. Player 2's end adds a
// new inning and passes back. Example: with 3 rows, a right press by player 2 adds row Receptions
// 4. Other buttons change no field but still update, redraw and restart the clock.
void GameForm::action(int Button, bool backUp)
{
    runtime::Steps steps;
    const bool scored = Button == forms::vbLeftButton || Button == forms::vbRightButton;
    steps([&] {
        ado::Recordset& rs = *rsCurrentGame;
        if (Button == forms::vbLeftButton) {
            rs.MoveLast();
            const ado::Field field =
                rs.Fields(mPlayerAtTable == 1 ? QStringLiteral("Player1") : QStringLiteral("Player2"));
            field.SetValue(field.Value().toDouble() + 1);
        } else if (Button == forms::vbRightButton) {
            if (mPlayerAtTable != 1) {
                mPlayerAtTable = 1;
                // The inning number is taken before AddNew, while the count is still the old one.
                const int inning = rs.RecordCount() + 1;
                rs.AddNew();
                rs.Fields(QStringLiteral("Receptions")).SetValue(inning);
                rs.Fields(QStringLiteral("Player1")).SetValue(0);
                rs.Fields(QStringLiteral("Player2")).SetValue(0);
                rs.Fields(QStringLiteral("DateTime1")).SetValue(forms::ui().now());
            } else {
                mPlayerAtTable = 2;
                rs.MoveLast();
                rs.Fields(QStringLiteral("DateTime2")).SetValue(forms::ui().now());
            }
        }
    });
    steps([&] {
        rsCurrentGame->Update();
        // Leaves the last row current for the next point and for scoreboardTexts.
        rsCurrentGame->MoveLast();
    });
    // The file holds the match as it is after this press, with the player now at the
    // table, so that a restore shows what the scoreboard shows and resumes at this very
    // turn: a point in the running inning too, not only an ended inning.
    if (scored && backUp)
        core::match::SaveGameBackup(mPlayerAtTable);
    steps([&] { showScores(); });
    // The shot clock restarts on every press, including non-scoring ones.
    restartShotClock();
}

void GameForm::DisplayScores()
{
    // Clears the state that m_scores carries between showScores calls, so the next texts are
    // computed from nothing.
    m_scores.reset();
    showScores();
}

void GameForm::showScores()
{
    runtime::Steps steps;
    core::match::ScoreboardTexts t;
    steps([&] {
        if (matchOpen())
            t = core::match::scoreboardTexts(*rsCurrentGame, gPlayers, mPlayerAtTable, QLocale(), &m_scores);
        else {
            t.player1 = core::match::scoreboardName(gPlayers[1].FirstName, gPlayers[1].LastName);
            t.player2 = core::match::scoreboardName(gPlayers[2].FirstName, gPlayers[2].LastName);
        }
    });
    // The player at the table shows an enabled name and a visible inning counter; the other player
    // shows neither.
    const bool first = mPlayerAtTable == 1;
    lblPlayer1->setEnabled(first);
    lblPlayer2->setEnabled(!first);
    lblCounter1->setVisible(first);
    lblCounter2->setVisible(!first);
    using L = core::match::BoardLayout;
    putText(L::Player1, t.player1);
    putText(L::Player2, t.player2);
    // Labels keep their text when a value could not be read.
    if (!t.score1.isEmpty()) {
        putText(L::Average1, t.average1);
        putText(L::Average2, t.average2);
        putText(L::Score1, t.score1);
        putText(L::Score2, t.score2);
        putText(L::Counter1, t.counter1);
        putText(L::Counter2, t.counter2);
        putText(L::Reception, t.reception);
    }
    // Laid out again because new texts may need other sizes.
    layoutLabels();
}

void GameForm::putText(int label, const QString& text)
{
    QLabel* l = boardLabels()[label];
    // Unchanged text skips remeasuring, which keeps a press cheap.
    if (l->text() == text)
        return;
    l->setText(text);
    // m_needed feeds boardLayout, so it must follow each change of text.
    m_needed[label] = neededSize(l, l->font());
}

// ---- shot clock and play time ---------------------------------------------------------

void GameForm::restartShotClock()
{
    runtime::Steps steps;
    steps([&] {
        m_clock.restart(timeLimit());
        showShotClock();
    });
}

void GameForm::showShotClock()
{
    QProgressBar* bar = ProgressBar1;
    // With the clock hidden, the bar is hidden too, and Timer1_Timer skips the tick.
    bar->setVisible(m_clock.visible());
    if (!m_clock.visible())
        return;
    bar->setRange(0, m_clock.maximum());
    bar->setValue(m_clock.value());
    forms::setTag(bar, m_clock.tag());
}

void GameForm::Timer1_Timer()
{
    runtime::Steps steps;
    steps([&] {
        mPlayTime = mPlayTime.addSecs(1);
        StatusBar1->panel(QStringLiteral("playtime"))->setText(core::match::playTimeText(mPlayTime));
    });
    steps([&] {
        if (!m_clock.visible())
            return;
        // The tick returns which sound is due, given the warning threshold and the sound checkbox.
        // The bar is redrawn before the sound plays.
        const core::match::ShotClock::Sound sound = m_clock.tick(timeWarning(), soundOn());
        showShotClock();
        if (sound == core::match::ShotClock::Sound::Warning)
            forms::ui().soundPlay(core::program::gWavTimeWarning, 3);
        else if (sound == core::match::ShotClock::Sound::End)
            forms::ui().soundPlay(core::program::gWavTimeEnd, 3);
    });
}

// ---- keys -----------------------------------------------------------------------------

void GameForm::keyPressEvent(QKeyEvent* event)
{
    // Every key is the scoreboard's: the dialog's own Esc and Enter handling never runs.
    event->accept();
    // While paused, a key only ends the pause.
    if (endsPause())
        return;
    int code = oldKeyCode(event->key());
    if (code != 0)
        Form_KeyDown(code, forms::shiftCode(event->modifiers()));
}

void GameForm::Form_KeyDown(int& KeyCode, int Shift)
{
    // Also where the window manager would not minimise: a key ends the pause.
    if (endsPause())
        return;
    // The test timer is stopped during any key and restarted afterwards with m_testInterval if it
    // was running. F3 in debug flips that choice, so running plus F3 leaves it stopped.
    bool testGame = timTestGame->isActive();
    timTestGame->stop();
    runtime::Steps steps;
    switch (KeyCode) {
    case vbKeyPause: steps([&] { pause(); }); break;
    case vbKeyEscape:
        // True means the form was unloaded, so the test timer is not restarted.
        if (endOrContinue())
            return;
        break;
    // Each press scales the fonts by ten percent, up or down.
    case vbKeyPageUp: SizeFonts(1.1); break;
    case vbKeyPageDown: SizeFonts(0.9); break;
    case vbKeyF3:
        if (core::program::gDebug)
            testGame = !testGame;
        break;
    case vbKeyF8: steps([&] { enterPoints(); }); break;
    // The caller sees 0 for a code that was not handled.
    default: KeyCode = 0; break;
    }
    if (testGame && m_testInterval > 0)
        timTestGame->start(m_testInterval);
}

void GameForm::pause()
{
    // Stopping Timer1 freezes the play time. Form_Resize restarts it once the window is no longer
    // minimised.
    Timer1->stop();
    m_paused = true;
    setCaption(forms::appTitle() + QStringLiteral(" (Pause)"));
    setCursorShown(true);
    showMinimized();
}

void GameForm::endPause()
{
    m_paused = false;
    // A window manager that refuses to minimise leaves the state unset; Form_Resize still runs
    // either way.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    // The state change may never come back from the window manager: end it here too.
    Form_Resize();
}

// Returns true when the input was used up to end the pause.
bool GameForm::endsPause()
{
    if (!m_paused)
        return false;
    endPause();
    return true;
}

bool GameForm::endOrContinue()
{
    // The backup is saved before the result dialog, whatever the dialog later changes.
    core::match::SaveGameBackup(mPlayerAtTable);
    // Always-on-top is dropped so the modal result dialog can appear above the scoreboard.
    forms::ui().windowAlwaysTop(this, false);
    Timer1->stop();
    setCursorShown(true);
    frmGameResult().Show(forms::vbModal);
    // The dialog may have corrected rows, so the texts are recomputed from nothing.
    DisplayScores();
    if (core::program::gEndGame) {
        forms::UiServices& ui = forms::ui();
        const int save = ui.msgBox(QStringLiteral("Spiel speichern?"), forms::vbYesNo + forms::vbQuestion);
        bool goOn = false;
        if (save == forms::vbYes) {
            // With player 1 at the table, player 2 still has an inning to play. If the game was
            // not played by sets, a right action ends player 1's turn, stamps DateTime2 and saves
            // the backup.
            if (mPlayerAtTable == 1) {
                const int anyway = ui.msgBox(QStringLiteral("Spieler 2 hat noch eine Aufnahme!\r\nTrotzdem beenden?"),
                                             forms::vbYesNo + forms::vbQuestion + forms::vbDefaultButton2);
                if (anyway == forms::vbYes) {
                    if (ui.msgBox(QStringLiteral("Spiel wurde nach Satzsystem gespielt?"),
                                  forms::vbYesNo + forms::vbQuestion + forms::vbDefaultButton2)
                        == forms::vbNo)
                        DisplayAction(forms::vbRightButton);
                } else {
                    // Answering No keeps the game going and skips the unload.
                    goOn = true;
                }
            }
            // What the last inning list corrected belongs in the backup too.
            if (!goOn)
                core::match::SaveGameBackup(mPlayerAtTable);
        } else {
            // Without saving, the backup is still written, then the match recordset is closed. Any
            // error in closing is skipped by the AlwaysSkip policy.
            core::match::SaveGameBackup(mPlayerAtTable);
            runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
            steps([] { rsCurrentGame->Close(); });
        }
        // Returning true tells Form_KeyDown that the form is gone.
        if (!goOn) {
            Unload();
            return true;
        }
    }
    // The game continues: the window goes back on top, the pointer is hidden and the play time
    // runs again.
    if (!core::program::gDebug) {
        forms::ui().windowAlwaysTop(this, true);
        setCursorShown(false);
    }
    Timer1->start();
    return false;
}

void GameForm::enterPoints()
{
    const QString title = gPlayers[mPlayerAtTable].LastName;
    bool cancelled = false;
    const QString entry = forms::ui().inputBox(QStringLiteral("Punkte:"), title, QStringLiteral("0"), &cancelled);
    // "Abbrechen" or Esc: the inning keeps its points.
    if (cancelled)
        return;
    // An entry that yields no value leaves the field alone. Update and the redraw still run.
    const std::optional<int> points = core::match::directPoints(entry);
    if (points) {
        rsCurrentGame->MoveLast();
        rsCurrentGame->Fields(mPlayerAtTable == 1 ? QStringLiteral("Player1") : QStringLiteral("Player2"))
            .SetValue(*points);
    }
    rsCurrentGame->Update();
    // A correction survives a crash as one in the inning list does.
    if (points)
        core::match::SaveGameBackup(mPlayerAtTable);
    DisplayScores();
}

// ---- fonts and layout -----------------------------------------------------------------

std::array<QLabel*, core::match::BoardLayout::Count> GameForm::boardLabels() const
{
    // The order matches the BoardLayout indices used by m_needed, boardPoints and the layout
    // rects.
    return {lblPlayer1.get(),  lblPlayer2.get(),  lblScore1.get(),   lblScore2.get(),   lblCounter1.get(),
            lblCounter2.get(), lblAverage1.get(), lblAverage2.get(), lblReception.get()};
}

double GameForm::boardPoints(const core::match::ScoreboardFonts& fonts, int label)
{
    using L = core::match::BoardLayout;
    switch (label) {
    case L::Player1:
    case L::Player2: return fonts.player;
    case L::Score1:
    case L::Score2: return fonts.score;
    case L::Counter1:
    case L::Counter2: return fonts.counter;
    case L::Average1:
    case L::Average2: return fonts.average;
    // Any other index, that is the reception label, takes the reception size.
    default: return fonts.reception;
    }
}

QSize GameForm::neededSize(QLabel* label, const QFont& font) const
{
    // Measured as the label draws its text.
    const QSizeF text = GlyphImages::textSize(font, label, label->text());
    // The frame is the label's size minus its contents rect. It is added to the measured text so
    // the whole label fits.
    const QSize frame = label->size() - label->contentsRect().size();
    return QSize(int(std::ceil(text.width())) + frame.width(), int(std::ceil(text.height())) + frame.height());
}

core::match::BoardSizes GameForm::measure(const core::match::ScoreboardFonts& fonts) const
{
    // Measures candidate fonts without changing any label. scaledFonts and fittedFonts use this to
    // test sizes.
    const auto labels = boardLabels();
    core::match::BoardSizes sizes;
    for (int i = 0; i < core::match::BoardLayout::Count; ++i) {
        QFont font = labels[i]->font();
        const double points = boardPoints(fonts, i);
        // A size of 0 or less keeps the label's current font size.
        if (points > 0)
            font.setPointSizeF(points);
        sizes[i] = neededSize(labels[i], font);
    }
    return sizes;
}

core::match::BoardFrame GameForm::boardFrame() const
{
    core::match::BoardFrame frame;
    frame.window = size();
    frame.statusHeight = StatusBar1->height();
    frame.margin = runtime::twipsToPixels(MarginTwips, Qt::Horizontal);
    frame.bottomGap = runtime::twipsToPixels(BottomGapTwips, Qt::Vertical);
    return frame;
}

void GameForm::applyFonts()
{
    const auto labels = boardLabels();
    for (int i = 0; i < core::match::BoardLayout::Count; ++i) {
        const double points = boardPoints(m_fonts, i);
        if (points > 0)
            forms::setFontSize(labels[i], points);
        // m_needed follows the fonts actually applied.
        m_needed[i] = neededSize(labels[i], labels[i]->font());
    }
}

void GameForm::SizeFonts(double factor)
{
    // Errors in scaling are skipped, and Form_Resize runs regardless.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([&] {
        // Measured on the layout of the window's present size.
        layoutLabels();
        m_fonts = core::match::scaledFonts(
            m_fonts, factor, [this](const core::match::ScoreboardFonts& fonts) { return measure(fonts); },
            boardFrame());
        applyFonts();
    });
    Form_Resize();
}

void GameForm::layoutLabels()
{
    const int w = width();
    const int h = height();
    forms::StatusBar* status = StatusBar1;
    // The width is set first so the bar fits its texts to it. The height it chooses then places it
    // at the bottom.
    status->resize(w, status->height());
    // The bar refits itself at every change of its texts: a press, which changes none and
    // keeps the width, need not lay out its long help text again (bench_scoreboard).
    if (w != m_statusWidth) {
        m_statusWidth = w;
        status->fitTexts();
    }
    status->setGeometry(0, h - status->height(), w, status->height());

    // Fonts that PageUp or PageDown changed are kept until the window width changes.
    if (w != m_fontsWidth) {
        // The sizes at load scale with the screen's width, which the scoreboard fills.
        m_fontsWidth = w;
        m_fonts = core::match::loadFonts(runtime::pixelsToTwips(w, Qt::Horizontal));
        applyFonts();
    }
    const core::match::BoardFrame frame = boardFrame();
    core::match::BoardLayout layout = core::match::boardLayout(m_needed, frame);
    // A crowded layout tries fonts fitted to the frame. Fonts are applied and the layout redone
    // only when the fitted fonts differ.
    if (layout.crowded()) {
        const core::match::ScoreboardFonts fitted = core::match::fittedFonts(
            m_fonts, [this](const core::match::ScoreboardFonts& fonts) { return measure(fonts); }, frame);
        if (fitted != m_fonts) {
            m_fonts = fitted;
            applyFonts();
            layout = core::match::boardLayout(m_needed, frame);
        }
    }
    const auto labels = boardLabels();
    for (int i = 0; i < core::match::BoardLayout::Count; ++i)
        labels[i]->setGeometry(layout.rects[i]);

    QProgressBar* bar = ProgressBar1;
    const int barHeight = runtime::twipsToPixels(300, Qt::Vertical);
    // The bar is 300 twips tall, spans the width inside the margins, and sits a fifth of the
    // bottom gap above the status bar.
    bar->setGeometry(frame.margin, status->y() - barHeight - frame.bottomGap / 5, w - 2 * frame.margin, barHeight);
}

void GameForm::Form_Resize()
{
    // Redrawing, raising the window and layout can trigger further resize or state events; this
    // guard keeps them from re-entering.
    if (m_inResize)
        return;
    m_inResize = true;
    // A show, a pause's end or new font sizes fit the status bar afresh.
    m_statusWidth = -1;
    runtime::Steps steps;
    steps([&] { DisplayScores(); });
    if (!core::program::gDebug) {
        steps([&] { forms::ui().windowToFront(this); });
        steps([&] { forms::ui().windowAlwaysTop(this, true); });
        setCursorShown(false);
    }
    // Once unminimised, the pause is over: the caption is cleared and Timer1 runs again.
    if (!(windowState() & Qt::WindowMinimized)) {
        if (!core::program::gDebug)
            setCursorShown(false);
        m_paused = false;
        setCaption(QString());
        if (!Timer1->isActive())
            Timer1->start();
    }
    layoutLabels();
    m_inResize = false;
}

void GameForm::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    // Before load nothing has been created, so there is nothing to lay out.
    if (!loaded())
        return;
    // A hidden window is only laid out and does not start the timers.
    if (isVisible())
        Form_Resize();
    else
        layoutLabels();
}

void GameForm::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    // The first show starts the clocks, whether or not a resize or a window manager follows.
    if (loaded() && !event->spontaneous() && !(windowState() & Qt::WindowMinimized))
        Form_Resize();
}

void GameForm::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    // Coming back from a minimise ends a pause through Form_Resize.
    if (event->type() == QEvent::WindowStateChange && loaded() && isVisible() && !(windowState() & Qt::WindowMinimized))
        Form_Resize();
}

// ---- mouse ----------------------------------------------------------------------------

bool GameForm::paintLabel(QLabel* label)
{
    const QString& text = label->text();
    // Returning false lets QLabel paint rich text itself.
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return false;
    QStyle* style = label->style();
    // A style that marks disabled text draws more than the text.
    if (!label->isEnabled()
        && (style->styleHint(QStyle::SH_DitherDisabledText, nullptr, label)
            || style->styleHint(QStyle::SH_EtchDisabledText, nullptr, label)))
        return false;
    // The colour group is chosen the way QLabel would choose it.
    const QPalette::ColorGroup group = !label->isEnabled()       ? QPalette::Disabled
                                       : label->isActiveWindow() ? QPalette::Active
                                                                 : QPalette::Inactive;
    const QColor colour = label->palette().color(group, label->foregroundRole());
    // The alignment is resolved for left-to-right text before drawing.
    const int flags = int(QStyle::visualAlignment(Qt::LeftToRight, label->alignment())) | Qt::TextForceLeftToRight;
    QPainter painter(label);
    painter.setFont(label->font());
    // If drawText returns false, the event is not consumed and the label paints normally.
    return m_glyphs.drawText(painter, label->contentsRect(), flags, label->font(), colour, text);
}

bool GameForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint) {
        // The progress bar is not a QLabel, so its paint events go to the base handler.
        auto* label = qobject_cast<QLabel*>(watched);
        // Only the nine labels are watched.
        if (label)
            return paintLabel(label);
        return Form::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return Form::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The press is consumed so it does not also reach mousePressEvent, which would score twice.
    mouse->accept();
    if (endsPause())
        return true;
    // The inning counters and the shot-clock bar take presses and do nothing.
    if (watched == lblCounter1.peek() || watched == lblCounter2.peek() || watched == ProgressBar1.peek())
        return true;
    // The Qt button is mapped to the old button code that action expects.
    DisplayAction(forms::mouseButtonCode(mouse->button()));
    return true;
}

void GameForm::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // While the test game runs, presses on the form's background are ignored.
    if (!endsPause() && !timTestGame->isActive())
        DisplayAction(forms::mouseButtonCode(event->button()));
}

// The second press of a fast double click scores too.
void GameForm::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

// ---- test game ------------------------------------------------------------------------

void GameForm::startTestGame()
{
    mTestTicks = 0;
    const QString entry = forms::ui().inputBox(QStringLiteral("min: 0.05 max: 60"),
                                               QStringLiteral("Testspielintervall (sek.)"), QStringLiteral("0.05"));
    // An entry that yields no interval gives 0 and leaves the timer stopped.
    const std::optional<int> interval = core::match::testGameInterval(entry);
    // Remembered so Form_KeyDown can restart the test timer.
    m_testInterval = interval.value_or(0);
    if (interval)
        timTestGame->start(*interval);
}

void GameForm::timTestGame_Timer()
{
    runtime::Steps steps;
    steps([&] {
        forms::setForeColor(lblScore1, TestGameColor);
        forms::setForeColor(lblScore2, TestGameColor);
    });
    ++mTestTicks;
    int points = 0;
    steps([&] {
        setup::PlayersForm& players = setup::frmPlayers();
        // The points come from a random number and the rows selected for game kind and table kind
        // in the players setup form.
        points = core::match::testGamePoints(m_random.generateDouble(), players.lstKindOfGame->currentRow(),
                                             players.lstKindOfTable->currentRow());
    });
    // A turn's points reach the screen only with its end, which backs them up: a save per
    // point would hold the automatic game up for nothing.
    for (int i = 0; i < points; ++i)
        action(forms::vbLeftButton, false);
    // The turn's end redraws the scores and saves the backup.
    DisplayAction(forms::vbRightButton);
    // Processing events lets the scoreboard repaint between ticks.
    QCoreApplication::processEvents();
    // After TestGameTicks ticks the test game stops and the stored colours are reloaded.
    if (mTestTicks >= core::match::TestGameTicks) {
        timTestGame->stop();
        m_testInterval = 0;
        steps([&] { shell::LoadColors(*this); });
    }
}

// ---- the pointer ----------------------------------------------------------------------

void GameForm::setCursorShown(bool shown)
{
    // Hidden once and shown once, so that the pointer's count comes back where it was.
    if (shown == !m_cursorHidden)
        return;
    // Only real changes reach mouseCursor, so repeated calls leave the pointer count unchanged.
    m_cursorHidden = !shown;
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([&] { forms::ui().mouseCursor(shown); });
}

GameForm& frmGame() { return forms::defaultInstance<GameForm>(); }

// Returns only once the scoreboard has closed.
void showScoreboard() { frmGame().Show(forms::vbModal); }

} // namespace play
