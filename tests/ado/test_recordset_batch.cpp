// Batch-optimistic recordsets: held changes, UpdateBatch by scope, all or nothing,
// optimistic conflicts, CancelBatch and Requery; writing back through a join.

#include "adotest.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ado;
using adotest::dump;
using adotest::errorOf;
using adotest::rows;

namespace {

// The fixture provides connection, the database path and db(), which returns result rows as
// strings with columns joined by "|" and Null written as <null>.
class RecordsetBatch : public adotest::ModelTest {};

TEST_F(RecordsetBatch, ChangesAreHeldUntilUpdateBatch)
{
    // The dump of the whole database before any change; comparing against it proves that nothing
    // reached the file.
    const QStringList before = dump(path);
    Recordset rs;
    rs.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, adLockBatchOptimistic);
    // In batch mode this edit of row 1 is not written when the cursor moves away; it stays pending
    // with the other changes.
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Johann")); // edit row 1
    rs.MoveLast();
    rs.Delete(); // Ärger
    EXPECT_EQ(rs.EditMode(), adEditDelete);
    rs.AddNew();
    rs.Fields(QStringLiteral("PersonalID")).SetValue(QStringLiteral("NeuPeter01011999"));
    rs.Fields(QStringLiteral("LastName")).SetValue(QStringLiteral("Neu"));
    rs.Update(); // settles the row in the batch only
    // 3 rows - 1 deleted + 1 added = 3: a row marked for deletion no longer counts.
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(dump(path), before);

    rs.MoveFirst();
    // Only row 1's FirstName is written. Ömer's row is still in the table because its deletion has
    // not been sent yet.
    rs.UpdateBatch(adAffectCurrent); // only the current row
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons ORDER BY rowid"),
              (QStringList{QStringLiteral("Johann"), QStringLiteral("Sean"), QStringLiteral("Ömer")}));
    // Writes the remaining deletion and insertion. Row 1's change, already written, is not sent
    // again.
    rs.UpdateBatch(adAffectAllChapters); // the rest
    EXPECT_EQ(db("SELECT PersonalID FROM T_Persons ORDER BY rowid"),
              (QStringList{QStringLiteral("MüllerHans01021970"), QStringLiteral("O'BrienSean05061980"),
                           QStringLiteral("NeuPeter01011999")}));
    EXPECT_EQ(rs.RecordCount(), 3);

    // Requery drops what is pending.
    const QStringList written = dump(path);
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Nichts"));
    rs.MoveNext();
    rs.Delete();
    rs.AddNew();
    rs.Fields(QStringLiteral("PersonalID")).SetValue(QStringLiteral("Weg"));
    // Requery throws away the pending edit, deletion and new row, and reloads from the database
    // with the cursor on row 1.
    rs.Requery();
    EXPECT_EQ(rs.EditMode(), adEditNone);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(rs.Fields(QStringLiteral("FirstName")).Value(), QVariant(QStringLiteral("Johann")));
    // Nothing is pending after Requery, so this UpdateBatch leaves the database exactly as dumped.
    rs.UpdateBatch();
    EXPECT_EQ(dump(path), written);
}

TEST_F(RecordsetBatch, NewRowsGetTheirAutoNumberWhenWritten)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Games"), &connection, adOpenDynamic, adLockBatchOptimistic);
    for (int i = 0; i < 2; ++i) {
        rs.AddNew();
        rs.Fields(QStringLiteral("BeginnerID")).SetValue(QStringLiteral("MüllerHans01021970"));
    }
    rs.MoveLast();
    // A new row has no GameID until it is written; the value stays Null.
    EXPECT_FALSE(rs.Fields(QStringLiteral("GameID")).Value().isValid());
    rs.UpdateBatch();
    // The table's highest GameID is 13, so the two new rows get 14 and 15 in the order they were
    // added. The recordset reads them back, along with Statistic's default value.
    EXPECT_EQ(rs.Fields(QStringLiteral("GameID")).Value(), QVariant(15));
    rs.MovePrevious();
    EXPECT_EQ(rs.Fields(QStringLiteral("GameID")).Value(), QVariant(14));
    EXPECT_EQ(rs.Fields(QStringLiteral("Statistic")).Value(), QVariant(false));
    // 3 existing games + 2 new ones = 5.
    EXPECT_EQ(db("SELECT count(*) FROM T_Games"), QStringList{QStringLiteral("5")});
}

TEST_F(RecordsetBatch, DeleteOfTheCurrentRowWrittenAlone)
{
    // The situation library's delete: UpdateBatch(1), Delete(1), UpdateBatch(1), MoveFirst.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM T_Players_Game"), &connection, adOpenDynamic, adLockBatchOptimistic);
    rs.Fields(QStringLiteral("Note")).SetValue(QStringLiteral("geändert"));
    rs.MoveNext();
    rs.Fields(QStringLiteral("Note")).SetValue(QStringLiteral("bleibt offen"));
    // Writes only row 2's note, the current row; row 1's edit stays held.
    rs.UpdateBatch(adAffectCurrent);
    rs.Delete(adAffectCurrent);
    // The deletion of row 2 is written alone, so the table keeps only row 1.
    rs.UpdateBatch(adAffectCurrent);
    rs.MoveFirst();
    EXPECT_EQ(db("SELECT Note FROM T_Players_Game"), QStringList{QStringLiteral("gut")}); // row 1's change still held
    EXPECT_EQ(rs.RecordCount(), 1);
    // Row 1 still shows its held value even though the database has the old one.
    EXPECT_EQ(rs.Fields(QStringLiteral("Note")).Value(), QVariant(QStringLiteral("geändert")));
    rs.UpdateBatch();
    EXPECT_EQ(db("SELECT Note FROM T_Players_Game"), QStringList{QStringLiteral("geändert")});
}

TEST_F(RecordsetBatch, AConflictWritesNothing)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Games"), &connection, adOpenDynamic, adLockBatchOptimistic);
    // Game 1's KindOfGamePlayID changes from 1 to 3.
    rs.Fields(QStringLiteral("KindOfGamePlayID")).SetValue(3); // game 1
    rs.MoveLast();
    rs.Fields(QStringLiteral("Statistic")).SetValue(false); // game 13
    rs.AddNew();
    rs.Fields(QStringLiteral("BeginnerID")).SetValue(QStringLiteral("MüllerHans01021970"));

    // Someone else changes a column that is not ours: no conflict for that.
    Connection other;
    other.Open(path);
    // EndTime is not a column this batch changes; the result below keeps the other connection's
    // EndTime, so only changed columns are written.
    other.Execute(QStringLiteral("UPDATE T_Games SET EndTime = '2004-03-08 12:00:00' WHERE GameID = 13"));
    // ... and one that is ours: the whole batch is refused.
    other.Execute(QStringLiteral("UPDATE T_Games SET KindOfGamePlayID = 2 WHERE GameID = 1"));
    const QStringList before = dump(path);
    const runtime::VbError e = errorOf([&] { rs.UpdateBatch(); });
    // The conflict has its own error number and its standard text, and the database is untouched.
    EXPECT_EQ(e.number, ErrConflict);
    EXPECT_EQ(e.description, errorText(ErrConflict));
    EXPECT_EQ(dump(path), before);
    // 3 games + 1 new row = 4, with all three changes still pending.
    EXPECT_EQ(rs.RecordCount(), 4); // still pending

    // After the other side's change is undone, the same batch goes through.
    other.Execute(QStringLiteral("UPDATE T_Games SET KindOfGamePlayID = 1 WHERE GameID = 1"));
    rs.UpdateBatch();
    // The new row came back as GameID 14, with KindOfGamePlayID 0, a Null EndTime and Statistic 0.
    EXPECT_EQ(db("SELECT GameID, KindOfGamePlayID, EndTime, Statistic FROM T_Games ORDER BY GameID"),
              (QStringList{QStringLiteral("1|3|2004-03-06 20:10:00|1"), QStringLiteral("12|2|2004-03-07 11:30:00|0"),
                           QStringLiteral("13|2|2004-03-08 12:00:00|0"), QStringLiteral("14|0|<null>|0")}));

    // A row deleted by someone else is a conflict too.
    rs.MoveFirst();
    rs.Fields(QStringLiteral("KindOfGamePlayID")).SetValue(1);
    // Game 14 is gone from the table while the recordset still holds it and is about to delete it.
    other.Execute(QStringLiteral("DELETE FROM T_Games WHERE GameID = 14"));
    rs.MoveLast();
    rs.Delete();
    const QStringList before2 = dump(path);
    EXPECT_EQ(errorOf([&] { rs.UpdateBatch(); }).number, ErrConflict);
    // The conflict on game 14 also keeps game 1's change from being written.
    EXPECT_EQ(dump(path), before2);
}

TEST_F(RecordsetBatch, AFailingCommitWritesNothingAndKeepsTheChanges)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, adLockBatchOptimistic);
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Johann"));
    rs.MoveLast();
    rs.Delete();
    const QStringList before = dump(path);
    // testhook makes the commit fail; the whole batch must roll back with an engine error.
    testhook::failCommit(1);
    EXPECT_EQ(errorOf([&] { rs.UpdateBatch(); }).number, ErrEngine);
    EXPECT_EQ(dump(path), before);
    testhook::failWrite(2); // the second statement of the batch
    EXPECT_EQ(errorOf([&] { rs.UpdateBatch(); }).number, ErrEngine);
    EXPECT_EQ(dump(path), before);
    // The changes were kept through both failures, so once the hooks are cleared the same
    // UpdateBatch writes them.
    testhook::reset();
    rs.UpdateBatch();
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons ORDER BY rowid"),
              (QStringList{QStringLiteral("Johann"), QStringLiteral("Sean")}));

    // Inside the caller's transaction the batch is one savepoint of it.
    connection.BeginTrans();
    rs.MoveFirst();
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Hans"));
    rs.UpdateBatch();
    // Rolling back the caller's transaction also undoes the batch written inside it.
    connection.RollbackTrans();
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons ORDER BY rowid"),
              (QStringList{QStringLiteral("Johann"), QStringLiteral("Sean")}));
}

TEST_F(RecordsetBatch, CancelBatchRestoresEveryRow)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, adLockBatchOptimistic);
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Johann"));
    rs.MoveNext();
    rs.Delete();
    rs.AddNew();
    rs.Fields(QStringLiteral("PersonalID")).SetValue(QStringLiteral("Weg"));
    rs.CancelBatch();
    // The deleted row is back and the new row is gone: 3 rows, none pending.
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.EditMode(), adEditNone);
    QStringList names;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        names.append(rs.Fields(QStringLiteral("FirstName")).Value().toString());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Hans"), QStringLiteral("Sean"), QStringLiteral("Ömer")}));
    const QStringList before = dump(path);
    // After CancelBatch nothing is pending, so the database stays as dumped.
    rs.UpdateBatch();
    EXPECT_EQ(dump(path), before);
}

TEST_F(RecordsetBatch, JoinWritesEachFieldToItsTable)
{
    // The games list of the data menu: Statistic of T_Games changed in a joined result.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT T_Games.GameID, T_Games.Statistic, T_Games.StartTime, T_Persons.FirstName, "
                           "T_Persons.LastName, T_KindOfGamePlay.KindOfGamePlay FROM T_Persons INNER JOIN "
                           "(T_KindOfGamePlay INNER JOIN T_Games ON T_KindOfGamePlay.KindOfGamePlayID = "
                           "T_Games.KindOfGamePlayID) ON T_Persons.PersonalID = T_Games.BeginnerID"),
            &connection, adOpenStatic, adLockBatchOptimistic, adCmdText);
    ASSERT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Fields().Count(), 6);
    rs.Find(QStringLiteral("GameID = 12"));
    // The lowercase "statistic" still finds the field, so field lookup ignores case.
    rs.Fields(QStringLiteral("statistic")).SetValue(true);
    rs.MoveFirst();
    rs.Find(QStringLiteral("GameID = 13"));
    rs.Fields(QStringLiteral("Statistic")).SetValue(false);
    // FirstName belongs to T_Persons, so this change goes to the person who started game 13
    // (O'Brien Sean) and to no other person.
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Seán"));
    // The other persons' rows, captured before the batch, must be unchanged after it.
    const QStringList persons = db("SELECT * FROM T_Persons WHERE PersonalID <> 'O''BrienSean05061980' ORDER BY rowid");
    rs.UpdateBatch();
    // Game 12 becomes 1, game 13 becomes 0, and game 1, not touched here, keeps 1.
    EXPECT_EQ(db("SELECT GameID, Statistic FROM T_Games ORDER BY GameID"),
              (QStringList{QStringLiteral("1|1"), QStringLiteral("12|1"), QStringLiteral("13|0")}));
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons WHERE PersonalID = 'O''BrienSean05061980'"),
              QStringList{QStringLiteral("Seán")});
    EXPECT_EQ(db("SELECT * FROM T_Persons WHERE PersonalID <> 'O''BrienSean05061980' ORDER BY rowid"), persons);
    EXPECT_EQ(
        db("SELECT KindOfGamePlay FROM T_KindOfGamePlay ORDER BY 1"),
        (QStringList{QStringLiteral("Freundschaftsspiel"), QStringLiteral("Training"), QStringLiteral("Turnier")}));

    // Without the keys in the list the layer selects the tables' row ids itself.
    Recordset nokeys;
    nokeys.Open(QStringLiteral("SELECT T_Games.Statistic, T_Persons.LastName FROM T_Games INNER JOIN T_Persons ON "
                               "T_Persons.PersonalID = T_Games.BeginnerID ORDER BY T_Games.StartTime"),
                &connection, adOpenStatic, adLockOptimistic);
    // The row ids the layer selects for itself do not show up as fields.
    EXPECT_EQ(nokeys.Fields().Count(), 2);
    nokeys.Fields(0).SetValue(false);
    // With adLockOptimistic, Update writes at once; the first row by StartTime is game 1.
    nokeys.Update();
    EXPECT_EQ(db("SELECT Statistic FROM T_Games WHERE GameID = 1"), QStringList{QStringLiteral("0")});

    // A new row of a join goes into the one table its fields belong to.
    nokeys.Close();
    Recordset add;
    add.Open(QStringLiteral("SELECT T_Persons.PersonalID, T_Persons.LastName, T_Games.GameID FROM T_Persons LEFT JOIN "
                            "T_Games ON T_Persons.PersonalID = T_Games.BeginnerID"),
             &connection, adOpenStatic, adLockOptimistic);
    // Every field of this new row is from T_Persons, so the insert goes to that table alone.
    add.AddNew();
    add.Fields(0).SetValue(QStringLiteral("ZahnKarl02021972"));
    add.Fields(1).SetValue(QStringLiteral("Zahn"));
    add.Update();
    EXPECT_EQ(db("SELECT LastName FROM T_Persons WHERE PersonalID = 'ZahnKarl02021972'"),
              QStringList{QStringLiteral("Zahn")});
    add.AddNew();
    add.Fields(1).SetValue(QStringLiteral("Zahn"));
    // Filling fields from both joined tables gives a row that belongs to neither, and Update
    // refuses it.
    add.Fields(2).SetValue(99);
    EXPECT_EQ(errorOf([&] { add.Update(); }).number, ErrNotUpdatable);
    // The refused new row is discarded before moving, so it does not stay pending.
    add.CancelUpdate();
    add.MoveFirst();
    EXPECT_EQ(errorOf([&] { add.Delete(); }).number, ErrNotUpdatable); // which table's row?

    // Where a table can be found neither by row id nor by key, its fields cannot be written.
    Recordset aliased;
    // Under the alias g the layer finds neither a row id nor a key, so the field is not updatable
    // and setting it is refused.
    aliased.Open(QStringLiteral("SELECT g.Statistic FROM T_Games AS g"), &connection, adOpenStatic, adLockOptimistic);
    EXPECT_FALSE(aliased.Fields(0).Attributes() & adFldUpdatable);
    EXPECT_EQ(errorOf([&] { aliased.Fields(0).SetValue(true); }).number, ErrNotUpdatable);
    Recordset aliasedWithKey;
    aliasedWithKey.Open(QStringLiteral("SELECT g.GameID, g.Statistic FROM T_Games AS g"), &connection, adOpenStatic,
                        adLockOptimistic);
    aliasedWithKey.Fields(1).SetValue(true);
    // With GameID in the list, the row is found by key: game 1's Statistic, set to 0 earlier in
    // this test, becomes 1.
    aliasedWithKey.Update();
    EXPECT_EQ(db("SELECT Statistic FROM T_Games WHERE GameID = 1"), QStringList{QStringLiteral("1")});
}

} // namespace
