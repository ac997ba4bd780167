#pragma once
// Storing a finished match: the running match (rsCurrentGame) with the end-of-match
// ratings (rsConditions, when they were taken) goes into player database 1 (gConn1) and
// then into player database 2 (gConn2), each in a transaction of its own: one game row
// with that database's own GameID, the two players' rows, two rows per inning, and for
// tournament play the link to the tournament (copied into database 2 first).
//
// The two databases share no transaction, so a store can end with only database 1
// holding the match; the backup then stays. Storing a restored match skips a database
// that holds it already (a game of the same two players with every inning's points and
// times equal), and gives a database that misses it a copy of that game, so restoring
// and storing completes only the missing database, and both hold the same match. It then
// says what it did: "Spiel wurde in Datenbank <n> ergänzt." or, when both held it, "Spiel
// ist bereits in beiden Datenbanken gespeichert." (information icon). A match begun on the
// players form is new to both databases and is never skipped.
//
// Failures:
// - in a database's phase: that transaction is rolled back; the box (critical icon)
//   "<n>: <description>\r\n\r\nSpiel wurde NICHT gespeichert!" is titled with the path of
//   the database that failed (gDB1Path or gDB2Path); when database 1 holds the match a
//   line follows that says so and that "Spiel > wiederherstellen" completes database 2.
//   The log gets "errUpdateDB1;" or "errUpdateDB2;" with "<n>;<description>". A
//   database committed before stays so; the backup stays. A restored match is looked for
//   in each database in that database's phase, before anything is written.
// - after both databases hold the match (closing the recordsets, deleting the backup):
//   logged with "errUpdateDB2;", never shown as a failed store. A backup that cannot be
//   deleted stays, and storing it restored only deletes it.

#include "core/match/currentgame.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace runtime {
struct VbError;
}

namespace core::match {

// One row of a pre-game rating list: the T_Players_Game column it rates (the row's
// "Biodaten" column) and the value as the list shows it ("Wert"; stored as its numeric
// value, 0 for no number).
struct RatingItem {
    QString field;
    QString text;
};

// What the players form knows about the match: its kinds, and the rest.
struct MatchSetup : MatchKinds {
    QList<RatingItem> ratings1; // ListView1, player 1
    QList<RatingItem> ratings2; // ListView2, player 2
    QDateTime gameStartTime;
    QDateTime gameEndTime;
};

enum class StoreOutcome {
    Stored,    // both databases hold the match
    FailedDB1, // database 1 failed; neither was changed by this store
    FailedDB2, // database 2 failed; database 1 holds the match unless that failure came first
};

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::Stored;
    bool backupPresent = false; // the restore entry is enabled while the backup exists
};

// The message of an error that kept the match from being stored:
// "<n>: <description>\r\n\r\nSpiel wurde NICHT gespeichert!".
QString notStoredMessage(const runtime::VbError& error);

// Stores the open rsCurrentGame for gPlayers(1) (the beginner) and gPlayers(2). On
// success rsConditions and rsCurrentGame are closed and the backup is deleted; on a
// failure both stay as they were.
StoreResult storeMatch(const MatchSetup& setup);

// What the restored match (rsCurrentGame just loaded) is to the two players chosen.
struct RestoreCheck {
    // Not empty: the backup belongs to other players, or to these two the other way round
    // (it would be stored a second time, with the points exchanged); the message that
    // refuses the restore.
    QString refusal;
    // A database holds the match already. It has ended there, so it is not played on:
    // storing it gives the other database a copy of that game.
    bool stored = false;
};
// A backup that names its players is compared with gPlayers (an empty name matches
// nobody); one without those fields is refused only when a database holds the match with
// the players exchanged.
RestoreCheck checkRestoredMatch();

// Whether the running-match backup gCurrentGameFile exists.
bool backupPresent();

namespace testhook {
// Makes deleting the backup after a store fail (as a file the program may not remove).
void failBackupDelete(bool on);
} // namespace testhook

} // namespace core::match
