/*
 * Helpers and small queries for the master-data windows. Captions are built by joining field
 * texts, and a Null field adds an empty part. The owner check opens its own read-only recordset on
 * the caller's connection and scans every row. seatCaption and writeStatisticFlags move the cursor
 * of the recordset they are given. The functions share no state of their own.
 */
#include "core/masterdata.h"

#include "ado/connection.h"
#include "ado/recordset.h"

#include <QHash>

namespace masterdata {

float columnWidth(float gridWidthTwips, int divisor)
{
    // 9000 twips with divisor 4 give 2250; divisor 0 gives 9000, so there is never a division by
    // zero.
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
    // The ok flag rejects a seat that is no whole number, such as "12a", before it can reach the
    // criterion.
    const qlonglong id = locationId.toLongLong(&isNumber);
    if (!isNumber)
        return QString();
    // Find searches from the current row, so the cursor is first put on row one to keep an earlier
    // position from hiding a match.
    rsLocations.MoveFirst();
    // The number goes into the criterion as digits only: nothing of a row's text.
    rsLocations.Find(QStringLiteral("LocationID LIKE '%1'").arg(id));
    // Find leaves the cursor at EOF when no row matches.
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
    // Every row is checked, so a table holding several owner rows accepts any of them, and an
    // empty table gives false.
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
    // A game id given twice keeps its last flag, since insert replaces the earlier entry.
    QHash<int, bool> byGame;
    for (const auto& [gameId, flag] : flags)
        byGame.insert(gameId, flag);
    // An empty recordset skips the walk, but UpdateBatch below still runs.
    if (rsGames.RecordCount() > 0) {
        for (rsGames.MoveFirst(); !rsGames.IsEOF(); rsGames.MoveNext()) {
            const auto it = byGame.constFind(rsGames.Fields(QStringLiteral("GameID")).Value().toInt());
            if (it == byGame.constEnd())
                continue;
            const ado::Field statistic = rsGames.Fields(QStringLiteral("Statistic"));
            const QVariant old = statistic.Value();
            // Only changed or Null fields are written, so unchanged rows stay out of the batch.
            // For example, Statistic true with flag true is left alone, while Null with flag false
            // is set to false.
            if (old.isNull() || old.toBool() != *it)
                statistic.SetValue(*it);
        }
    }
    // Sends every pending change of the recordset, not only the rows touched above.
    rsGames.UpdateBatch(ado::adAffectAll);
}

} // namespace masterdata
