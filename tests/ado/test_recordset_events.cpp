// Recordset events: their order, the first-change reason once per edit session, and
// handlers that cancel.

#include "adotest.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "runtime/datetext.h"

#include <gtest/gtest.h>

using namespace ado;
using adotest::rows;

namespace {

using adotest::errorNumber;

// Writes every event as "Name reason [count] @position" into a list.
class EventLog {
public:
    // Every handler runs synchronously inside the recordset call that raises it, and add() reads
    // AbsolutePosition at that moment, so each logged "@n" shows where the cursor stood while the
    // event fired, not after the call returned.
    explicit EventLog(Recordset& rs) : m_rs(rs)
    {
        // Setting *s to adStatusCancel refuses the move; HandlersCanRefuse shows the refused
        // MoveNext then fails with ErrCancelled and leaves the cursor and the pending edit alone.
        QObject::connect(&rs, &Recordset::WillMove, [this](EventReason r, EventStatus* s) {
            add(QStringLiteral("WillMove %1").arg(r));
            if (cancelWillMove)
                *s = adStatusCancel;
        });
        QObject::connect(&rs, &Recordset::MoveComplete,
                         [this](EventReason r) { add(QStringLiteral("MoveComplete %1").arg(r)); });
        // The second number is the record count passed with the event; every expectation below
        // sees 1, since each change touches only the current row.
        QObject::connect(&rs, &Recordset::WillChangeRecord, [this](EventReason r, int n, EventStatus* s) {
            add(QStringLiteral("WillChangeRecord %1 %2").arg(r).arg(n));
            // A cancelled WillChangeRecord makes both SetValue and AddNew fail with ErrCancelled
            // before anything changes.
            if (cancelWillChangeRecord)
                *s = adStatusCancel;
        });
        QObject::connect(&rs, &Recordset::RecordChangeComplete, [this](EventReason r, int n) {
            add(QStringLiteral("RecordChangeComplete %1 %2").arg(r).arg(n));
        });
        // The field index is turned into its name through m_rs, so a log line reads
        // "FieldChangeComplete FirstName" and does not depend on column order.
        QObject::connect(&rs, &Recordset::FieldChangeComplete,
                         [this](int f) { add(QStringLiteral("FieldChangeComplete %1").arg(m_rs.Fields(f).Name())); });
        QObject::connect(&rs, &Recordset::RecordsetChangeComplete,
                         [this](EventReason r) { add(QStringLiteral("RecordsetChangeComplete %1").arg(r)); });
    }
    // Swapping with an empty list hands back everything logged so far and clears the log in one
    // step, so each take() covers only the calls since the previous take().
    QStringList take()
    {
        QStringList out;
        out.swap(m_lines);
        return out;
    }
    // Both flags are read each time their handler runs, so a test can switch refusal on and off
    // between calls on the same recordset.
    bool cancelWillMove = false;
    bool cancelWillChangeRecord = false;

private:
    void add(const QString& what) { m_lines.append(what + QStringLiteral(" @%1").arg(m_rs.AbsolutePosition())); }
    Recordset& m_rs;
    QStringList m_lines;
};

class RecordsetEvents : public adotest::ModelTest {};

TEST_F(RecordsetEvents, EditingAndMovingInOrder)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, adLockOptimistic);
    EventLog log(rs);
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Johann"));
    // The first SetValue of an edit session raises the record-change pair around the field event,
    // with reason 11 and the cursor on row 1.
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("WillChangeRecord 11 1 @1"),
                                       QStringLiteral("FieldChangeComplete FirstName @1"),
                                       QStringLiteral("RecordChangeComplete 11 1 @1")}));
    rs.Fields(QStringLiteral("LastName")).SetValue(QStringLiteral("Meier"));
    // A second field in the same session raises only the field event: the record-level pair fires
    // once per session.
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("FieldChangeComplete LastName @1")});
    rs.MoveNext(); // WillMove still sees the old row; the edit is written before the move
    // The pending edit is written with reason 3 while the cursor is still on row 1; only
    // MoveComplete sees row 2.
    EXPECT_EQ(log.take(),
              (QStringList{QStringLiteral("WillMove 13 @1"), QStringLiteral("WillChangeRecord 3 1 @1"),
                           QStringLiteral("RecordChangeComplete 3 1 @1"), QStringLiteral("MoveComplete 13 @2")}));
    rs.MoveNext(); // nothing pending: no record events
    rs.MovePrevious();
    rs.MoveLast();
    rs.MoveFirst();
    rs.Move(1);
    // Each move call logs its own reason number (MoveNext 13, MovePrevious 14, MoveLast 15,
    // MoveFirst 12, Move 10); positions trace 2→3→2→3→1→2, so the table holds three rows.
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("WillMove 13 @2"), QStringLiteral("MoveComplete 13 @3"),
                                       QStringLiteral("WillMove 14 @3"), QStringLiteral("MoveComplete 14 @2"),
                                       QStringLiteral("WillMove 15 @2"), QStringLiteral("MoveComplete 15 @3"),
                                       QStringLiteral("WillMove 12 @3"), QStringLiteral("MoveComplete 12 @1"),
                                       QStringLiteral("WillMove 10 @1"), QStringLiteral("MoveComplete 10 @2")}));
    // A new edit session of the same row starts with the first-change reason again.
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("A"));
    // Update ends the session with reason 3, and CancelUpdate below ends the next one with reason
    // 4, with no FieldChangeComplete for the undo.
    rs.Update();
    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("B"));
    rs.CancelUpdate();
    EXPECT_EQ(
        log.take(),
        (QStringList{QStringLiteral("WillChangeRecord 11 1 @2"), QStringLiteral("FieldChangeComplete FirstName @2"),
                     QStringLiteral("RecordChangeComplete 11 1 @2"), QStringLiteral("WillChangeRecord 3 1 @2"),
                     QStringLiteral("RecordChangeComplete 3 1 @2"), QStringLiteral("WillChangeRecord 11 1 @2"),
                     QStringLiteral("FieldChangeComplete FirstName @2"), QStringLiteral("RecordChangeComplete 11 1 @2"),
                     QStringLiteral("WillChangeRecord 4 1 @2"), QStringLiteral("RecordChangeComplete 4 1 @2")}));
    rs.AddNew();
    rs.Fields(QStringLiteral("PersonalID")).SetValue(QStringLiteral("X"));
    rs.Update();
    // AddNew is logged as a move: the record-change pair carries reason 1 and the cursor lands on
    // the new fourth row before MoveComplete. The field set inside the AddNew session raises no
    // first-change pair; Update then writes it with reason 3.
    EXPECT_EQ(log.take(),
              (QStringList{QStringLiteral("WillMove 10 @2"), QStringLiteral("WillChangeRecord 1 1 @2"),
                           QStringLiteral("RecordChangeComplete 1 1 @4"), QStringLiteral("MoveComplete 10 @4"),
                           QStringLiteral("FieldChangeComplete PersonalID @4"),
                           QStringLiteral("WillChangeRecord 3 1 @4"), QStringLiteral("RecordChangeComplete 3 1 @4")}));
    rs.Delete();
    rs.Requery();
    // After the delete the cursor reports position -1; Requery brings no WillChangeRecord, and its
    // RecordsetChangeComplete comes before MoveComplete, both with reason 7 and on row 1.
    EXPECT_EQ(log.take(),
              (QStringList{QStringLiteral("WillChangeRecord 2 1 @4"), QStringLiteral("RecordChangeComplete 2 1 @-1"),
                           QStringLiteral("WillMove 7 @-1"), QStringLiteral("RecordsetChangeComplete 7 @1"),
                           QStringLiteral("MoveComplete 7 @1")}));
    rs.SetSort(QStringLiteral("LastName DESC"));
    // Sort raises no WillMove; the cursor keeps its row, which is second under LastName DESC.
    EXPECT_EQ(log.take(),
              (QStringList{QStringLiteral("RecordsetChangeComplete 10 @2"), QStringLiteral("MoveComplete 10 @2")}));
}

TEST_F(RecordsetEvents, AStampWrittenDuringTheFirstChangeIsPartOfTheSameSession)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Tournaments"), &connection, adOpenDynamic, adLockBatchOptimistic);
    int firstChanges = 0;
    const QDateTime stamp(QDate(2024, 5, 1), QTime(12, 0, 0));
    // The handler writes into the same recordset while the first change is still being reported,
    // and counts how often a session starts.
    QObject::connect(&rs, &Recordset::RecordChangeComplete, [&](EventReason reason, int) {
        if (reason == adRsnFirstChange) {
            ++firstChanges;
            rs.Fields(QStringLiteral("LastModified")).SetValue(stamp);
        }
    });
    rs.Fields(QStringLiteral("TourName")).SetValue(QStringLiteral("Herbst"));
    rs.Fields(QStringLiteral("HP")).SetValue(80);
    // The stamp written inside the handler and the second field both belong to the open session,
    // so neither starts a new one: two SetValue calls give one first change.
    EXPECT_EQ(firstChanges, 1);
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    rs.CancelUpdate(); // the stamp goes with the session
    // CancelUpdate also undoes the stamp, so the stored LastModified comes back.
    EXPECT_EQ(rs.Fields(QStringLiteral("LastModified")).Value(),
              QVariant(runtime::naiveDateTime(QDate(2004, 3, 7), QTime(9, 0))));
    rs.Fields(QStringLiteral("TourName")).SetValue(QStringLiteral("Herbst"));
    // After the cancel, the next change opens a new session and the handler stamps again.
    EXPECT_EQ(firstChanges, 2);
    // UpdateBatch writes both the name and the stamp of that second session.
    rs.UpdateBatch();
    EXPECT_EQ(rows(path, QStringLiteral("SELECT TourName, LastModified FROM T_Tournaments")),
              QStringList{QStringLiteral("Herbst|2024-05-01 12:00:00")});
}

TEST_F(RecordsetEvents, HandlersCanRefuse)
{
    Recordset rs;
    rs.Open(QStringLiteral("T_Persons"), &connection, adOpenDynamic, adLockOptimistic);
    EventLog log(rs);
    log.cancelWillChangeRecord = true;
    // A refused first change leaves the value, the edit mode and the row count as they were; the
    // refused AddNew adds no row.
    EXPECT_EQ(errorNumber([&] { rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("X")); }), ErrCancelled);
    EXPECT_EQ(rs.Fields(QStringLiteral("FirstName")).Value(), QVariant(QStringLiteral("Hans")));
    EXPECT_EQ(rs.EditMode(), adEditNone);
    EXPECT_EQ(errorNumber([&] { rs.AddNew(); }), ErrCancelled);
    EXPECT_EQ(rs.RecordCount(), 3);
    log.cancelWillChangeRecord = false;

    rs.Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Johann"));
    log.cancelWillMove = true;
    // Clears the events of the edit at the line above, so the next take() holds only what the
    // refused MoveNext raised.
    log.take();
    EXPECT_EQ(errorNumber([&] { rs.MoveNext(); }), ErrCancelled);
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("WillMove 13 @1")}); // nothing written, no move
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    // The pending edit stayed in memory: the database row still holds the old first name.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT FirstName FROM T_Persons WHERE rowid = 1")),
              QStringList{QStringLiteral("Hans")});
}

} // namespace
