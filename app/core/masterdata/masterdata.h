#pragma once
// The logic behind the master-data windows: row captions, the venue list's items, the
// database owner guard, the stored games' statement and their statistic flags, and the
// rules of the tournament editor.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>
#include <utility>

namespace ado {
class Connection;
class Recordset;
} // namespace ado

namespace core::masterdata {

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

// ---- the tournament editor ----

// The tournaments of the editor, by start time; the whole row in the table's column order.
QString tournamentsStatement();

// The key of a new tournament: the general date text of now directly followed by the
// whole part of rnd (in [0, 1)) times 100, without leading zero. The date text is the
// program's fixed German one, so keys do not depend on the machine's locale.
// 09.12.2026 07:15:32 and 0.42 give "09.12.2026 07:15:3242".
QString newTournamentId(const QDateTime& now, double rnd);

// The text a distance or innings box holds after a change: the leading number of the
// text ("." as decimal point, none is 0) in German number format; below 1 the box's
// default instead. "12abc" -> "12", "" -> fallback, "2.5" -> "2,5" (which settles to "2").
QString normalisedAmountText(QStringView text, int fallback);

// The end date a change of either date leaves: the start date when the start lies after
// the end, else nothing (the end stays as it is).
std::optional<QDate> endAfterDateChange(QDate start, QDate end);

// Whether stored games are linked to the tournament (compared as the key compares).
bool tournamentHasGames(ado::Connection& connection, const QString& tournamentId);

} // namespace core::masterdata
