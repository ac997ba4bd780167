// A match scored on the real scoreboard in a child process, killed with SIGKILL at random
// moments and restored each time from the backup: every restore must hold exactly the
// rows of the last press or Esc (or of the one in flight when the kill came), so that no
// point the scoreboard showed is lost, no inning lost and none doubled, and the player at
// the table as it left him. The seed is printed; QUMA_KILL_SEED repeats it.

#include "support/programfolder.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"

#include "matchstate.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr int Innings = 100;
constexpr int Kills = 30;
constexpr int DeadlineMs = 120000; // only against a child that hangs

// What the backup may hold after the child died, from what it reported.
struct Expectation {
    QString committed;              // the last action that returned (or the state the run began with)
    std::optional<QString> pending; // an action begun but not reported back
    bool ended = false;
    int actions = 0; // actions reported back

    void line(const QString& l)
    {
        if (l.startsWith(QLatin1String("L "))) {
            committed = l.mid(2);
        } else if (l.startsWith(QLatin1String("S "))) {
            pending = l.mid(2);
        } else if (l == QLatin1String("D")) {
            committed = pending.value_or(committed);
            pending.reset();
            ++actions;
        } else if (l == QLatin1String("E")) {
            ended = true;
        }
    }
};

class ScoreboardKill : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        installMaster();
        core::program::gIniFile = core::program::statePath(QStringLiteral("quma.ini"));
        core::program::gCurrentGameFile = core::program::statePath(QStringLiteral("rsCurrentGame.dat"));
    }
    void TearDown() override
    {
        core::program::rsCurrentGame.reset();
        core::program::gCurrentGameFile.clear();
        core::program::gIniFile.clear();
    }

    // The rows a restore brings back; "-" when there is no backup.
    static QString restored()
    {
        if (!QFile::exists(core::program::gCurrentGameFile))
            return QStringLiteral("-");
        QDateTime start;
        if (!core::match::LoadCurrentGame(start))
            return QStringLiteral("(not restored)");
        return testsupport::matchState(*core::program::rsCurrentGame) + u'#'
               + QString::number(core::match::CurrentGameTurn().playerAtTable);
    }

    // Inning numbers 1..n, each once.
    static bool inningsInOrder()
    {
        if (!core::program::rsCurrentGame || core::program::rsCurrentGame->State() != ado::adStateOpen)
            return true;
        for (int r = 1; r <= core::program::rsCurrentGame->RecordCount(); ++r)
            if (core::program::rsCurrentGame->ValueAt(r, 0).toInt() != r)
                return false;
        return true;
    }
};

} // namespace

TEST_F(ScoreboardKill, EveryRestoreHoldsTheLastSavedInningsExactly)
{
    quint32 seed = std::random_device{}();
    if (!qEnvironmentVariableIsEmpty("QUMA_KILL_SEED"))
        seed = qEnvironmentVariable("QUMA_KILL_SEED").toUInt();
    std::printf("scoreboard kill test seed: %u (QUMA_KILL_SEED repeats it)\n", seed);
    RecordProperty("seed", std::to_string(seed));
    QRandomGenerator random(seed);

    int kills = 0;
    int inFlightKept = 0; // killed after the action's save, before it reported back
    int inFlightLost = 0; // killed before its save was complete
    bool played = false;
    for (int run = 0; run < 200 && !(played && kills >= Kills); ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed));
        if (played) {
            // The match is over before enough kills: the next one starts fresh.
            QFile::remove(core::program::gCurrentGameFile);
            played = false;
        }
        const bool kill = kills < Kills;
        // Kill once this many lines have come: somewhere in the following work.
        const int killAfter = int(random.bounded(1, 16));
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QStringLiteral(SCOREBOARD_CHILD), {QString::number(random.generate()), QString::number(Innings)});
        ASSERT_TRUE(child.waitForStarted(DeadlineMs));

        Expectation expect;
        QByteArray pendingBytes;
        int lines = 0;
        auto take = [&] {
            pendingBytes += child.readAllStandardOutput();
            qsizetype nl;
            while ((nl = pendingBytes.indexOf('\n')) >= 0) {
                expect.line(QString::fromUtf8(pendingBytes.left(nl)));
                pendingBytes.remove(0, nl + 1);
                ++lines;
            }
        };
        bool killed = false;
        while (child.state() != QProcess::NotRunning) {
            take();
            if (kill && lines >= killAfter) {
                child.kill(); // SIGKILL
                killed = true;
                break;
            }
            child.waitForReadyRead(DeadlineMs);
        }
        if (child.state() != QProcess::NotRunning) {
            ASSERT_TRUE(child.waitForFinished(DeadlineMs));
        }
        take(); // what it wrote before it died
        if (killed && child.exitStatus() == QProcess::CrashExit)
            ++kills;
        else
            ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        played = expect.ended;

        const QString now = restored();
        if (killed && expect.pending)
            ++(now == *expect.pending ? inFlightKept : inFlightLost);
        if (expect.pending)
            EXPECT_TRUE(now == expect.committed || now == *expect.pending)
                << "restored: " << now.toStdString() << "\nlast saved: " << expect.committed.toStdString()
                << "\nin flight: " << expect.pending->toStdString();
        else
            EXPECT_EQ(now, expect.committed);
        EXPECT_TRUE(inningsInOrder()) << now.toStdString();
        if (HasFailure())
            return;
    }
    std::printf("%d kills; %d during an action, %d of them after its save\n", kills, inFlightKept + inFlightLost,
                inFlightKept);
    EXPECT_GE(kills, Kills);
    EXPECT_TRUE(played);
}
