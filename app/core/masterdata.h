#pragma once
// The logic behind the master-data windows: row captions, the venue list's items, the
// database owner guard, the stored games' statement and their statistic flags.

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace ado {
class Connection;
class Recordset;
} // namespace ado

namespace masterdata {

// Every column of a grid gets the same width: the grid's width divided by the divisor.
// A divisor below 1 gives the whole width.
float columnWidth(float gridWidthTwips, int divisor);

// The row caption of the persons editor: "<LastName> <FirstName>", Null counting as "".
QString personCaption(const QVariant& lastName, const QVariant& firstName);

// The row caption of the clubs editor: the seat's line
// "<ShortName>/Kont.:<Contact>/Tel:<Phone>/Adr.:<Address>", read from the venue of
// rsLocations whose LocationID is locationId (searched from its first row). "" when no
// venue has that number (also for a Null seat). Moves rsLocations.
QString seatCaption(ado::Recordset& rsLocations, const QVariant& locationId);

// An item of the new-club dialog's venue list: "<LocationID> - <ShortName> - <Name>".
QString venueItem(const QVariant& locationId, const QVariant& shortName, const QVariant& name);

// Whether personalId is the owner the database names in T_dbInfo (compared as the key
// column compares: without regard to case).
bool isDatabaseOwner(ado::Connection& connection, const QVariant& personalId);

// The stored games with their kinds and beginner: no WHERE, no ORDER BY.
QString gamesStatement();

// Sets the Statistic field of each row of rsGames (opened on gamesStatement(), batch
// mode) whose GameID is listed to the flag given for it, and writes them all in one batch.
// Rows whose flag already holds that value stay unchanged. Raises the layer's error.
void writeStatisticFlags(ado::Recordset& rsGames, const QList<std::pair<int, bool>>& flags);

} // namespace masterdata
