#pragma once
// What the overview shows of each game besides its row of the games query: opponent,
// the owner's ratings, innings, points and high runs, read in a few queries over all games.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace ado {
class Connection;
}

namespace core::statistics {

struct SummaryData {
    QString opponentId;
    std::optional<QString> opponentName; // "LastName FirstName"; nothing when not a person
    QVariantList ratings;                // the owner's fields without "ID" in their names
    QVariant innings;                    // rows of T_GamePlay / 2
    QVariant ownerPoints, ownerHigh, opponentPoints, opponentHigh;
};

// Per GameID, for the owner `ownerId`. Innings of many games are summed in slices, each
// on a read-only connection of its own to the same file, side by side; `slices` (0: as
// many as the machine and the number of games make worth it) fixes their number. A
// connection inside a transaction sums alone, as others would not see its changes.
QHash<int, SummaryData> summaryData(ado::Connection& connection, const QList<int>& gameIds, const QString& ownerId,
                                    int slices = 0);

} // namespace core::statistics
