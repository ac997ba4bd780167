// The generated quma.mdb and quma_ss.mdb against the database model: tables, columns in
// their order, keys, foreign keys, indexes, seed rows, and the behaviour the program relies
// on (defaults, numbers never reused, refused deletes, German name order when the program
// reads). The files are read as any SQLite tool reads them, without the program's functions.

#include "support/sqlitedb.h"

#include "support/testenv.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <map>

using testsupport::Row;

namespace {

// Opens files with Engine::Plain, as any SQLite tool would; where the checks need the program's
// QUMA collation or LIKE, they open a plain testsupport::SqliteDb instead. Read-write is the
// default, and the generated files themselves are opened only with ReadOnly.
class Db : public testsupport::SqliteDb {
public:
    explicit Db(const QString& path, int flags = SQLITE_OPEN_READWRITE)
        : testsupport::SqliteDb(path, flags, true, testsupport::Engine::Plain)
    {
    }
};

// Both paths come from build macros; tests only read these files, and every test that writes works
// on a copyOf() copy.
const QString MasterDb = QStringLiteral(QUMA_MASTER_DB);
const QString SituationDb = QStringLiteral(QUMA_SITUATION_DB);
constexpr int ApplicationId = 0x51554D41; // "QUMA"
constexpr int SchemaVersion = 1;
// The PersonalID of the single seeded person; inserts use it wherever a row needs a person that
// exists, and the AutoNumber cases and ReferencedRowsCannotBeDeleted repeat it as a literal, so
// all must change together.
const QString Placeholder = QStringLiteral("MustermannMax01011970");

// --- the model ---------------------------------------------------------------------------

struct Column {
    QString name;
    QString type; // as declared
    bool notNull;
    // Compared as text, so a default written "0" and one written "'0'" differ; N stands for "no
    // default" and describe prints it as "none", unlike an empty default such as "''".
    QString dflt; // default as written; null when there is none
    // For a two-column key the positions are 1 and 2, as in T_Tournaments_Games.
    int pk;       // position in the primary key, 0 when not part of it
    // Read from sqlite3_table_column_metadata, which reports BINARY for a column declared without
    // COLLATE, so the model writes BINARY rather than leaving it empty.
    QString collation;
    // Defaults to false so six-value brace initialisers leave it off; only autoNumber sets it.
    bool autoincrement = false;
};

struct Table {
    QString name;
    QList<Column> columns;
    // Compared in order, and in the order foreignKeysOf produces: by constraint id descending,
    // then by column within a key.
    QStringList foreignKeys; // "column -> table.column ON DELETE action"
    // Compared as a sorted set; only indexes from CREATE INDEX count, not the ones SQLite builds
    // for PRIMARY KEY or UNIQUE.
    QStringList indexes;     // the columns of each index made by the schema
};

const QString N; // no default

// Each helper fixes type, collation and key position; only integer takes NOT NULL and a default,
// and all the others are nullable except the key and reference helpers.
Column integer(const QString& name, bool notNull = false, const QString& dflt = N)
{
    return {name, "INTEGER", notNull, dflt, 0, "BINARY"};
}
Column text(const QString& name, const QString& collation = "BINARY") { return {name, "TEXT", false, N, 0, collation}; }
// Names use NOCASE so ASCII case is ignored in comparisons and in the LastName index by any tool.
Column name(const QString& name) { return text(name, "NOCASE"); }
Column dateTime(const QString& name) { return {name, "DATETIME", false, N, 0, "BINARY"}; }
Column textKey(const QString& name) { return {name, "TEXT", true, N, 1, "NOCASE"}; }
// An INTEGER primary key with AUTOINCREMENT; notNull stays false to match a declaration without
// NOT NULL, and the AutoNumber tests check that numbers are not reused.
Column autoNumber(const QString& name) { return {name, "INTEGER", false, N, 1, "BINARY", true}; }
// Integer primary key without AUTOINCREMENT; the seed fills these with 1 to n in insertion order.
Column lookupKey(const QString& name) { return {name, "INTEGER", false, N, 1, "BINARY"}; }
// NOT NULL and NOCASE like T_Persons.PersonalID, so a reference in another ASCII case still finds
// its person.
Column personRef(const QString& name) { return {name, "TEXT", true, N, 0, "NOCASE"}; }

// The order is the column order of T_Players_Game after PlayerID and of T_Descriptions;
// OneDescriptionPerRating reads T_Descriptions with SELECT * by position, so reordering this list
// breaks it.
const QStringList Ratings{"Gegenspieler", "Material", "Umgebung",      "KörpEmpfinden", "Ausstrahlung",
                          "Einstellung",  "Ärger",    "Konzentration", "Kontrolle",     "Motivation",
                          "Zeitstress",   "Ausdauer", "Leichtigkeit",  "Stoßqualität"};

// Shared by the master model and the situation file, so both files must declare T_Situation in
// exactly the same way.
Table situationTable()
{
    return {"T_Situation",
            {autoNumber("Situation"), integer("TableID", true, "1"), integer("White_X"), integer("White_Y"),
             integer("Yellow_X"), integer("Yellow_Y"), integer("Red_X"), integer("Red_Y"), dateTime("LastModified"),
             dateTime("Date"), text("Picture"), text("video"), text("doc"), text("Note")},
            {},
            {"TableID,LastModified"}};
}

QList<Table> masterModel()
{
    // T_Players_Game is GameID, PlayerID, then one NOT NULL rating column per entry of Ratings
    // with default 0, then Note; T_Descriptions gets one nullable text column per rating in the
    // same order.
    QList<Column> playersGame{integer("GameID", true), personRef("PlayerID")};
    QList<Column> descriptions;
    for (const QString& r : Ratings) {
        playersGame.append(integer(r, true, "0"));
        descriptions.append(text(r));
    }
    // Appended after the loop so Note is the last column, which RatingsDefaultToZero relies on
    // when it builds the expected row.
    playersGame.append(text("Note"));

    // Table order here only fixes the order of the parameterised tests; the table list is compared
    // sorted. dbOwnerID's default is the literal text '' as SQLite reports it.
    return {
        {"T_dbInfo",
         {integer("dbver_major", true),
          integer("dbver_minor", true),
          integer("dbver_revision", true),
          {"dbOwnerID", "TEXT", true, "''", 0, "NOCASE"}},
         {},
         {}},
        {"T_Persons",
         {textKey("PersonalID"), dateTime("LastModified"), name("FirstName"), name("LastName"), dateTime("Birthday"),
          text("Email"), text("PhoneHome"), text("PhoneOffice"), text("MobilPhone"), text("Address")},
         {},
         {"LastName"}},
        {"T_KindOfGamePlay", {lookupKey("KindOfGamePlayID"), name("KindOfGamePlay")}, {}, {}},
        {"T_KindOfTables", {lookupKey("TableID"), name("KindOfTable")}, {}, {}},
        {"T_KindsOfGames", {lookupKey("KindOfGameID"), name("KindOfGame")}, {}, {}},
        {"T_TournamentClasses", {lookupKey("ClassID"), name("ClassName")}, {}, {}},
        {"T_Games",
         {autoNumber("GameID"),
          integer("KindOfGamePlayID", true, "0"),
          integer("KindOfGameID", true, "0"),
          integer("TableID", true, "0"),
          personRef("BeginnerID"),
          dateTime("StartTime"),
          dateTime("EndTime"),
          {"Statistic", "BOOLEAN", true, "0", 0, "BINARY"}},
         {"BeginnerID -> T_Persons.PersonalID ON DELETE RESTRICT"},
         {"StartTime", "BeginnerID"}},
        {"T_Players_Game",
         playersGame,
         {"GameID -> T_Games.GameID ON DELETE RESTRICT", "PlayerID -> T_Persons.PersonalID ON DELETE RESTRICT"},
         {"GameID,PlayerID", "PlayerID"}},
        {"T_GamePlay",
         {integer("GameID", true), personRef("PlayerID"), integer("Reception", true), integer("Points", true, "0"),
          dateTime("DateTime")},
         {"GameID -> T_Games.GameID ON DELETE RESTRICT", "PlayerID -> T_Persons.PersonalID ON DELETE RESTRICT"},
         {"GameID,Reception,PlayerID", "GameID,PlayerID,Points"}},
        {"T_Tournaments",
         {textKey("TournamentID"), dateTime("LastModified"), name("TourName"), dateTime("StartTime"),
          dateTime("EndTime"), integer("ClassID", true, "5"), integer("TableID", true, "0"),
          integer("KindOfGameID", true, "0"), integer("HP", true, "60"), integer("HZ", true, "40")},
         {},
         {"StartTime", "TableID,KindOfGameID"}},
        {"T_Tournaments_Games",
         {textKey("TournamentID"), {"GameID", "INTEGER", true, N, 2, "BINARY"}},
         {"TournamentID -> T_Tournaments.TournamentID ON DELETE RESTRICT",
          "GameID -> T_Games.GameID ON DELETE RESTRICT"},
         {"GameID"}},
        {"T_Descriptions", descriptions, {}, {}},
        situationTable(),
        {"T_Locations",
         {autoNumber("LocationID"), dateTime("LastModified"), name("Name"), name("ShortName"), text("Contact"),
          text("Phone"), text("Address")},
         {},
         {"ShortName"}},
        {"T_Associations",
         {autoNumber("AssociationID"), name("Name"), name("ShortName"), integer("LocationID"),
          dateTime("LastModified")},
         {"LocationID -> T_Locations.LocationID ON DELETE RESTRICT"},
         {"ShortName", "LocationID"}},
    };
}

// --- reading a file's schema -------------------------------------------------------------

QStringList userTables(Db& db)
{
    // sqlite_sequence is left out because SQLite creates it for AUTOINCREMENT tables; sorting by
    // name lets the result be compared with the sorted model list.
    return testsupport::column(db.rows("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                       "AND name <> 'sqlite_sequence' ORDER BY name"));
}

QList<Column> columnsOf(Db& db, const QString& table)
{
    QList<Column> out;
    // "notnull" is quoted because NOTNULL is an SQL keyword.
    for (const Row& r : db.rows("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", {table})) {
        Column c{r[0].toString(), r[1].toString(), r[2].toInt() != 0, r[3].toString(), r[4].toInt(), QString()};
        // The byte arrays keep the UTF-8 names alive during the call; column names such as Ärger
        // need UTF-8.
        const QByteArray t = table.toUtf8();
        const QByteArray n = c.name.toUtf8();
        const char* collation = nullptr;
        int autoinc = 0;
        EXPECT_EQ(sqlite3_table_column_metadata(db.handle(), "main", t.constData(), n.constData(), nullptr, &collation,
                                                nullptr, nullptr, &autoinc),
                  SQLITE_OK);
        // The string belongs to SQLite and is copied at once.
        c.collation = QString::fromUtf8(collation);
        c.autoincrement = autoinc != 0;
        out.append(c);
    }
    return out;
}

QStringList foreignKeysOf(Db& db, const QString& table)
{
    QStringList out;
    // A key over several columns gives one row per column, ordered by seq; the expected lists in
    // masterModel follow the id-descending order, e.g. GameID before PlayerID in T_Players_Game.
    for (const Row& r : db.rows("SELECT \"from\", \"table\", \"to\", on_delete FROM pragma_foreign_key_list(?) "
                                "ORDER BY id DESC, seq",
                                {table}))
        out.append(QStringLiteral("%1 -> %2.%3 ON DELETE %4")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()));
    return out;
}

QStringList indexesOf(Db& db, const QString& table)
{
    QStringList out;
    // origin 'c' keeps only CREATE INDEX indexes; the order of the list does not matter because
    // expectTable sorts it.
    for (const Row& index :
         db.rows("SELECT name FROM pragma_index_list(?) WHERE origin = 'c' ORDER BY seq DESC", {table}))
        out.append(
            testsupport::column(db.rows("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {index[0]})).join(','));
    return out;
}

std::string describe(const Column& c)
{
    // Each .arg fills the lowest-numbered remaining markers, so the chain fills %1 to %4, then %5,
    // then %6 and %7; integer("HP", true, "60") becomes "HP INTEGER NOT NULL default=60 pk=0
    // collate BINARY".
    return QStringLiteral("%1 %2%3 default=%4 pk=%5 collate %6%7")
        .arg(c.name, c.type, c.notNull ? " NOT NULL" : "", c.dflt.isNull() ? "none" : c.dflt)
        .arg(c.pk)
        .arg(c.collation, c.autoincrement ? " AUTOINCREMENT" : "")
        .toStdString();
}

// Columns are compared as ordered lists of whole descriptions, so a wrong position, type, default
// or collation shows as one differing string in the failure output; foreign keys are compared in
// order, indexes as sets.
void expectTable(Db& db, const Table& expected)
{
    SCOPED_TRACE(expected.name.toStdString());
    const QList<Column> actual = columnsOf(db, expected.name);
    std::vector<std::string> want;
    std::vector<std::string> have;
    for (const Column& c : expected.columns)
        want.push_back(describe(c));
    for (const Column& c : actual)
        have.push_back(describe(c));
    EXPECT_EQ(have, want);
    EXPECT_EQ(foreignKeysOf(db, expected.name), expected.foreignKeys);
    QStringList wantIndexes = expected.indexes;
    QStringList haveIndexes = indexesOf(db, expected.name);
    wantIndexes.sort();
    haveIndexes.sort();
    EXPECT_EQ(haveIndexes, wantIndexes);
}

// A writable copy of a generated file in a fresh folder.
QString copyOf(const QString& source)
{
    const QString path = testsupport::freshDir() + QStringLiteral("/copy.db");
    // QFile::copy does not overwrite an existing file, so the fresh folder is what lets each test
    // get its copy.
    EXPECT_TRUE(QFile::copy(source, path));
    // Makes the copy writable by its owner whatever permissions the source had.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

constexpr int ReadOnly = SQLITE_OPEN_READONLY;

// --- the schema --------------------------------------------------------------------------

TEST(Model, MasterHasExactlyTheModelsTables)
{
    Db db(MasterDb, ReadOnly);
    // The path is printed so a missing generated file shows where it was looked for.
    ASSERT_TRUE(db.isOpen()) << MasterDb.toStdString();
    QStringList expected;
    for (const Table& t : masterModel())
        expected.append(t.name);
    // Sorted to match the ORDER BY name in userTables.
    expected.sort();
    EXPECT_EQ(userTables(db), expected);
    // Nothing that runs code of its own in a file that becomes every player's database.
    EXPECT_EQ(db.value("SELECT count(*) FROM sqlite_schema WHERE type NOT IN ('table', 'index')").toInt(), 0);
}

TEST(Model, SchemaNeedsNothingOfTheProgram)
{
    // Any SQLite tool must be able to check, repair and read the files: no collation but the
    // built-in ones, none of the functions the program replaces, no virtual table.
    static const QRegularExpression collation(QStringLiteral("COLLATE\\s+\"?(\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Matches the bare words anywhere in the SQL text, in names and literals as well as in calls.
    static const QRegularExpression replaced(QStringLiteral("\\b(like|glob|upper|lower)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The checks apply to both generated files alike.
    for (const QString& file : {MasterDb, SituationDb}) {
        SCOPED_TRACE(file.toStdString());
        Db db(file, ReadOnly);
        ASSERT_TRUE(db.isOpen());
        // Automatic indexes have no SQL and are skipped.
        const QList<Row> objects = db.rows("SELECT name, sql FROM sqlite_schema WHERE sql IS NOT NULL");
        // An empty schema would otherwise pass every check without testing anything.
        ASSERT_FALSE(objects.isEmpty());
        for (const Row& object : objects) {
            const QString sql = object[1].toString();
            SCOPED_TRACE(object[0].toString().toStdString());
            // Takes every COLLATE clause, with or without an opening quote, and compares the name
            // in upper case because SQLite does not distinguish case in collation names.
            for (auto it = collation.globalMatch(sql); it.hasNext();) {
                const QString name = it.next().captured(1).toUpper();
                EXPECT_TRUE(name == "NOCASE" || name == "BINARY" || name == "RTRIM") << name.toStdString();
            }
            EXPECT_FALSE(sql.contains(replaced)) << sql.toStdString();
            EXPECT_FALSE(sql.startsWith("CREATE VIRTUAL", Qt::CaseInsensitive)) << sql.toStdString();
        }
        EXPECT_EQ(db.value("PRAGMA integrity_check").toString(), "ok");
    }
}

// Lets googletest print a parameter by its table name instead of dumping its bytes.
void PrintTo(const Table& t, std::ostream* os) { *os << t.name.toStdString(); }

class MasterTable : public ::testing::TestWithParam<Table> {};

TEST_P(MasterTable, MatchesTheModel)
{
    Db db(MasterDb, ReadOnly);
    ASSERT_TRUE(db.isOpen());
    expectTable(db, GetParam());
}

// Names each instance after its table, e.g. Tables/MasterTable.MatchesTheModel/T_Games; this works
// because table names contain only letters and underscores.
INSTANTIATE_TEST_SUITE_P(Tables, MasterTable, ::testing::ValuesIn(masterModel().toVector()),
                         [](const auto& info) { return info.param.name.toStdString(); });

TEST(Model, SituationFileHoldsOnlyTheSituationTable)
{
    Db db(SituationDb, ReadOnly);
    ASSERT_TRUE(db.isOpen()) << SituationDb.toStdString();
    EXPECT_EQ(userTables(db), QStringList{"T_Situation"});
    expectTable(db, situationTable());
    // The situation file is delivered without rows.
    EXPECT_EQ(db.value("SELECT count(*) FROM T_Situation").toInt(), 0);
}

TEST(Model, FilesAreMarkedSingleAndSound)
{
    for (const QString& file : {MasterDb, SituationDb}) {
        SCOPED_TRACE(file.toStdString());
        Db db(file, ReadOnly);
        ASSERT_TRUE(db.isOpen());
        // application_id and user_version are fields of the file header, readable without any
        // table.
        EXPECT_EQ(db.value("PRAGMA application_id").toInt(), ApplicationId);
        EXPECT_EQ(db.value("PRAGMA user_version").toInt(), SchemaVersion);
        // Only "delete" is accepted, and no -journal or -wal file may lie beside the file, so the
        // single file holds the whole database.
        EXPECT_EQ(db.value("PRAGMA journal_mode").toString(), "delete");
        EXPECT_EQ(db.value("PRAGMA integrity_check").toString(), "ok");
        // foreign_key_check returns one row per broken reference, so no rows means every reference
        // resolves.
        EXPECT_TRUE(db.rows("PRAGMA foreign_key_check").isEmpty());
        EXPECT_FALSE(QFile::exists(file + "-journal"));
        EXPECT_FALSE(QFile::exists(file + "-wal"));
    }
}

TEST(Model, PlayersGameHasNoOtherIdColumns)
{
    // The statistics export every column whose name does not contain "ID".
    Db db(MasterDb, ReadOnly);
    // The match ignores case, so "Id" anywhere in a rating or note column name would fail this.
    for (const Column& c : columnsOf(db, "T_Players_Game")) {
        if (c.name != "GameID" && c.name != "PlayerID") {
            EXPECT_FALSE(c.name.contains("id", Qt::CaseInsensitive)) << c.name.toStdString();
        }
    }
}

// --- the seed ----------------------------------------------------------------------------

TEST(Seed, VersionRow)
{
    Db db(MasterDb, ReadOnly);
    // SQLite integers come back as qlonglong, so the expected values use that type; the owner is
    // empty text, the column's default.
    EXPECT_EQ(db.rows("SELECT dbver_major, dbver_minor, dbver_revision, dbOwnerID FROM T_dbInfo"),
              QList<Row>{(Row{qlonglong(1), qlonglong(0), qlonglong(2), QString()})});
}

// With ORDER BY rowid, which is the key column itself, the test proves the keys run 1, 2, 3 and so
// on without gaps in the order of the names.
TEST(Seed, LookupRowsKeyedByPosition)
{
    Db db(MasterDb, ReadOnly);
    // Keyed by the query; the map's alphabetical order of queries does not matter.
    const std::map<QString, QStringList> expected{
        {"SELECT KindOfGamePlayID, KindOfGamePlay FROM T_KindOfGamePlay ORDER BY rowid",
         {"Training", "Turnier", "Freundschaftsspiel", "Ligaspiel"}},
        {"SELECT TableID, KindOfTable FROM T_KindOfTables ORDER BY rowid", {"Kleinbrett", "Matchbillard"}},
        {"SELECT KindOfGameID, KindOfGame FROM T_KindsOfGames ORDER BY rowid",
         {"Freie Partie", "Cadre 35/2", "Cadre 47/1", "Cadre 47/2", "Cadre 52/2", "Cadre 71/2", "Einband", "Dreiband"}},
        {"SELECT ClassID, ClassName FROM T_TournamentClasses ORDER BY rowid",
         {"Internationales Turnier", "Deutsche Meisterschaft", "Landesmeisterschaft", "Bezirksmeisterschaft",
          "Vereinsturnier"}},
    };
    for (const auto& [sql, names] : expected) {
        SCOPED_TRACE(sql.toStdString());
        const QList<Row> rows = db.rows(sql);
        // A missing or extra row stops this table's check before indexing past the list.
        ASSERT_EQ(rows.size(), names.size());
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i][0].toInt(), i + 1);
            EXPECT_EQ(rows[i][1].toString(), names[i]);
        }
    }
}

// The key rule: PersonalID is LastName, then FirstName, then the birthday as ddMMyyyy, e.g. Adam,
// Eva, born on the third of February 1980 at 00:00:00, gives "AdamEva03021980".
TEST(Seed, PlaceholderPersonFollowsTheIdRule)
{
    Db db(MasterDb, ReadOnly);
    const QList<Row> rows = db.rows("SELECT PersonalID, FirstName, LastName, Birthday, LastModified FROM T_Persons");
    ASSERT_EQ(rows.size(), 1);
    const Row& p = rows.first();
    const QString first = p[1].toString();
    const QString last = p[2].toString();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(last.isEmpty());
    EXPECT_TRUE(first[0].isUpper());
    EXPECT_TRUE(last[0].isUpper());
    // Birthdays are stored as "yyyy-MM-dd HH:mm:ss" with the time at midnight; another format does
    // not parse and fails here.
    const QDateTime birthday = QDateTime::fromString(p[3].toString(), "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(birthday.isValid()) << p[3].toString().toStdString();
    EXPECT_EQ(birthday.time(), QTime(0, 0));
    EXPECT_EQ(p[0].toString(), last + first + birthday.date().toString("ddMMyyyy"));
    EXPECT_TRUE(QDateTime::fromString(p[4].toString(), "yyyy-MM-dd HH:mm:ss").isValid());
}

TEST(Seed, OneDescriptionPerRating)
{
    Db db(MasterDb, ReadOnly);
    // Exactly one row whose columns are the ratings in Ratings order.
    const QList<Row> rows = db.rows("SELECT * FROM T_Descriptions");
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows.first().size(), Ratings.size());
    QStringList seen;
    for (int i = 0; i < Ratings.size(); ++i) {
        const QString t = rows.first()[i].toString();
        SCOPED_TRACE(Ratings[i].toStdString());
        // One sentence that says what a 1 and a 5 mean.
        EXPECT_TRUE(t.contains(QRegularExpression("\\b1\\b")) && t.contains(QRegularExpression("\\b5\\b")))
            << t.toStdString();
        EXPECT_TRUE(t.endsWith('.')) << t.toStdString();
        // Together with the check above, the only period is the final one, so a decimal point or
        // abbreviation fails.
        EXPECT_EQ(t.count('.'), 1) << t.toStdString();
        // No two ratings may share a description.
        EXPECT_FALSE(seen.contains(t));
        seen.append(t);
    }
}

// --- behaviour on a writable copy --------------------------------------------------------

TEST(Behaviour, RatingsDefaultToZero)
{
    Db db(copyOf(MasterDb));
    // A game needs a BeginnerID that names an existing person, hence the seeded one.
    ASSERT_TRUE(
        db.exec("INSERT INTO T_Games (BeginnerID, StartTime) VALUES (?, '2004-03-07 10:00:00')", {Placeholder}));
    // GameID aliases the rowid, so this is the new game's number.
    const qlonglong game = sqlite3_last_insert_rowid(db.handle());
    ASSERT_TRUE(db.exec("INSERT INTO T_Players_Game (GameID, PlayerID) VALUES (?, ?)", {game, Placeholder}))
        << db.error().toStdString();
    const QList<Row> rows = db.rows("SELECT " + Ratings.join(", ") + ", Note FROM T_Players_Game");
    ASSERT_EQ(rows.size(), 1);
    // Every rating reads back as integer 0 and Note as NULL.
    Row expected(Ratings.size(), QVariant(qlonglong(0)));
    expected.append(QVariant());
    EXPECT_EQ(rows.first(), expected);
}

TEST(Behaviour, InningTimeAndGameTimesMayBeEmpty)
{
    Db db(copyOf(MasterDb));
    ASSERT_TRUE(db.exec("INSERT INTO T_Games (BeginnerID) VALUES (?)", {Placeholder})) << db.error().toStdString();
    // GameID 1 is the first game of a fresh copy; Reception and Points are given, and a NULL time
    // is accepted.
    EXPECT_TRUE(db.exec("INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points, DateTime) "
                        "VALUES (1, ?, 1, 3, NULL)",
                        {Placeholder}))
        << db.error().toStdString();
}

TEST(Behaviour, StatisticIsZeroOrOne)
{
    Db db(copyOf(MasterDb));
    EXPECT_TRUE(db.exec("INSERT INTO T_Games (BeginnerID, Statistic) VALUES (?, 1)", {Placeholder}));
    // TRUE equals 1 in SQLite, so the row stored with 1 is found.
    EXPECT_EQ(db.value("SELECT count(*) FROM T_Games WHERE Statistic = TRUE").toInt(), 1);
    // -1, 2 and the text "True" each violate the CHECK; the extended code tells a CHECK failure
    // from other constraint failures.
    for (const QVariant& bad : {QVariant(-1), QVariant(2), QVariant("True")}) {
        EXPECT_FALSE(db.exec("INSERT INTO T_Games (BeginnerID, Statistic) VALUES (?, ?)", {Placeholder, bad}));
        EXPECT_EQ(db.lastCode(), SQLITE_CONSTRAINT_CHECK) << bad.toString().toStdString();
    }
}

// file is a path macro; insert must create a row that meets every constraint of the table with
// nothing else given.
struct NumberCase {
    const char* file;
    const char* table;
    const char* insert;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.table << " in " << c.file; }

class AutoNumber : public ::testing::TestWithParam<NumberCase> {};

// AUTOINCREMENT keeps the highest number ever used in sqlite_sequence: after 1, 2, 3 and deleting
// 3 the next is 4, and after deleting all rows it is 5; a plain rowid key would give 3 and then 1
// again.
TEST_P(AutoNumber, DeletedNumbersAreNeverReused)
{
    const NumberCase& c = GetParam();
    // A fresh copy per case, so the first insert is always number 1.
    Db db(copyOf(QString::fromUtf8(c.file)));
    const QString insert = QString::fromUtf8(c.insert);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(db.exec(insert)) << db.error().toStdString();
        EXPECT_EQ(sqlite3_last_insert_rowid(db.handle()), i);
    }
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = 3").arg(c.table)));
    ASSERT_TRUE(db.exec(insert));
    EXPECT_EQ(sqlite3_last_insert_rowid(db.handle()), 4);
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM %1").arg(c.table)));
    ASSERT_TRUE(db.exec(insert));
    EXPECT_EQ(sqlite3_last_insert_rowid(db.handle()), 5);
}

// The situation file can use DEFAULT VALUES because TableID defaults to 1 there; T_Games needs the
// seeded person, and T_Locations is given an empty Name.
INSTANTIATE_TEST_SUITE_P(
    Tables, AutoNumber,
    ::testing::Values(NumberCase{QUMA_SITUATION_DB, "T_Situation", "INSERT INTO T_Situation DEFAULT VALUES"},
                      NumberCase{QUMA_MASTER_DB, "T_Situation", "INSERT INTO T_Situation (TableID) VALUES (0)"},
                      NumberCase{QUMA_MASTER_DB, "T_Games",
                                 "INSERT INTO T_Games (BeginnerID) VALUES ('MustermannMax01011970')"},
                      NumberCase{QUMA_MASTER_DB, "T_Locations", "INSERT INTO T_Locations (Name) VALUES ('')"}));

TEST(Behaviour, ReferencedRowsCannotBeDeleted)
{
    Db db(copyOf(MasterDb));
    // Sets up one referencing row for each refused delete: a game in the first tournament, the
    // seeded person as its beginner, and an association at the new location; the second tournament
    // has no games.
    ASSERT_TRUE(
        db.exec("INSERT INTO T_Tournaments (TournamentID, TourName) VALUES ('09.12.2026 07:15:3242', 'Pokal')"));
    ASSERT_TRUE(db.exec("INSERT INTO T_Tournaments (TournamentID, TourName) VALUES ('10.12.2026 08:00:0017', 'Leer')"));
    ASSERT_TRUE(db.exec("INSERT INTO T_Games (BeginnerID) VALUES (?)", {Placeholder}));
    ASSERT_TRUE(db.exec("INSERT INTO T_Tournaments_Games (TournamentID, GameID) VALUES ('09.12.2026 07:15:3242', 1)"));
    ASSERT_TRUE(db.exec("INSERT INTO T_Locations (Name) VALUES ('Billardcafé')"));
    ASSERT_TRUE(db.exec("INSERT INTO T_Associations (Name, LocationID) VALUES ('BC Blau-Weiß', 1)"));

    for (const char* sql :
         {"DELETE FROM T_Tournaments WHERE TournamentID = '09.12.2026 07:15:3242'",
          "DELETE FROM T_Games WHERE GameID = 1", "DELETE FROM T_Persons WHERE PersonalID = 'MustermannMax01011970'",
          "DELETE FROM T_Locations WHERE LocationID = 1"}) {
        // Each of the four parents is still referenced, so each delete fails.
        EXPECT_FALSE(db.exec(sql)) << sql;
        // RESTRICT refuses at once, through SQLite's trigger machinery: the extended code is
        // SQLITE_CONSTRAINT_TRIGGER, the message the foreign-key one.
        EXPECT_EQ(db.lastCode() & 0xff, SQLITE_CONSTRAINT) << sql;
        EXPECT_EQ(db.error(), "FOREIGN KEY constraint failed") << sql;
    }
    // The refused deletes left both tournaments in place.
    EXPECT_EQ(db.value("SELECT count(*) FROM T_Tournaments").toInt(), 2);
    // A tournament without games goes.
    EXPECT_TRUE(db.exec("DELETE FROM T_Tournaments WHERE TournamentID = '10.12.2026 08:00:0017'"));
}

TEST(Behaviour, TextKeysIgnoreCase)
{
    Db db(copyOf(MasterDb));
    // Under NOCASE the lower-case spelling equals the seeded key, so it is a duplicate primary
    // key.
    EXPECT_FALSE(db.exec("INSERT INTO T_Persons (PersonalID) VALUES ('mustermannmax01011970')"));
    EXPECT_EQ(db.lastCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
    // A reference in another spelling still finds its person.
    EXPECT_TRUE(db.exec("INSERT INTO T_Games (BeginnerID) VALUES ('MUSTERMANNMAX01011970')"))
        << db.error().toStdString();
    // No person has this key, so the reference is refused with the foreign-key code.
    EXPECT_FALSE(db.exec("INSERT INTO T_Games (BeginnerID) VALUES ('Nobody01011970')"));
    EXPECT_EQ(db.lastCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    // The built-in NOCASE folds ASCII letters only, in the program as in any other tool: keys
    // that differ in the case of an umlaut are two keys. The program builds keys from names
    // in one form (first letter capital, the rest small), so it never makes such a pair.
    ASSERT_TRUE(db.exec("INSERT INTO T_Persons (PersonalID) VALUES ('ÖzAdam01011990')"));
    // Ö is the same character in both spellings and the rest differs only in ASCII case, so the
    // reference resolves.
    EXPECT_TRUE(db.exec("INSERT INTO T_Games (BeginnerID) VALUES ('ÖZADAM01011990')")) << db.error().toStdString();
    // ö and Ö differ under NOCASE, so this is a new key rather than a duplicate.
    EXPECT_TRUE(db.exec("INSERT INTO T_Persons (PersonalID) VALUES ('özAdam01011990')")) << db.error().toStdString();
}

TEST(Behaviour, NamesShowInGermanOrderWhenTheProgramReads)
{
    const QString file = copyOf(MasterDb);
    Db db(file);
    struct P {
        const char* first;
        const char* last;
    };
    // Pairs that differ only by an umlaut or by case, e.g. Oz and Öz or zeller and Zander; each
    // key is last name, first name and the same date.
    for (const P& p : {P{"Zoe", "zeller"}, P{"Ute", "Öz"}, P{"Max", "Müller"}, P{"Sean", "O'Brien"}, P{"Eva", "adam"},
                       P{"Tom", "Zander"}, P{"Pia", "Oz"}, P{"Udo", "Mueller"}, P{"Kai", "Ägidius"}}) {
        ASSERT_TRUE(db.exec(
            "INSERT INTO T_Persons (PersonalID, FirstName, LastName) VALUES (?, ?, ?)",
            {QString::fromUtf8(p.last) + p.first + "01011980", QString::fromUtf8(p.first), QString::fromUtf8(p.last)}));
    }
    // The order is the program's, named in its query: the file does not hold it.
    testsupport::SqliteDb program(file);
    // The seeded person is left out so only the inserted names are ordered; umlauts sort beside
    // their base letter with the plain letter first on a tie (Oz before Öz), and small and capital
    // letters mix (adam before Ägidius).
    EXPECT_EQ(testsupport::column(program.rows("SELECT LastName FROM T_Persons WHERE PersonalID <> ? "
                                               "ORDER BY LastName COLLATE QUMA",
                                               {Placeholder})),
              (QStringList{"adam", "Ägidius", "Mueller", "Müller", "O'Brien", "Oz", "Öz", "Zander", "zeller"}));

    // Names compare without regard to case: NOCASE for ASCII letters in every tool, the
    // program's LIKE for umlauts too.
    EXPECT_EQ(testsupport::column(db.rows("SELECT FirstName FROM T_Persons WHERE LastName = ?", {"ZANDER"})),
              QStringList{"Tom"});
    // "öZ" finds "Öz" only because the program's LIKE folds umlauts; NOCASE would not.
    EXPECT_EQ(testsupport::column(program.rows("SELECT FirstName FROM T_Persons WHERE LastName LIKE ?", {"öZ"})),
              QStringList{"Ute"});
    // A name with an apostrophe, bound rather than pasted into the statement.
    EXPECT_EQ(testsupport::column(program.rows("SELECT PersonalID FROM T_Persons WHERE LastName LIKE ?", {"o'brien"})),
              QStringList{"O'BrienSean01011980"});
    // The stored key contains the apostrophe, and the bound lower-case pattern still matches it.
    EXPECT_EQ(testsupport::column(
                  program.rows("SELECT LastName FROM T_Persons WHERE PersonalID LIKE ?", {"o'briensean01011980"})),
              QStringList{"O'Brien"});
    // After writes through both connections, the file still checks out without the program's
    // functions, since its index on LastName uses only NOCASE.
    EXPECT_EQ(db.value("PRAGMA integrity_check").toString(), "ok");
}

} // namespace
