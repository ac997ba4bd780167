/*
 * Builds the statements behind the statistics form and the report runs as BoundQuery values, which
 * hold SQL text plus the values of its ? in order. expandQuery turns them into plain text when
 * they must be shown or saved. The persons and tournament queries fill the form's lists, and
 * gamesQuery picks the games of a run. writeSqlFile and readSqlFile keep one statement as the
 * single line of Sql.txt, and openLoadedQuery runs a statement read back from it on a separate
 * read-only connection.
 */
#include "core/statistics/statisticqueries.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "ado/sqltext.h"
#include "core/program/programfolder.h"
#include "runtime/atomicfile.h"

#include <QFile>
#include <QLocale>

namespace core::statistics {

namespace {

// The shared head of the persons queries; DISTINCT keeps one row per person however many of their
// games match.
const QString PersonsColumns =
    QStringLiteral("SELECT DISTINCT T_Persons.PersonalID AS PersonalID, T_Persons.LastName AS LastName, "
                   "T_Persons.FirstName AS FirstName, T_Persons.Birthday AS Birthday");

const QString ByLastName = QStringLiteral(" ORDER BY T_Persons.LastName COLLATE QUMA");

// Renders one bound value for expandQuery. Null becomes NULL, and integers and bools become whole
// numbers, so true gives 1. Doubles get 17 significant digits, so the text reads back as the same
// double. Anything else becomes a quoted text.
QString literal(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool: return QString::number(value.toLongLong());
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 17);
    default: return ado::quoteText(value.toString());
    }
}

} // namespace

// BETWEEN on these two texts spans every second of the days from..until: from 00:00:00 of the
// first day to 23:59:59 of the last.
QString intervalStart(QDate from) { return from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }

QString intervalEnd(QDate until) { return until.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }

BoundQuery personsByDateQuery(const QString& ownerId, QDate from, QDate until, const Kinds& kinds)
{
    // The parameter list follows the ? in the text: owner, interval start, interval end, kind of
    // game play, table, kind of game.
    return {
        PersonsColumns
            + QStringLiteral(" FROM T_KindOfGamePlay INNER JOIN (T_KindOfTables INNER JOIN (T_KindsOfGames INNER JOIN "
                             "(T_Games INNER JOIN (T_Persons INNER JOIN T_Players_Game ON T_Persons.PersonalID = "
                             "T_Players_Game.PlayerID) ON T_Games.GameID = T_Players_Game.GameID) ON "
                             "T_KindsOfGames.KindOfGameID = T_Games.KindOfGameID) ON T_KindOfTables.TableID = "
                             "T_Games.TableID) ON T_KindOfGamePlay.KindOfGamePlayID = T_Games.KindOfGamePlayID"
                             " WHERE T_Persons.PersonalID <> ? AND T_Games.StartTime BETWEEN ? AND ?"
                             " AND T_KindOfGamePlay.KindOfGamePlayID = ? AND T_KindOfTables.TableID = ?"
                             " AND T_KindsOfGames.KindOfGameID = ?")
            + ByLastName,
        {ownerId, intervalStart(from), intervalEnd(until), kinds.kindOfGamePlay, kinds.kindOfTable, kinds.kindOfGame}};
}

BoundQuery tournamentsQuery(const Kinds& kinds)
{
    return {QStringLiteral("SELECT T_Tournaments.*, T_TournamentClasses.ClassName AS ClassName"
                           " FROM T_TournamentClasses INNER JOIN T_Tournaments ON T_TournamentClasses.ClassID = "
                           "T_Tournaments.ClassID"
                           " WHERE T_Tournaments.TableID = ? AND T_Tournaments.KindOfGameID = ?"
                           " ORDER BY T_Tournaments.StartTime"),
            {kinds.kindOfTable, kinds.kindOfGame}};
}

BoundQuery tournamentPersonsQuery(const QString& ownerId, const QString& tournamentId)
{
    return {PersonsColumns
                + QStringLiteral(
                    ", T_Tournaments.TournamentID AS TournamentID"
                    " FROM T_Tournaments INNER JOIN ((T_Games INNER JOIN (T_Persons INNER JOIN T_Players_Game ON "
                    "T_Persons.PersonalID = T_Players_Game.PlayerID) ON T_Games.GameID = T_Players_Game.GameID) "
                    "INNER JOIN T_Tournaments_Games ON T_Games.GameID = T_Tournaments_Games.GameID) ON "
                    "T_Tournaments.TournamentID = T_Tournaments_Games.TournamentID"
                    " WHERE T_Persons.PersonalID <> ? AND T_Tournaments.TournamentID = ?")
                + ByLastName,
            {ownerId, tournamentId}};
}

BoundQuery gamesQuery(const GamesSelection& s)
{
    BoundQuery q;
    if (s.tournamentMode) {
        q.sql = QStringLiteral(
            "SELECT T_Players_Game.PlayerID AS PlayerID, T_Games.*, T_Persons.PersonalID AS PersonalID, "
            "T_Persons.FirstName AS FirstName, T_Persons.LastName AS LastName"
            " FROM T_Tournaments INNER JOIN (T_Persons INNER JOIN ((T_Games INNER JOIN T_Players_Game ON "
            "T_Games.GameID = T_Players_Game.GameID) INNER JOIN T_Tournaments_Games ON T_Games.GameID = "
            "T_Tournaments_Games.GameID) ON T_Persons.PersonalID = T_Players_Game.PlayerID) ON "
            "T_Tournaments.TournamentID = T_Tournaments_Games.TournamentID"
            " WHERE T_Players_Game.PlayerID <> ? AND T_Tournaments.TournamentID = ?");
        q.parameters = {s.ownerId, s.tournamentId};
    } else {
        q.sql = QStringLiteral("SELECT T_Persons.FirstName AS FirstName, T_Persons.LastName AS LastName, "
                               "T_Persons.PersonalID AS PersonalID, T_Games.*"
                               " FROM T_Persons INNER JOIN (T_Games INNER JOIN T_Players_Game ON T_Games.GameID = "
                               "T_Players_Game.GameID) ON T_Persons.PersonalID = T_Players_Game.PlayerID"
                               " WHERE T_Games.StartTime BETWEEN ? AND ?"
                               " AND T_Games.TableID = ? AND T_Games.KindOfGameID = ? AND T_Games.KindOfGamePlayID = ?"
                               " AND T_Players_Game.PlayerID <> ?");
        // Same order as the ? above; the opponent's ID, when given, is appended after these.
        q.parameters = {intervalStart(s.from), intervalEnd(s.until),   s.kinds.kindOfTable,
                        s.kinds.kindOfGame,    s.kinds.kindOfGamePlay, s.ownerId};
    }
    // The opponent condition goes in before the ORDER BY suffix below, which must stay last in the
    // statement.
    if (!s.opponentId.isEmpty()) {
        q.sql += QStringLiteral(" AND T_Players_Game.PlayerID = ?");
        q.parameters.append(s.opponentId);
    }
    // Yes/No is stored as 0/1; any non-zero value counts.
    q.sql += s.mode == 2 ? QStringLiteral(" AND T_Games.Statistic <> 0 ORDER BY T_Games.StartTime ASC")
                         : QStringLiteral(" ORDER BY T_Games.StartTime DESC");
    return q;
}

QString expandQuery(const BoundQuery& query)
{
    QString out;
    int next = 0;
    QChar quote; // inside a quoted literal or name
    // Copies the text character by character, tracking whether it is inside '...', "..." or [...];
    // a ? there is kept. Outside those, each ? takes the next parameter, and a ? past the last
    // parameter stays as it is. With the sql WHERE a = ? AND b = '?' and the parameters {5}, the
    // result is WHERE a = 5 AND b = '?'. A doubled quote inside a literal closes and reopens it,
    // so the literal still ends in the right place.
    for (const QChar c : query.sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == u'\'' || c == u'"' || c == u'[') {
            quote = c == u'[' ? QChar(u']') : c;
            out += c;
        } else if (c == u'?' && next < query.parameters.size()) {
            out += literal(query.parameters.at(next++));
        } else {
            out += c;
        }
    }
    return out;
}

// Reads the fields of the recordset's current row by name, so the recordset must not be at EOF.
TournamentRow tournamentRow(ado::Recordset& rs)
{
    TournamentRow row;
    row.tourName = rs.Fields(QStringLiteral("TourName")).Value().toString();
    row.startTime = rs.Fields(QStringLiteral("StartTime")).Value().toDateTime();
    row.endTime = rs.Fields(QStringLiteral("EndTime")).Value().toDateTime();
    row.className = rs.Fields(QStringLiteral("ClassName")).Value().toString();
    row.hp = rs.Fields(QStringLiteral("HP")).Value();
    row.hz = rs.Fields(QStringLiteral("HZ")).Value();
    return row;
}

QString tournamentCaption(const std::optional<TournamentRow>& row)
{
    if (!row)
        return QStringLiteral("Keine Turnier für diese Auswahlkriterien gespeichert!");
    const QLocale locale;
    // The caption reads name / start-end / class / DIST:hp / HAZ:hz, with the dates in the default
    // locale's short format.
    return row->tourName + QStringLiteral(" / ") + locale.toString(row->startTime.date(), QLocale::ShortFormat)
           + QLatin1Char('-') + locale.toString(row->endTime.date(), QLocale::ShortFormat) + QStringLiteral(" / ")
           + row->className + QStringLiteral(" / DIST:") + row->hp.toString() + QStringLiteral(" / HAZ:")
           + row->hz.toString();
}

QString sqlFilePath() { return core::program::statePath(QStringLiteral("Sql.txt")); }

bool writeSqlFile(const QString& text)
{
    QString line = text;
    // Carriage returns and line feeds become spaces, so a statement written over several lines is
    // kept whole as the one line readSqlFile reads back.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return runtime::writeFileAtomically(sqlFilePath(), line.toUtf8() + '\n');
}

std::optional<QString> readSqlFile()
{
    QFile file(sqlFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString line = QString::fromUtf8(file.readLine());
    // Only the first line counts. Its trailing CR and LF are dropped, and a line of blanks alone
    // gives nothing.
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.trimmed().isEmpty())
        return std::nullopt;
    return line;
}

void openLoadedQuery(ado::Recordset& rs, ado::Connection& readOnly, const QString& path, const QString& sql,
                     const ado::Connection::QueryLimits& limits)
{
    // The connection is closed first so that its mode and limits, set before Open, take effect on
    // this opening.
    if (readOnly.State() == ado::adStateOpen)
        readOnly.Close();
    readOnly.SetMode(ado::adModeRead);
    readOnly.SetQueryLimits(limits);
    readOnly.Open(path);
    // The statement is checked before the recordset runs it; a client-side, static, read-only
    // cursor then reads its rows.
    readOnly.RequireQueryOnly(sql);
    rs.SetCursorLocation(ado::adUseClient);
    rs.Open(sql, &readOnly, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
}

} // namespace core::statistics
