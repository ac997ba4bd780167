-- Content of the master quma.mdb, run after schema.sql. New player databases are copies of
-- the master, so they start with these rows. Lookup keys are list positions + 1: the program
-- relies on T_KindOfGamePlay 2 being tournament play, on T_KindOfTables 1 Kleinbrett and
-- 2 Matchbillard, and on T_TournamentClasses 5 (the class of a new tournament).
-- The script must not begin or end transactions.

-- Program 1.0; revision 2 is the lowest one the program accepts. No owner in the master.
INSERT INTO T_dbInfo (dbver_major, dbver_minor, dbver_revision, dbOwnerID) VALUES (1, 0, 2, '');

INSERT INTO T_KindOfGamePlay (KindOfGamePlayID, KindOfGamePlay) VALUES
    (1, 'Training'),
    (2, 'Turnier'),
    (3, 'Freundschaftsspiel'),
    (4, 'Ligaspiel');

INSERT INTO T_KindOfTables (TableID, KindOfTable) VALUES
    (1, 'Kleinbrett'),
    (2, 'Matchbillard');

INSERT INTO T_KindsOfGames (KindOfGameID, KindOfGame) VALUES
    (1, 'Freie Partie'),
    (2, 'Cadre 35/2'),
    (3, 'Cadre 47/1'),
    (4, 'Cadre 47/2'),
    (5, 'Cadre 52/2'),
    (6, 'Cadre 71/2'),
    (7, 'Einband'),
    (8, 'Dreiband');

INSERT INTO T_TournamentClasses (ClassID, ClassName) VALUES
    (1, 'Internationales Turnier'),
    (2, 'Deutsche Meisterschaft'),
    (3, 'Landesmeisterschaft'),
    (4, 'Bezirksmeisterschaft'),
    (5, 'Vereinsturnier');

-- The pre-game ratings (the first four) describe the conditions before the match, the others
-- how the match went; 0 always means "not rated".
INSERT INTO T_Descriptions (
    Gegenspieler, Material, Umgebung, KörpEmpfinden,
    Ausstrahlung, Einstellung, Ärger, Konzentration, Kontrolle,
    Motivation, Zeitstress, Ausdauer, Leichtigkeit, Stoßqualität
) VALUES (
    'Gegenspieler: 1 bedeutet, der Gegner ist deutlich schwächer als Sie, 5 bedeutet, er ist deutlich stärker als Sie.',
    'Material: 1 bedeutet, Queue, Bälle und Tuch sind in schlechtem Zustand, 5 bedeutet, alles ist gepflegt und in bestem Zustand.',
    'Umgebung: 1 bedeutet, Licht, Lärm, Temperatur oder Platz am Tisch stören sehr, 5 bedeutet, die Bedingungen im Spiellokal sind ideal.',
    'Körperempfinden: 1 bedeutet, Sie fühlen sich müde, verspannt oder krank, 5 bedeutet, Sie fühlen sich ausgeruht, locker und fit.',
    'Ausstrahlung: 1 bedeutet, Sie wirkten am Tisch unsicher und gehemmt, 5 bedeutet, Sie sind selbstbewusst und souverän aufgetreten.',
    'Einstellung: 1 bedeutet, Sie sind lustlos oder mit einer negativen Haltung in die Partie gegangen, 5 bedeutet, Sie waren positiv eingestellt und ganz bei der Sache.',
    'Ärger: 1 bedeutet, Sie haben sich während der Partie überhaupt nicht geärgert, 5 bedeutet, Fehler oder Pech haben Sie stark verärgert.',
    'Konzentration: 1 bedeutet, Sie waren oft abgelenkt und mit den Gedanken woanders, 5 bedeutet, Sie waren bei jedem Stoß voll konzentriert.',
    'Kontrolle: 1 bedeutet, Sie hatten Tempo, Effet und Ballwege kaum im Griff, 5 bedeutet, Sie haben die Bälle sicher dorthin gespielt, wo Sie sie haben wollten.',
    'Motivation: 1 bedeutet, Sie hatten kaum Lust zu spielen, 5 bedeutet, Sie wollten unbedingt gewinnen und haben bis zum letzten Ball gekämpft.',
    'Zeitstress: 1 bedeutet, Sie konnten jeden Stoß ohne Zeitdruck vorbereiten, 5 bedeutet, Sie fühlten sich die ganze Partie über gehetzt.',
    'Ausdauer: 1 bedeutet, Kraft und Konzentration ließen schon früh in der Partie nach, 5 bedeutet, Sie haben bis zur letzten Aufnahme ohne Ermüdung gespielt.',
    'Leichtigkeit: 1 bedeutet, jeder Stoß fiel Ihnen schwer und wirkte verkrampft, 5 bedeutet, das Spiel lief locker und wie von selbst.',
    'Stoßqualität: 1 bedeutet, Ihre Stöße waren unsauber und ungenau, 5 bedeutet, Sie haben gerade, sauber und mit genau dosierter Kraft gestoßen.'
);

-- The template carries one person, a placeholder rather than a real player. Its old
-- LastModified lets every real row win a synchronisation.
INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName, Birthday,
                       Email, PhoneHome, PhoneOffice, MobilPhone, Address)
VALUES ('MustermannMax01011970', '2000-01-01 00:00:00', 'Max', 'Mustermann', '1970-01-01 00:00:00',
        '', '', '', '', '');
