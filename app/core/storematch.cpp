#include "core/storematch.h"

#include "ado/connection.h"
#include "ado/connectionstring.h"
#include "ado/recordset.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/synchronise.h"
#include "core/writelog.h"
#include "forms/uiservices.h"
#include "runtime/atomicfile.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <memory>
#include <optional>

namespace shell {

namespace {

bool g_failBackupDelete = false;

const QString NotStored = QStringLiteral("\r\n\r\nSpiel wurde NICHT gespeichert!");
const QByteArray RecordMagic = QByteArrayLiteral("QUMA-STORED\t1");

QString canonicalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

QString databaseKey(const ado::Connection& connection)
{
    return canonicalPath(ado::dataSourceOf(connection.ConnectionString()));
}

// A date-time as the databases store it; "" for Null.
QString timeKey(const QVariant& value)
{
    return value.isNull() ? QString() : value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What tells one match from another across a restore: the two players and the moment
// its first inning began (the backup keeps it; a restored match may be played on, but
// its first inning stays).
struct MatchIdentity {
    QString player1;
    QString player2;
    bool hasInnings = false;
    QString firstInning; // DateTime1 of the first row
    QString startTime;   // for a match without innings: its start

    QByteArray text() const
    {
        return QUrl::toPercentEncoding(player1) + '\t' + QUrl::toPercentEncoding(player2) + '\t'
               + (hasInnings ? "1\t" + firstInning.toUtf8() : "0\t" + startTime.toUtf8());
    }
};

MatchIdentity identityOfRunningMatch(const MatchSetup& setup)
{
    MatchIdentity id;
    id.player1 = gPlayers[1].OwnerID;
    id.player2 = gPlayers[2].OwnerID;
    id.startTime = timeKey(setup.gameStartTime);
    if (rsCurrentGame->RecordCount() > 0) {
        rsCurrentGame->MoveFirst();
        id.hasInnings = true;
        id.firstInning = timeKey(rsCurrentGame->Fields(QStringLiteral("DateTime1")).Value());
    }
    return id;
}

// ---- the record beside the backup ------------------------------------------------------

// The match whose store was begun, and the databases it was to be written into.
struct StoreRecord {
    QByteArray match;      // MatchIdentity::text()
    QStringList databases; // canonical paths
};

QByteArray field(const QString& text) { return QUrl::toPercentEncoding(text); }
QString unfield(const QByteArray& text) { return QUrl::fromPercentEncoding(text); }

QByteArray serialise(const StoreRecord& record)
{
    QByteArray out = RecordMagic + "\nmatch\t" + record.match + '\n';
    for (const QString& path : record.databases)
        out += "db\t" + field(path) + '\n';
    return out;
}

// The record, or nothing when there is none or it cannot be read whole.
std::optional<StoreRecord> readRecord()
{
    QByteArray content;
    if (runtime::readWholeFile(storeRecordFile(), &content) != runtime::ReadResult::Read)
        return std::nullopt;
    const QList<QByteArray> lines = content.split('\n');
    if (lines.size() < 2 || lines[0] != RecordMagic || !lines[1].startsWith("match\t"))
        return std::nullopt;
    StoreRecord record{lines[1].mid(6), {}};
    for (qsizetype i = 2; i < lines.size(); ++i)
        if (lines[i].startsWith("db\t"))
            record.databases.append(unfield(lines[i].mid(3)));
    return record;
}

void logError(const QString& tag, const runtime::VbError& e)
{
    WriteLog(tag + QString::number(e.number) + u';' + e.description);
}

// A failed write of the record costs only the protection against a second copy after a
// later failure; the store itself goes on.
void writeRecord(const StoreRecord& record)
{
    QString error;
    if (!runtime::writeFileAtomically(storeRecordFile(), serialise(record), &error, runtime::NewFile::Private))
        logError(QStringLiteral("errStoreRecord;"), {runtime::ErrPathFileAccess, error});
}

// Whether the database holds a game of this match: same beginner, and the same first
// inning (or, without innings, the same start and no inning rows). Asked only about a
// database that a begun store of this match was to write.
bool holdsMatch(ado::Connection& connection, const MatchIdentity& match)
{
    ado::Recordset games;
    if (match.hasInnings)
        games.Open(QStringLiteral("SELECT GameID FROM T_Games g WHERE BeginnerID = ? AND "
                                  "(SELECT DateTime FROM T_GamePlay p WHERE p.GameID = g.GameID AND p.PlayerID = ? "
                                  "ORDER BY Reception, rowid LIMIT 1) = ?"),
                   &connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText,
                   {match.player1, match.player1, match.firstInning});
    else
        games.Open(QStringLiteral("SELECT GameID FROM T_Games g WHERE BeginnerID = ? AND StartTime = ? AND "
                                  "NOT EXISTS (SELECT 1 FROM T_GamePlay p WHERE p.GameID = g.GameID)"),
                   &connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText,
                   {match.player1, match.startTime});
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
    if (!QFile::exists(gCurrentGameFile))
        return;
    if (g_failBackupDelete || !QFile::remove(gCurrentGameFile))
        runtime::raise(runtime::ErrPermissionDenied);
}

} // namespace

QString storeRecordFile() { return gCurrentGameFile + QStringLiteral(".stored"); }

bool backupPresent() { return !gCurrentGameFile.isEmpty() && QFile::exists(gCurrentGameFile); }

StoreResult storeMatch(const MatchSetup& setup)
{
    const MatchIdentity match = identityOfRunningMatch(setup);
    const QByteArray print = match.text();
    const std::optional<StoreRecord> old = readRecord();
    const QStringList begun = old && old->match == print ? old->databases : QStringList();
    bool recorded = false;

    for (int slot = 1; slot <= 2; ++slot) {
        ado::Connection& connection = slot == 1 ? gConn1() : gConn2();
        try {
            const QString database = databaseKey(connection);
            if (begun.contains(database) && holdsMatch(connection, match))
                continue;
            connection.BeginTrans();
            writeMatch(connection, slot, setup);
            // Written once, before the first COMMIT, naming both databases: after a crash
            // behind either COMMIT the record is there, and a database it names is asked
            // whether it holds the match before it is skipped.
            if (!recorded) {
                writeRecord({print, {database, databaseKey(slot == 1 ? gConn2() : gConn1())}});
                recorded = true;
            }
            connection.CommitTrans();
            closePlayersGame();
        } catch (const runtime::VbError& e) {
            closePlayersGame(); // its pending row must never reach the database later
            if (connection.TransactionLevel() > 0) {
                try {
                    connection.RollbackTrans();
                } catch (const runtime::VbError&) {
                }
            }
            forms::ui().msgBox(runtime::errorText(e) + NotStored, forms::vbCritical, slot == 1 ? gDB1Path : gDB2Path);
            logError(slot == 1 ? QStringLiteral("errUpdateDB1;") : QStringLiteral("errUpdateDB2;"), e);
            return {slot == 1 ? StoreOutcome::FailedDB1 : StoreOutcome::FailedDB2, backupPresent()};
        }
    }

    // Both databases hold the match: nothing from here on is a failed store.
    const auto afterwards = [](auto&& step) {
        try {
            step();
            return true;
        } catch (const runtime::VbError& e) {
            logError(QStringLiteral("errUpdateDB2;"), e);
            return false;
        }
    };
    afterwards([] {
        if (rsConditions)
            rsConditions->Close();
    });
    afterwards([] { rsCurrentGame->Close(); });
    // The record goes only after the backup: a backup without its record would be stored
    // anew into both databases.
    if (afterwards(deleteBackup))
        QFile::remove(storeRecordFile());
    return {StoreOutcome::Stored, backupPresent()};
}

namespace testhook {
void failBackupDelete(bool on) { g_failBackupDelete = on; }
} // namespace testhook

} // namespace shell
