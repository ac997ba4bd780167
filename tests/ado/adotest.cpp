/*
 * Builds the model database that most layer tests start from. ModelSchema is one SQL script that
 * creates the tables and inserts their rows, and modelDatabase hands that script to
 * createDatabase, which returns the path of the file it made. The tests open two modelDatabase()
 * files side by side and treat them as separate files, so each call gives a fresh copy and a
 * test's changes never reach another test.
 */
#include "adotest.h"

#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace adotest {

// The rows are chosen for the tests. NOCASE keys make an ID that differs only in ASCII case a
// duplicate. Game 12 is the one game in a tournament, so deleting tournaments is refused. Exactly
// one player row has a NULL Note, so "WHERE Note IS NULL" removes one row. The game IDs leave
// gaps, so AUTOINCREMENT continues above the highest.
const char* const ModelSchema = R"sql(
CREATE TABLE T_dbInfo (
    dbver_major INTEGER NOT NULL, dbver_minor INTEGER NOT NULL, dbver_revision INTEGER NOT NULL,
    dbOwnerID TEXT NOT NULL DEFAULT '' COLLATE NOCASE);
INSERT INTO T_dbInfo VALUES (1, 0, 2, 'MüllerHans01021970');

CREATE TABLE T_Persons (
    PersonalID TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    LastModified DATETIME,
    FirstName TEXT COLLATE NOCASE,
    LastName TEXT COLLATE NOCASE,
    Birthday DATETIME);
INSERT INTO T_Persons VALUES ('MüllerHans01021970', '2004-03-01 08:00:00', 'Hans', 'Müller', '1970-02-01 00:00:00');
INSERT INTO T_Persons VALUES ('O''BrienSean05061980', '2004-03-02 09:30:00', 'Sean', 'O''Brien', '1980-06-05 00:00:00');
INSERT INTO T_Persons VALUES ('ÄrgerÖmer12121990', NULL, 'Ömer', 'Ärger', '1990-12-12 00:00:00');

CREATE TABLE T_KindOfGamePlay (KindOfGamePlayID INTEGER PRIMARY KEY, KindOfGamePlay TEXT COLLATE NOCASE);
INSERT INTO T_KindOfGamePlay VALUES (1, 'Training'), (2, 'Turnier'), (3, 'Freundschaftsspiel');

CREATE TABLE T_Games (
    GameID INTEGER PRIMARY KEY AUTOINCREMENT,
    KindOfGamePlayID INTEGER NOT NULL DEFAULT 0,
    BeginnerID TEXT NOT NULL COLLATE NOCASE REFERENCES T_Persons(PersonalID) ON DELETE RESTRICT,
    StartTime DATETIME,
    EndTime DATETIME,
    Statistic BOOLEAN NOT NULL DEFAULT 0 CHECK (Statistic IN (0, 1)));
INSERT INTO T_Games VALUES (1, 1, 'MüllerHans01021970', '2004-03-06 19:00:00', '2004-03-06 20:10:00', 1);
INSERT INTO T_Games VALUES (12, 2, 'MüllerHans01021970', '2004-03-07 10:00:00', '2004-03-07 11:30:00', 0);
INSERT INTO T_Games VALUES (13, 2, 'O''BrienSean05061980', '2004-03-08 10:00:00', NULL, 1);

CREATE TABLE T_Players_Game (
    GameID INTEGER NOT NULL REFERENCES T_Games(GameID) ON DELETE RESTRICT,
    PlayerID TEXT NOT NULL COLLATE NOCASE REFERENCES T_Persons(PersonalID) ON DELETE RESTRICT,
    "KörpEmpfinden" INTEGER NOT NULL DEFAULT 0,
    "Ärger" INTEGER NOT NULL DEFAULT 0,
    "Stoßqualität" INTEGER NOT NULL DEFAULT 0,
    Note TEXT);
INSERT INTO T_Players_Game VALUES (1, 'MüllerHans01021970', 3, 2, 4, 'gut');
INSERT INTO T_Players_Game VALUES (1, 'O''BrienSean05061980', 1, 5, 2, NULL);

CREATE TABLE T_Tournaments (
    TournamentID TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    LastModified DATETIME,
    TourName TEXT,
    HP INTEGER NOT NULL DEFAULT 60);
INSERT INTO T_Tournaments VALUES ('07.03.2004 10:00:0042', '2004-03-07 09:00:00', 'Frühjahr', 60);

CREATE TABLE T_Tournaments_Games (
    TournamentID TEXT NOT NULL COLLATE NOCASE REFERENCES T_Tournaments(TournamentID) ON DELETE RESTRICT,
    GameID INTEGER NOT NULL REFERENCES T_Games(GameID) ON DELETE RESTRICT,
    PRIMARY KEY (TournamentID, GameID));
INSERT INTO T_Tournaments_Games VALUES ('07.03.2004 10:00:0042', 12);
)sql";

// fromUtf8 keeps the umlauts in the column names and values of the script intact.
QString modelDatabase() { return createDatabase(QString::fromUtf8(ModelSchema)); }

} // namespace adotest
