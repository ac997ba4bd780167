-- T_Situation: the ball positions of the situation library. Part of every player database,
-- and alone in quma_ss.mdb, the library's own database for when no player database is given
-- (see schema.sql for the file marks and conventions). The script must not begin or end
-- transactions.

PRAGMA application_id = 1364544833;
PRAGMA user_version = 1;

-- Ball positions (X 1 to 79, Y 1 to 39); TableID 0 Kleinbrett, 1 Matchbillard. The number
-- names the situation's picture files, hence AUTOINCREMENT.
CREATE TABLE T_Situation (
    Situation       INTEGER PRIMARY KEY AUTOINCREMENT,
    TableID         INTEGER NOT NULL DEFAULT 1,
    White_X         INTEGER,
    White_Y         INTEGER,
    Yellow_X        INTEGER,
    Yellow_Y        INTEGER,
    Red_X           INTEGER,
    Red_Y           INTEGER,
    LastModified    DATETIME,
    Date            DATETIME,
    Picture         TEXT,
    video           TEXT,
    doc             TEXT,
    Note            TEXT
);
CREATE INDEX IX_T_Situation_TableID_LastModified ON T_Situation (TableID, LastModified);
