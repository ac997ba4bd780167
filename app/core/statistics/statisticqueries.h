#pragma once
// The statistics' queries: the opponents and tournaments the statistics form offers and
// the games a report run covers. Every value is bound; the texts hold none. Interval ends
// are the stored date text (yyyy-MM-dd HH:mm:ss), so BETWEEN compares them in time order.

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

#include "ado/connection.h"

namespace ado {
class Recordset;
} // namespace ado

namespace core::statistics {

// A statement and the values of its "?" in order.
struct BoundQuery {
    QString sql;
    QVariantList parameters;
};

// The kinds chosen in the form's lists, as IDs (list position + 1; 0 when none chosen).
struct Kinds {
    int kindOfGame = 0;
    int kindOfTable = 0;
    int kindOfGamePlay = 0;
};

// The first and the last second of an interval of whole days.
QString intervalStart(QDate from);
QString intervalEnd(QDate until);

// Every person but the owner who played a game of the kinds that began within the days
// from..until, once each, by last name: PersonalID, LastName, FirstName, Birthday.
BoundQuery personsByDateQuery(const QString& ownerId, QDate from, QDate until, const Kinds& kinds);
// The tournaments of a table and kind of game, by start time: the columns of
// T_Tournaments in table order, then ClassName.
BoundQuery tournamentsQuery(const Kinds& kinds);
// Every person but the owner who played a game of the tournament, by last name: as
// personsByDateQuery, then TournamentID.
BoundQuery tournamentPersonsQuery(const QString& ownerId, const QString& tournamentId);

// What the report buttons select.
struct GamesSelection {
    bool tournamentMode = false;
    QString ownerId;
    QString tournamentId; // tournament mode
    QDate from, until;    // date mode
    Kinds kinds;          // date mode
    QString opponentId;   // "" for all opponents
    int mode = 0;         // 0 newest game, 1 every game, 2 overview (counted games only)
};

// The owner's games, one row per game with the opponent's T_Players_Game and T_Persons
// rows: FirstName, LastName, PersonalID, then the columns of T_Games (the tournament
// query begins with PlayerID). Overview: oldest first and only games that count; else
// newest first.
BoundQuery gamesQuery(const GamesSelection& selection);

// The statement with each "?" replaced by its value as an SQL literal (texts quoted,
// quotes doubled; numbers plain; Null as NULL): to show it or write it to a file.
QString expandQuery(const BoundQuery& query);

// The caption of the tournament list for its current row; without one (nullopt) the
// "none stored" text.
struct TournamentRow {
    QString tourName;
    QDateTime startTime, endTime;
    QString className;
    QVariant hp, hz;
};
QString tournamentCaption(const std::optional<TournamentRow>& row);
// The current row of a recordset with the fields TourName, StartTime, EndTime, ClassName,
// HP and HZ.
TournamentRow tournamentRow(ado::Recordset& rs);

// ---- "/SQL": the query file ------------------------------------------------------------

// Sql.txt in the state folder.
QString sqlFilePath();
// Writes the text as the file's one line (UTF-8); false when it cannot be written.
bool writeSqlFile(const QString& text);
// The file's first line; nothing when the file cannot be read or the line is empty.
std::optional<QString> readSqlFile();

// What a query read back from the query file may take: a query that never ends (a
// recursive WITH) is stopped rather than reading until memory runs out.
inline constexpr ado::Connection::QueryLimits LoadedQueryLimits{100000, 30000};

// Opens a statement read back from the query file into rs: only a single statement that
// returns rows and changes nothing is run, within `limits`, on `readOnly`, a connection of
// its own opened read-only on the database file at path. Anything else, or a query past
// its limits, raises (runtime::VbError) with the reason.
void openLoadedQuery(ado::Recordset& rs, ado::Connection& readOnly, const QString& path, const QString& sql,
                     const ado::Connection::QueryLimits& limits = LoadedQueryLimits);

} // namespace core::statistics
