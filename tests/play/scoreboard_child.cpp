// Plays a match on the real scoreboard window (offscreen) for the tests that kill it at
// random moments. Arguments: seed, innings to play. The program folder comes from
// QUMA_HOME; a backup there is restored first, as a restored match starts.
//
// It reports on standard output, one line each, flushed before it goes on:
//   "L <state>"  the match it starts from ("L -": a new match, no backup);
//   "S <state>"  the rows a press (after it) or Esc is about to save in the backup;
//   "D"          that action has returned;
//   "E"          the innings are played.
// A state is the rows as "receptions:player1:player2:datetime1:datetime2" joined by "|",
// then "#" and the player at the table.
// Exit code 0: played; 2: set-up failed.

#include "play/frmgame.h"
#include "play/frmgameresult.h"
#include "setup/frmplayers.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "matchstate.h"
#include "ui/scriptedui.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

void report(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    QRandomGenerator random(args[1].toUInt());
    const int innings = args[2].toInt();

    forms::ScopedUi<forms::ScriptedUi> ui;
    core::program::gIniFile = core::program::statePath(QStringLiteral("quma.ini"));
    core::program::gCurrentGameFile = core::program::statePath(QStringLiteral("rsCurrentGame.dat"));
    core::program::gPlayers[1].FirstName = QStringLiteral("Hans");
    core::program::gPlayers[1].LastName = QStringLiteral("Meier");
    core::program::gPlayers[2].FirstName = QStringLiteral("Eva");
    core::program::gPlayers[2].LastName = QStringLiteral("Müller");
    setup::frmPlayers().ensureLoaded();
    setup::frmPlayers().mskTimeLimit->setText(QStringLiteral("40"));

    core::match::NewCurrentGame();
    const bool restored = QFile::exists(core::program::gCurrentGameFile);
    if (restored) {
        QDateTime start;
        if (!core::match::LoadCurrentGame(start))
            return 2;
        setup::frmPlayers().GameStartTime = start;
    } else {
        setup::frmPlayers().GameStartTime = ui->now();
    }

    play::GameForm& board = play::frmGame();
    board.ensureLoaded();
    board.show();
    const auto state = [&] {
        return testsupport::matchState(*core::program::rsCurrentGame) + u'#' + QString::number(board.mPlayerAtTable);
    };
    // The turn the scoreboard resumes at is part of what the backup held.
    report(restored ? QStringLiteral("L ") + state() : QStringLiteral("L -"));
    // What a right press leaves: player 1's ends his turn in the last row, player 2's
    // opens the next inning.
    const auto afterRightPress = [&] {
        QStringList rows = testsupport::matchState(*core::program::rsCurrentGame).split(u'|');
        const QString now = ui->now().toString(QStringLiteral("yyyyMMddHHmmss"));
        if (board.mPlayerAtTable == 1) {
            QStringList cells = rows.last().split(u':');
            cells[4] = now;
            rows.last() = cells.join(u':');
            return rows.join(u'|') + QStringLiteral("#2");
        }
        rows << QString::number(rows.size() + 1) + QStringLiteral(":0:0:") + now + QStringLiteral(":-");
        return rows.join(u'|') + QStringLiteral("#1");
    };
    // What a left press leaves: one point more for the player at the table in the last row.
    const auto afterLeftPress = [&] {
        QStringList rows = testsupport::matchState(*core::program::rsCurrentGame).split(u'|');
        QStringList cells = rows.last().split(u':');
        QString& points = cells[board.mPlayerAtTable];
        points = QString::number(points.toInt() + 1);
        rows.last() = cells.join(u':');
        return rows.join(u'|') + u'#' + QString::number(board.mPlayerAtTable);
    };
    QWidget* const targets[] = {board.lblScore1,   board.lblScore2,    board.lblPlayer1,
                                board.lblAverage2, board.lblReception, &board};
    auto press = [&](Qt::MouseButton button) {
        QWidget* w = targets[random.bounded(int(std::size(targets)))];
        QTest::mouseClick(w, button, Qt::NoModifier, QPoint(1, 1));
    };
    // Each turn: some points, now and then a look at the inning list, then the inning ends.
    while (core::program::rsCurrentGame->RecordCount() <= innings) {
        const int points = random.bounded(6);
        for (int i = 0; i < points; ++i) {
            report(QStringLiteral("S ") + afterLeftPress());
            press(Qt::LeftButton);
            report(QStringLiteral("D"));
        }
        ui->advance(random.bounded(5, 60));
        if (random.bounded(8) == 0) {
            report(QStringLiteral("S ") + state());
            QTimer::singleShot(0, [] { play::frmGameResult().cmdContinue_Click(); });
            QTest::keyClick(&board, Qt::Key_Escape);
            report(QStringLiteral("D"));
        }
        report(QStringLiteral("S ") + afterRightPress());
        press(Qt::RightButton);
        report(QStringLiteral("D"));
    }
    report(QStringLiteral("E"));
    return 0;
}
