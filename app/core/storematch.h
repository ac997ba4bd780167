#pragma once
// Storing a finished match: the running match (rsCurrentGame) with the end-of-match
// ratings (rsConditions, when they were taken) goes into player database 1 (gConn1) and
// then into player database 2 (gConn2), each in a transaction of its own: one game row
// with that database's own GameID, the two players' rows, two rows per inning, and for
// tournament play the link to the tournament (copied into database 2 first).
//
// The two databases share no transaction, so a store can end with only database 1
// holding the match. The record file beside the backup (storeRecordFile()) names the
// match (both players and the moment its first inning began) and the two databases. It is
// written once per store, before the first COMMIT, so that no crash behind a COMMIT can
// leave a database holding the match unrecorded. A later store of the same match (the
// backup restored, perhaps played on) skips a recorded database that holds a game of the
// same beginner with the same first inning; a recorded database without one (its COMMIT
// never happened, or the game was deleted since) is written. The record goes after the
// backup once both databases hold the match; a record of another match is ignored.
//
// Failures:
// - in a database's phase: that transaction is rolled back; the box (critical icon)
//   "<n>: <description>\r\n\r\nSpiel wurde NICHT gespeichert!" is titled with the path of
//   the database that failed (gDB1Path or gDB2Path) and the log gets "errUpdateDB1;" or
//   "errUpdateDB2;" with "<n>;<description>". A database committed before stays so;
//   the backup stays.
// - after both databases hold the match (closing the recordsets, deleting the backup):
//   logged with "errUpdateDB2;", never shown as a failed store. A backup that cannot be
//   deleted stays, with its record, so the next store of it only deletes it.

#include <QDateTime>
#include <QList>
#include <QString>

namespace shell {

// One row of a pre-game rating list: the T_Players_Game column it rates (the row's
// "Biodaten" column) and the value as the list shows it ("Wert"; stored as its numeric
// value, 0 for no number).
struct RatingItem {
    QString field;
    QString text;
};

// What the players form knows about the match.
struct MatchSetup {
    int kindOfGamePlayId = 0; // list positions + 1
    int kindOfGameId = 0;
    int tableId = 0;
    QString tournamentId;       // empty: no link (friendly play, or no tournament in the list)
    QList<RatingItem> ratings1; // ListView1, player 1
    QList<RatingItem> ratings2; // ListView2, player 2
    QDateTime gameStartTime;
    QDateTime gameEndTime;
};

enum class StoreOutcome {
    Stored,    // both databases hold the match
    FailedDB1, // database 1 failed; neither was changed by this store
    FailedDB2, // database 2 failed; database 1 holds the match (now or from before)
};

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::Stored;
    bool backupPresent = false; // the restore entry is enabled while the backup exists
};

// Stores the open rsCurrentGame for gPlayers(1) (the beginner) and gPlayers(2). On
// success rsConditions and rsCurrentGame are closed and the backup is deleted; on a
// failure both stay as they were.
StoreResult storeMatch(const MatchSetup& setup);

// Whether the running-match backup gCurrentGameFile exists.
bool backupPresent();

// The record of which database holds the match in the backup: gCurrentGameFile + ".stored".
QString storeRecordFile();

namespace testhook {
// Makes deleting the backup after a store fail (as a file the program may not remove).
void failBackupDelete(bool on);
} // namespace testhook

} // namespace shell
