/*
 * Collects the overview's data for a list of games in bulk: each game's opponent and the
 * opponent's name, the owner's ratings, and each player's innings count, points and high run. It
 * uses one query per kind of data, and the game list is passed as a single JSON array parameter
 * that SQLite's json_each expands. The inning totals take the most time, so summaryData starts
 * them first through PlayTotalsReader, which may split them over threads, each with its own
 * connection. Meanwhile the opponent and rating queries run on the caller's connection, and
 * finish() joins the results.
 */
#include "core/statistics/overviewdata.h"

#include "ado/connection.h"
#include "ado/recordset.h"

#include <QSet>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <future>
#include <iterator>
#include <memory>
#include <vector>

namespace core::statistics {

namespace {

// {3, 17} gives "[3,17]"; an empty list gives "[]", which matches no game.
QString jsonArray(const QList<int>& ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (int id : ids)
        texts.append(QString::number(id));
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

std::unique_ptr<ado::Recordset> openQuery(ado::Connection& connection, const QString& sql,
                                          const QVariantList& parameters)
{
    auto rs = std::make_unique<ado::Recordset>();
    // A client-side static cursor makes RecordCount known before reading, which readPlayTotals
    // uses to reserve space.
    rs->SetCursorLocation(ado::adUseClient);
    rs->Open(sql, &connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, parameters);
    return rs;
}

// One placeholder carries the whole id list as JSON, so the SQL text is the same for any number of
// games.
const QString InGames = QStringLiteral(" IN (SELECT value FROM json_each(?))");

struct PlayTotals {
    int gameId;
    QString player;
    qint64 rows;
    QVariant points, high;
};

std::vector<PlayTotals> readPlayTotals(ado::Connection& connection, const QList<int>& gameIds)
{
    std::vector<PlayTotals> totals;
    // One row per game and player: the number of innings, their points sum and the high run. Sum
    // and max stay QVariant, so a null result stays distinguishable from 0.
    auto rs = openQuery(connection,
                        QStringLiteral("SELECT GameID, PlayerID, COUNT(*), SUM(Points), MAX(Points) FROM T_GamePlay "
                                       "WHERE GameID")
                            + InGames + QStringLiteral(" GROUP BY GameID, PlayerID"),
                        {jsonArray(gameIds)});
    totals.reserve(size_t(rs->RecordCount()));
    for (; !rs->IsEOF(); rs->MoveNext())
        totals.push_back(PlayTotals{rs->Fields(0).Value().toInt(), rs->Fields(1).Value().toString(),
                                    rs->Fields(2).Value().toLongLong(), rs->Fields(3).Value(), rs->Fields(4).Value()});
    return totals;
}

// Summing the innings is most of an overview's time, and the games are independent: all
// slices but the first are begun on connections of their own at once, the first is read on
// the caller's connection by finish(). A destroyed reader waits for its slices.
// bench/bench_reports measures it.
class PlayTotalsReader {
public:
    PlayTotalsReader(ado::Connection& connection, const QList<int>& gameIds, int slices)
        : m_connection(connection), m_first(gameIds)
    {
        constexpr qsizetype GamesPerSlice = 2000;
        constexpr int MostSlices = 4;
        // Without a requested count, one slice per 2000 games, at most the ideal thread count and
        // at most 4. For 5000 games on 8 threads: ceil(5000/2000) = 3, so 3 slices.
        if (slices <= 0)
            slices = int(std::min<qsizetype>((gameIds.size() + GamesPerSlice - 1) / GamesPerSlice,
                                             std::min(QThread::idealThreadCount(), MostSlices)));
        // Inside a transaction, separate connections would not see the caller's uncommitted
        // writes, so everything is then read on the caller's connection. The same happens with
        // fewer than two slices, including an empty list.
        if (slices < 2 || connection.TransactionLevel() != 0)
            return;
        // 5000 games in 3 slices gives per = 1667: the caller reads 0–1666, and the threads read
        // from 1667 and from 3334.
        const qsizetype per = (gameIds.size() + slices - 1) / slices;
        m_first = gameIds.mid(0, per);
        const QString source = connection.ConnectionString();
        for (qsizetype from = per; from < gameIds.size(); from += per)
            m_others.push_back(std::async(std::launch::async, [source, ids = gameIds.mid(from, per)] {
                ado::Connection own;
                own.SetMode(ado::adModeRead);
                own.Open(source);
                return readPlayTotals(own, ids);
            }));
    }

    // An error of any slice is the error of all.
    std::vector<PlayTotals> finish()
    {
        // The first slice is read here while the others are still running. get() waits for each
        // one in start order and rethrows any exception from its thread.
        std::vector<PlayTotals> totals = readPlayTotals(m_connection, m_first);
        for (auto& other : m_others) {
            std::vector<PlayTotals> part = other.get();
            std::move(part.begin(), part.end(), std::back_inserter(totals));
        }
        return totals;
    }

private:
    ado::Connection& m_connection;
    QList<int> m_first;
    std::vector<std::future<std::vector<PlayTotals>>> m_others;
};

} // namespace

QHash<int, SummaryData> summaryData(ado::Connection& connection, const QList<int>& gameIds, const QString& ownerId,
                                    int slices)
{
    // Constructed first, so that the thread slices read while the two queries below run.
    PlayTotalsReader innings(connection, gameIds, slices);
    QHash<int, SummaryData> out;
    for (int id : gameIds)
        out.insert(id, SummaryData{});
    const QString games = jsonArray(gameIds);
    auto open = [&](const QString& sql, const QVariantList& parameters) {
        return openQuery(connection, sql, parameters);
    };
    QSet<int> seen;

    // The opponent of each game (its first other player) and that person's name.
    auto rs = open(QStringLiteral("SELECT pg.GameID AS GameID, pg.PlayerID AS PlayerID, p.LastName AS LastName, "
                                  "p.FirstName AS FirstName, p.PersonalID AS PersonalID FROM T_Players_Game AS pg "
                                  "LEFT JOIN T_Persons AS p ON p.PersonalID = pg.PlayerID WHERE pg.GameID")
                       + InGames + QStringLiteral(" AND pg.PlayerID <> ? ORDER BY pg.rowid"),
                   {games, ownerId});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int id = rs->Fields(0).Value().toInt();
        // Rows come in rowid order, so the first other player of a game wins and later ones are
        // ignored.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        SummaryData& d = out[id];
        d.opponentId = rs->Fields(1).Value().toString();
        // A null PersonalID means the left join found no person, so only the id is kept and the
        // name stays empty.
        if (!rs->Fields(4).Value().isNull())
            d.opponentName = rs->Fields(2).Value().toString() + QLatin1Char(' ') + rs->Fields(3).Value().toString();
    }

    // The owner's ratings of each game.
    seen.clear();
    rs = open(QStringLiteral("SELECT * FROM T_Players_Game WHERE GameID") + InGames
                  + QStringLiteral(" AND PlayerID = ? ORDER BY rowid"),
              {games, ownerId});
    // The GameID column is found by name, ignoring case; if it is not found, column 0 is used.
    const int gameField = [&] {
        for (int i = 0; i < rs->Fields().Count(); ++i)
            if (rs->Fields(i).Name().compare(QLatin1StringView("GameID"), Qt::CaseInsensitive) == 0)
                return i;
        return 0;
    }();
    // The fields without "ID" in their names, found once for all rows.
    QList<int> ratingFields;
    // Only "ID" is tested here, so a note field is included too. The order of the fields is the
    // order of each game's ratings list.
    for (int i = 0; i < rs->Fields().Count(); ++i)
        if (!rs->Fields(i).Name().contains(QLatin1StringView("ID"), Qt::CaseInsensitive))
            ratingFields.append(i);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int id = rs->Fields(gameField).Value().toInt();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        SummaryData& d = out[id];
        d.ratings.reserve(ratingFields.size());
        for (int i : ratingFields)
            d.ratings.append(rs->Fields(i).Value());
    }

    // Innings, points and high run per game and player.
    QHash<int, QList<const PlayTotals*>> plays;
    QHash<int, qint64> rows;
    // plays holds pointers into totals, which stays unchanged until the function returns.
    const std::vector<PlayTotals> totals = innings.finish();
    for (const PlayTotals& t : totals) {
        rows[t.gameId] += t.rows;
        plays[t.gameId].append(&t);
    }
    for (auto it = out.begin(); it != out.end(); ++it) {
        SummaryData& d = it.value();
        // Innings are the rows of both players halved: 21 and 20 rows give 20.5.
        d.innings = double(rows.value(it.key())) / 2;
        for (const PlayTotals* p : plays.value(it.key())) {
            if (p->player.compare(ownerId, Qt::CaseInsensitive) == 0) {
                d.ownerPoints = p->points;
                d.ownerHigh = p->high;
            } else if (!d.opponentId.isEmpty() && p->player.compare(d.opponentId, Qt::CaseInsensitive) == 0) {
                d.opponentPoints = p->points;
                d.opponentHigh = p->high;
            }
        }
    }
    return out;
}

} // namespace core::statistics
