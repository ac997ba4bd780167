-- The Quma database model: every table of a player database (*.quma). The master quma.mdb
-- is built from this script and master_seed.sql and is the template that new player
-- databases are copied from, so a change here reaches every new file.
--
-- T_Situation, which quma_ss.mdb holds too, is in situation_schema.sql; the master is built
-- from both scripts.
--
-- File marks (also set by situation_schema.sql, for quma_ss.mdb):
--   PRAGMA application_id = 1364544833  (0x51554D41, "QUMA" in ASCII): a Quma database;
--   PRAGMA user_version   = 1           the schema version; raise it when the model changes.
--
-- Conventions the program relies on:
-- - Dates and date-times are local-time text 'YYYY-MM-DD HH:MM:SS' (a date alone gets
--   ' 00:00:00'), so text order is time order. Their columns are declared DATETIME so that
--   the data layer reads them as date fields. Never CURRENT_TIMESTAMP: it is UTC.
-- - Yes/No is 0 or 1 (declared BOOLEAN); "= TRUE" in statements only matches 1.
-- - AutoNumber keys use AUTOINCREMENT: a deleted number is never handed out again.
--   Lookup keys are plain INTEGER PRIMARY KEY: a new key is the row's position.
-- - Text keys and names compare without regard to case with the built-in NOCASE, which folds
--   ASCII letters only. Nothing here may need the program: no collation, function or virtual
--   table of its own, so that any SQLite tool can check, repair and read the file. The German
--   order the program shows names in is named in its queries (COLLATE QUMA) or applied by
--   the recordset's Sort.
-- - Column order is visible: the grids hide and lock columns by position, which is why
--   LastModified is the second column of T_Persons, T_Locations and T_Tournaments.
-- - Foreign keys refuse deleting a referenced row (the connection turns them on).
--
-- The script must not begin or end transactions: the generator runs it inside its own.

PRAGMA application_id = 1364544833;
PRAGMA user_version = 1;

-- The version of the file; exactly one row (updated by its rowid).
CREATE TABLE T_dbInfo (
    dbver_major     INTEGER NOT NULL,
    dbver_minor     INTEGER NOT NULL,
    dbver_revision  INTEGER NOT NULL,
    dbOwnerID       TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);

-- PersonalID = LastName & FirstName & dd & mm & yyyy of the birthday, names capitalised.
CREATE TABLE T_Persons (
    PersonalID      TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    LastModified    DATETIME,
    FirstName       TEXT COLLATE NOCASE,
    LastName        TEXT COLLATE NOCASE,
    Birthday        DATETIME,
    Email           TEXT,
    PhoneHome       TEXT,
    PhoneOffice     TEXT,
    MobilPhone      TEXT,
    Address         TEXT
);
CREATE INDEX IX_T_Persons_LastName ON T_Persons (LastName);

-- Lookups: key = list position + 1.
CREATE TABLE T_KindOfGamePlay (
    KindOfGamePlayID  INTEGER PRIMARY KEY,
    KindOfGamePlay    TEXT COLLATE NOCASE
);

CREATE TABLE T_KindOfTables (
    TableID         INTEGER PRIMARY KEY,
    KindOfTable     TEXT COLLATE NOCASE
);

CREATE TABLE T_KindsOfGames (
    KindOfGameID    INTEGER PRIMARY KEY,
    KindOfGame      TEXT COLLATE NOCASE
);

CREATE TABLE T_TournamentClasses (
    ClassID         INTEGER PRIMARY KEY,
    ClassName       TEXT COLLATE NOCASE
);

-- The lookup keys of games and tournaments carry no foreign key: 0 means "none chosen".
CREATE TABLE T_Games (
    GameID            INTEGER PRIMARY KEY AUTOINCREMENT,
    KindOfGamePlayID  INTEGER NOT NULL DEFAULT 0,
    KindOfGameID      INTEGER NOT NULL DEFAULT 0,
    TableID           INTEGER NOT NULL DEFAULT 0,
    BeginnerID        TEXT NOT NULL COLLATE NOCASE
                      REFERENCES T_Persons (PersonalID) ON DELETE RESTRICT,
    StartTime         DATETIME,
    EndTime           DATETIME,
    Statistic         BOOLEAN NOT NULL DEFAULT 0 CHECK (Statistic IN (0, 1))
);
CREATE INDEX IX_T_Games_StartTime ON T_Games (StartTime);
CREATE INDEX IX_T_Games_BeginnerID ON T_Games (BeginnerID);

-- Two rows per game. No unique key: both player databases may have the same owner.
-- The statistics export every column whose name does not contain "ID", in this order; the
-- ratings default to 0 because a store without ratings does not write them. No range checks
-- on them: a refusal would abort a store half-way between the two databases.
CREATE TABLE T_Players_Game (
    GameID          INTEGER NOT NULL REFERENCES T_Games (GameID) ON DELETE RESTRICT,
    PlayerID        TEXT NOT NULL COLLATE NOCASE
                    REFERENCES T_Persons (PersonalID) ON DELETE RESTRICT,
    Gegenspieler    INTEGER NOT NULL DEFAULT 0,
    Material        INTEGER NOT NULL DEFAULT 0,
    Umgebung        INTEGER NOT NULL DEFAULT 0,
    KörpEmpfinden   INTEGER NOT NULL DEFAULT 0,
    Ausstrahlung    INTEGER NOT NULL DEFAULT 0,
    Einstellung     INTEGER NOT NULL DEFAULT 0,
    Ärger           INTEGER NOT NULL DEFAULT 0,
    Konzentration   INTEGER NOT NULL DEFAULT 0,
    Kontrolle       INTEGER NOT NULL DEFAULT 0,
    Motivation      INTEGER NOT NULL DEFAULT 0,
    Zeitstress      INTEGER NOT NULL DEFAULT 0,
    Ausdauer        INTEGER NOT NULL DEFAULT 0,
    Leichtigkeit    INTEGER NOT NULL DEFAULT 0,
    Stoßqualität    INTEGER NOT NULL DEFAULT 0,
    Note            TEXT
);
CREATE INDEX IX_T_Players_Game_GameID_PlayerID ON T_Players_Game (GameID, PlayerID);
CREATE INDEX IX_T_Players_Game_PlayerID ON T_Players_Game (PlayerID);

-- Two rows per inning, player 1 first.
CREATE TABLE T_GamePlay (
    GameID          INTEGER NOT NULL REFERENCES T_Games (GameID) ON DELETE RESTRICT,
    PlayerID        TEXT NOT NULL COLLATE NOCASE
                    REFERENCES T_Persons (PersonalID) ON DELETE RESTRICT,
    Reception       INTEGER NOT NULL,
    Points          INTEGER NOT NULL DEFAULT 0,
    DateTime        DATETIME
);
CREATE INDEX IX_T_GamePlay_GameID_Reception_PlayerID ON T_GamePlay (GameID, Reception, PlayerID);
-- Totals and high runs per game and player are read from this index alone.
CREATE INDEX IX_T_GamePlay_GameID_PlayerID_Points ON T_GamePlay (GameID, PlayerID, Points);

-- TournamentID = general-date text of its creation followed by a random number 0 to 99;
-- the key travels with the tournament between databases.
CREATE TABLE T_Tournaments (
    TournamentID    TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    LastModified    DATETIME,
    TourName        TEXT COLLATE NOCASE,
    StartTime       DATETIME,
    EndTime         DATETIME,
    ClassID         INTEGER NOT NULL DEFAULT 5,
    TableID         INTEGER NOT NULL DEFAULT 0,
    KindOfGameID    INTEGER NOT NULL DEFAULT 0,
    HP              INTEGER NOT NULL DEFAULT 60,
    HZ              INTEGER NOT NULL DEFAULT 40
);
CREATE INDEX IX_T_Tournaments_StartTime ON T_Tournaments (StartTime);
CREATE INDEX IX_T_Tournaments_TableID_KindOfGameID ON T_Tournaments (TableID, KindOfGameID);

-- A tournament with linked games cannot be deleted.
CREATE TABLE T_Tournaments_Games (
    TournamentID    TEXT NOT NULL COLLATE NOCASE
                    REFERENCES T_Tournaments (TournamentID) ON DELETE RESTRICT,
    GameID          INTEGER NOT NULL REFERENCES T_Games (GameID) ON DELETE RESTRICT,
    PRIMARY KEY (TournamentID, GameID)
);
CREATE INDEX IX_T_Tournaments_Games_GameID ON T_Tournaments_Games (GameID);

-- One row: per rating column of T_Players_Game, the text that explains it.
CREATE TABLE T_Descriptions (
    Gegenspieler    TEXT,
    Material        TEXT,
    Umgebung        TEXT,
    KörpEmpfinden   TEXT,
    Ausstrahlung    TEXT,
    Einstellung     TEXT,
    Ärger           TEXT,
    Konzentration   TEXT,
    Kontrolle       TEXT,
    Motivation      TEXT,
    Zeitstress      TEXT,
    Ausdauer        TEXT,
    Leichtigkeit    TEXT,
    Stoßqualität    TEXT
);

-- Venues.
CREATE TABLE T_Locations (
    LocationID      INTEGER PRIMARY KEY AUTOINCREMENT,
    LastModified    DATETIME,
    Name            TEXT COLLATE NOCASE,
    ShortName       TEXT COLLATE NOCASE,
    Contact         TEXT,
    Phone           TEXT,
    Address         TEXT
);
CREATE INDEX IX_T_Locations_ShortName ON T_Locations (ShortName);

-- Clubs; LocationID is the club's seat.
CREATE TABLE T_Associations (
    AssociationID   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name            TEXT COLLATE NOCASE,
    ShortName       TEXT COLLATE NOCASE,
    LocationID      INTEGER REFERENCES T_Locations (LocationID) ON DELETE RESTRICT,
    LastModified    DATETIME
);
CREATE INDEX IX_T_Associations_ShortName ON T_Associations (ShortName);
CREATE INDEX IX_T_Associations_LocationID ON T_Associations (LocationID);
