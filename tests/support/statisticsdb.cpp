/*
 * Fills a copy of the master database with fixed persons, eight games with their players, and one
 * tournament, all through one ado::Connection that is opened, written with parameterised
 * statements and closed. The persons and the owner in T_dbInfo are written before any game refers
 * to them. Each game then gets two player rows, the owner and its opponent, and only games 7 and 8
 * are linked to the tournament.
 */
#include "support/statisticsdb.h"

#include "ado/connection.h"

namespace testsupport {

void fillStatisticsDb(const QString& path)
{
    using namespace statsdb;
    ado::Connection db;
    db.Open(path);
    db.Execute(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {Owner});
    const QString person = QStringLiteral(
        "INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName, Birthday) VALUES (?, ?, ?, ?, ?)");
    // One modification stamp is shared by every person row and the tournament row.
    const QString stamp = QStringLiteral("2004-01-01 00:00:00");
    db.Execute(person,
               {Owner, stamp, QStringLiteral("Hans"), QStringLiteral("Meier"), QStringLiteral("1970-02-01 00:00:00")});
    db.Execute(person, {Mueller, stamp, QStringLiteral("Karl"), QStringLiteral("Müller"),
                        QStringLiteral("1965-03-05 00:00:00")});
    db.Execute(person, {OBrien, stamp, QStringLiteral("Sean"), QStringLiteral("O'Brien"),
                        QStringLiteral("1980-03-17 00:00:00")});
    db.Execute(person,
               {Zander, stamp, QStringLiteral("Uwe"), QStringLiteral("Zander"), QStringLiteral("1959-09-09 00:00:00")});

    // The fields are the game id, its start as text, its table, its kind of game and its kind of
    // game play, its opponent, and the flag written to Statistic (1 counts, 0 does not).
    struct Game {
        int id;
        const char* start;
        int table, kind, play;
        QString opponent;
        int counted;
    };
    const Game games[] = {
        {1, "2004-03-07 19:30:00", 1, 1, 1, Mueller, 1}, {2, "2004-03-14 20:00:00", 1, 1, 1, OBrien, 1},
        {3, "2004-03-21 23:59:59", 1, 1, 1, Zander, 1},  {4, "2004-03-22 00:00:00", 1, 1, 1, Mueller, 1},
        {5, "2004-03-10 18:00:00", 2, 1, 1, OBrien, 1},  {6, "2004-04-02 19:00:00", 1, 1, 1, Mueller, 0},
        {7, "2004-03-12 14:00:00", 1, 1, 2, OBrien, 1},  {8, "2004-03-13 15:00:00", 1, 1, 2, Mueller, 1},
    };
    for (const Game& g : games) {
        const QString start = QString::fromLatin1(g.start);
        // The end is the start with the two hour characters at index 11 replaced by "23":
        // "2004-03-07 19:30:00" ends at "2004-03-07 23:30:00". Game 3 already starts at
        // "23:59:59", so its end equals its start.
        const QString end = QString::fromLatin1(g.start).replace(11, 2, QStringLiteral("23"));
        // Odd GameIDs are begun by the owner and even ones by the opponent: game 3 is begun by the
        // owner, game 4 by Müller.
        db.Execute(QStringLiteral("INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, "
                                  "StartTime, EndTime, Statistic) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {g.id, g.play, g.kind, g.table, g.id % 2 ? Owner : g.opponent, start, end, g.counted});
        // Every game gets exactly two player rows, the owner first.
        for (const QString& player : {Owner, g.opponent})
            db.Execute(QStringLiteral("INSERT INTO T_Players_Game (GameID, PlayerID) VALUES (?, ?)"), {g.id, player});
    }
    // The class, table, kind of game, HP and HZ are literals in the SQL; only the id, stamp, name
    // and times are bound.
    db.Execute(QStringLiteral("INSERT INTO T_Tournaments (TournamentID, LastModified, TourName, StartTime, EndTime, "
                              "ClassID, TableID, KindOfGameID, HP, HZ) VALUES (?, ?, ?, ?, ?, 3, 1, 1, 200, 25)"),
               {TournamentID, stamp, QStringLiteral("Frühjahrspokal"), QStringLiteral("2004-03-12 00:00:00"),
                QStringLiteral("2004-03-13 00:00:00")});
    // Only games 7 and 8 belong to the tournament, and they are the two games of kind of game play
    // 2.
    for (int game : {7, 8})
        db.Execute(QStringLiteral("INSERT INTO T_Tournaments_Games (TournamentID, GameID) VALUES (?, ?)"),
                   {TournamentID, game});
    db.Close();
}

} // namespace testsupport
