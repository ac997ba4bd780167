#pragma once
// Saving a position for the players of a match: the position is added to player 1's
// database when the window opens, and a row waits for it in player 2's recordset. On
// closing it is kept in the databases the user chose: player 2's row gets the values of
// player 1's record (its number is player 2's own) and copies of its files under
// player 2's names. Nothing but the position added in this opening is copied, and a row
// of player 2's database is never written over.

#include "ado/connection.h"
#include "ado/recordset.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

namespace core::situations {

// The save buttons: 0 both players, 1 player 1, 2 player 2. Whether closing with Yes
// stores the position for player 2; and whether player 1's database keeps it, which it
// also does when player 2's was meant to have it alone but could not store it: a
// position the user placed is never lost.
bool savesForPlayer2(int saveFor);
bool savesForPlayer1(int saveFor, bool storedForPlayer2);

// The highest Situation among the rows of records; 0 for none, and as far as they could
// be read.
qint64 highestSituation(ado::Recordset& records);

class SaveForCopy {
public:
    // A new opening: player2 is the recordset on player 2's whole situation table (batch
    // updates), player2Database that database's path for when the recordset's connection
    // names none. The position of an earlier opening is forgotten.
    void begin(ado::Recordset* player2, const QString& player2Database);
    // Player 2's recordset is set and open: the window saves for the players.
    bool active() const;

    // After records (player 1's, of the match's table kind) got their new position: that
    // is the row numbered above before, the highest number, as numbers are never reused
    // (a position changed later may come first in records). Moves records to it and adds
    // the waiting row, with the start position, to player 2's recordset. False when no
    // such row is found. Failures are ignored.
    bool positionAdded(ado::Recordset& records, qint64 before, int tableKind, const QDateTime& now);
    // The added position's number; 0 for none.
    qint64 added() const { return m_added; }
    // Moves records to the added position; false when it is not there.
    bool toAdded(ado::Recordset& records);

    // Stores the added position, in records of database, for player 2: the
    // waiting row (a new one when none waits) gets the value of every field of the same
    // name but the key, the database gives it its number, and the snapshot and the
    // attachments follow under that number's names. Raises runtime::VbError (the row is
    // then not stored, or stored without the files that failed), also when records do not
    // hold the added position.
    void storeForPlayer2(ado::Recordset& records, const QString& database);
    // Drops the row waiting in player 2's recordset, unstored. Failures are ignored.
    void dropPlayer2Row();

    // Player 2's database: the one the recordset's connection names, else the path begin
    // was given.
    QString player2Database() const;

private:
    QPointer<ado::Recordset> m_player2;
    QString m_player2Database;
    qint64 m_added = 0;
    bool m_rowWaiting = false;
};

} // namespace core::situations
