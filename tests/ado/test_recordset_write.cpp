// Recordset writing in immediate (optimistic) mode: AddNew with the AutoNumber read back,
// writes on Update and on moves, Delete, CancelUpdate, conversions and refusals.

#include "adotest.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "runtime/datetext.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ado;
using adotest::dump;
using adotest::errorOf;
using adotest::rows;

namespace {

// Uses the model fixture unchanged; the tests open recordsets on connection and check the file
// through db and dump.
class RecordsetWrite : public adotest::ModelTest {};

// Update inserts the row and reads back at once what the database chose, the AutoNumber and column
// defaults, and the new row stays current at the end, position 4 of 4.
TEST_F(RecordsetWrite, AddNewReadsTheAutoNumberBackAtOnce)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Games"), &connection, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), adEditAdd);
    // Before Update the key holds no value at all, an invalid QVariant, not 0.
    EXPECT_FALSE(rs.Fields(QStringLiteral("GameID")).Value().isValid());
    rs.Fields(QStringLiteral("KindOfGamePlayID")).SetValue(2);
    rs.Fields(QStringLiteral("BeginnerID")).SetValue(QStringLiteral("O'BrienSean05061980"));
    // The 600 ms are not kept: the stored text in the expectation below ends in 10:00:00.
    rs.Fields(QStringLiteral("StartTime")).SetValue(runtime::naiveDateTime(QDate(2004, 3, 9), QTime(10, 0, 0, 600)));
    rs.Update();
    EXPECT_EQ(rs.EditMode(), adEditNone);
    EXPECT_EQ(rs.Fields(QStringLiteral("GameID")).Value(), QVariant(14));       // AUTOINCREMENT after 13
    EXPECT_EQ(rs.Fields(QStringLiteral("Statistic")).Value(), QVariant(false)); // the default, read back
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(rs.AbsolutePosition(), 4);
    EXPECT_EQ(
        db("SELECT GameID, KindOfGamePlayID, BeginnerID, StartTime, EndTime, Statistic FROM T_Games WHERE GameID = 14"),
        QStringList{QStringLiteral("14|2|O'BrienSean05061980|2004-03-09 10:00:00|<null>|0")});

    // The date round trip through a statement with old date literals.
    Recordset found;
    // The #3/9/2004# literals are read month first, so the range covers all of 9 March 2004 and
    // finds only game 14 written above.
    found.Open(
        QStringLiteral("SELECT GameID, StartTime FROM T_Games WHERE T_Games.StartTime BETWEEN #3/9/2004 00:00:00# "
                       "AND #3/9/2004 23:59:59#"),
        &connection);
    ASSERT_EQ(found.RecordCount(), 1);
    EXPECT_EQ(found.Fields(0).Value(), QVariant(14));
    EXPECT_EQ(found.Fields(1).Value(), QVariant(runtime::naiveDateTime(QDate(2004, 3, 9), QTime(10, 0))));

    // A lookup table: the key is assigned by the database, the next position.
    Recordset lookup;
    lookup.Open(QStringLiteral("T_KindOfGamePlay"), &connection, adOpenDynamic, adLockOptimistic);
    lookup.AddNew();
    lookup.Fields(QStringLiteral("KindOfGamePlay")).SetValue(QStringLiteral("Ligaspiel"));
    lookup.Update();
    // Fields(0) is the key column; both it and the position are 4, one past the rows the table
    // held before.
    EXPECT_EQ(lookup.Fields(0).Value(), QVariant(4));
    EXPECT_EQ(lookup.AbsolutePosition(), 4);
}

// In immediate mode an edit stays in the recordset until Update or a move: the file still has Hans
// until MoveNext writes Johann.
TEST_F(RecordsetWrite, WritesOnUpdateOrWhenMovingAway)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, adLockOptimistic);
    rs.Update(); // nothing pending: nothing happens
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Johann"));
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    EXPECT_EQ(rs.Fields(QStringLiteral("FirstName")).OriginalValue(), QVariant(QStringLiteral("Hans")));
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons WHERE rowid = 1"), QStringList{QStringLiteral("Hans")});
    rs.MoveNext();
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons WHERE rowid = 1"), QStringList{QStringLiteral("Johann")});

    // AddNew on a pending row writes it first.
    rs.Fields(QStringLiteral("Birthday")).SetValue(QStringLiteral("5.6.1981"));
    // AddNew first writes the pending Birthday of row 2; the text 5.6.1981 was read day first and
    // stored as 1981-06-05.
    rs.AddNew();
    EXPECT_EQ(db("SELECT Birthday FROM T_Persons WHERE rowid = 2"), QStringList{QStringLiteral("1981-06-05 00:00:00")});
    rs.Fields(QStringLiteral("PersonalID")).SetValue(QStringLiteral("NeuPeter01011999"));
    rs.Fields(QStringLiteral("LastName")).SetValue(QStringLiteral("Neu"));
    // Moving off the new row inserts it; RecordCount grows from 3 to 4.
    rs.MoveFirst();
    EXPECT_EQ(db("SELECT LastName FROM T_Persons WHERE PersonalID = 'NeuPeter01011999'"),
              QStringList{QStringLiteral("Neu")});
    EXPECT_EQ(rs.RecordCount(), 4);

    // Other moves write too: Find, AbsolutePosition, Close drops.
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Hänschen"));
    // Find writes row 1's pending change before it searches, then lands on the Neu row.
    rs.Find(QStringLiteral("LastName LIKE 'Neu'"));
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons WHERE rowid = 1"), QStringList{QStringLiteral("Hänschen")});
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Peter"));
    // Setting the position writes the pending change on the Neu row before moving to row 1.
    rs.SetAbsolutePosition(1);
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons WHERE PersonalID = 'NeuPeter01011999'"),
              QStringList{QStringLiteral("Peter")});
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Verworfen"));
    // Row 1 keeps Hänschen, the value Find wrote above.
    rs.Close();
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons WHERE rowid = 1"), QStringList{QStringLiteral("Hänschen")});
}

// Rows of these tables are found by rowid when written: T_dbInfo's single row and the last row of
// T_Players_Game are updated in place.
TEST_F(RecordsetWrite, TablesWithoutAKeyAreWrittenByRowId)
{
    Recordset info;
    info.Open(QStringLiteral("T_dbInfo"), &connection, adOpenDynamic, adLockOptimistic);
    info.Fields(QStringLiteral("dbOwnerID")).SetValue(QStringLiteral("O'BrienSean05061980"));
    info.Update();
    EXPECT_EQ(db("SELECT * FROM T_dbInfo"), QStringList{QStringLiteral("1|0|2|O'BrienSean05061980")});

    Recordset players;
    players.Open(QStringLiteral("T_Players_Game"), &connection, adOpenDynamic, adLockOptimistic);
    players.MoveLast();
    players.Fields(QStringLiteral("Stoßqualität")).SetValue(5);
    players.Fields(QStringLiteral("GameID")).SetValue(1.0); // a double, stored as the integer it holds
    players.Update();
    // The last row now holds GameID 1 like the first, and only its Stoßqualität became 5.
    EXPECT_EQ(db("SELECT GameID, \"Stoßqualität\" FROM T_Players_Game ORDER BY rowid"),
              (QStringList{QStringLiteral("1|4"), QStringLiteral("1|5")}));

    // A changed text key: the row is still found by its row id.
    Recordset persons;
    persons.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, adLockOptimistic);
    persons.Find(QStringLiteral("LastName = 'Ärger'"));
    persons.Fields(QStringLiteral("PersonalID")).SetValue(QStringLiteral("ÄrgerÖmer12121991"));
    persons.Update();
    EXPECT_EQ(db("SELECT PersonalID FROM T_Persons WHERE LastName = 'Ärger'"),
              QStringList{QStringLiteral("ÄrgerÖmer12121991")});
}

// SetValue converts at once to the field's type and the field then holds the converted value; a
// value that cannot be converted raises an error and keeps the previous one, as the written row
// 2|2004-03-06 00:00:00|1 shows.
TEST_F(RecordsetWrite, AssignedValuesTakeTheFieldsType)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Games"), &connection, adOpenDynamic, adLockOptimistic);
    const auto field = [&](const char* name) { return rs.Fields(QString::fromLatin1(name)); };
    // Spaces around a number are ignored: " 3 " gives the integer 3.
    field("KindOfGamePlayID").SetValue(QStringLiteral(" 3 "));
    EXPECT_EQ(field("KindOfGamePlayID").Value(), QVariant(3));
    field("KindOfGamePlayID").SetValue(2.5); // half to even
    EXPECT_EQ(field("KindOfGamePlayID").Value(), QVariant(2));
    field("Statistic").SetValue(QStringLiteral("Falsch"));
    EXPECT_EQ(field("Statistic").Value(), QVariant(false));
    // The number -1 converts to true.
    field("Statistic").SetValue(-1);
    EXPECT_EQ(field("Statistic").Value(), QVariant(true));
    // Day-first text with a time is accepted, as in 06.03.2004 20:15.
    field("EndTime").SetValue(QStringLiteral("06.03.2004 20:15"));
    EXPECT_EQ(field("EndTime").Value(), QVariant(runtime::naiveDateTime(QDate(2004, 3, 6), QTime(20, 15))));
    // A bare date becomes that date at midnight.
    field("EndTime").SetValue(QDate(2004, 3, 6));
    EXPECT_EQ(field("EndTime").Value(), QVariant(runtime::naiveDateTime(QDate(2004, 3, 6), QTime(0, 0))));
    EXPECT_EQ(errorOf([&] { field("KindOfGamePlayID").SetValue(QStringLiteral("zwei")); }).number, ErrTypeMismatch);
    EXPECT_EQ(errorOf([&] { field("EndTime").SetValue(QStringLiteral("gestern")); }).number, ErrTypeMismatch);
    EXPECT_EQ(errorOf([&] { field("Statistic").SetValue(QDateTime::currentDateTime()); }).number, ErrTypeMismatch);
    // 1e12 lies outside the field's integer range: overflow, not a type mismatch.
    EXPECT_EQ(errorOf([&] { field("KindOfGamePlayID").SetValue(1e12); }).number, ErrOverflow);
    rs.Update();
    // True is stored as 1 (so that "= TRUE" finds it), dates in the stored form.
    EXPECT_EQ(db("SELECT KindOfGamePlayID, EndTime, Statistic FROM T_Games WHERE GameID = 1"),
              QStringList{QStringLiteral("2|2004-03-06 00:00:00|1")});
}

// Rows read with the same text hold it once; a change to one row leaves the others alone.
TEST_F(RecordsetWrite, RowsThatShareATextKeepItWhenOneChanges)
{
    // Rows 1 and 2 both read BeginnerID MüllerHans01021970; changing row 1 must leave row 2's
    // value and row 1's OriginalValue at that text, and CancelBatch puts row 1 back.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT GameID, BeginnerID FROM T_Games ORDER BY GameID"), &connection, adOpenStatic,
            adLockBatchOptimistic);
    const QString mueller = QStringLiteral("MüllerHans01021970");
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(mueller));
    rs.Fields(1).SetValue(QStringLiteral("ÄrgerÖmer12121990"));
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(mueller));
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(1).OriginalValue(), QVariant(mueller));
    rs.CancelBatch();
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(mueller));
}

// The tests run in a zone with summer time: 2:00 to 3:00 on 27 March 2005 did not happen.
TEST_F(RecordsetWrite, DateTimesAreNaiveAcrossClockChanges)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Games"), &connection, adOpenDynamic, adLockOptimistic);
    // Adding an hour to this naive value moves the wall clock from 01:30 to 02:30, a local time
    // that does not exist that night, and it is stored as 02:30:00 all the same.
    const QDateTime beforeChange = runtime::naiveDateTime(QDate(2005, 3, 27), QTime(1, 30));
    rs.Fields(QStringLiteral("StartTime")).SetValue(beforeChange.addSecs(3600));
    // A local-time QDateTime is stored with its clock reading, 12:00, in summer time as well.
    rs.Fields(QStringLiteral("EndTime")).SetValue(QDateTime(QDate(2004, 7, 1), QTime(12, 0), Qt::LocalTime));
    rs.Update();
    EXPECT_EQ(db("SELECT StartTime, EndTime FROM T_Games WHERE GameID = 1"),
              QStringList{QStringLiteral("2005-03-27 02:30:00|2004-07-01 12:00:00")});

    Recordset again;
    again.Open(QStringLiteral("SELECT StartTime FROM T_Games WHERE GameID = 1"), &connection);
    // Read back, the value keeps 02:30, so writing it again leaves the stored text as it was.
    const QDateTime read = again.Fields(0).Value().toDateTime();
    EXPECT_EQ(read.time(), QTime(2, 30));
    again.Close();
    rs.Fields(QStringLiteral("StartTime")).SetValue(read); // read back, written again: unchanged
    rs.Update();
    EXPECT_EQ(db("SELECT StartTime FROM T_Games WHERE GameID = 1"), QStringList{QStringLiteral("2005-03-27 02:30:00")});
}

// CancelUpdate drops an edit and restores the read values; after AddNew it removes the new row and
// returns to the row that was current, and from EOF it leaves the recordset at EOF.
TEST_F(RecordsetWrite, CancelUpdateRestoresTheRow)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, adLockOptimistic);
    rs.MoveNext();
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("X"));
    rs.CancelUpdate();
    EXPECT_EQ(rs.EditMode(), adEditNone);
    EXPECT_EQ(rs.Fields(QStringLiteral("FirstName")).Value(), QVariant(QStringLiteral("Sean")));
    rs.AddNew();
    rs.Fields(QStringLiteral("PersonalID")).SetValue(QStringLiteral("Weg"));
    rs.CancelUpdate();
    EXPECT_EQ(rs.AbsolutePosition(), 2); // back where it was
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.MoveLast();
    // MoveNext past the last row puts the recordset at EOF before AddNew.
    rs.MoveNext();
    rs.AddNew();
    rs.CancelUpdate();
    EXPECT_TRUE(rs.IsEOF());
    rs.CancelUpdate(); // nothing pending: nothing happens
    EXPECT_EQ(db("SELECT count(*) FROM T_Persons"), QStringList{QStringLiteral("3")});
}

// A delete the engine refuses raises ErrEngine with the engine's message and leaves the row in the
// recordset.
TEST_F(RecordsetWrite, DeleteAtOnceAndRefusedDeletes)
{
    Recordset tours;
    tours.Open(QStringLiteral("T_Tournaments"), &connection, adOpenDynamic, adLockOptimistic);
    const runtime::VbError refused = errorOf([&] { tours.Delete(); });
    EXPECT_EQ(refused.number, ErrEngine);
    EXPECT_EQ(refused.description, QStringLiteral("Der Datensatz kann nicht gelöscht oder geändert werden, da in "
                                                  "Beziehung stehende Datensätze vorhanden sind."));
    EXPECT_EQ(tours.RecordCount(), 1);
    EXPECT_EQ(tours.Fields(QStringLiteral("TourName")).Value(), QVariant(QStringLiteral("Frühjahr")));

    Recordset rs;
    rs.Open(QStringLiteral("T_Players_Game"), &connection, adOpenDynamic, adLockOptimistic);
    // Delete discards the edit and removes the row from the file at once.
    rs.Fields(QStringLiteral("Note")).SetValue(QStringLiteral("egal")); // a pending edit is dropped
    rs.Delete();
    EXPECT_EQ(db("SELECT PlayerID FROM T_Players_Game"), QStringList{QStringLiteral("O'BrienSean05061980")});
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_FALSE(rs.IsEOF());
    // The recordset is neither at EOF nor on a readable row: position adPosUnknown, and both
    // reading a field and deleting again give ErrNoCurrentRecord.
    EXPECT_EQ(rs.AbsolutePosition(), adPosUnknown); // still on the deleted row
    EXPECT_EQ(errorOf([&] { rs.Fields(0).Value(); }).number, ErrNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.Delete(); }).number, ErrNoCurrentRecord);
    // MoveNext leaves the deleted row for the remaining one, now position 1.
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(QStringLiteral("PlayerID")).Value(), QVariant(QStringLiteral("O'BrienSean05061980")));
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.Delete();
    // After the only row is deleted, MoveNext leaves the recordset at both BOF and EOF.
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF() && rs.IsBOF());
    EXPECT_EQ(db("SELECT count(*) FROM T_Players_Game"), QStringList{QStringLiteral("0")});
}

// A write that fails during a move keeps the recordset where it was, with the edit pending and the
// file unchanged, so the same move can be tried again.
TEST_F(RecordsetWrite, AFailedWriteKeepsTheEditAndTheRow)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Games"), &connection, adOpenDynamic, adLockOptimistic);
    rs.Fields(QStringLiteral("KindOfGamePlayID")).SetValue(3);
    // Makes a write fail with SQLITE_BUSY, so the write that MoveNext does first is refused.
    testhook::failWrite(1, SQLITE_BUSY);
    const runtime::VbError e = errorOf([&] { rs.MoveNext(); });
    EXPECT_EQ(e.number, ErrEngine);
    EXPECT_EQ(e.description,
              QStringLiteral(
                  "Die Datenbank ist von einem anderen Vorgang gesperrt. Bitte versuchen Sie es später noch einmal."));
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    EXPECT_EQ(rs.Fields(QStringLiteral("KindOfGamePlayID")).Value(), QVariant(3));
    EXPECT_EQ(db("SELECT KindOfGamePlayID FROM T_Games WHERE GameID = 1"), QStringList{QStringLiteral("1")});
    // The same move tried again writes 3 and succeeds.
    rs.MoveNext();
    EXPECT_EQ(db("SELECT KindOfGamePlayID FROM T_Games WHERE GameID = 1"), QStringList{QStringLiteral("3")});

    // A refused insert keeps the new row pending, so it can be corrected.
    rs.AddNew();
    rs.Fields(QStringLiteral("BeginnerID")).SetValue(QStringLiteral("Niemand"));
    // The engine refuses this insert; the row stays in adEditAdd, and once BeginnerID is changed
    // Update succeeds with GameID 14, the number after 13.
    EXPECT_EQ(errorOf([&] { rs.Update(); }).number, ErrEngine);
    EXPECT_EQ(rs.EditMode(), adEditAdd);
    rs.Fields(QStringLiteral("BeginnerID")).SetValue(QStringLiteral("MüllerHans01021970"));
    rs.Update();
    EXPECT_EQ(rs.Fields(QStringLiteral("GameID")).Value(), QVariant(14));
}

TEST_F(RecordsetWrite, RowsAddedBeforeATableIsReadAreNotDoubled)
{
    // A table's rows are read when first needed; appending alone reads nothing.
    Recordset rs;
    rs.Open(QStringLiteral("T_Players_Game"), &connection, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    rs.CancelUpdate(); // back to "the first row", which is read now
    EXPECT_EQ(rs.Fields(QStringLiteral("Note")).Value(), QVariant(QStringLiteral("gut")));
    rs.Close();
    rs.Open(QStringLiteral("T_Players_Game"), &connection, adOpenDynamic, adLockOptimistic);
    // Two rows are appended before anything is read from the table; then the other connection
    // inserts a third.
    for (int i = 0; i < 2; ++i) {
        rs.AddNew();
        rs.Fields(QStringLiteral("GameID")).SetValue(12);
        rs.Fields(QStringLiteral("PlayerID")).SetValue(QStringLiteral("MüllerHans01021970"));
        rs.Fields(QStringLiteral("Note")).SetValue(QStringLiteral("neu %1").arg(i));
        rs.Update();
    }
    Connection other;
    other.Open(path);
    other.Execute(QStringLiteral(
        "INSERT INTO T_Players_Game (GameID, PlayerID, Note) VALUES (13, 'O''BrienSean05061980', 'anderswo')"));
    rs.AddNew();
    rs.Fields(QStringLiteral("GameID")).SetValue(13);
    rs.Fields(QStringLiteral("PlayerID")).SetValue(QStringLiteral("MüllerHans01021970"));
    rs.Fields(QStringLiteral("Note")).SetValue(QStringLiteral("offen"));
    // The two rows the table had, the other connection's row, the two appended rows and the open
    // new row make 6, with the open row last at position 6.
    EXPECT_EQ(rs.RecordCount(), 6);
    EXPECT_EQ(rs.AbsolutePosition(), 6);
    EXPECT_EQ(rs.EditMode(), adEditAdd);
    rs.MoveFirst(); // writes the open row
    QStringList notes;
    for (; !rs.IsEOF(); rs.MoveNext())
        notes.append(rs.Fields(QStringLiteral("Note")).Value().toString());
    // The rows read from the table come first, anderswo included, while neu 0 and neu 1, though
    // inserted before it, keep their place among the rows this recordset appended, so each row
    // shows once.
    EXPECT_EQ(notes, (QStringList{QStringLiteral("gut"), QString(), QStringLiteral("anderswo"), QStringLiteral("neu 0"),
                                  QStringLiteral("neu 1"), QStringLiteral("offen")}));
    EXPECT_EQ(db("SELECT count(*) FROM T_Players_Game"), QStringList{QStringLiteral("6")});

    Recordset batch;
    // In batch mode the new row reaches the file on UpdateBatch, the count rises from 6 to 7, and
    // the column default is read back.
    batch.Open(QStringLiteral("T_Players_Game"), &connection, adOpenDynamic, adLockBatchOptimistic);
    batch.AddNew();
    batch.Fields(QStringLiteral("GameID")).SetValue(1);
    batch.Fields(QStringLiteral("PlayerID")).SetValue(QStringLiteral("MüllerHans01021970"));
    batch.UpdateBatch();
    EXPECT_EQ(batch.RecordCount(), 7);
    batch.MoveLast();
    EXPECT_EQ(batch.Fields(QStringLiteral("GameID")).Value(), QVariant(1));
    EXPECT_EQ(batch.Fields(QStringLiteral("Ärger")).Value(), QVariant(0)); // the default, read back
}

TEST_F(RecordsetWrite, ReadOnlyRecordsetsRefuseEveryWrite)
{
    // A dump of the file, compared at the end: none of the refused calls may change it.
    const QStringList before = dump(path);
    Recordset rs;
    rs.Open(QStringLiteral("T_Games"), &connection); // read-only unless asked otherwise
    EXPECT_EQ(rs.LockType(), adLockReadOnly);
    // Each write call is refused with ErrNotUpdatable, while Update and UpdateBatch without a
    // pending change do nothing and raise nothing.
    EXPECT_EQ(errorOf([&] { rs.Fields(1).SetValue(1); }).number, ErrNotUpdatable);
    EXPECT_EQ(errorOf([&] { rs.AddNew(); }).number, ErrNotUpdatable);
    EXPECT_EQ(errorOf([&] { rs.Delete(); }).number, ErrNotUpdatable);
    rs.Update();      // nothing pending
    rs.UpdateBatch(); // nothing pending

    // Fields that come from no table cannot be written either.
    Recordset expr;
    // Even with an updatable lock type, the computed column twice lacks adFldUpdatable and refuses
    // SetValue, while GameID from the table stays writable.
    expr.Open(QStringLiteral("SELECT GameID, GameID * 2 AS twice FROM T_Games"), &connection, adOpenDynamic,
              adLockOptimistic);
    EXPECT_TRUE(expr.Fields(0).Attributes() & adFldUpdatable);
    EXPECT_FALSE(expr.Fields(1).Attributes() & adFldUpdatable);
    EXPECT_EQ(errorOf([&] { expr.Fields(1).SetValue(7); }).number, ErrNotUpdatable);
    EXPECT_EQ(dump(path), before);
}

} // namespace

namespace {

// Collects the names of rs's fields in index order, for comparing a table's columns.
QStringList fieldNames(Recordset& rs)
{
    QStringList names;
    for (int i = 0; i < rs.Fields().Count(); ++i)
        names.append(rs.Fields(i).Name());
    return names;
}

// What a table open learns is kept per connection: a schema change by this connection,
// or through a temp table must show at the next open, and two opens of
// one table never share rows.
TEST_F(RecordsetWrite, TableOpensSeeSchemaChanges)
{
    // Opens the table by name with adCmdTable, always with the same cursor and lock type.
    const auto openLookup = [&](Recordset& rs) {
        rs.Open(QStringLiteral("T_KindOfGamePlay"), &connection, adOpenDynamic, adLockOptimistic, adCmdTable);
    };
    {
        Recordset first, second;
        openLookup(first);
        openLookup(second);
        first.AddNew();
        first.Fields(1).SetValue(QStringLiteral("Ligaspiel"));
        first.Update();
        EXPECT_EQ(first.RecordCount(), 4);
        // The second open read no rows before the insert, so it counts 4 and its last row is
        // Ligaspiel.
        EXPECT_EQ(second.RecordCount(), 4); // read at first use, after the insert
        second.MoveLast();
        EXPECT_EQ(second.Fields(1).Value(), QVariant(QStringLiteral("Ligaspiel")));
    }

    // This connection adds a column; the next open must list it, the new row 5 gets Note neu, and
    // row 4 receives the default x.
    connection.Execute(QStringLiteral("ALTER TABLE T_KindOfGamePlay ADD COLUMN Note TEXT DEFAULT 'x'"));
    {
        Recordset rs;
        openLookup(rs);
        EXPECT_EQ(fieldNames(rs), (QStringList{QStringLiteral("KindOfGamePlayID"), QStringLiteral("KindOfGamePlay"),
                                               QStringLiteral("Note")}));
        rs.AddNew();
        rs.Fields(QStringLiteral("Note")).SetValue(QStringLiteral("neu"));
        rs.Update();
        EXPECT_EQ(rs.Fields(0).Value(), QVariant(5));
    }
    EXPECT_EQ(db("SELECT KindOfGamePlayID, Note FROM T_KindOfGamePlay WHERE KindOfGamePlayID >= 4"),
              (QStringList{QStringLiteral("4|x"), QStringLiteral("5|neu")}));

    // A temp table of the same name hides the table from then on.
    connection.Execute(QStringLiteral("CREATE TEMP TABLE T_KindOfGamePlay (Other TEXT)"));
    {
        // The temp table of the same name is what the open finds now: one column, no rows.
        Recordset rs;
        openLookup(rs);
        EXPECT_EQ(fieldNames(rs), QStringList{QStringLiteral("Other")});
        EXPECT_EQ(rs.RecordCount(), 0);
    }
    // Once the temp table is dropped, the table shows again with its five rows.
    connection.Execute(QStringLiteral("DROP TABLE temp.T_KindOfGamePlay"));
    Recordset rs;
    openLookup(rs);
    EXPECT_EQ(rs.RecordCount(), 5);
}

// A schema version handed out again after a rollback is no reason to reuse a table's shape.
TEST_F(RecordsetWrite, TableOpensSeeSchemaAfterRollback)
{
    const auto fieldsNow = [&] {
        Recordset rs;
        rs.Open(QStringLiteral("T_KindOfGamePlay"), &connection, adOpenDynamic, adLockOptimistic, adCmdTable);
        return fieldNames(rs);
    };
    const QStringList original = fieldsNow();
    Connection other;
    other.Open(path);

    // Inside the transaction the added column is seen; after the rollback the other connection
    // adds Kept, and the open must list Kept and not Rolled.
    connection.BeginTrans();
    connection.Execute(QStringLiteral("ALTER TABLE T_KindOfGamePlay ADD COLUMN Rolled TEXT"));
    EXPECT_EQ(fieldsNow(), (original + QStringList{QStringLiteral("Rolled")}));
    connection.RollbackTrans();
    other.Execute(QStringLiteral("ALTER TABLE T_KindOfGamePlay ADD COLUMN Kept TEXT")); // the same version again
    EXPECT_EQ(fieldsNow(), (original + QStringList{QStringLiteral("Kept")}));
}

// "SELECT rowid, *" is expanded against the schema this connection loaded last: another
// connection's ALTER must be noticed before the table is opened again.
TEST_F(RecordsetWrite, TableOpensSeeOtherConnectionsSchemaChanges)
{
    const auto fieldsNow = [&] {
        Recordset rs;
        rs.Open(QStringLiteral("T_KindOfGamePlay"), &connection, adOpenDynamic, adLockOptimistic, adCmdTable);
        return fieldNames(rs);
    };
    const QStringList original = fieldsNow();
    Connection other;
    other.Open(path);
    // The next open on this connection must list the column that the other connection added.
    other.Execute(QStringLiteral("ALTER TABLE T_KindOfGamePlay ADD COLUMN Note TEXT"));
    EXPECT_EQ(fieldsNow(), (original + QStringList{QStringLiteral("Note")}));
}

} // namespace
