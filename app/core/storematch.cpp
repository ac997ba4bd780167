/*
 * Writes a finished match into both player databases, first gConn1 and then gConn2, each in its
 * own transaction. The data comes from the innings in rsCurrentGame, the conditions in
 * rsConditions and the setup passed in. A database that already holds a restored match is skipped,
 * so a store that stopped after one commit can be repeated without a second copy. The first
 * failure rolls back, reports and ends the store. Once both databases hold the match, errors from
 * closing the recordsets and deleting the backup file are only logged, and the result also says
 * whether the backup file still exists.
 */
#include "core/storematch.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/currentgame.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/synchronise.h"
#include "core/writelog.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <QFile>
#include <memory>

namespace shell {

namespace {

// Set by testhook::failBackupDelete to make deleteBackup fail as if the file could not be removed.
bool g_failBackupDelete = false;

const QString NotStored = QStringLiteral("\r\n\r\nSpiel wurde NICHT gespeichert!");

void logError(const QString& tag, const runtime::VbError& e)
{
    WriteLog(tag + QString::number(e.number) + u';' + e.description);
}

// Whether the database holds a game of the restored match: the same beginner, and the
// same moment its first inning began (a restored match may be played on, but its first
// inning stays). A match whose innings were all deleted since is not recognised.
bool holdsRestoredMatch(ado::Connection& connection)
{
    if (rsCurrentGame->RecordCount() == 0)
        return false;
    // This moves the shared cursor of rsCurrentGame; writeMatch starts its own walk with
    // MoveFirst.
    rsCurrentGame->MoveFirst();
    const QVariant first = rsCurrentGame->Fields(QStringLiteral("DateTime1")).Value();
    if (first.isNull())
        return false;
    // As the databases keep it, to the second.
    const QString firstInning = first.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString beginner = gPlayers[1].OwnerID;
    ado::Recordset games;
    // Matches a game whose beginner is player 1 and whose first play row of that player, by
    // Reception and then rowid, carries that moment.
    games.Open(QStringLiteral("SELECT GameID FROM T_Games g WHERE BeginnerID = ? AND "
                              "(SELECT DateTime FROM T_GamePlay p WHERE p.GameID = g.GameID AND p.PlayerID = ? "
                              "ORDER BY Reception, rowid LIMIT 1) = ?"),
               &connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, {beginner, beginner, firstInning});
    return !games.IsEOF();
}

// ---- writing one database ----------------------------------------------------------------

void openTable(ado::Recordset& rs, ado::Connection& connection, const QString& table)
{
    rs.Open(table, &connection, ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdTable);
}

void setRatings(ado::Recordset& rs, const QList<RatingItem>& ratings)
{
    for (const RatingItem& item : ratings)
        rs.Fields(item.field).SetValue(runtime::val(item.text));
}

// Every field of the current row of rsConditions into the field of the same name.
void copyConditions(ado::Recordset& target)
{
    const int count = rsConditions->Fields().Count();
    for (int i = 0; i < count; ++i) {
        const ado::Field from = rsConditions->Fields(i);
        target.Fields(from.Name()).SetValue(from.Value());
    }
}

bool haveConditions() { return rsConditions && rsConditions->State() == ado::adStateOpen; }

// The match into one database, inside its open transaction.
void writeMatch(ado::Connection& connection, int slot, const MatchSetup& setup)
{
    const QString player1 = gPlayers[1].OwnerID;
    const QString player2 = gPlayers[2].OwnerID;

    ado::Recordset games;
    openTable(games, connection, QStringLiteral("t_games"));
    // The game row is written first, because its GameID, read back after Update, links every row
    // that follows.
    games.AddNew();
    games.Fields(QStringLiteral("KindOfGamePlayID")).SetValue(setup.kindOfGamePlayId);
    games.Fields(QStringLiteral("KindOfGameID")).SetValue(setup.kindOfGameId);
    games.Fields(QStringLiteral("TableId")).SetValue(setup.tableId);
    games.Fields(QStringLiteral("beginnerid")).SetValue(player1);
    games.Fields(QStringLiteral("StartTime")).SetValue(setup.gameStartTime);
    games.Fields(QStringLiteral("EndTime")).SetValue(setup.gameEndTime);
    games.Fields(QStringLiteral("statistic")).SetValue(true);
    games.Update();
    const QVariant gameId = games.Fields(QStringLiteral("GameID")).Value();

    // Kept in the global so that closePlayersGame can discard a row still pending when a later
    // step fails.
    rsPlayersGame = std::make_unique<ado::Recordset>();
    openTable(*rsPlayersGame, connection, QStringLiteral("t_players_game"));
    rsPlayersGame->AddNew();
    rsPlayersGame->Fields(QStringLiteral("PlayerID")).SetValue(player1);
    rsPlayersGame->Fields(QStringLiteral("GameID")).SetValue(gameId);
    setRatings(*rsPlayersGame, setup.ratings1);
    if (haveConditions()) {
        // Player 1 takes the first conditions row and player 2 the last.
        rsConditions->MoveFirst();
        copyConditions(*rsPlayersGame);
    }
    rsPlayersGame->AddNew(); // writes player 1's row
    rsPlayersGame->Fields(QStringLiteral("PlayerID")).SetValue(player2);
    rsPlayersGame->Fields(QStringLiteral("GameID")).SetValue(gameId);
    setRatings(*rsPlayersGame, setup.ratings2);
    if (haveConditions()) {
        rsConditions->MoveLast();
        copyConditions(*rsPlayersGame);
    }

    ado::Recordset plays;
    openTable(plays, connection, QStringLiteral("T_GamePlay"));
    ado::Recordset& innings = *rsCurrentGame;
    const ado::Field reception = innings.Fields(QStringLiteral("receptions"));
    const ado::Field points[2] = {innings.Fields(QStringLiteral("Player1")), innings.Fields(QStringLiteral("Player2"))};
    const ado::Field times[2] = {innings.Fields(QStringLiteral("DateTime1")),
                                 innings.Fields(QStringLiteral("DateTime2"))};
    const ado::Field playGame = plays.Fields(QStringLiteral("GameID"));
    const ado::Field playPlayer = plays.Fields(QStringLiteral("PlayerID"));
    const ado::Field playReception = plays.Fields(QStringLiteral("Reception"));
    const ado::Field playPoints = plays.Fields(QStringLiteral("points"));
    const ado::Field playTime = plays.Fields(QStringLiteral("DateTime"));
    // Each inning gives two T_GamePlay rows, player 1 then player 2, sharing its reception number;
    // an empty innings set writes none.
    if (innings.RecordCount() > 0) {
        for (innings.MoveFirst(); !innings.IsEOF(); innings.MoveNext()) {
            for (int p = 0; p < 2; ++p) {
                plays.AddNew();
                playGame.SetValue(gameId);
                playPlayer.SetValue(p == 0 ? player1 : player2);
                playReception.SetValue(reception.Value());
                playPoints.SetValue(points[p].Value());
                playTime.SetValue(times[p].Value());
                plays.Update();
            }
        }
    }

    rsPlayersGame->Update(); // player 2's row

    if (!setup.tournamentId.isEmpty()) {
        // Only in database 2 is setup::SynchTournament given gConn1, this connection and the
        // tournament, and this happens before the link row is written.
        if (slot == 2)
            setup::SynchTournament(gConn1(), connection, setup.tournamentId);
        ado::Recordset link;
        openTable(link, connection, QStringLiteral("T_Tournaments_Games"));
        link.AddNew();
        link.Fields(QStringLiteral("TournamentID")).SetValue(setup.tournamentId);
        link.Fields(QStringLiteral("GameID")).SetValue(gameId);
        link.Update();
        link.Close();
    }
}

void closePlayersGame()
{
    if (rsPlayersGame)
        rsPlayersGame->Close();
}

void deleteBackup()
{
    // A missing backup file is no error. One that exists but cannot be removed, or the test hook
    // being set, raises a permission error.
    if (!QFile::exists(gCurrentGameFile))
        return;
    if (g_failBackupDelete || !QFile::remove(gCurrentGameFile))
        runtime::raise(runtime::ErrPermissionDenied);
}

} // namespace

// False when no backup path is set.
bool backupPresent() { return !gCurrentGameFile.isEmpty() && QFile::exists(gCurrentGameFile); }

StoreResult storeMatch(const MatchSetup& setup)
{
    // Only a restored match can be in a database already: its last store may have ended
    // after one COMMIT (a failure in database 2, a crash, a kill).
    const bool restored = CurrentGameRestored();
    // Database 1 is written and committed before database 2 is touched. A failure in database 2
    // leaves database 1 committed, which the restored-match check handles on the next store.
    for (int slot = 1; slot <= 2; ++slot) {
        ado::Connection& connection = slot == 1 ? gConn1() : gConn2();
        try {
            if (restored && holdsRestoredMatch(connection))
                continue;
            connection.BeginTrans();
            writeMatch(connection, slot, setup);
            connection.CommitTrans();
            closePlayersGame();
        } catch (const runtime::VbError& e) {
            closePlayersGame(); // its pending row must never reach the database later
            // Only an open transaction is rolled back, and a failing rollback is ignored so that
            // the original error is the one shown and logged.
            if (connection.TransactionLevel() > 0) {
                try {
                    connection.RollbackTrans();
                } catch (const runtime::VbError&) {
                }
            }
            forms::ui().msgBox(runtime::errorText(e) + NotStored, forms::vbCritical, slot == 1 ? gDB1Path : gDB2Path);
            logError(slot == 1 ? QStringLiteral("errUpdateDB1;") : QStringLiteral("errUpdateDB2;"), e);
            // The outcome names the failing database, and nothing after this is touched, the
            // recordsets and the backup included.
            return {slot == 1 ? StoreOutcome::FailedDB1 : StoreOutcome::FailedDB2, backupPresent()};
        }
    }

    // Both databases hold the match: nothing from here on is a failed store.
    const auto afterwards = [](auto&& step) {
        try {
            step();
        } catch (const runtime::VbError& e) {
            logError(QStringLiteral("errUpdateDB2;"), e);
        }
    };
    // Each closing step runs inside afterwards, whose errors are only logged under errUpdateDB2
    // and never stop the next step.
    afterwards([] {
        if (rsConditions)
            rsConditions->Close();
    });
    afterwards([] { rsCurrentGame->Close(); });
    afterwards(deleteBackup);
    // backupPresent is asked afresh, so a failed delete shows in the result.
    return {StoreOutcome::Stored, backupPresent()};
}

namespace testhook {
void failBackupDelete(bool on) { g_failBackupDelete = on; }
} // namespace testhook

} // namespace shell
