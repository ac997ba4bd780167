// Reading the current row again (Resync), and reading rows by position without moving
// (ValueAt), as views over a recordset do.

#include "adotest.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "runtime/datetext.h"

#include <gtest/gtest.h>

using namespace ado;
using adotest::errorNumber;
using adotest::rows;

namespace {

// Adds a second connection, other, to the model fixture; tests write through it while a recordset
// opened on connection still holds the rows it read, so Resync has something new to find.
class RecordsetResync : public adotest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Opened only after the base SetUp has run, on the same path, so both connections work on
        // one database file.
        other.Open(path);
    }
    // Wraps UTF-8 text as a QString variant, so expected values such as names with umlauts compare
    // as strings against field values.
    static QVariant text(const char* s) { return QVariant(QString::fromUtf8(s)); }

    Connection other; // someone else working on the same file
};

// One run of the parameterized test: name becomes the suffix of the test's name, lockType picks
// immediate (adLockOptimistic) or batch (adLockBatchOptimistic) writing.
struct ResyncMode {
    const char* name;
    LockType lockType;
};

class ResyncByMode : public RecordsetResync, public ::testing::WithParamInterface<ResyncMode> {};

// Trace: row 2 gets a pending FirstName, the other connection changes LastName and LastModified,
// and Resync must replace the whole row with what the file holds now, the pending value included,
// and leave the row with no edit.
TEST_P(ResyncByMode, ReadsTheRowAgainAndDropsItsPendingChanges)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, GetParam().lockType);
    rs.MoveNext(); // O'Brien
    QList<int> reasons;
    // Before-events are stored negated, so the expected list {-adRsnResynch, adRsnResynch} means
    // exactly one WillChangeRecord followed by one RecordChangeComplete, both with the resync
    // reason.
    QObject::connect(&rs, &Recordset::WillChangeRecord, [&](EventReason r, int, EventStatus*) { reasons << -r; });
    QObject::connect(&rs, &Recordset::RecordChangeComplete, [&](EventReason r, int) { reasons << r; });
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Seán"));
    other.Execute(QStringLiteral("UPDATE T_Persons SET LastName = 'Bryan', LastModified = '2004-04-01 12:00:00' "
                                 "WHERE PersonalID = ?"),
                  {QStringLiteral("O'BrienSean05061980")});
    // Drops whatever the SetValue above reported, so only the events of Resync are compared.
    reasons.clear();

    rs.Resync();

    EXPECT_EQ(reasons, (QList<int>{-adRsnResynch, adRsnResynch}));
    EXPECT_EQ(rs.EditMode(), adEditNone);
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    EXPECT_EQ(rs.Fields(QStringLiteral("FirstName")).Value(), text("Sean"));
    EXPECT_EQ(rs.Fields(QStringLiteral("LastName")).Value(), text("Bryan"));
    EXPECT_EQ(rs.Fields(QStringLiteral("LastModified")).Value(),
              QVariant(runtime::naiveDateTime(QDate(2004, 4, 1), QTime(12, 0))));
    // The original value is the reread one too, so the next write compares against Bryan and finds
    // no conflict with the other connection.
    EXPECT_EQ(rs.Fields(QStringLiteral("LastName")).OriginalValue(), text("Bryan"));

    // Nothing of the dropped change is written later, and the next change starts from the
    // values read: no conflict with what the other connection wrote.
    rs.MoveFirst();
    // Back on row 2, a Birthday change is the only edit; UpdateBatch writes it, and the expected
    // row shows Sean, not Seán, next to Bryan and the new date.
    rs.MoveNext();
    rs.Fields(QStringLiteral("Birthday")).SetValue(runtime::naiveDateTime(QDate(1980, 6, 6)));
    rs.UpdateBatch();
    EXPECT_EQ(db("SELECT FirstName, LastName, Birthday FROM T_Persons WHERE PersonalID LIKE 'O%'"),
              QStringList{QStringLiteral("Sean|Bryan|1980-06-06 00:00:00")});
}

// The third argument names the instances Immediate and Batch by copying ResyncMode::name into the
// test name.
INSTANTIATE_TEST_SUITE_P(Modes, ResyncByMode,
                         ::testing::Values(ResyncMode{"Immediate", adLockOptimistic},
                                           ResyncMode{"Batch", adLockBatchOptimistic}),
                         [](const auto& info) { return std::string(info.param.name); });

// In batch mode moving off row 1 keeps its edit pending; Resync on row 2 drops only that row's
// edit, so UpdateBatch writes Johann and leaves Sean.
TEST_F(RecordsetResync, OtherRowsKeepTheirPendingChanges)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, adLockBatchOptimistic);
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Johann")); // Müller, held
    rs.MoveNext();
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Seán")); // O'Brien, dropped
    rs.Resync();
    rs.UpdateBatch();
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons ORDER BY rowid"),
              (QStringList{QStringLiteral("Johann"), QStringLiteral("Sean"), QStringLiteral("Ömer")}));
}

// A row deleted by the other connection gives ErrConflict and keeps the pending Omer and the edit
// mode; a new unsaved row or a recordset with no connection gives ErrNotAllowed; an empty result
// gives ErrNoCurrentRecord.
TEST_F(RecordsetResync, ARowGoneOrNeverWrittenIsRefusedAndNothingChanges)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, adLockBatchOptimistic);
    rs.MoveLast(); // Ärger
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Omer"));
    other.Execute(QStringLiteral("DELETE FROM T_Persons WHERE LastName = 'Ärger'"));
    EXPECT_EQ(errorNumber([&] { rs.Resync(); }), ErrConflict);
    EXPECT_EQ(rs.Fields(QStringLiteral("FirstName")).Value(), text("Omer"));
    EXPECT_EQ(rs.EditMode(), adEditInProgress);

    rs.AddNew();
    rs.Fields(QStringLiteral("PersonalID")).SetValue(QStringLiteral("NeuPeter01011999"));
    EXPECT_EQ(errorNumber([&] { rs.Resync(); }), ErrNotAllowed);
    EXPECT_EQ(rs.Fields(QStringLiteral("PersonalID")).Value(), text("NeuPeter01011999"));

    // Fields appended and Open called with no source: the row lives only in memory, so there is
    // nothing to read again.
    Recordset memory;
    memory.Fields().Append(QStringLiteral("Points"), adInteger);
    memory.Open();
    memory.AddNew();
    memory.Fields(0).SetValue(3);
    memory.Update();
    EXPECT_EQ(errorNumber([&] { memory.Resync(); }), ErrNotAllowed);

    Recordset empty;
    // WHERE 0 is false for every row, so the recordset opens empty with no current record.
    empty.Open(QStringLiteral("SELECT * FROM T_Persons WHERE 0"), &connection);
    EXPECT_EQ(errorNumber([&] { empty.Resync(); }), ErrNoCurrentRecord);
}

// Each table of the join is read again by its own key, StartTime from T_Games and LastName from
// T_Persons, while the upper() column has no source and keeps its first value SEAN although
// FirstName is now Ian.
TEST_F(RecordsetResync, AJoinReadsEachTableByItsKeyAndKeepsExpressions)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT T_Games.GameID, StartTime, LastName, upper(FirstName) AS Big FROM T_Games "
                           "JOIN T_Persons ON PersonalID = BeginnerID ORDER BY T_Games.GameID"),
            &connection, adOpenStatic, adLockReadOnly);
    rs.MoveLast(); // game 13, O'Brien
    other.Execute(QStringLiteral("UPDATE T_Games SET StartTime = '2004-03-08 11:00:00' WHERE GameID = 13"));
    other.Execute(QStringLiteral("UPDATE T_Persons SET LastName = 'Bryan', FirstName = 'Ian' WHERE LastName = ?"),
                  {QStringLiteral("O'Brien")});
    rs.Resync();
    EXPECT_EQ(rs.Fields(QStringLiteral("StartTime")).Value(),
              QVariant(runtime::naiveDateTime(QDate(2004, 3, 8), QTime(11, 0))));
    EXPECT_EQ(rs.Fields(QStringLiteral("LastName")).Value(), text("Bryan"));
    EXPECT_EQ(rs.Fields(QStringLiteral("Big")).Value(), text("SEAN")); // no table to read it from
    rs.MovePrevious();
    EXPECT_EQ(rs.Fields(QStringLiteral("LastName")).Value(), text("Müller")); // other rows as read
}

// ValueAt(position, index) takes a 1-based position up to RecordCount and a field index, here 3
// for LastName, and returns that row's value without firing MoveComplete or changing
// AbsolutePosition.
TEST_F(RecordsetResync, ValueAtReadsRowsShownWithoutMoving)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, adLockBatchOptimistic);
    int moves = 0;
    QObject::connect(&rs, &Recordset::MoveComplete, [&](EventReason) { ++moves; });
    const auto lastNames = [&] {
        QStringList names;
        // RecordCount is read on every pass, so the loop follows the count after each change
        // below.
        for (int p = 1; p <= rs.RecordCount(); ++p)
            names << rs.ValueAt(p, 3).toString();
        return names;
    };
    EXPECT_EQ(lastNames(), (QStringList{QStringLiteral("Müller"), QStringLiteral("O'Brien"), QStringLiteral("Ärger")}));

    // The numbering follows deletes, new rows, Sort, Filter and CancelBatch.
    rs.MoveNext();
    // In batch mode the deleted row leaves the numbering at once: three names become two.
    rs.Delete();
    EXPECT_EQ(lastNames(), (QStringList{QStringLiteral("Müller"), QStringLiteral("Ärger")}));
    rs.AddNew();
    rs.Fields(QStringLiteral("PersonalID")).SetValue(QStringLiteral("AdamAnna01011999"));
    rs.Fields(QStringLiteral("LastName")).SetValue(QStringLiteral("Adam"));
    rs.Update();
    EXPECT_EQ(lastNames(), (QStringList{QStringLiteral("Müller"), QStringLiteral("Ärger"), QStringLiteral("Adam")}));
    // Descending PersonalID gives MüllerHans, ÄrgerÖmer, AdamAnna: between the two A names, r
    // after d decides.
    rs.SetSort(QStringLiteral("PersonalID DESC")); // German order: Ä as A
    EXPECT_EQ(lastNames(), (QStringList{QStringLiteral("Müller"), QStringLiteral("Ärger"), QStringLiteral("Adam")}));
    rs.SetFilter(QStringLiteral("LastName <> 'Müller'"));
    EXPECT_EQ(lastNames(), (QStringList{QStringLiteral("Ärger"), QStringLiteral("Adam")}));
    rs.SetFilter(QString());
    // CancelBatch brings back O'Brien and removes Adam while the sort still holds: O'Brien,
    // Müller, Ärger is PersonalID descending.
    rs.CancelBatch();
    EXPECT_EQ(lastNames(), (QStringList{QStringLiteral("O'Brien"), QStringLiteral("Müller"), QStringLiteral("Ärger")}));

    moves = 0;
    const int position = rs.AbsolutePosition();
    lastNames();
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(rs.AbsolutePosition(), position);
    // With three rows, 0 and -1 lie below the first position and 4 past the last.
    for (int outside : {0, 4, -1})
        EXPECT_EQ(errorNumber([&] { rs.ValueAt(outside, 0); }), ErrInvalidArgument) << outside;
    EXPECT_EQ(errorNumber([&] { rs.ValueAt(1, 99); }), ErrItemNotFound);
}

} // namespace
