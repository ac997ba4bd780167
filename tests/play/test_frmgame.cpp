// The scoreboard through its window, with scripted dialogs: presses, keys, the shot clock,
// pause, font sizes, the test game and the ways a match ends.

#include "play/frmgame.h"
#include "play/frmgameresult.h"
#include "setup/frmplayers.h"
#include "support/images.h"
#include "support/modal.h"
#include "support/programfolder.h"
#include "support/textfit.h"
#include "support/timers.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "forms/controls.h"
#include "forms/qtuiservices.h"
#include "ui/scriptedui.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "support/printers.h"
#include "support/programstate.h"

using core::program::rsCurrentGame;
using play::frmGame;
using testsupport::fireTimer;

namespace {

// One inning's points for player 1 and player 2, as rows() writes them into rsCurrentGame.
struct Row {
    double player1, player2;
};

// SetUp gives each test a German locale, the master folder, a started program, file paths, two
// players and no time limit, then a new match. TearDown resets these globals so none leaks into
// the next test.
class Scoreboard : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The German number format shows averages with a comma, as "3,333".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        installMaster();
        testsupport::setStartedProgramState();
        core::program::gCurrentGameFile = path(QStringLiteral("rsCurrentGame.dat"));
        core::program::gWavTimeWarning = path(QStringLiteral("TimeWarning.wav"));
        core::program::gWavTimeEnd = path(QStringLiteral("TimeEnd.wav"));
        core::program::gPlayers[1].FirstName = QStringLiteral("HANS");
        core::program::gPlayers[1].LastName = QStringLiteral("von Meier");
        core::program::gPlayers[2].FirstName = QStringLiteral("Eva");
        core::program::gPlayers[2].LastName = QStringLiteral("Müller");
        setup::frmPlayers().ensureLoaded();
        // The match start is the scripted clock's now, so the DateTime1 of a first row can be
        // compared with ui->now().
        setup::frmPlayers().GameStartTime = ui->now();
        // No limit, no warning and no sound. A test that wants the shot clock sets limits again
        // before load().
        limits(QString(), QString(), false);
        core::match::NewCurrentGame();
    }
    void TearDown() override
    {
        frmGame().release();
        play::frmGameResult().release();
        setup::frmPlayers().release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rsCurrentGame.reset();
        core::program::gEndGame = false;
        core::program::gDebug = false;
        core::program::gCurrentGameFile.clear();
        core::program::gIniFile.clear();
        core::program::gPlayers[1] = {};
        core::program::gPlayers[2] = {};
        // Sets a fixed C locale, so later tests do not inherit the German one.
        QLocale::setDefault(QLocale::c());
    }

    static void limits(const QString& limit, const QString& warning, bool sound)
    {
        setup::frmPlayers().mskTimeLimit->setText(limit);
        setup::frmPlayers().mskTimeWarning->setText(warning);
        setup::frmPlayers().chkSound->setCheckState(sound ? Qt::Checked : Qt::Unchecked);
    }

    // Appends one row per inning, with Receptions numbered from 1 and no datetimes. As the worked
    // example shows, the board then resumes the last row with player 1 at the table.
    static void rows(const std::vector<Row>& innings)
    {
        int n = 0;
        for (const Row& r : innings) {
            rsCurrentGame->AddNew();
            rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(++n);
            rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(r.player1);
            rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(r.player2);
            rsCurrentGame->Update();
        }
    }

    // Loads the scoreboard singleton and returns it. Loading is where the board reads the match
    // and gives an empty one its first row.
    static play::GameForm& load()
    {
        frmGame().ensureLoaded();
        return frmGame();
    }

    // A kill: the window and the match in memory are gone, the backup file stays; the match
    // comes back from it as a restore reads it.
    static play::GameForm& killAndRestore(play::GameForm& f)
    {
        f.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::match::NewCurrentGame();
        QDateTime start;
        EXPECT_TRUE(core::match::LoadCurrentGame(start));
        return load();
    }

    // Moves to the last row first, so callers read the inning being played.
    static QVariant last(const char* field)
    {
        rsCurrentGame->MoveLast();
        return rsCurrentGame->Fields(QString::fromLatin1(field)).Value();
    }

    // A press and a release at the same point, which the board takes as one click.
    static void press(QWidget* w, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(w, button, Qt::NoModifier, QPoint(2, 2));
        QTest::mouseRelease(w, button, Qt::NoModifier, QPoint(2, 2));
    }

    // Keys go to the scoreboard window itself.
    static void key(int qtKey) { QTest::keyClick(&frmGame(), Qt::Key(qtKey)); }

    // The rows of the backup file; -1 when there is none.
    int backupRows() const
    {
        if (!QFile::exists(core::program::gCurrentGameFile))
            return -1;
        // A separate recordset opened on the file reads what was written to disk, not the match in
        // memory.
        ado::Recordset rs;
        rs.Open(core::program::gCurrentGameFile, nullptr, ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdFile);
        return rs.RecordCount();
    }
    double backupValue(int row, const char* field) const
    {
        ado::Recordset rs;
        rs.Open(core::program::gCurrentGameFile, nullptr, ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdFile);
        // Positions count from 1, so backupValue(1, ...) reads the first inning.
        rs.SetAbsolutePosition(row);
        return rs.Fields(QString::fromLatin1(field)).Value().toDouble();
    }

    // Counts the calls that showed the mouse pointer ("1") or hid it ("0").
    int cursorCalls(bool shown) const
    {
        int n = 0;
        for (const forms::UiCall& c : ui->calls(forms::UiCall::MouseCursor))
            n += c.text == (shown ? QStringLiteral("1") : QStringLiteral("0"));
        return n;
    }

    // Esc with the inning list answered by action.
    void escape(std::function<void(play::GameResultForm&)> action)
    {
        // The inning list opens modally on Esc, so the answer must be registered before the key is
        // sent. whenModal runs it when the dialog shows.
        testsupport::whenModal([action](QWidget*) { action(play::frmGameResult()); });
        key(Qt::Key_Escape);
    }
};

} // namespace

// The rows are 3:2, 0:5 and 7:0, with player 1 at the table in row 3. Player 1 has 3+0+7=10 over 3
// innings, an average of 3,333. Player 2 has 2+5=7 over the 2 innings he has begun, which is
// 3,500. Counter 1 shows the running inning's 7.
TEST_F(Scoreboard, TheWorkedExampleShowsTotalsAndAveragesWithGermanSettings)
{
    rows({{3, 2}, {0, 5}, {7, 0}});
    play::GameForm& f = load();
    EXPECT_EQ(f.mPlayerAtTable, 1);
    EXPECT_EQ(f.lblScore1->text(), QStringLiteral("10"));
    EXPECT_EQ(f.lblScore2->text(), QStringLiteral("7"));
    EXPECT_EQ(f.lblAverage1->text(), QStringLiteral("3,333"));
    EXPECT_EQ(f.lblAverage2->text(), QStringLiteral("3,500"));
    EXPECT_EQ(f.lblCounter1->text(), QStringLiteral("7"));
    EXPECT_EQ(f.lblReception->text(), QStringLiteral("3"));
    // The first name shows as "Hans", although SetUp stores "HANS".
    EXPECT_EQ(f.lblPlayer1->text(), QStringLiteral("Hans von Meier"));
    EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Eva Müller"));
    EXPECT_TRUE(f.lblPlayer1->isEnabled());
    // Only the player at the table has an enabled name and a visible counter.
    EXPECT_FALSE(f.lblPlayer2->isEnabled());
    EXPECT_FALSE(f.lblCounter1->isHidden());
    EXPECT_TRUE(f.lblCounter2->isHidden());
    // 14:30 is the scripted clock's time, which SetUp stored as GameStartTime.
    EXPECT_EQ(f.StatusBar1->panel(QStringLiteral("starttime"))->text(), QStringLiteral("Spielstart: 14:30"));
    EXPECT_EQ(f.StatusBar1->panel(3)->text(),
              QStringLiteral("Beenden od. unterbrechen mit ESC-Taste! Bildgröße ändern mit Bild-Auf / Bild-Ab Taste! "
                             "Direkteingabe Punkte mit F8! Pause mit Pausen-Taste!"));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
}

// An empty match gets row 1 at load, stamped with the scripted now. The pointer is hidden while
// the board is up and shown again after Unload.
TEST_F(Scoreboard, ANewMatchGetsItsFirstRowAndTheCursorComesBackWhenItCloses)
{
    play::GameForm& f = load();
    ASSERT_EQ(rsCurrentGame->RecordCount(), 1);
    EXPECT_EQ(last("Receptions").toInt(), 1);
    EXPECT_EQ(last("DateTime1").toDateTime(), ui->now());
    EXPECT_EQ(f.lblScore1->text(), QStringLiteral("0"));
    EXPECT_EQ(f.lblAverage2->text(), QStringLiteral("0,000"));
    EXPECT_FALSE(ui->pointerVisible());
    f.Unload();
    EXPECT_TRUE(ui->pointerVisible());
    // Every hide is matched by one show, so the pointer's count is back where it was.
    EXPECT_EQ(cursorCalls(false), cursorCalls(true));
}

// Each case starts a new match with no backup file, so backupRows() tells whether the press wrote
// one.
TEST_F(Scoreboard, PressesScoreWhereTheyShould)
{
    struct Case {
        const char* target; // a control name, or "form"
        Qt::MouseButton button;
        bool testGame;
        bool dblClick;
        int points; // player 1's points in the row afterwards
        bool clockRestarts;
    };
    // Most left clicks score: on a name, a score, an average, the reception, the status bar or the
    // background. They do not score on a counter, on the progress bar, or on the background while
    // the test game runs. A middle click scores nothing but still restarts the clock. A double
    // click after a click gives a second point.
    const Case cases[] = {
        {"lblScore2", Qt::LeftButton, false, false, 1, true},
        {"lblPlayer2", Qt::LeftButton, false, false, 1, true}, // greyed, still scores
        {"lblAverage1", Qt::LeftButton, false, false, 1, true},
        {"lblReception", Qt::LeftButton, true, false, 1, true},
        {"StatusBar1", Qt::LeftButton, false, false, 1, true},
        {"form", Qt::LeftButton, false, false, 1, true},
        {"form", Qt::LeftButton, true, false, 0, false},
        {"lblCounter1", Qt::LeftButton, false, false, 0, false},
        {"lblCounter1", Qt::RightButton, false, false, 0, false},
        {"ProgressBar1", Qt::LeftButton, false, false, 0, false},
        {"lblPlayer1", Qt::MiddleButton, false, false, 0, true},
        {"lblScore1", Qt::LeftButton, false, true, 2, true},
        {"form", Qt::LeftButton, false, true, 2, true},
    };
    limits(QStringLiteral("40"), QStringLiteral("10"), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.dblClick ? " double" : "") + (c.testGame ? " test game" : ""));
        core::match::NewCurrentGame();
        QFile::remove(core::program::gCurrentGameFile);
        play::GameForm& f = load();
        // One tick takes the clock from 40 to 39, so a restart shows as 40.
        fireTimer(f.Timer1);
        ASSERT_EQ(f.ProgressBar1->value(), 39);
        if (c.testGame)
            f.timTestGame->start(60000);
        QWidget* w = std::string(c.target) == "form" ? static_cast<QWidget*>(&f)
                                                     : f.control<QWidget>(QString::fromLatin1(c.target));
        ASSERT_NE(w, nullptr);
        // The press and release give the first point, and a double click on top of them adds the
        // second.
        QTest::mousePress(w, c.button, Qt::NoModifier, QPoint(2, 2));
        QTest::mouseRelease(w, c.button, Qt::NoModifier, QPoint(2, 2));
        if (c.dblClick) {
            QTest::mouseDClick(w, c.button, Qt::NoModifier, QPoint(2, 2));
        }
        EXPECT_EQ(last("Player1").toInt(), c.points);
        EXPECT_EQ(f.lblScore1->text(), QString::number(c.points));
        EXPECT_EQ(f.mPlayerAtTable, 1);
        EXPECT_EQ(f.ProgressBar1->value(), c.clockRestarts ? 40 : 39);
        // A press that scores is in the backup at once; one that does not writes nothing.
        if (c.points > 0) {
            ASSERT_EQ(backupRows(), 1);
            EXPECT_EQ(backupValue(1, "Player1"), c.points);
        } else {
            EXPECT_EQ(backupRows(), -1);
        }
        f.timTestGame->stop();
        f.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// R1 ends player 1's turn in row 1: DateTime2 is set and no row is added. R2 ends player 2's turn
// and opens row 2 with no points and DateTime1 set to now. After each, the backup holds the state
// just left.
TEST_F(Scoreboard, RightPressesEndInningsAndBackUpTheStateAfter)
{
    play::GameForm& f = load();
    press(f.lblScore1);
    press(f.lblScore1);
    // The clock is moved on, so the stamps set by the right press differ from the earlier ones.
    ui->advance(30);
    press(f.lblScore1, Qt::RightButton); // R1
    EXPECT_EQ(f.mPlayerAtTable, 2);
    EXPECT_EQ(rsCurrentGame->RecordCount(), 1);
    EXPECT_EQ(last("DateTime2").toDateTime(), ui->now());
    EXPECT_EQ(backupRows(), 1);
    EXPECT_EQ(backupValue(1, "PlayerAtTable"), 2);
    EXPECT_TRUE(f.lblCounter1->isHidden());
    EXPECT_FALSE(f.lblCounter2->isHidden());
    // A press on lblScore1 scores for the player at the table, which here is player 2.
    press(f.lblScore1);
    EXPECT_EQ(last("Player2").toInt(), 1);
    ui->advance(30);
    press(&f, Qt::RightButton); // R2
    EXPECT_EQ(f.mPlayerAtTable, 1);
    ASSERT_EQ(rsCurrentGame->RecordCount(), 2);
    EXPECT_EQ(last("Receptions").toInt(), 2);
    EXPECT_EQ(last("Player1").toInt(), 0);
    EXPECT_EQ(last("Player2").toInt(), 0);
    EXPECT_EQ(last("DateTime1").toDateTime(), ui->now());
    // The file holds the match after R2: the next inning open, player 1 at the table.
    EXPECT_EQ(backupRows(), 2);
    EXPECT_EQ(backupValue(1, "Player2"), 1);
    EXPECT_EQ(backupValue(2, "PlayerAtTable"), 1);
    EXPECT_EQ(f.lblReception->text(), QStringLiteral("2"));
    EXPECT_EQ(f.lblAverage1->text(), QStringLiteral("1,000")); // 2 points over 2 rows
    EXPECT_EQ(f.lblAverage2->text(), QStringLiteral("1,000")); // 1 point over 1 finished inning
}

// Killed after a right press and restored, the scoreboard goes on at the very turn: the
// inning, the player at the table, his counter and both averages are those of the
// moment the press left, and the next press scores for the right player.
TEST_F(Scoreboard, ARestoredMatchResumesAtTheTurnItsBackupWasSavedAt)
{
    struct Case {
        const char* name;
        int rightPresses; // after 3 points of player 1 and 1 of player 2 in each inning
        int atTable;
        QString reception, score1, score2, average1, average2;
    };
    // Each right press follows 3 points when player 1 is at the table, else 1. Four presses leave
    // two full innings, 6 to 2, with inning 3 open and averages 6/3 and 2/2. Three presses leave
    // player 2 in inning 2 with 1 point, and averages 6/2 and 1/2, since the inning being played
    // counts for the player at it.
    const Case cases[] = {
        // Player 2 ended inning 2: inning 3 is open, player 1 at the table.
        {"after player 2", 4, 1, QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("2,000"),
         QStringLiteral("1,000")},
        // Player 1 ended inning 2: player 2 at the table in it.
        {"after player 1", 3, 2, QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("3,000"),
         QStringLiteral("0,500")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::match::NewCurrentGame();
        play::GameForm& f = load();
        for (int i = 0; i < c.rightPresses; ++i) {
            for (int p = 0; p < (f.mPlayerAtTable == 1 ? 3 : 1); ++p)
                press(f.lblScore1);
            ui->advance(20);
            press(f.lblScore1, Qt::RightButton);
        }
        // The restored board is built only from the backup file that the last right press wrote.
        play::GameForm& g = killAndRestore(f);
        EXPECT_EQ(g.mPlayerAtTable, c.atTable);
        EXPECT_EQ(g.lblReception->text(), c.reception);
        EXPECT_EQ(g.lblScore1->text(), c.score1);
        EXPECT_EQ(g.lblScore2->text(), c.score2);
        EXPECT_EQ(g.lblAverage1->text(), c.average1);
        EXPECT_EQ(g.lblAverage2->text(), c.average2);
        EXPECT_EQ(g.lblCounter1->isHidden(), c.atTable != 1);
        EXPECT_EQ(g.lblCounter2->isHidden(), c.atTable != 2);
        // The first press after the restore scores 1 for the player at the table, in the row where
        // the backup resumed.
        press(g.lblScore1);
        EXPECT_EQ(last(c.atTable == 1 ? "Player1" : "Player2").toInt(), 1);
        g.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Points pressed in the running inning, with no right press after them, are in the backup
// as soon as they show: killed then and restored, the scoreboard shows them again for the
// player at the table, in his inning, and his next right press ends it with them.
TEST_F(Scoreboard, PointsOfTheRunningInningSurviveAKill)
{
    struct Case {
        const char* name;
        int rightPresses; // before the three points
        int atTable;
        int inning;
        QString score1, score2;
    };
    // Three points go in, one press each on lblScore1, lblReception and the background. Zero, one
    // and four right presses put player 1 in inning 1, player 2 in inning 1 and player 1 in inning
    // 3.
    const Case cases[] = {
        {"inning 1, player 1", 0, 1, 1, QStringLiteral("3"), QStringLiteral("0")},
        {"inning 1, player 2", 1, 2, 1, QStringLiteral("0"), QStringLiteral("3")},
        {"inning 3, player 1", 4, 1, 3, QStringLiteral("3"), QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No backup file is left from the case before, so the one read on restore comes from this
        // case's presses.
        QFile::remove(core::program::gCurrentGameFile);
        core::match::NewCurrentGame();
        play::GameForm& f = load();
        for (int i = 0; i < c.rightPresses; ++i) {
            ui->advance(20);
            press(f.lblScore1, Qt::RightButton);
        }
        ui->advance(20);
        for (QWidget* w :
             {static_cast<QWidget*>(f.lblScore1), static_cast<QWidget*>(f.lblReception), static_cast<QWidget*>(&f)})
            press(w);
        QLabel* counter = c.atTable == 1 ? f.lblCounter1 : f.lblCounter2;
        ASSERT_EQ(counter->text(), QStringLiteral("3"));
        play::GameForm& g = killAndRestore(f);
        EXPECT_EQ(g.mPlayerAtTable, c.atTable);
        EXPECT_EQ(g.lblReception->text(), QString::number(c.inning));
        EXPECT_EQ(g.lblScore1->text(), c.score1);
        EXPECT_EQ(g.lblScore2->text(), c.score2);
        QLabel* restored = c.atTable == 1 ? g.lblCounter1 : g.lblCounter2;
        EXPECT_FALSE(restored->isHidden());
        EXPECT_EQ(restored->text(), QStringLiteral("3"));
        press(g.lblScore1, Qt::RightButton);
        // The right press closes the inning with the restored 3 points, and the backup row of that
        // inning holds them.
        EXPECT_EQ(backupValue(c.inning, c.atTable == 1 ? "Player1" : "Player2"), 3);
        g.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The limit is 40, the warning 10 and sound is on. In each round, ticks 1 to 30 play nothing,
// while ticks 31 to 45 play ten warnings and one end sound and no more. The tag "1" marks the end
// as given. A middle press clears it and restarts the clock, so round two repeats exactly.
TEST_F(Scoreboard, ShotClockWarnsEndsOnceAndStartsOverAfterAnAction)
{
    limits(QStringLiteral("40"), QStringLiteral("10"), true);
    play::GameForm& f = load();
    EXPECT_FALSE(f.ProgressBar1->isHidden());
    EXPECT_EQ(f.ProgressBar1->maximum(), 40);
    for (int round = 0; round < 2; ++round) {
        for (int tick = 1; tick <= 30; ++tick)
            fireTimer(f.Timer1);
        EXPECT_TRUE(ui->soundsPlayed().isEmpty());
        for (int tick = 31; tick <= 45; ++tick)
            fireTimer(f.Timer1);
        QStringList expected(10, core::program::gWavTimeWarning);
        expected << core::program::gWavTimeEnd;
        EXPECT_EQ(ui->soundsPlayed(), expected);
        for (const forms::UiCall& c : ui->calls(forms::UiCall::SoundPlay))
            EXPECT_EQ(c.style, 3);
        EXPECT_EQ(forms::tag(f.ProgressBar1), QStringLiteral("1"));
        ui->clearCalls();
        press(f.lblReception, Qt::MiddleButton);
        EXPECT_EQ(forms::tag(f.ProgressBar1), QString());
    }
}

// An empty limit hides the bar and plays nothing, even with a warning and sound set. Each tick
// still adds a second of play time, so five ticks show 00:00:05.
TEST_F(Scoreboard, WithoutALimitTheBarIsHiddenAndPlayTimeStillRuns)
{
    limits(QString(), QStringLiteral("10"), true);
    play::GameForm& f = load();
    EXPECT_TRUE(f.ProgressBar1->isHidden());
    for (int i = 0; i < 5; ++i)
        fireTimer(f.Timer1);
    EXPECT_EQ(f.StatusBar1->panel(QStringLiteral("playtime"))->text(), QStringLiteral("Spieldauer: 00:00:05"));
    EXPECT_TRUE(ui->soundsPlayed().isEmpty());
}

// An accepted entry is backed up at once, as a correction in the inning list is; a
// cancelled box leaves the inning and the backup as they were.
TEST_F(Scoreboard, F8ReplacesTheRunningPlayersPointsBacksThemUpAndKeepsTheClock)
{
    struct Case {
        std::optional<const char*> entry; // nothing: cancelled
        int points;
        bool backedUp;
    };
    // As the scripted box returns them, "-12.7" becomes 13, text and an empty entry become 0, and
    // 999 stays. A cancel or 1000 leaves the 5 the row had and writes no backup.
    const Case cases[] = {{"-12.7", 13, true},      {"abc", 0, true},   {"", 0, true},
                          {std::nullopt, 5, false}, {"999", 999, true}, {"1000", 5, false}};
    limits(QStringLiteral("40"), QString(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.value_or("cancel"));
        core::match::NewCurrentGame();
        // Row 2 holds 1:5. The right press below puts player 2 at the table in it, so his running
        // points are 5 and his total is 5 plus the entered points.
        rows({{0, 5}, {1, 5}});
        play::GameForm& f = load();
        press(&f, Qt::RightButton); // player 2 at the table
        // The file is removed after the right press, so if it exists afterwards, F8 itself backed
        // up.
        QFile::remove(core::program::gCurrentGameFile);
        // One tick brings the clock to 39, and F8 must leave it there.
        fireTimer(f.Timer1);
        ui->clearCalls();
        c.entry ? ui->queueInput(QString::fromLatin1(*c.entry)) : ui->queueInputCancel();
        key(Qt::Key_F8);
        ASSERT_EQ(ui->calls(forms::UiCall::InputBox).size(), 1);
        const forms::UiCall input = ui->calls(forms::UiCall::InputBox).first();
        EXPECT_EQ(input.text, QStringLiteral("Punkte:"));
        EXPECT_EQ(input.title, QStringLiteral("Müller"));
        // The box opens with 0, not with the inning's present points.
        EXPECT_EQ(input.args.value(0), QStringLiteral("0"));
        EXPECT_EQ(last("Player2").toInt(), c.points);
        EXPECT_EQ(f.lblCounter2->text(), QString::number(c.points));
        EXPECT_EQ(f.lblScore2->text(), QString::number(5 + c.points));
        EXPECT_TRUE(ui->messages().isEmpty());
        EXPECT_EQ(QFile::exists(core::program::gCurrentGameFile), c.backedUp);
        if (c.backedUp) {
            ASSERT_EQ(backupRows(), 2);
            EXPECT_EQ(backupValue(2, "Player2"), c.points);
            EXPECT_EQ(backupValue(2, "PlayerAtTable"), 2);
        }
        EXPECT_EQ(f.ProgressBar1->value(), 39);
        f.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The real input box: "Abbrechen" and Esc keep the points an inning list entry gave, even
// with the box's text emptied; an emptied text confirmed with OK is 0.
TEST_F(Scoreboard, F8ClosedWithAbbrechenOrEscKeepsTheInningsPoints)
{
    struct Case {
        const char* name;
        std::function<void(QInputDialog*)> close;
        int points;
    };
    const auto button = [](QInputDialog* d, const char* text) {
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text))
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    // The handler empties the real box's text before closing it. Abbrechen and Esc keep the row's
    // 888, while OK with the empty text gives 0.
    const Case cases[] = {
        {"Abbrechen", [&](QInputDialog* d) { button(d, "Abbrechen")->click(); }, 888},
        {"Esc", [](QInputDialog* d) { QTest::keyClick(d->findChild<QLineEdit*>(), Qt::Key_Escape); }, 888},
        {"OK", [&](QInputDialog* d) { button(d, "OK")->click(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::match::NewCurrentGame();
        rows({{888, 0}});
        play::GameForm& f = load();
        {
            // The real Qt input box is used while real is in scope, so whenModal sees a
            // QInputDialog.
            forms::ScopedUi<forms::QtUiServices> real;
            bool shown = false;
            testsupport::whenModal([&](QWidget* w) {
                auto* dialog = qobject_cast<QInputDialog*>(w);
                ASSERT_NE(dialog, nullptr);
                // Both German buttons are checked first, so a missing one fails here rather than
                // in close.
                ASSERT_NE(button(dialog, "Abbrechen"), nullptr);
                ASSERT_NE(button(dialog, "OK"), nullptr);
                shown = true;
                dialog->setTextValue(QString());
                c.close(dialog);
            });
            key(Qt::Key_F8);
            EXPECT_TRUE(shown);
        }
        EXPECT_EQ(last("Player1").toInt(), c.points);
        EXPECT_EQ(f.lblScore1->text(), QString::number(c.points));
        f.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// While the list shows, the board's always-on-top is turned off, and Continue turns it on again.
// That makes two WindowAlwaysTop calls, "0" then "1".
TEST_F(Scoreboard, EscAndContinueGoesBackToPlayOnTop)
{
    play::GameForm& f = load();
    press(f.lblScore1);
    ui->clearCalls();
    escape([](play::GameResultForm& list) { list.cmdContinue_Click(); });
    EXPECT_TRUE(f.loaded());
    EXPECT_FALSE(core::program::gEndGame);
    // The point scored before Esc is in the backup file.
    EXPECT_EQ(backupRows(), 1);
    EXPECT_EQ(backupValue(1, "Player1"), 1);
    EXPECT_TRUE(f.Timer1->isActive());
    EXPECT_FALSE(ui->pointerVisible());
    const QList<forms::UiCall> top = ui->calls(forms::UiCall::WindowAlwaysTop);
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].text, QStringLiteral("0"));
    EXPECT_EQ(top[1].text, QStringLiteral("1"));
    EXPECT_TRUE(ui->messages().isEmpty());
}

namespace {
// answers are the message box results queued after the OK to "Spiel beenden?". messages are the
// texts expected after that question.
struct EndCase {
    const char* name;
    int playerAtTable;
    std::vector<int> answers; // after "Spiel beenden?" OK
    QStringList messages;     // after "Spiel beenden?"
    bool unloaded;
    bool matchOpen;
    bool player1InningClosed; // DateTime2 of the last row set
};
} // namespace

TEST_F(Scoreboard, TheEndDialogue)
{
    const QString save = QStringLiteral("Spiel speichern?");
    const QString anyway = QStringLiteral("Spieler 2 hat noch eine Aufnahme!\r\nTrotzdem beenden?");
    const QString sets = QStringLiteral("Spiel wurde nach Satzsystem gespielt?");
    // With player 2 at the table, only saving is asked. With player 1 at the table, the second
    // turn is still open, so "anyway" is asked as well. No keeps the board, while Yes goes on to
    // the set system question: No there closes player 1's inning with DateTime2 and Yes leaves it
    // open. Not saving closes the recordset.
    const EndCase cases[] = {
        {"player 2 at the table, stored", 2, {forms::vbYes}, {save}, true, true, true},
        {"player 1, closed inning",
         1,
         {forms::vbYes, forms::vbYes, forms::vbNo},
         {save, anyway, sets},
         true,
         true,
         true},
        {"player 1, set system",
         1,
         {forms::vbYes, forms::vbYes, forms::vbYes},
         {save, anyway, sets},
         true,
         true,
         false},
        {"player 1, not yet", 1, {forms::vbYes, forms::vbNo}, {save, anyway}, false, true, false},
        {"discarded", 2, {forms::vbNo}, {save}, true, false, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        core::match::NewCurrentGame();
        QFile::remove(core::program::gCurrentGameFile);
        play::GameForm& f = load();
        // For player 1 at the table, two presses give him 2 points. For player 2, the right press
        // between the presses gives each player 1.
        press(f.lblScore1);
        if (c.playerAtTable == 2)
            press(f.lblScore1, Qt::RightButton);
        press(f.lblScore1);
        ui->clearCalls();
        // The first queued answer is for "Spiel beenden?", and the case's answers follow in order.
        ui->queueMsgBox(forms::vbOK);
        for (int a : c.answers)
            ui->queueMsgBox(a);
        escape([](play::GameResultForm& list) { list.cmdEnd_Click(); });
        QStringList expected{QStringLiteral("Spiel beenden?")};
        expected += c.messages;
        EXPECT_EQ(ui->messages(), expected);
        // The styles are compared as the calls recorded them: the first question has one, the save
        // question another, and every later question a third.
        EXPECT_EQ(ui->calls(forms::UiCall::MsgBox).value(0).style, 289);
        EXPECT_EQ(ui->calls(forms::UiCall::MsgBox).value(1).style, 36);
        for (int i = 2; i < ui->calls(forms::UiCall::MsgBox).size(); ++i)
            EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[i].style, 292);
        EXPECT_EQ(f.loaded(), !c.unloaded);
        EXPECT_EQ(rsCurrentGame->State() == ado::adStateOpen, c.matchOpen);
        EXPECT_EQ(core::program::gEndGame, true);
        if (c.matchOpen) {
            EXPECT_EQ(last("DateTime2").isNull(), !c.player1InningClosed);
            EXPECT_EQ(rsCurrentGame->RecordCount(), 1);
        }
        // The backup holds the points of the last press in every case.
        EXPECT_EQ(backupRows(), 1);
        EXPECT_EQ(backupValue(1, c.playerAtTable == 1 ? "Player1" : "Player2"), c.playerAtTable == 1 ? 2 : 1);
        // When the board stays, the match goes on with its clock running.
        if (!c.unloaded) {
            EXPECT_TRUE(f.Timer1->isActive());
            // The end flag stays: the next Esc asks again, even after "Spiel fortsetzen".
            ui->clearCalls();
            // Three Yes answers cover the save, anyway and set system questions, so this second
            // ending completes.
            ui->queueMsgBox(forms::vbYes);
            ui->queueMsgBox(forms::vbYes);
            ui->queueMsgBox(forms::vbYes);
            escape([](play::GameResultForm& list) { list.cmdContinue_Click(); });
            EXPECT_EQ(ui->messages().value(0), save);
            EXPECT_FALSE(f.loaded());
        }
        EXPECT_TRUE(ui->pointerVisible());
        // Every ending sets gEndGame, so it is cleared by hand before the next case.
        core::program::gEndGame = false;
        f.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The rows are 3:2 and 4:1, and the right press ends player 1's turn in row 2, so ending asks only
// whether to save. The edit made to row 1 inside the list must reach the file written when the
// match ends.
TEST_F(Scoreboard, CorrectionsInTheFinalInningListReachTheBackup)
{
    rows({{3, 2}, {4, 1}});
    play::GameForm& f = load();
    press(f.lblScore1, Qt::RightButton);
    ui->queueMsgBox(forms::vbOK);
    ui->queueMsgBox(forms::vbYes);
    escape([](play::GameResultForm& list) {
        // What the inning list does to a cell.
        core::program::rsCurrentGame->MoveFirst();
        core::program::rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(9);
        core::program::rsCurrentGame->Update();
        list.cmdEnd_Click();
    });
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(backupValue(1, "Player1"), 9);
}

// close() is refused while a match runs. A, Return, and F3 outside debug mode do nothing and call
// no dialog.
TEST_F(Scoreboard, CloseRequestsAndUnknownKeysChangeNothing)
{
    play::GameForm& f = load();
    press(f.lblScore1);
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.loaded());
    ui->clearCalls();
    key(Qt::Key_A);
    key(Qt::Key_Return);
    key(Qt::Key_F3); // outside debug mode
    EXPECT_TRUE(f.loaded());
    EXPECT_FALSE(f.timTestGame->isActive());
    EXPECT_EQ(last("Player1").toInt(), 1);
    EXPECT_TRUE(ui->calls().isEmpty());
}

// PageDown scales each font by 0.9 and PageUp by 1.1, floored. From a score size S, one step down
// gives floor(0.9S), and one step up after it gives floor(floor(0.9S)*1.1).
TEST_F(Scoreboard, PageUpAndDownScaleTheFontsAndResetAtTheEdges)
{
    play::GameForm& f = load();
    // A screen on which the load sizes leave room to grow.
    f.setGeometry(0, 0, 2560, 1600);
    f.show();
    const core::match::ScoreboardFonts start = f.fontSizes();
    key(Qt::Key_PageDown);
    EXPECT_EQ(f.lblScore1->font().pointSizeF(), std::floor(start.score * 0.9));
    EXPECT_EQ(f.lblScore2->font().pointSizeF(), f.lblScore1->font().pointSizeF());
    EXPECT_EQ(f.lblPlayer2->font().pointSizeF(), std::floor(start.player * 0.9));
    key(Qt::Key_PageUp);
    EXPECT_EQ(f.fontSizes().score, std::floor(std::floor(start.score * 0.9) * 1.1));
    // Shrinking ends in a reset once the name is below 24 pt.
    bool reset = false;
    for (int i = 0; i < 30 && !reset; ++i) {
        key(Qt::Key_PageDown);
        // Thirty steps bound the loop. The reset shows as the name size becoming 32.25.
        reset = f.fontSizes().player == 32.25;
    }
    EXPECT_TRUE(reset);
    EXPECT_EQ(f.lblReception->font().pointSizeF(), 192.75);
    EXPECT_EQ(f.lblAverage2->font().pointSizeF(), 50.25);
    // Growing ends in a reset once the score would reach the counter row.
    reset = false;
    // On growing, a reset shows as the score size getting smaller after a PageUp.
    double before = f.fontSizes().score;
    for (int i = 0; i < 30 && !reset; ++i) {
        key(Qt::Key_PageUp);
        reset = f.fontSizes().score < before;
        before = f.fontSizes().score;
    }
    EXPECT_TRUE(reset);
    // Growing resets the score to the same 192.75 that shrinking did.
    EXPECT_EQ(f.fontSizes().score, 192.75);
    f.hide();
}

// Pause stops Timer1, marks the caption and shows the pointer. Each case then checks that its one
// action only ends the pause: the clock runs, the caption is empty, and there are no points, no
// change of player, no change of fonts, no inning list and no input box.
TEST_F(Scoreboard, PauseStopsTheClocksAndAnyPressEndsIt)
{
    limits(QStringLiteral("40"), QString(), false);
    play::GameForm& f = load();
    f.Timer1->start();
    key(Qt::Key_Pause);
    EXPECT_TRUE(f.paused());
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_EQ(f.Caption(), forms::appTitle() + QStringLiteral(" (Pause)"));
    EXPECT_TRUE(ui->pointerVisible());
    // Where the window manager keeps the window up, the next press ends the pause, and
    // only that: no press and no key scores, ends an inning or does its own thing.
    const core::match::ScoreboardFonts fonts = f.fontSizes();
    // Shared, so the queued callback, which can run after the case's lambda has returned, still
    // writes into a live flag.
    const auto listShown = std::make_shared<bool>(false);
    struct Case {
        const char* what;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"left press", [&] { press(f.lblScore1); }},
        {"right press", [&] { press(&f, Qt::RightButton); }},
        {"press on the status bar", [&] { press(f.StatusBar1); }},
        {"press on a counter", [&] { press(f.lblCounter1); }},
        {"unknown key", [&] { key(Qt::Key_A); }},
        {"Page Up", [&] { key(Qt::Key_PageUp); }},
        {"Esc",
         [&] {
             // Should the inning list open, it goes back at once.
             QTimer::singleShot(0, &f, [listShown] {
                 if (play::frmGameResult().isVisible()) {
                     *listShown = true;
                     play::frmGameResult().cmdContinue_Click();
                 }
             });
             // The callback was posted before the key. processEvents runs it even when no list
             // opened.
             key(Qt::Key_Escape);
             QCoreApplication::processEvents();
         }},
        {"F8", [&] { key(Qt::Key_F8); }},
        {"Pause", [&] { key(Qt::Key_Pause); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case ends the pause, so each one begins by pausing again.
        if (!f.paused())
            key(Qt::Key_Pause);
        ASSERT_TRUE(f.paused());
        ui->clearCalls();
        c.action();
        EXPECT_FALSE(f.paused());
        EXPECT_TRUE(f.Timer1->isActive());
        EXPECT_EQ(f.Caption(), QString());
        EXPECT_FALSE(ui->pointerVisible());
        EXPECT_EQ(last("Player1").toInt(), 0);
        EXPECT_EQ(f.mPlayerAtTable, 1);
        EXPECT_EQ(f.fontSizes(), fonts);
        EXPECT_FALSE(*listShown);
        EXPECT_TRUE(ui->calls(forms::UiCall::InputBox).isEmpty());
    }
}

// Timer1 is idle after load and runs once the board shows. showScoreboard opens the board modally,
// so the check, one tick and the Unload that returns from it all happen in the whenModal handler.
TEST_F(Scoreboard, TheClocksRunFromTheFirstShow)
{
    play::GameForm& f = load();
    EXPECT_FALSE(f.Timer1->isActive());
    bool running = false;
    QString playTime;
    testsupport::whenModal([&](QWidget* shown) {
        EXPECT_EQ(shown, &f);
        running = f.Timer1->isActive();
        fireTimer(f.Timer1);
        playTime = f.StatusBar1->panel(QStringLiteral("playtime"))->text();
        f.Unload();
    });
    // As the match driver shows it: modally, at the size it was given at load.
    play::showScoreboard();
    EXPECT_TRUE(running);
    EXPECT_EQ(playTime, QStringLiteral("Spieldauer: 00:00:01"));
}

// For each screen size, the labels are checked three times. The first check is after load with
// 4:12. The second is after a press gives player 1 5. The third is after row 2 is set to 992, so
// his total is 4+992=996.
TEST_F(Scoreboard, NoNumberIsCutAndNoLabelCoversAnotherOnCommonScreens)
{
    const QSize screens[] = {{1024, 768}, {1280, 800}, {1366, 768}, {1920, 1080}};
    for (const QSize& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
        // 4 points against 12, player 2's texts the wider ones; then player 1 at 5, then
        // 996 against 12, a score of three digits.
        core::match::NewCurrentGame();
        rows({{4, 12}, {0, 0}});
        play::GameForm& f = load();
        f.setGeometry(QRect(QPoint(0, 0), screen));
        f.show();
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            if (step == 1) {
                press(f.lblScore1);
            } else if (step == 2) {
                rsCurrentGame->MoveLast();
                rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(992);
                rsCurrentGame->Update();
                // The row is changed outside the board, so DisplayScores is called to show totals
                // read from it again.
                f.DisplayScores();
            }
            const QList<QLabel*> labels = {f.lblPlayer1,  f.lblPlayer2,  f.lblScore1,   f.lblScore2,   f.lblCounter1,
                                           f.lblCounter2, f.lblAverage1, f.lblAverage2, f.lblReception};
            for (QLabel* label : labels)
                EXPECT_TRUE(testsupport::paintedTextFits(label));
            EXPECT_EQ(f.lblScore2->text(), QStringLiteral("12"));
            // Both sides get equal label sizes, whatever the widths of their texts.
            EXPECT_EQ(f.lblScore1->size(), f.lblScore2->size());
            EXPECT_EQ(f.lblAverage1->size(), f.lblAverage2->size());
            EXPECT_EQ(f.lblCounter1->size(), f.lblCounter2->size());
            // Every label must lie above the status bar and overlap no other label.
            const QRect above(0, 0, f.width(), f.StatusBar1->y());
            for (qsizetype i = 0; i < labels.size(); ++i) {
                EXPECT_TRUE(above.contains(labels[i]->geometry())) << labels[i]->objectName().toStdString();
                for (qsizetype j = i + 1; j < labels.size(); ++j)
                    EXPECT_FALSE(labels[i]->geometry().intersects(labels[j]->geometry()))
                        << labels[i]->objectName().toStdString() << " " << labels[j]->objectName().toStdString();
            }
        }
        EXPECT_EQ(f.lblScore1->text(), QStringLiteral("996"));
        // Page Down makes the fonts smaller rather than resetting them.
        const core::match::ScoreboardFonts before = f.fontSizes();
        key(Qt::Key_PageDown);
        EXPECT_EQ(f.fontSizes().score, std::floor(before.score * 0.9));
        EXPECT_EQ(f.fontSizes().player, std::floor(before.player * 0.9));
        f.hide();
        f.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// In debug mode, load asks for the test game interval, and 60 seconds gives a 60000 ms timer. F3
// stops it after 100 ticks and starts it again. It stops by itself at 219 ticks, having ended 110
// turns of player 1 and 109 of player 2. That leaves 110 rows, with player 2 at the table in the
// last one.
TEST_F(Scoreboard, TheDebugTestGamePlaysExactly219TurnsAndF3KeepsTheCount)
{
    core::program::gDebug = true;
    ui->queueInput(QStringLiteral("60"));
    play::GameForm& f = load();
    const forms::UiCall prompt = ui->calls(forms::UiCall::InputBox).value(0);
    EXPECT_EQ(prompt.text, QStringLiteral("min: 0.05 max: 60"));
    EXPECT_EQ(prompt.title, QStringLiteral("Testspielintervall (sek.)"));
    EXPECT_EQ(prompt.args.value(0), QStringLiteral("0.05"));
    ASSERT_TRUE(f.timTestGame->isActive());
    EXPECT_EQ(f.timTestGame->interval(), 60000);
    for (int i = 0; i < 100; ++i)
        fireTimer(f.timTestGame);
    key(Qt::Key_F3);
    EXPECT_FALSE(f.timTestGame->isActive());
    EXPECT_EQ(f.mTestTicks, 100);
    key(Qt::Key_F3);
    EXPECT_TRUE(f.timTestGame->isActive());
    for (int i = 0; i < 119; ++i)
        fireTimer(f.timTestGame);
    EXPECT_EQ(f.mTestTicks, 219);
    EXPECT_FALSE(f.timTestGame->isActive());
    // 219 ended turns: player 1 ended 110, player 2 109.
    EXPECT_EQ(rsCurrentGame->RecordCount(), 110);
    EXPECT_EQ(f.mPlayerAtTable, 2);
}

// 0.01 is below the stated minimum of 0.05, so the timer stays off and F3 cannot start it.
TEST_F(Scoreboard, AnInvalidTestGameIntervalLeavesItOff)
{
    core::program::gDebug = true;
    ui->queueInput(QStringLiteral("0.01"));
    play::GameForm& f = load();
    EXPECT_FALSE(f.timTestGame->isActive());
    key(Qt::Key_F3);
    EXPECT_FALSE(f.timTestGame->isActive());
}

// Two grabs in a row must give the same image, both before and after a press changes a score.
TEST_F(Scoreboard, APaintFromTheKeptImageShowsWhatTheLabelsPaint)
{
    rows({{3, 2}, {0, 5}, {7, 0}});
    play::GameForm& f = load();
    f.resize(800, 600);
    f.show();
    // The first paint draws the glyph images, the next one only copies them.
    const QImage first = f.grab().toImage();
    const QImage second = f.grab().toImage();
    EXPECT_EQ(first, second);
    press(f.lblScore1);
    // This grab repaints after the press, and the two grabs compared after it must agree.
    f.grab();
    EXPECT_EQ(f.grab().toImage(), f.grab().toImage());
    f.hide();
}

// A label alone, on a clear image: no window background.
static QImage labelImage(QLabel* label)
{
    // Premultiplied ARGB filled with transparent, so only the label's own ink ends up in the
    // image.
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Each shown label is compared with a plain QLabel of the same text, font, palette, alignment,
// enabled state and size. This is done at the loaded size and again after one PageUp.
TEST_F(Scoreboard, TheBigTextsLookAsThePlainLabelsDrawThem)
{
    rows({{3, 2}, {0, 5}, {7, 0}});
    play::GameForm& f = load();
    f.show();
    press(f.lblScore1);
    const QFont loaded = f.lblScore1->font();
    for (const char* size : {"as loaded", "enlarged"}) {
        SCOPED_TRACE(size);
        if (QByteArray(size) == "enlarged") {
            key(Qt::Key_PageUp);
            ASSERT_GT(f.lblScore1->font().pointSizeF(), loaded.pointSizeF());
        }
        // The score is far above the size the font engine keeps glyphs of.
        EXPECT_GE(QFontInfo(f.lblScore1->font()).pixelSize(), 128);
        for (QLabel* shown :
             {f.lblPlayer1.peek(), f.lblPlayer2.peek(), f.lblScore1.peek(), f.lblScore2.peek(), f.lblCounter1.peek(),
              f.lblAverage1.peek(), f.lblAverage2.peek(), f.lblReception.peek()}) {
            SCOPED_TRACE(shown->objectName().toStdString());
            QWidget parent;
            QLabel plain(shown->text(), &parent);
            plain.setFont(shown->font());
            plain.setPalette(shown->palette());
            plain.setAlignment(shown->alignment());
            plain.setEnabled(shown->isEnabled());
            plain.resize(shown->size());
            const QImage expected = labelImage(&plain);
            const QImage actual = labelImage(shown);
            // More than 100 inked pixels ensures that two empty images are not what gets compared.
            EXPECT_GT(testsupport::inkedPixels(expected), 100);
            // Sub-pixel differences at the edges only.
            const int most = testsupport::largestDifference(actual, expected);
            EXPECT_GE(most, 0);
            EXPECT_LE(most, 48);
        }
    }
    f.hide();
}

// Rows 3:2, 9:5 and 7:0 plus one press give 3+9+8=20. The list sets row 2 to 1, so Continue
// computes 3+1+8=12, and the high series falls to the running row's 8. One more press makes 13 and
// 9.
TEST_F(Scoreboard, AfterTheInningListTheTotalsAreComputedAfresh)
{
    rows({{3, 2}, {9, 5}, {7, 0}});
    play::GameForm& f = load();
    press(f.lblScore1);
    EXPECT_EQ(f.lblScore1->text(), QStringLiteral("20"));
    escape([](play::GameResultForm& list) {
        // The inning list lowers an inning long settled.
        core::program::rsCurrentGame->SetAbsolutePosition(2);
        core::program::rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(1);
        core::program::rsCurrentGame->Update();
        list.cmdContinue_Click();
    });
    EXPECT_EQ(f.lblScore1->text(), QStringLiteral("12"));
    EXPECT_EQ(core::program::gPlayers[1].HighSeries, 8);
    press(f.lblScore1);
    EXPECT_EQ(f.lblScore1->text(), QStringLiteral("13"));
    EXPECT_EQ(core::program::gPlayers[1].HighSeries, 9);
}
