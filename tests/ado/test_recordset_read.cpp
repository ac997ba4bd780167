// Recordset reading: fields, types, navigation and positions, Find, Filter, Sort, Clone.

#include "adotest.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "ado/sqltext.h"
#include "runtime/datetext.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace ado;
using adotest::rows;

namespace {

using adotest::errorNumber;

class RecordsetRead : public adotest::ModelTest {};

TEST_F(RecordsetRead, FieldsByNameIgnoreCaseUmlautsIncluded)
{
    Recordset rs;
    rs.Open(QStringLiteral("t_players_game"), &connection, adOpenDynamic, adLockOptimistic);
    // The table has six visible columns; the hidden row id is not counted and cannot be looked up
    // by name either.
    ASSERT_EQ(rs.Fields().Count(), 6); // the row id stays hidden
    EXPECT_EQ(rs.Fields(2).Name(), QStringLiteral("KörpEmpfinden"));
    const struct {
        const char* name;
        int value;
    } cases[] = {
        {"KörpEmpfinden", 3}, {"körpempfinden", 3}, {"KÖRPEMPFINDEN", 3}, {"Ärger", 2},        {"ärger", 2},
        {"ÄRGER", 2},         {"Stoßqualität", 4},  {"STOßQUALITÄT", 4},  {"stoßqualität", 4}, {"gameid", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rs.Fields(QString::fromUtf8(c.name)).Value().toInt(), c.value) << c.name;
    EXPECT_EQ(rs.Fields()[QStringLiteral("note")].Value().toString(), QStringLiteral("gut"));
    // Lookup folds case only: ss and ae spellings do not match ß and ä.
    EXPECT_EQ(errorNumber([&] { rs.Fields(QStringLiteral("Stossqualitaet")); }), ErrItemNotFound);
    EXPECT_EQ(errorNumber([&] { rs.Fields(QStringLiteral("rowid")); }), ErrItemNotFound);
    // Index 6 is one past the last field, and an out-of-range index gives the same error as an
    // unknown name.
    EXPECT_EQ(errorNumber([&] { rs.Fields(6); }), ErrItemNotFound);
}

TEST_F(RecordsetRead, ValuesHaveTheFieldsTypes)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM T_Games ORDER BY GameID"), &connection);
    EXPECT_EQ(rs.Fields(QStringLiteral("GameID")).Type(), adInteger);
    EXPECT_EQ(rs.Fields(QStringLiteral("GameID")).Value().typeId(), QMetaType::Int);
    EXPECT_EQ(rs.Fields(QStringLiteral("BeginnerID")).Type(), adVarWChar);
    EXPECT_EQ(rs.Fields(QStringLiteral("StartTime")).Type(), adDate);
    EXPECT_EQ(rs.Fields(QStringLiteral("StartTime")).Value(),
              QVariant(runtime::naiveDateTime(QDate(2004, 3, 6), QTime(19, 0))));
    // Naive date-times come back with the UTC time spec, so they hold no local-time shift.
    EXPECT_EQ(rs.Fields(QStringLiteral("StartTime")).Value().toDateTime().timeSpec(), Qt::UTC); // the naive kind
    EXPECT_EQ(rs.Fields(QStringLiteral("Statistic")).Type(), adBoolean);
    EXPECT_EQ(rs.Fields(QStringLiteral("Statistic")).Value(), QVariant(true));
    EXPECT_TRUE(rs.Fields(QStringLiteral("GameID")).Attributes() & adFldKeyColumn);
    // The recordset was opened without a lock type, and its fields do not carry adFldUpdatable.
    EXPECT_FALSE(rs.Fields(QStringLiteral("GameID")).Attributes() & adFldUpdatable); // read-only recordset
    rs.MoveLast();
    EXPECT_FALSE(rs.Fields(QStringLiteral("EndTime")).Value().isValid()); // Null

    // Stored forms the layer did not write itself, and expressions without a declared type.
    const QString other =
        adotest::createDatabase(QStringLiteral("CREATE TABLE X (b BOOLEAN, d DATETIME, n INTEGER, t VARCHAR(20));"
                                               "INSERT INTO X VALUES (-1, '2004-03-07', '12', 'a'), (0, 'kaputt', 3.5, "
                                               "7), (NULL, '2004-03-07T10:11', 4, NULL);"));
    Connection c2;
    c2.Open(other);
    Recordset x;
    x.Open(QStringLiteral("X"), &c2);
    EXPECT_EQ(x.Fields(QStringLiteral("t")).DefinedSize(), 20);
    // Stored -1 in a BOOLEAN column reads as true and 0 as false.
    EXPECT_EQ(x.Fields(QStringLiteral("b")).Value(), QVariant(true));
    EXPECT_EQ(x.Fields(QStringLiteral("d")).Value(), QVariant(runtime::naiveDateTime(QDate(2004, 3, 7), QTime(0, 0))));
    EXPECT_EQ(x.Fields(QStringLiteral("n")).Value(), QVariant(12));
    x.MoveNext();
    EXPECT_EQ(x.Fields(QStringLiteral("b")).Value(), QVariant(false));
    // Text that cannot be read as a date comes back unchanged as a string instead of failing.
    EXPECT_EQ(x.Fields(QStringLiteral("d")).Value(), QVariant(QStringLiteral("kaputt")));
    // An INTEGER column holding 3.5 keeps the fraction; text "12" in it, two lines up, reads as
    // the integer 12.
    EXPECT_EQ(x.Fields(QStringLiteral("n")).Value(), QVariant(3.5));
    // In a VARCHAR column the stored integer 7 reads as the text "7".
    EXPECT_EQ(x.Fields(QStringLiteral("t")).Value(), QVariant(QStringLiteral("7")));
    x.MoveNext();
    // A date-time written with a T between date and time is read as well.
    EXPECT_EQ(x.Fields(QStringLiteral("d")).Value(),
              QVariant(runtime::naiveDateTime(QDate(2004, 3, 7), QTime(10, 11))));

    Recordset e;
    e.Open(QStringLiteral("SELECT count(*) AS n, max(StartTime) AS last FROM T_Games"), &connection);
    EXPECT_EQ(e.Fields(QStringLiteral("n")).Type(), adInteger);
    EXPECT_EQ(e.Fields(QStringLiteral("n")).Value(), QVariant(3));
    // max() has no declared type, so the date-time comes back as the stored text, while count() is
    // typed as an integer.
    EXPECT_EQ(e.Fields(QStringLiteral("last")).Value(), QVariant(QStringLiteral("2004-03-08 10:00:00")));
}

TEST_F(RecordsetRead, NavigationAndPositionCodes)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT GameID FROM T_Games ORDER BY GameID"), &connection, adOpenKeyset, adLockReadOnly,
            adCmdText);
    // Encodes where the cursor is: -2 for BOF, -3 for EOF, otherwise the current GameID (1, 12 or
    // 13).
    const auto at = [&] { return rs.IsBOF() ? -2 : rs.IsEOF() ? -3 : rs.Fields(0).Value().toInt(); };
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(at(), 1);
    // Stepping back from the first row reaches BOF without an error; only reading a value or
    // stepping back again from there fails.
    rs.MovePrevious();
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.AbsolutePosition(), adPosBOF);
    EXPECT_EQ(errorNumber([&] { rs.Fields(0).Value(); }), ErrNoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs.MovePrevious(); }), ErrNoCurrentRecord);
    rs.MoveNext();
    EXPECT_EQ(at(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.AbsolutePosition(), adPosEOF);
    EXPECT_EQ(errorNumber([&] { rs.MoveNext(); }), ErrNoCurrentRecord);
    // From EOF, one past row 3, Move(-2) lands on row 2, GameID 12.
    rs.Move(-2);
    EXPECT_EQ(at(), 12);
    // Moving past the end stops at EOF without an error, and Move(-1) from the first row stops at
    // BOF.
    rs.Move(5);
    EXPECT_TRUE(rs.IsEOF());
    rs.MoveFirst();
    rs.Move(-1);
    EXPECT_TRUE(rs.IsBOF());
    rs.SetAbsolutePosition(3);
    EXPECT_EQ(at(), 13);
    rs.Move(0);
    EXPECT_EQ(at(), 13);
    // Valid absolute positions run from 1 to RecordCount, here 1..3.
    EXPECT_EQ(errorNumber([&] { rs.SetAbsolutePosition(4); }), ErrInvalidArgument);
    EXPECT_EQ(errorNumber([&] { rs.SetAbsolutePosition(0); }), ErrInvalidArgument);
    const QVariant mark = rs.Bookmark();
    rs.MoveFirst();
    rs.SetBookmark(mark);
    EXPECT_EQ(at(), 13);

    // Refreshed with fewer rows: the remembered position runs into EOF, no error.
    const int remembered = rs.AbsolutePosition();
    // The child tables are emptied first, then all games but GameID 1.
    connection.Execute(QStringLiteral(
        "DELETE FROM T_Tournaments_Games; DELETE FROM T_Players_Game; DELETE FROM T_Games WHERE GameID > 1"));
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 1);
    // Requery goes back to the first row instead of keeping position 3.
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.MoveFirst();
    // remembered is 3, so Move(2) from the only row runs into EOF.
    rs.Move(remembered - 1);
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.AbsolutePosition(), adPosEOF);

    Recordset empty;
    empty.Open(QStringLiteral("SELECT * FROM T_Games WHERE GameID < 0"), &connection);
    EXPECT_TRUE(empty.IsBOF());
    EXPECT_TRUE(empty.IsEOF());
    EXPECT_EQ(empty.RecordCount(), 0);
    // An empty recordset reports adPosUnknown, and MoveFirst and MoveLast on it are accepted
    // without moving.
    EXPECT_EQ(empty.AbsolutePosition(), adPosUnknown);
    empty.MoveFirst();
    empty.MoveLast();
    EXPECT_TRUE(empty.IsBOF() && empty.IsEOF());
    EXPECT_EQ(errorNumber([&] { empty.MoveNext(); }), ErrNoCurrentRecord);

    Recordset closed;
    // A recordset never opened rejects even IsEOF with ErrObjectClosed.
    EXPECT_EQ(errorNumber([&] { closed.IsEOF(); }), ErrObjectClosed);
    EXPECT_EQ(errorNumber([&] { closed.MoveFirst(); }), ErrObjectClosed);
}

// One Find call: the source to open, the criteria, the rows to skip, the direction, and whether
// the search starts from the last row instead of the first.
struct FindCase {
    const char* source;
    const char* criteria;
    int skip;
    SearchDirection direction;
    bool fromLast;
    const char* expected; // the key of the found row, or "EOF" / "BOF"
};

class FindTable : public RecordsetRead, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTable, FindsLiterallyWithoutRegardToCase)
{
    const FindCase& c = GetParam();
    Recordset rs;
    rs.Open(QString::fromUtf8(c.source), &connection);
    if (c.fromLast)
        rs.MoveLast();
    rs.Find(QString::fromUtf8(c.criteria), c.skip, c.direction);
    // The found row is read through field 0, the key of both source tables.
    const QString found = rs.IsEOF()   ? QStringLiteral("EOF")
                          : rs.IsBOF() ? QStringLiteral("BOF")
                                       : rs.Fields(0).Value().toString();
    EXPECT_EQ(found, QString::fromUtf8(c.expected)) << c.criteria;
}

// LIKE without a wildcard must match the whole value; * and % stand for any run of characters and
// ? and _ for one; doubled quotes stand for one quote; comparisons ignore case, umlauts included;
// # encloses date literals, and = NULL matches a Null value.
INSTANTIATE_TEST_SUITE_P(
    Layer, FindTable,
    ::testing::Values(
        FindCase{"T_Persons", "PersonalID LIKE 'O''BrienSean05061980'", 0, adSearchForward, false,
                 "O'BrienSean05061980"},
        FindCase{"T_Persons", "personalid like 'müllerhans01021970'", 0, adSearchForward, false, "MüllerHans01021970"},
        FindCase{"T_Persons", "PersonalId LIKE 'ärgerömer12121990'", 0, adSearchForward, false, "ÄrgerÖmer12121990"},
        FindCase{"T_Persons", "PersonalID LIKE 'MÜLLER*'", 0, adSearchForward, false, "MüllerHans01021970"},
        FindCase{"T_Persons", "PersonalID LIKE 'M_llerHans%'", 0, adSearchForward, false, "MüllerHans01021970"},
        FindCase{"T_Persons", "PersonalID LIKE '?''Brien*'", 0, adSearchForward, false, "O'BrienSean05061980"},
        FindCase{"T_Persons", "PersonalID LIKE 'Müller'", 0, adSearchForward, false, "EOF"},
        FindCase{"T_Persons", "LastName LIKE 'O''Brien'", 0, adSearchForward, false, "O'BrienSean05061980"},
        FindCase{"T_Persons", "LastName = 'o''brien'", 0, adSearchForward, false, "O'BrienSean05061980"},
        FindCase{"T_Persons", "[LastName] LIKE '%brien'", 0, adSearchForward, false, "O'BrienSean05061980"},
        FindCase{"T_Games", "GameID LIKE '12'", 0, adSearchForward, false, "12"},
        FindCase{"T_Games", "GameID LIKE '1'", 0, adSearchForward, true, "EOF"}, // searches from the last row on
        FindCase{"T_Games", "GameID = 13", 0, adSearchForward, false, "13"},
        FindCase{"T_Games", "GameID > 1", 0, adSearchForward, false, "12"},
        FindCase{"T_Games", "GameID <= 12", 0, adSearchBackward, true, "12"},
        FindCase{"T_Games", "GameID = '13'", 0, adSearchForward, false, "13"},
        FindCase{"T_Games", "StartTime = #3/7/2004 10:00:00#", 0, adSearchForward, false, "12"},
        FindCase{"T_Games", "StartTime >= #3/7/2004#", 0, adSearchForward, false, "12"},
        FindCase{"T_Games", "EndTime = NULL", 0, adSearchForward, false, "13"},
        FindCase{"T_Games", "Statistic = FALSE", 0, adSearchForward, false, "12"},
        FindCase{"T_Games", "Statistic = TRUE", 1, adSearchForward, false, "13"}, // skips the current row
        FindCase{"T_Games", "BeginnerID LIKE 'müller*'", 0, adSearchBackward, true, "12"},
        FindCase{"T_Games", "BeginnerID LIKE 'müller*'", 1, adSearchBackward, false, "BOF"},
        FindCase{"T_Games", "BeginnerID LIKE 'Niemand'", 0, adSearchBackward, true, "BOF"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(RecordsetRead, FindFromABookmarkAndBadCriteria)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Games"), &connection);
    rs.MoveLast();
    const QVariant last = rs.Bookmark();
    rs.MoveFirst();
    // The bookmark of the last row is where the search starts, so 13 is found, not the current
    // first row.
    rs.Find(QStringLiteral("GameID > 0"), 0, adSearchForward, last);
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 13);
    // Each of these is malformed: no operator, LIKE without a quoted pattern, an open quote, two
    // conditions, no field name, and LIKE NULL.
    for (const char* bad :
         {"GameID", "GameID LIKE 12", "GameID = 'x", "GameID = 1 AND GameID = 2", "= 1", "GameID LIKE NULL"})
        EXPECT_EQ(errorNumber([&] { rs.Find(QString::fromUtf8(bad)); }), ErrInvalidArgument) << bad;
    // An unknown field name gives ErrItemNotFound, not ErrInvalidArgument.
    EXPECT_EQ(errorNumber([&] { rs.Find(QStringLiteral("Nirgends = 1")); }), ErrItemNotFound);
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 13); // a bad criteria does not move

    // A value from outside goes into criteria through quoteText.
    Recordset persons;
    persons.Open(QStringLiteral("T_Persons"), &connection);
    persons.Find(QStringLiteral("PersonalID = ") + quoteText(QStringLiteral("O'BrienSean05061980")));
    EXPECT_EQ(persons.Fields(QStringLiteral("LastName")).Value(), QVariant(QStringLiteral("O'Brien")));
}

TEST_F(RecordsetRead, FilterAndSortOnTheRowsInMemory)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Games"), &connection);
    rs.MoveLast();
    // Only GameIDs 1 and 12 pass, and filtering puts the cursor on the first passing row, position
    // 1.
    rs.SetFilter(QStringLiteral("BeginnerID LIKE 'Müller*' AND (Statistic = FALSE OR GameID = 1)"));
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 1);
    rs.SetSort(QStringLiteral("StartTime DESC"));
    // Sorting keeps the current row, GameID 1, which moves to position 2 under StartTime DESC.
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 1); // the cursor keeps its row
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 12);
    // Filter returns the criteria exactly as they were set.
    EXPECT_EQ(rs.Filter().toString(),
              QStringLiteral("BeginnerID LIKE 'Müller*' AND (Statistic = FALSE OR GameID = 1)"));
    // adFilterNone as an integer clears the filter; the sort stays, so GameID 13 comes first.
    rs.SetFilter(int(adFilterNone));
    EXPECT_EQ(rs.Filter(), QVariant(int(adFilterNone)));
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 13); // still sorted
    rs.SetFilter(QStringLiteral("GameID > 100"));
    EXPECT_TRUE(rs.IsEOF() && rs.IsBOF());
    // An empty string clears the filter and likewise the sort, leaving GameID 1 first again.
    rs.SetFilter(QString());
    rs.SetSort(QString());
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 1);

    // Names in German order without regard to case.
    connection.Execute(QStringLiteral(
        "INSERT INTO T_Persons (PersonalID, LastName) VALUES ('a', 'zander'), ('b', 'Abel'), ('c', 'älter')"));
    Recordset persons;
    persons.Open(QStringLiteral("T_Persons"), &connection);
    persons.SetSort(QStringLiteral("LastName"));
    QStringList names;
    for (persons.MoveFirst(); !persons.IsEOF(); persons.MoveNext())
        names.append(persons.Fields(QStringLiteral("LastName")).Value().toString());
    // Names sort without regard to case and with ä next to a: älter falls between Abel and Ärger,
    // and the lower-case zander still comes last.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Abel"), QStringLiteral("älter"), QStringLiteral("Ärger"),
                                  QStringLiteral("Müller"), QStringLiteral("O'Brien"), QStringLiteral("zander")}));
}

TEST(RecordsetNameOrder, GermanWithoutRegardToCaseWhenTheProgramReads)
{
    // The file compares names with the built-in NOCASE; the order shown is applied on
    // reading, by the collation named in the query or by the recordset's Sort.
    const QString path = adotest::createDatabase(QStringLiteral(
        "CREATE TABLE T_Persons (PersonalID TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, LastName TEXT COLLATE NOCASE);"
        "INSERT INTO T_Persons VALUES ('1', 'zeller'), ('2', 'Öz'), ('3', 'Müller'), ('4', 'adam'), ('5', 'Zander'),"
        " ('6', 'Oz'), ('7', 'Mueller'), ('8', 'Ägidius');"));
    // Expected German order: umlauts sort with their base letters, so Mueller comes before Müller,
    // and Oz directly before Öz.
    const QStringList german{QStringLiteral("adam"),   QStringLiteral("Ägidius"), QStringLiteral("Mueller"),
                             QStringLiteral("Müller"), QStringLiteral("Oz"),      QStringLiteral("Öz"),
                             QStringLiteral("Zander"), QStringLiteral("zeller")};
    QStringList reversed = german;
    std::reverse(reversed.begin(), reversed.end());
    Connection connection;
    connection.Open(path);
    const auto names = [](Recordset& rs) {
        QStringList out;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            out.append(rs.Fields(QStringLiteral("LastName")).Value().toString());
        return out;
    };
    // expected is a reference to german or reversed, both of which outlive the loop.
    struct Case {
        const char* source;
        const char* sort;
        const QStringList& expected;
    };
    // The order is checked twice by the collation named in the query, once ascending and once
    // descending, and twice by Sort, once overriding an ORDER BY on another column.
    for (const Case& c : {Case{"SELECT * FROM T_Persons ORDER BY LastName COLLATE QUMA", "", german},
                          Case{"SELECT * FROM T_Persons ORDER BY LastName COLLATE QUMA DESC", "", reversed},
                          Case{"SELECT * FROM T_Persons", "LastName", german},
                          Case{"SELECT * FROM T_Persons ORDER BY PersonalID", "LastName DESC", reversed}}) {
        SCOPED_TRACE(std::string(c.source) + " / " + c.sort);
        Recordset rs;
        rs.Open(QString::fromUtf8(c.source), &connection, adOpenStatic, adLockReadOnly);
        // An empty sort string means the query's own order is checked as it comes.
        if (*c.sort)
            rs.SetSort(QString::fromUtf8(c.sort));
        EXPECT_EQ(names(rs), c.expected);
    }
}

TEST_F(RecordsetRead, CloneSharesRowsWithItsOwnCursor)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Games"), &connection, adOpenDynamic, adLockOptimistic);
    rs.MoveLast();
    auto clone = rs.Clone();
    // The clone starts on the first row, whatever row the original is on.
    EXPECT_EQ(clone->AbsolutePosition(), 1);
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    // A change made through the clone is seen on the shared row in rs and is written to the
    // database on Update.
    clone->Fields(QStringLiteral("KindOfGamePlayID")).SetValue(3);
    clone->Update();
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(QStringLiteral("KindOfGamePlayID")).Value().toInt(), 3);
    EXPECT_EQ(rows(path, QStringLiteral("SELECT KindOfGamePlayID FROM T_Games WHERE GameID = 1")),
              QStringList{QStringLiteral("3")});
    // A filter on the clone changes only the clone's view: rs still counts three rows.
    clone->SetFilter(QStringLiteral("GameID = 13"));
    EXPECT_EQ(clone->RecordCount(), 1);
    EXPECT_EQ(rs.RecordCount(), 3);

    auto readOnly = rs.Clone(adLockReadOnly);
    // A read-only clone of an updatable recordset refuses changes with ErrNotUpdatable.
    EXPECT_EQ(errorNumber([&] { readOnly->Fields(QStringLiteral("KindOfGamePlayID")).SetValue(1); }), ErrNotUpdatable);
    clone->Close();
    // Closing a clone leaves the original open with all its rows.
    EXPECT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 3);
}

TEST_F(RecordsetRead, StatementFormsOfTheOldProgram)
{
    // Nested joins, T.* and =TRUE as the statistics write them, with old date literals.
    Recordset rs;
    // Joins nested in parentheses, #m/d/yyyy# date literals and a table name in other case must
    // all be accepted as written.
    rs.Open(
        QStringLiteral("SELECT T_Games.*, T_Persons.LastName FROM T_Persons INNER JOIN (T_KindOfGamePlay INNER JOIN "
                       "T_Games ON T_KindOfGamePlay.KindOfGamePlayID = T_Games.KindOfGamePlayID) ON "
                       "T_Persons.PersonalID = T_Games.BeginnerID WHERE T_Games.StartTime BETWEEN #3/6/2004 00:00:00# "
                       "AND #3/8/2004 23:59:59# AND T_games.statistic=TRUE ORDER BY T_Games.StartTime ASC"),
        &connection, adOpenDynamic, adLockReadOnly, adCmdText);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields(QStringLiteral("lastname")).Value().toString(), QStringLiteral("Müller"));
    // Seven fields: all of T_Games plus LastName, and lastname above is found without regard to
    // case.
    EXPECT_EQ(rs.Fields().Count(), 7);
}

} // namespace
