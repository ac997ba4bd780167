// A match stored by the match driver, for the tests that kill the store midway. Arguments:
// mode, backup file, database 1, database 2, owner 1, owner 2.
// - "restore": the driver restores the backup's match; the scoreboard ends it at once.
// - "play": the driver starts a new match; the scoreboard plays 60 innings into it and
//   saves the backup after each, as the real one does at every ended inning.
// Prints "ready" just before the store begins. Exit code 0: stored; 3: nothing stored
// (no backup to restore); 1: the store failed; 2: wrong arguments or set-up.

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/match/matchdriver.h"
#include "core/match/storematch.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "runtime/vberror.h"
#include "ui/scriptedui.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

using core::program::rsCurrentGame;

// The scoreboard and the players form of a match between two fixed kinds.
class ScriptedHost : public core::match::MatchDriverHost {
public:
    bool play = false;
    core::match::MatchDriver* driver = nullptr;
    std::optional<core::match::StoreOutcome> outcome;

    std::optional<core::match::VirtualMatchInput> virtualMatch() override { return std::nullopt; }
    void setFormBusy(bool) override {}
    core::match::MatchKinds matchKinds() override { return {1, 1, 2, QString()}; }
    void showKinds(const core::match::MatchKinds&) override {}
    void showScoreboard() override
    {
        if (!play)
            return;
        QDateTime at = driver->GameStartTime;
        for (int i = 0; i < 60; ++i) {
            rsCurrentGame->AddNew();
            rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(i + 1);
            rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(double(i % 5));
            rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(double(i % 3));
            rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(at);
            at = at.addSecs(40);
            rsCurrentGame->Fields(QStringLiteral("DateTime2")).SetValue(at);
            at = at.addSecs(40);
            rsCurrentGame->Update();
            core::match::SaveGameBackup();
        }
    }
    void showGameEnd() override {}
    bool storeMatch() override
    {
        core::match::MatchSetup setup;
        setup.kindOfGamePlayId = 1;
        setup.kindOfGameId = 1;
        setup.tableId = 2;
        setup.ratings1 = {{QStringLiteral("Gegenspieler"), QStringLiteral("3")}};
        setup.ratings2 = {{QStringLiteral("Material"), QStringLiteral("4")}};
        setup.gameStartTime = driver->GameStartTime;
        setup.gameEndTime = driver->GameStartTime.addSecs(3600);
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        outcome = core::match::storeMatch(setup).outcome;
        return outcome == core::match::StoreOutcome::Stored;
    }
    void setControlStates() override {}
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7 || (args[1] != QLatin1String("restore") && args[1] != QLatin1String("play")))
        return 2;
    forms::ScopedUi<forms::ScriptedUi> ui;
    ScriptedHost host;
    host.play = args[1] == QLatin1String("play");
    core::program::gCurrentGameFile = args[2];
    core::program::gDB1Path = args[3];
    core::program::gDB2Path = args[4];
    core::program::gPlayers[1].OwnerID = args[5];
    core::program::gPlayers[2].OwnerID = args[6];
    if (!host.play && !QFile::exists(core::program::gCurrentGameFile))
        return 3;
    try {
        core::program::gConn1().Open(core::program::gDB1Path);
        core::program::gConn2().Open(core::program::gDB2Path);
    } catch (const runtime::VbError& e) {
        std::fprintf(stderr, "%d: %s\n", e.number, qPrintable(e.description));
        return 2;
    }
    core::match::MatchDriver driver(host);
    host.driver = &driver;
    if (host.play)
        driver.run();
    else
        driver.restore();
    if (host.outcome != core::match::StoreOutcome::Stored) {
        for (const QString& message : ui->messages())
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return host.outcome ? 1 : 2;
    }
    core::program::gConn1().Close();
    core::program::gConn2().Close();
    return 0;
}
