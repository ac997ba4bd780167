/*
 * Helpers and small queries for the master-data windows, plus the tournament editor's rules.
 * Captions are built by joining field texts. Queries open their own read-only recordset on the
 * caller's connection. seatCaption and writeStatisticFlags move the recordset they are given. The
 * tournament helpers turn a time and a random number into a key, turn a box's text into a German
 * number text or its default, and pull the end date up to the start. They also count the games
 * linked to a tournament. The functions share no state.
 */
#include "core/masterdata/masterdata.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "runtime/datetext.h"
#include "runtime/numeric.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include <QHash>

namespace core::masterdata {

float columnWidth(float gridWidthTwips, int divisor)
{
    // 9000 twips with divisor 3 give 3000; a divisor of 0 or below returns the width itself, so
    // nothing is divided by zero.
    return divisor < 1 ? gridWidthTwips : gridWidthTwips / float(divisor);
}

QString personCaption(const QVariant& lastName, const QVariant& firstName)
{
    return lastName.toString() + QLatin1Char(' ') + firstName.toString();
}

QString seatCaption(ado::Recordset& rsLocations, const QVariant& locationId)
{
    if (locationId.isNull())
        return QString();
    bool isNumber = false;
    // Only a whole-number seat goes on: a text such as "7b" fails the ok flag and gives "".
    const qlonglong id = locationId.toLongLong(&isNumber);
    if (!isNumber)
        return QString();
    // Find starts at the current row, so the search is reset to the first row each time.
    rsLocations.MoveFirst();
    // The number goes into the criterion as digits only: nothing of a row's text.
    rsLocations.Find(QStringLiteral("LocationID LIKE '%1'").arg(id));
    if (rsLocations.IsEOF())
        return QString();
    const auto text = [&](const char* field) { return rsLocations.Fields(QLatin1String(field)).Value().toString(); };
    return text("ShortName") + QStringLiteral("/Kont.:") + text("Contact") + QStringLiteral("/Tel:") + text("Phone")
           + QStringLiteral("/Adr.:") + text("Address");
}

QString venueItem(const QVariant& locationId, const QVariant& shortName, const QVariant& name)
{
    return locationId.toString() + QStringLiteral(" - ") + shortName.toString() + QStringLiteral(" - ")
           + name.toString();
}

bool isDatabaseOwner(ado::Connection& connection, const QVariant& personalId)
{
    if (personalId.isNull())
        return false;
    ado::Recordset info;
    info.Open(QStringLiteral("SELECT dbOwnerID FROM T_dbInfo"), &connection, ado::adOpenStatic, ado::adLockReadOnly,
              ado::adCmdText);
    const QString id = personalId.toString();
    // Any matching row counts; an empty T_dbInfo means nobody is owner.
    for (; !info.IsEOF(); info.MoveNext())
        if (info.Fields(0).Value().toString().compare(id, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString gamesStatement()
{
    return QStringLiteral("SELECT T_Games.GameID, T_Games.Statistic, T_Games.StartTime, T_Persons.FirstName, "
                          "T_Persons.LastName, T_KindOfGamePlay.KindOfGamePlay, T_KindOfTables.KindOfTable, "
                          "T_KindsOfGames.KindOfGame")
           + QStringLiteral(" FROM T_Persons INNER JOIN (T_KindsOfGames INNER JOIN (T_KindOfTables INNER JOIN "
                            "(T_KindOfGamePlay INNER JOIN T_Games ON T_KindOfGamePlay.KindOfGamePlayID = "
                            "T_Games.KindOfGamePlayID) ON T_KindOfTables.TableID = T_Games.TableID) ON "
                            "T_KindsOfGames.KindOfGameID = T_Games.KindofGameID) ON T_Persons.PersonalID = "
                            "T_Games.BeginnerID");
}

void writeStatisticFlags(ado::Recordset& rsGames, const QList<std::pair<int, bool>>& flags)
{
    QHash<int, bool> byGame;
    // With a game listed twice, the later flag wins because insert overwrites.
    for (const auto& [gameId, flag] : flags)
        byGame.insert(gameId, flag);
    if (rsGames.RecordCount() > 0) {
        for (rsGames.MoveFirst(); !rsGames.IsEOF(); rsGames.MoveNext()) {
            const auto it = byGame.constFind(rsGames.Fields(QStringLiteral("GameID")).Value().toInt());
            if (it == byGame.constEnd())
                continue;
            const ado::Field statistic = rsGames.Fields(QStringLiteral("Statistic"));
            const QVariant old = statistic.Value();
            // Writing only differing or Null values keeps untouched rows out of the batch: true
            // over true is skipped, false over Null is written.
            if (old.isNull() || old.toBool() != *it)
                statistic.SetValue(*it);
        }
    }
    // Runs even when no row was walked, and sends all pending changes.
    rsGames.UpdateBatch(ado::adAffectAll);
}

QString tournamentsStatement()
{
    return QStringLiteral("SELECT T_Tournaments.* FROM T_Tournaments ORDER BY StartTime");
}

QString newTournamentId(const QDateTime& now, double rnd)
{
    // The number is the floor of rnd*100, held to 0..99. For example, 0.4299 gives 42 and 0.05
    // gives 5, while rnd equal to 1.0 would give 100 and is held to 99.
    const int number = std::clamp(int(std::floor(rnd * 100.0)), 0, 99);
    // No separator sits between the date text and the number, so a date ending in ":32" with 5
    // gives ":325".
    return runtime::generalDate(now) + QString::number(number);
}

QString normalisedAmountText(QStringView text, int fallback)
{
    const double value = runtime::val(text);
    // Written as a negated comparison so that NaN falls back as well. For example, 0.5 gives the
    // fallback and 1 is kept.
    if (!(value >= 1.0))
        return QString::number(fallback);
    // The old runtime's text of a number: up to 15 significant digits, German decimal comma.
    QLocale german(QLocale::German, QLocale::Germany);
    // Without group separators, 1234 stays "1234" instead of becoming "1.234".
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    // 'g' with 15 digits switches to exponent form for large values, and Qt's "e+" becomes "E+":
    // 1e20 gives "1E+20".
    return german.toString(value, 'g', 15).replace(QStringLiteral("e+"), QStringLiteral("E+"));
}

std::optional<QDate> endAfterDateChange(QDate start, QDate end)
{
    // An invalid date on either side, or equal dates, leave the end unchanged.
    if (start.isValid() && end.isValid() && start > end)
        return start;
    return std::nullopt;
}

bool tournamentHasGames(ado::Connection& connection, const QString& tournamentId)
{
    ado::Recordset games;
    // The id goes in as a bound parameter rather than as text of the statement.
    games.Open(QStringLiteral("SELECT count(*) FROM T_Tournaments_Games WHERE TournamentID = ?"), &connection,
               ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, QVariantList{tournamentId});
    // count(*) yields one row; the EOF guard gives false should there be none.
    return !games.IsEOF() && games.Fields(0).Value().toLongLong() > 0;
}

} // namespace core::masterdata
