#pragma once
// The running match: the recordset rsCurrentGame (globals.h) with one row per inning, and
// its backup file gCurrentGameFile, written after every press that changes the score (a
// point as well as an inning's end) and every accepted correction, so that an interrupted
// match can be restored as the scoreboard showed it, at the exact turn.
//
// The rows: Receptions (inning number), Player1 and Player2 (points), DateTime1 (player
// 1's turn began) and DateTime2 (player 2's turn began; Null in a live row until player 1
// ends his turn). The last row is the running inning. The file is the database layer's
// saved-recordset format (ado/persist.h): written whole or not at all, so a crash while
// saving leaves the previous backup, and a torn or foreign file is refused on reading.
// Saving does not move the cursor.
//
// Beside the five fields the file holds three more that the recordset never shows:
// Player1ID and Player2ID (the two owners, in every row) and PlayerAtTable (in the last
// row). Backups written before they existed have none of them; such a match is restored
// with player 1 at the table when the last row's DateTime2 is Null, else player 2, and
// with no players known.
//
// Three more say whether the match is a virtual one (a match played earlier) and the
// start and end entered for it: VirtualGame, VirtualStart and VirtualEnd (in the last
// row). Without them, as in older backups, the match is restored as a live one.
//
// Four more keep what the match is played as: KindOfGameID, TableID, KindOfGamePlayID and
// TournamentID (in the last row), so that a restored match is stored as it was begun,
// whatever the players form has chosen since. Older backups have none of them.

#include <QDateTime>
#include <QString>
#include <optional>

namespace core::match {

// Replaces rsCurrentGame with a new, empty, open recordset of the five fields.
void NewCurrentGame();

// Saves an open rsCurrentGame to gCurrentGameFile, with the owners of gPlayers and the
// player at the table (1 or 2; 0 keeps the one given to the last save, else 1). Never
// reports an error: a failed save leaves the old file, and the running match goes on
// unchanged.
void SaveGameBackup(int playerAtTable = 0);

// Reopens rsCurrentGame from gCurrentGameFile, sets gameStartTime to the first row's
// DateTime1 and leaves the cursor on the last row. On any error it shows
// "<number>: <description>" with the critical icon and returns false; gameStartTime is
// then unchanged and rsCurrentGame closed.
bool LoadCurrentGame(QDateTime& gameStartTime);

// Whether rsCurrentGame was restored from the backup by the last of NewCurrentGame and
// LoadCurrentGame (a restored match may already be stored in a database).
bool CurrentGameRestored();

// What the restored backup says beside its innings (NewCurrentGame: player 1 at the
// table, no players).
struct RestoredTurn {
    int playerAtTable = 1;
    // Whether the backup has the fields that name its players (older ones have not); the
    // ids below are then what it holds, empty ones included.
    bool playersNamed = false;
    QString player1Id;
    QString player2Id;
};
const RestoredTurn& CurrentGameTurn();

// The start and end entered for a virtual match; its stored end is a minute later.
struct VirtualTimes {
    QDateTime start;
    QDateTime end;
};
// Makes the running match a virtual one with these entered times, which every later
// backup keeps. NewCurrentGame makes it live again; LoadCurrentGame takes what the backup
// says.
void SetCurrentGameVirtual(const VirtualTimes& times);
// The entered times of a virtual running match; nothing for a live one.
const std::optional<VirtualTimes>& CurrentGameVirtual();

// What a match is played as: the players form's list positions + 1, and the tournament.
struct MatchKinds {
    int kindOfGamePlayId = 0;
    int kindOfGameId = 0;
    int tableId = 0;
    QString tournamentId; // empty: no link (friendly play, or no tournament in the list)
    bool operator==(const MatchKinds&) const = default;
};
// Gives the running match its kinds, which every later backup keeps. NewCurrentGame
// forgets them; LoadCurrentGame takes what the backup says.
void SetCurrentGameKinds(const MatchKinds& kinds);
// The kinds of the running match; nothing when none were given, or for a backup written
// before they were kept.
const std::optional<MatchKinds>& CurrentGameKinds();

} // namespace core::match
