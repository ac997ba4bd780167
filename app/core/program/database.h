#pragma once
// The program's database connections: the master (opened only to be read) and the two
// player-database slots, slot 1 (player 1, the beginner) and slot 2. Opening checks the
// version against the master's; the owner of a database is read into gPlayers; missing
// lookup rows are appended from the master.

#include <QString>

class QDate;
class QWidget;

namespace ado {
class Connection;
}

namespace core::program {

// The connections, created on first use and never null. A slot that "holds nothing" is
// a closed connection.
ado::Connection& gConnMain();
ado::Connection& gConn1();
ado::Connection& gConn2();

// The connection string the old program built for a database file: provider, path and
// the database password setting. Passed between forms; never logged or shown.
QString connectionStringFor(const QString& path);

// Opens the master database (read-only) in gConnMain. True when it is open; an error
// while opening is raised to the caller.
bool OpenMainDB();

// Closes the slot, opens path in it and checks its version. Slot 1 records the path in
// gDb1Name, the per-user setting database/db1name and quma.ini [database] LastUsed.
// Failures are shown ("<n>: <description>" + "Datenbank wurde nicht geöffnet!") and give
// False with the slot closed. An empty path or a slot other than 1 or 2 gives False.
bool DBConnect(int slot, const QString& path);

// Closes the connection of the slot if it is open. False after a reported error.
bool CloseDB(int slot);

// Lets the user choose a player database ("" when cancelled), starting at the last one, in
// a dialog that shows a long name of a player database whole.
QString ChooseDBFile(QWidget* parent, int slot);

// The file name of a new player database: last name, first name, the birthday as ddMMyyyy
// and the additional information, joined by "_" (also before empty information), ".quma".
QString playerDatabaseFileName(const QString& lastName, const QString& firstName, const QDate& birthday,
                               const QString& addInfo);
// Such a name built from long names, as the name boxes write them, and a season as the
// additional information: what a dialog listing player databases shows whole.
QString longPlayerDatabaseFileName();

// Reads the owner of the database in slot (1 or 2) into gPlayers(slot): key and names of
// the owner's row. Anything else empties the entry and gives False, so that no earlier
// database's owner passes for this one's: a key that cannot be read, names no person, or a
// database without persons ("Datenbankbesitzer konnte nicht gefunden werden!", critical
// icon), and a closed slot (silently). False for any other slot.
bool GetDBOwner(int slot);

// The key of the owner of the database on connection (T_dbInfo's dbOwnerID); "" when it
// cannot be read. Raises nothing.
QString databaseOwnerId(ado::Connection& connection);

// Whether the open database on connection holds the person with this key. Raises nothing.
bool holdsPerson(ado::Connection& connection, const QString& personalId);

// Whether gPlayers(slot) is the known owner of the database open in the slot: its key is
// that database's dbOwnerID and the owner's row is among its persons.
bool isSlotOwner(int slot);

// Appends to the player database the lookup rows the master has beyond its own.
void UpdateLookupTables(ado::Connection& connection);

} // namespace core::program
