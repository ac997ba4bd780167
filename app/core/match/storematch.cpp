#include "core/match/storematch.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "ado/values.h"
#include "core/match/currentgame.h"
#include "core/match/synchronise.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/writelog.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <QFile>
#include <memory>

using namespace core::program;

namespace core::match {

namespace {

bool g_failBackupDelete = false;

const QString StoredInDB1 =
    QStringLiteral("\r\nDas Spiel ist in Datenbank 1 gespeichert; \"Spiel > wiederherstellen\" ergänzt Datenbank 2.");

const QString AlreadyInBoth = QStringLiteral("Spiel ist bereits in beiden Datenbanken gespeichert.");

QString completedText(int slot) { return QStringLiteral("Spiel wurde in Datenbank %1 ergänzt.").arg(slot); }

void logError(const QString& tag, const runtime::VbError& e)
{
    WriteLog(tag + QString::number(e.number) + u';' + e.description);
}

bool sameId(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isOpen(ado::Connection& connection) { return connection.State() == ado::adStateOpen; }

// A stored date-time as the databases keep it, to the second; empty for none.
QString storedTime(const QVariant& value)
{
    return ado::isNull(value) ? QString() : ado::storedDateTime(value.toDateTime());
}

// One row of T_GamePlay: whose turn (the beginner's or not), the inning, its points and
// when it began.
struct PlayRow {
    bool beginner = false;
    qlonglong reception = 0;
    double points = 0;
    QString time;
    bool operator==(const PlayRow&) const = default;
};

// The inning rows the running match is stored as, in the order it writes them.
QList<PlayRow> matchRows()
{
    ado::Recordset& innings = *rsCurrentGame;
    int reception = -1, points[2] = {-1, -1}, times[2] = {-1, -1};
    for (int f = 0; f < innings.Fields().Count(); ++f) {
        const QString name = innings.Fields(f).Name();
        for (auto [field, index] :
             {std::pair{QStringLiteral("Receptions"), &reception}, std::pair{QStringLiteral("Player1"), &points[0]},
              std::pair{QStringLiteral("Player2"), &points[1]}, std::pair{QStringLiteral("DateTime1"), &times[0]},
              std::pair{QStringLiteral("DateTime2"), &times[1]}})
            if (sameId(name, field))
                *index = f;
    }
    QList<PlayRow> rows;
    for (int row = 1; row <= innings.RecordCount(); ++row)
        for (int p = 0; p < 2; ++p)
            rows.append({p == 0, innings.ValueAt(row, reception).toLongLong(),
                         innings.ValueAt(row, points[p]).toDouble(), storedTime(innings.ValueAt(row, times[p]))});
    return rows;
}

// The inning rows of a stored game, in the order they were written.
QList<PlayRow> storedRows(ado::Connection& connection, const QVariant& gameId, const QString& beginner)
{
    ado::Recordset plays;
    plays.Open(QStringLiteral("SELECT PlayerID, Reception, Points, DateTime FROM T_GamePlay WHERE GameID = ? "
                              "ORDER BY Reception, rowid"),
               &connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, {gameId});
    QList<PlayRow> rows;
    for (; !plays.IsEOF(); plays.MoveNext())
        rows.append({sameId(plays.Fields(0).Value().toString(), beginner), plays.Fields(1).Value().toLongLong(),
                     plays.Fields(2).Value().toDouble(), storedTime(plays.Fields(3).Value())});
    return rows;
}

// The GameID of the game in this database that the restored match was stored as: the same
// beginner and opponent, and every inning with the same points and times (a match stored
// once is not played on). Two matches may share their first moment (a virtual match's
// innings all begin at its entered start), never all of it. Null when there is none, or
// when the innings were all deleted since.
QVariant heldGame(ado::Connection& connection, const QString& beginner, const QString& opponent)
{
    if (!isOpen(connection) || rsCurrentGame->RecordCount() == 0)
        return QVariant();
    const QList<PlayRow> match = matchRows();
    if (match.first().time.isEmpty())
        return QVariant();
    // The first moment only narrows the search down.
    ado::Recordset games;
    games.Open(QStringLiteral("SELECT GameID FROM T_Games g WHERE BeginnerID = ? AND "
                              "(SELECT DateTime FROM T_GamePlay p WHERE p.GameID = g.GameID AND p.PlayerID = ? "
                              "ORDER BY Reception, rowid LIMIT 1) = ? AND "
                              "EXISTS (SELECT 1 FROM T_Players_Game o WHERE o.GameID = g.GameID AND o.PlayerID = ?) "
                              "ORDER BY GameID"),
               &connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText,
               {beginner, beginner, match.first().time, opponent});
    for (; !games.IsEOF(); games.MoveNext()) {
        const QVariant gameId = games.Fields(0).Value();
        if (storedRows(connection, gameId, beginner) == match)
            return gameId;
    }
    return QVariant();
}

QVariant heldGame(ado::Connection& connection)
{
    return heldGame(connection, gPlayers[1].OwnerID, gPlayers[2].OwnerID);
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

    rsPlayersGame = std::make_unique<ado::Recordset>();
    openTable(*rsPlayersGame, connection, QStringLiteral("t_players_game"));
    rsPlayersGame->AddNew();
    rsPlayersGame->Fields(QStringLiteral("PlayerID")).SetValue(player1);
    rsPlayersGame->Fields(QStringLiteral("GameID")).SetValue(gameId);
    setRatings(*rsPlayersGame, setup.ratings1);
    if (haveConditions()) {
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
        if (slot == 2)
            core::match::SynchTournament(gConn1(), connection, setup.tournamentId);
        ado::Recordset link;
        openTable(link, connection, QStringLiteral("T_Tournaments_Games"));
        link.AddNew();
        link.Fields(QStringLiteral("TournamentID")).SetValue(setup.tournamentId);
        link.Fields(QStringLiteral("GameID")).SetValue(gameId);
        link.Update();
        link.Close();
    }
}

// Every row of `table` that belongs to the game `from` holds, into `to` for its game
// `gameId`, field by field as stored.
void copyGameRows(ado::Connection& from, const QVariant& heldId, ado::Connection& to, const QVariant& gameId,
                  const QString& table)
{
    ado::Recordset source;
    source.Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE GameID = ? ORDER BY rowid"), &from,
                ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, {heldId});
    ado::Recordset target;
    openTable(target, to, table);
    const int fields = source.Fields().Count();
    for (; !source.IsEOF(); source.MoveNext()) {
        target.AddNew();
        for (int f = 0; f < fields; ++f) {
            const ado::Field field = source.Fields(f);
            if (!sameId(field.Name(), QStringLiteral("GameID")))
                target.Fields(field.Name()).SetValue(field.Value());
        }
        target.Fields(QStringLiteral("GameID")).SetValue(gameId);
        target.Update();
    }
}

// The game that database `from` holds, whole, into `to` (inside its open transaction):
// the database that missed a store gets the very match the other one has, its times,
// kinds, ratings and tournament included.
void copyGame(ado::Connection& from, const QVariant& heldId, ado::Connection& to)
{
    ado::Recordset held;
    held.Open(QStringLiteral("SELECT * FROM T_Games WHERE GameID = ?"), &from, ado::adOpenStatic, ado::adLockReadOnly,
              ado::adCmdText, {heldId});
    ado::Recordset games;
    openTable(games, to, QStringLiteral("t_games"));
    games.AddNew();
    for (int f = 0; f < held.Fields().Count(); ++f) {
        const ado::Field field = held.Fields(f);
        if (!sameId(field.Name(), QStringLiteral("GameID")))
            games.Fields(field.Name()).SetValue(field.Value());
    }
    games.Update();
    const QVariant gameId = games.Fields(QStringLiteral("GameID")).Value();
    copyGameRows(from, heldId, to, gameId, QStringLiteral("T_Players_Game"));
    copyGameRows(from, heldId, to, gameId, QStringLiteral("T_GamePlay"));

    ado::Recordset links;
    links.Open(QStringLiteral("SELECT TournamentID FROM T_Tournaments_Games WHERE GameID = ?"), &from,
               ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, {heldId});
    for (; !links.IsEOF(); links.MoveNext()) {
        const QString tournamentId = links.Fields(0).Value().toString();
        core::match::SynchTournament(from, to, tournamentId);
        ado::Recordset link;
        openTable(link, to, QStringLiteral("T_Tournaments_Games"));
        link.AddNew();
        link.Fields(QStringLiteral("TournamentID")).SetValue(tournamentId);
        link.Fields(QStringLiteral("GameID")).SetValue(gameId);
        link.Update();
    }
}

void closePlayersGame()
{
    if (rsPlayersGame)
        rsPlayersGame->Close();
}

void deleteBackup()
{
    if (!QFile::exists(gCurrentGameFile))
        return;
    if (g_failBackupDelete || !QFile::remove(gCurrentGameFile))
        runtime::raise(runtime::ErrPermissionDenied);
}

} // namespace

RestoreCheck checkRestoredMatch()
{
    RestoreCheck check;
    const QString player1 = gPlayers[1].OwnerID;
    const QString player2 = gPlayers[2].OwnerID;
    const RestoredTurn& turn = CurrentGameTurn();
    bool swapped = false;
    if (turn.playersNamed) {
        if (!(sameId(turn.player1Id, player1) && sameId(turn.player2Id, player2))) {
            swapped = sameId(turn.player1Id, player2) && sameId(turn.player2Id, player1);
            if (!swapped) {
                check.refusal = QStringLiteral("Das gesicherte Spiel gehört zu anderen Spielern!");
                return check;
            }
        }
    } else {
        // A backup that does not name its players: a database that holds the match with
        // the players the other way round tells.
        swapped = !heldGame(gConn1(), player2, player1).isNull() || !heldGame(gConn2(), player2, player1).isNull();
    }
    if (swapped) {
        check.refusal =
            QStringLiteral("Das gesicherte Spiel hat ") + gPlayers[2].FirstName + u' ' + gPlayers[2].LastName
            + QStringLiteral(" begonnen!\r\nBitte die Spieler mit <=> tauschen und erneut wiederherstellen.");
        return check;
    }
    check.stored = !heldGame(gConn1()).isNull() || !heldGame(gConn2()).isNull();
    return check;
}

bool backupPresent() { return !gCurrentGameFile.isEmpty() && QFile::exists(gCurrentGameFile); }

QString notStoredMessage(const runtime::VbError& error)
{
    return runtime::errorText(error) + QStringLiteral("\r\n\r\nSpiel wurde NICHT gespeichert!");
}

StoreResult storeMatch(const MatchSetup& setup)
{
    // Only a restored match can be in a database already: its last store may have ended
    // after one COMMIT (a failure in database 2, a crash, a kill). The database that
    // misses it gets a copy of the one that holds it.
    const bool restored = CurrentGameRestored();
    QVariant held[3];
    bool inDB1 = false; // database 1 holds the match, from before or from this store
    const auto fail = [&](int slot, const runtime::VbError& e) -> StoreResult {
        ado::Connection& connection = slot == 1 ? gConn1() : gConn2();
        closePlayersGame(); // its pending row must never reach the database later
        if (connection.TransactionLevel() > 0) {
            try {
                connection.RollbackTrans();
            } catch (const runtime::VbError&) {
            }
        }
        QString text = notStoredMessage(e);
        // Not every desktop shows the box's title, database 2's path.
        if (slot == 2 && inDB1)
            text += StoredInDB1;
        forms::ui().msgBox(text, forms::vbCritical, slot == 1 ? gDB1Path : gDB2Path);
        logError(slot == 1 ? QStringLiteral("errUpdateDB1;") : QStringLiteral("errUpdateDB2;"), e);
        return {slot == 1 ? StoreOutcome::FailedDB1 : StoreOutcome::FailedDB2, backupPresent()};
    };

    // Each database is searched in its own phase, so that a failure names the database
    // that failed; nothing is written before both have answered.
    if (restored) {
        for (int slot = 1; slot <= 2; ++slot) {
            try {
                held[slot] = heldGame(slot == 1 ? gConn1() : gConn2());
            } catch (const runtime::VbError& e) {
                return fail(slot, e);
            }
            inDB1 = !held[1].isNull();
        }
    }
    for (int slot = 1; slot <= 2; ++slot) {
        if (!held[slot].isNull())
            continue;
        ado::Connection& connection = slot == 1 ? gConn1() : gConn2();
        ado::Connection& other = slot == 1 ? gConn2() : gConn1();
        try {
            connection.BeginTrans();
            if (!held[3 - slot].isNull())
                copyGame(other, held[3 - slot], connection);
            else
                writeMatch(connection, slot, setup);
            connection.CommitTrans();
            closePlayersGame();
        } catch (const runtime::VbError& e) {
            return fail(slot, e);
        }
        if (slot == 1)
            inDB1 = true;
    }

    // Both databases hold the match: nothing from here on is a failed store.
    const auto afterwards = [](auto&& step) {
        try {
            step();
        } catch (const runtime::VbError& e) {
            logError(QStringLiteral("errUpdateDB2;"), e);
        }
    };
    afterwards([] {
        if (rsConditions)
            rsConditions->Close();
    });
    afterwards([] { rsCurrentGame->Close(); });
    afterwards(deleteBackup);

    // A restore that found the match stored says what it did, as no scoreboard showed it.
    const bool held1 = !held[1].isNull(), held2 = !held[2].isNull();
    if (held1 && held2)
        forms::ui().msgBox(AlreadyInBoth, forms::vbInformation);
    else if (held1 || held2)
        forms::ui().msgBox(completedText(held1 ? 2 : 1), forms::vbInformation);
    return {StoreOutcome::Stored, backupPresent()};
}

namespace testhook {
void failBackupDelete(bool on) { g_failBackupDelete = on; }
} // namespace testhook

} // namespace core::match
