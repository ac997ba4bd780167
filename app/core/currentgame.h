#pragma once
// The running match: the recordset rsCurrentGame (globals.h) with one row per inning, and
// its backup file gCurrentGameFile, written after every ended inning so that an
// interrupted match can be restored.
//
// The rows: Receptions (inning number), Player1 and Player2 (points), DateTime1 (player
// 1's turn began) and DateTime2 (player 2's turn began; Null in a live row until player 1
// ends his turn). The last row is the running inning. The file is the database layer's
// saved-recordset format (ado/persist.h): written whole or not at all, so a crash while
// saving leaves the previous backup, and a torn or foreign file is refused on reading.
// Saving does not move the cursor.

#include <QDateTime>

namespace shell {

// Replaces rsCurrentGame with a new, empty, open recordset of the five fields.
void NewCurrentGame();

// Saves an open rsCurrentGame to gCurrentGameFile. Never reports an error: a failed
// save leaves the old file, and the running match goes on unchanged.
void SaveGameBackup();

// Reopens rsCurrentGame from gCurrentGameFile, sets gameStartTime to the first row's
// DateTime1 and leaves the cursor on the last row. On any error it shows
// "<number>: <description>" with the critical icon and returns false; gameStartTime is
// then unchanged and rsCurrentGame closed.
bool LoadCurrentGame(QDateTime& gameStartTime);

// Whether rsCurrentGame was restored from the backup by the last of NewCurrentGame and
// LoadCurrentGame (a restored match may already be stored in a database).
bool CurrentGameRestored();

} // namespace shell
