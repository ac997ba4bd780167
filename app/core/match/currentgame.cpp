/*
 * Keeps the running match in the global rsCurrentGame plus file-scoped state. That state holds the
 * restored flag, the player last saved at the table, the restored turn, and the optional virtual
 * times and match kinds. Saving writes the recordset with ten extra columns taken from gPlayers
 * and that state. Loading reads the whole file as an image, rebuilds a recordset from its
 * non-extra fields and derives the turn, times and kinds from the image's last row. NewCurrentGame
 * resets all this state. The two setters change only what later saves write.
 */
#include "core/match/currentgame.h"

#include "core/program/globals.h"

#include "ado/connection.h"
#include "ado/persist.h"
#include "ado/recordset.h"
#include "runtime/errorpolicy.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

using namespace core::program;

namespace core::match {

namespace {
constexpr int ErrInvalidUseOfNull = 94;
bool g_restored = false;
// Remembered between saves, so a save called with 0 writes the last player given; it starts at 1.
int g_savedAtTable = 1;
RestoredTurn g_turn;
std::optional<VirtualTimes> g_virtual;
std::optional<MatchKinds> g_kinds;

// The fields the file holds beyond the recordset's own; a backup may lack them.
const QString Player1Id = QStringLiteral("Player1ID");
const QString Player2Id = QStringLiteral("Player2ID");
const QString PlayerAtTable = QStringLiteral("PlayerAtTable");
const QString VirtualGame = QStringLiteral("VirtualGame");
const QString VirtualStart = QStringLiteral("VirtualStart");
const QString VirtualEnd = QStringLiteral("VirtualEnd");
const QString KindOfGameId = QStringLiteral("KindOfGameID");
const QString TableId = QStringLiteral("TableID");
const QString KindOfGamePlayId = QStringLiteral("KindOfGamePlayID");
const QString TournamentId = QStringLiteral("TournamentID");
// The declared width of the three text columns: both owner ids and the tournament id.
constexpr int IdSize = 255;

// Looks a column up without regard to case and gives -1 when the backup lacks it, which is how
// older files are recognised.
int indexOf(const QList<ado::FieldDef>& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Tells which columns are kept out of the rebuilt recordset, so that rsCurrentGame keeps only the
// five fields the rest of the match reads.
bool isExtra(const QString& name)
{
    for (const QString& extra : {Player1Id, Player2Id, PlayerAtTable, VirtualGame, VirtualStart, VirtualEnd,
                                 KindOfGameId, TableId, KindOfGamePlayId, TournamentId})
        if (name.compare(extra, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void writeBackup(ado::Recordset& rs, int atTable)
{
    // Both times are Null for a live match.
    const QVariant start = g_virtual ? QVariant(g_virtual->start) : QVariant();
    const QVariant end = g_virtual ? QVariant(g_virtual->end) : QVariant();
    // A pointer to member lets one lambda read any of the three integer kinds; without kinds each
    // column gets Null.
    const auto kind = [](int MatchKinds::*id) { return g_kinds ? QVariant((*g_kinds).*id) : QVariant(); };
    // Straight from the recordset's cells: the backup is saved after every press that
    // scores (bench_scoreboard, bench_backup). A point scored but not yet updated belongs
    // to the saved state.
    rs.Save(
        gCurrentGameFile,
        {{{Player1Id, ado::adVarWChar, IdSize, 0}, gPlayers[1].OwnerID},
         {{Player2Id, ado::adVarWChar, IdSize, 0}, gPlayers[2].OwnerID},
         {{PlayerAtTable, ado::adInteger, 0, 0}, QVariant(atTable), true},
         {{VirtualGame, ado::adBoolean, 0, 0}, QVariant(g_virtual.has_value()), true},
         {{VirtualStart, ado::adDate, 0, 0}, start, true},
         {{VirtualEnd, ado::adDate, 0, 0}, end, true},
         {{KindOfGameId, ado::adInteger, 0, 0}, kind(&MatchKinds::kindOfGameId), true},
         {{TableId, ado::adInteger, 0, 0}, kind(&MatchKinds::tableId), true},
         {{KindOfGamePlayId, ado::adInteger, 0, 0}, kind(&MatchKinds::kindOfGamePlayId), true},
         {{TournamentId, ado::adVarWChar, IdSize, 0}, g_kinds ? QVariant(g_kinds->tournamentId) : QVariant(), true}});
}

// The entered times the last row of a backup holds; nothing for a live match or a backup
// written before they were kept.
std::optional<VirtualTimes> virtualTimes(const ado::RecordsetImage& image)
{
    const int flag = indexOf(image.fields, VirtualGame);
    const int start = indexOf(image.fields, VirtualStart);
    const int end = indexOf(image.fields, VirtualEnd);
    // All three columns must exist; a backup lacking any of them is restored as live.
    if (flag < 0 || start < 0 || end < 0)
        return std::nullopt;
    const QVariantList& last = image.rows.last();
    // A match flagged virtual but missing either time is also treated as live.
    if (!last.at(flag).toBool() || last.at(start).isNull() || last.at(end).isNull())
        return std::nullopt;
    return VirtualTimes{last.at(start).toDateTime(), last.at(end).toDateTime()};
}

// The kinds the last row of a backup holds; nothing for a backup written before they were
// kept.
std::optional<MatchKinds> matchKinds(const ado::RecordsetImage& image)
{
    const int game = indexOf(image.fields, KindOfGameId);
    const int table = indexOf(image.fields, TableId);
    const int play = indexOf(image.fields, KindOfGamePlayId);
    const int tournament = indexOf(image.fields, TournamentId);
    if (game < 0 || table < 0 || play < 0 || tournament < 0)
        return std::nullopt;
    const QVariantList& last = image.rows.last();
    // Only the three integer ids must be present; a Null tournament becomes an empty id, meaning
    // no link.
    if (last.at(game).isNull() || last.at(table).isNull() || last.at(play).isNull())
        return std::nullopt;
    // The values follow the struct's member order: play, game, table, then tournament.
    return MatchKinds{last.at(play).toInt(), last.at(game).toInt(), last.at(table).toInt(),
                      last.at(tournament).toString()};
}

} // namespace

void NewCurrentGame()
{
    g_restored = false;
    // Back to player 1, so the next default save of a new match does not carry over the old turn.
    g_savedAtTable = 1;
    g_turn = RestoredTurn();
    g_virtual.reset();
    g_kinds.reset();
    auto rs = std::make_unique<ado::Recordset>();
    rs->Fields().Append(QStringLiteral("Receptions"), ado::adDouble, 0);
    rs->Fields().Append(QStringLiteral("Player1"), ado::adDouble, 0);
    rs->Fields().Append(QStringLiteral("Player2"), ado::adDouble, 0);
    rs->Fields().Append(QStringLiteral("DateTime1"), ado::adDate, 0);
    rs->Fields().Append(QStringLiteral("DateTime2"), ado::adDate, 0);
    rs->Open();
    rsCurrentGame = std::move(rs);
}

void SaveGameBackup(int playerAtTable)
{
    // Any other value, 0 included, keeps the stored player: SaveGameBackup(2) followed by
    // SaveGameBackup() writes 2 both times. The value is stored outside Steps, so it is kept even
    // when the write fails.
    if (playerAtTable == 1 || playerAtTable == 2)
        g_savedAtTable = playerAtTable;
    // Not even debug mode reports a failed backup: the match must go on.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([] {
        if (rsCurrentGame && rsCurrentGame->State() == ado::adStateOpen)
            writeBackup(*rsCurrentGame, g_savedAtTable);
    });
}

bool LoadCurrentGame(QDateTime& gameStartTime)
{
    try {
        if (!rsCurrentGame)
            rsCurrentGame = std::make_unique<ado::Recordset>();
        rsCurrentGame->Close();
        // The whole file is read before anything is rebuilt, so a refused file throws before
        // rsCurrentGame is replaced.
        const ado::RecordsetImage image = ado::loadImage(gCurrentGameFile);
        auto rs = std::make_unique<ado::Recordset>();
        // Maps column i of the rebuilt recordset to column kept[i] of the image.
        QList<int> kept;
        for (int f = 0; f < image.fields.size(); ++f) {
            const ado::FieldDef& def = image.fields[f];
            if (isExtra(def.name))
                continue;
            kept.append(f);
            rs->Fields().Append(def.name, def.type, def.definedSize, def.attributes);
        }
        // Opened with no source, as an empty recordset that the loop fills from the image.
        rs->Open(QString(), nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
        for (const QVariantList& row : image.rows) {
            rs->AddNew();
            for (int i = 0; i < kept.size(); ++i)
                rs->Fields(i).SetValue(row.at(kept[i]));
        }
        // Commits the last added row; each later AddNew has already taken the one before it.
        rs->Update();

        rs->MoveFirst();
        const QVariant start = rs->Fields(QStringLiteral("DateTime1")).Value();
        if (start.isNull())
            runtime::raise(ErrInvalidUseOfNull);
        rs->MoveLast();

        RestoredTurn turn;
        const QVariantList& last = image.rows.last();
        const int atTable = indexOf(image.fields, PlayerAtTable);
        // A missing column, or a value other than 1 or 2, falls back to the DateTime2 rule below.
        const int atTableValue = atTable < 0 ? 0 : last.at(atTable).toInt();
        if (atTableValue == 1 || atTableValue == 2)
            turn.playerAtTable = atTableValue;
        else
            // Player 1's press has set DateTime2: player 2 is at the table.
            turn.playerAtTable = rs->Fields(QStringLiteral("DateTime2")).Value().isNull() ? 1 : 2;
        const int id1 = indexOf(image.fields, Player1Id);
        const int id2 = indexOf(image.fields, Player2Id);
        // True as soon as either id column exists, even when the ids it holds are empty.
        turn.playersNamed = id1 >= 0 || id2 >= 0;
        if (id1 >= 0)
            turn.player1Id = last.at(id1).toString();
        if (id2 >= 0)
            turn.player2Id = last.at(id2).toString();

        // The global state changes only here, after every read has worked. A failure therefore
        // leaves the turn, times and kinds as they were, and the catch closes rsCurrentGame.
        rsCurrentGame = std::move(rs);
        gameStartTime = start.toDateTime();
        g_restored = true;
        g_turn = turn;
        // Kept in step with the restored turn, so the next save called with 0 writes the restored
        // player.
        g_savedAtTable = turn.playerAtTable;
        g_virtual = virtualTimes(image);
        g_kinds = matchKinds(image);
        return true;
    } catch (const runtime::VbError& e) {
        // A half-restored match must not reach the scoreboard.
        if (rsCurrentGame)
            rsCurrentGame->Close();
        forms::ui().msgBox(runtime::errorText(e), forms::vbCritical);
        return false;
    }
}

bool CurrentGameRestored() { return g_restored; }

const RestoredTurn& CurrentGameTurn() { return g_turn; }

// Nothing is written here; the times reach the file with the next SaveGameBackup.
void SetCurrentGameVirtual(const VirtualTimes& times) { g_virtual = times; }

const std::optional<VirtualTimes>& CurrentGameVirtual() { return g_virtual; }

void SetCurrentGameKinds(const MatchKinds& kinds) { g_kinds = kinds; }

const std::optional<MatchKinds>& CurrentGameKinds() { return g_kinds; }

} // namespace core::match
