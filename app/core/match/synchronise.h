#pragma once
// Two open player databases learn each other's rows: each owner's person row and a chosen
// tournament travel to the other database in their newest form. A row missing in the target
// is added; an existing one is overwritten, every field, key and LastModified included, when
// the source's LastModified is later. Equal time stamps, or an empty one on either side,
// leave the target alone.
//
// Rows are found by their key as the key column compares it (without regard to ASCII case),
// the key bound as a value: a key like "O'BrienSean17031985" or one holding "%" or "_"
// finds its own row and no other.
//
// Errors of the database layer reach the caller; a row written before the error stays.

#include <QString>

namespace ado {
class Connection;
}

namespace core::match {

enum class SyncResult {
    Added,     // the target lacked the row and holds a copy now
    Updated,   // the target's row was older and now equals the source's
    Unchanged, // the target's row is as new, newer, or either time stamp is empty
    NotFound,  // the source lacks the row: nothing was written
};

// The owner of db2 (owner2) into db1, then the owner of db1 (owner1) into db2. An owner
// missing from its own database stops the synchronisation there and gives false, so that
// no other person's row is ever compared or overwritten.
bool SynchPlayers(ado::Connection& db1, ado::Connection& db2, const QString& owner1, const QString& owner2);

// The tournament with this TournamentID from db1 into db2, before a game is linked to it
// there.
SyncResult SynchTournament(ado::Connection& db1, ado::Connection& db2, const QString& tournamentId);

} // namespace core::match
