#pragma once
// A small player database for the statistics: the owner and three opponents (one of them
// O'Brien), games of two kinds in two months, a tournament with two games and one game
// that does not count for the overview. Made from the generated master.

#include <QString>

namespace testsupport {

namespace statsdb {
inline const QString Owner = QStringLiteral("MeierHans01021970");
inline const QString Mueller = QStringLiteral("MüllerKarl05031965");
inline const QString OBrien = QStringLiteral("O'BrienSean17031980");
inline const QString Zander = QStringLiteral("ZanderUwe09091959");
inline const QString TournamentID = QStringLiteral("12.03.2004 10:00:0042");

// Games (GameID: start, kinds table/kind of game/kind of game play, opponent, counted):
//  1  2004-03-07 19:30  1/1/1  Müller   yes
//  2  2004-03-14 20:00  1/1/1  O'Brien  yes
//  3  2004-03-21 23:59:59 1/1/1 Zander  yes   (last second of 21 March)
//  4  2004-03-22 00:00  1/1/1  Müller   yes   (first second of 22 March)
//  5  2004-03-10 18:00  2/1/1  O'Brien  yes   (another table)
//  6  2004-04-02 19:00  1/1/1  Müller   no    (not counted)
//  7  2004-03-12 14:00  1/1/2  O'Brien  yes   (tournament)
//  8  2004-03-13 15:00  1/1/2  Müller   yes   (tournament)
} // namespace statsdb

// Writes the games above into a copy of the master at path (which must be a copy of the
// generated master already).
void fillStatisticsDb(const QString& path);

} // namespace testsupport
