// Stores the match of a backup file into two player databases, as a restore and store of
// the program does, for the tests that kill it midway. Arguments: backup file, database 1,
// database 2, owner 1, owner 2. Prints "ready" once the databases are open and the match
// is loaded, just before it stores. Exit code 0: stored; 3: no backup (nothing to do);
// 1: the store failed; 2: wrong arguments or set-up.

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/storematch.h"
#include "forms/scriptedui.h"
#include "runtime/vberror.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
        return 2;
    forms::ScopedUi<forms::ScriptedUi> ui;
    shell::gCurrentGameFile = args[1];
    shell::gDB1Path = args[2];
    shell::gDB2Path = args[3];
    shell::gPlayers[1].OwnerID = args[4];
    shell::gPlayers[2].OwnerID = args[5];
    if (!QFile::exists(shell::gCurrentGameFile))
        return 3;
    try {
        shell::gConn1().Open(shell::gDB1Path);
        shell::gConn2().Open(shell::gDB2Path);
        shell::rsCurrentGame = std::make_unique<ado::Recordset>();
        shell::rsCurrentGame->Open(shell::gCurrentGameFile);
        shell::rsCurrentGame->MoveLast();
    } catch (const runtime::VbError& e) {
        std::fprintf(stderr, "%d: %s\n", e.number, qPrintable(e.description));
        return 2;
    }
    shell::MatchSetup setup;
    setup.kindOfGamePlayId = 1;
    setup.kindOfGameId = 1;
    setup.tableId = 2;
    setup.ratings1 = {{QStringLiteral("Gegenspieler"), QStringLiteral("3")}};
    setup.ratings2 = {{QStringLiteral("Material"), QStringLiteral("4")}};
    shell::rsCurrentGame->MoveFirst();
    setup.gameStartTime = shell::rsCurrentGame->Fields(QStringLiteral("DateTime1")).Value().toDateTime();
    setup.gameEndTime = setup.gameStartTime.addSecs(3600);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    const shell::StoreResult result = shell::storeMatch(setup);
    if (result.outcome != shell::StoreOutcome::Stored) {
        for (const QString& message : ui->messages())
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    shell::gConn1().Close();
    shell::gConn2().Close();
    return 0;
}
