// The table model over a recordset: checked by Qt's model tester through every kind of
// change a recordset makes, the texts, headers, flags and alignment it gives, and that
// showing rows never moves the recordset.

#include "databoundtest.h"

#include "forms/recordsetmodel.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "runtime/datetext.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace forms;
using databoundtest::DataboundTest;

namespace {

// Collects what the model tester complains about.
class TesterWarnings {
public:
    // Clears the shared list and then installs the handler. Only non-debug messages of the model
    // tester's category are kept; while an instance lives, other messages are not passed on to the
    // previous handler.
    TesterWarnings()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type != QtDebugMsg
                && QLatin1StringView(context.category ? context.category : "") == QLatin1StringView("qt.modeltest"))
                s_messages << text;
        });
    }
    // Puts back the handler that was installed before this one.
    ~TesterWarnings() { qInstallMessageHandler(m_previous); }
    QStringList messages() const { return s_messages; }

private:
    // Static because a QtMessageHandler is a plain function pointer, so the lambda installed in
    // the constructor cannot capture the instance.
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

class RecordsetModelTest : public DataboundTest {
protected:
    // Reads every row, including the add row. That row yields an empty string, which is why the
    // expected lists below end with QString().
    QStringList column(const RecordsetModel& model, int c) const
    {
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r)
            texts << model.data(model.index(r, c)).toString();
        return texts;
    }
};

TEST_F(RecordsetModelTest, StaysConsistentThroughEveryKindOfChange)
{
    const struct {
        const char* name;
        ado::LockType lockType;
    } modes[] = {{"immediate", ado::adLockOptimistic}, {"batch", ado::adLockBatchOptimistic}};
    // Both lock types are run because immediate and batch recordsets report their changes
    // differently, and the model has to follow each of them.
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        auto control = openControl(QStringLiteral("T_Persons"), mode.lockType);
        ado::Recordset& rs = *control->Recordset();
        TesterWarnings warnings;
        RecordsetModel model;
        // The tester runs in Warning mode, so its complaints go to the message handler installed
        // just above rather than aborting. It is attached before setRecordset so that it also
        // watches the first reset.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.setRecordset(&rs);
        model.setAllowAddNew(true);
        const int lastName = 3;
        // Five rows: the four records plus the add row that setAllowAddNew switched on.
        EXPECT_EQ(model.rowCount(), 5); // four persons and the add row
        EXPECT_EQ(model.columnCount(), 10);

        rs.AddNew();
        rs.Fields(QStringLiteral("PersonalID")).SetValue(QStringLiteral("AdamAnna01011999"));
        rs.Fields(QStringLiteral("LastName")).SetValue(QStringLiteral("Adam"));
        // The pending new record already counts as a record: 4 + 1 = 5. It sits at row 4, ahead of
        // the add row.
        EXPECT_EQ(model.recordCount(), 5);
        EXPECT_EQ(model.data(model.index(4, lastName)).toString(), QStringLiteral("Adam"));
        rs.MoveFirst(); // writes it (immediate) or settles it in the batch
        rs.Fields(QStringLiteral("LastName")).SetValue(QStringLiteral("Musterfrau"));
        rs.Update();
        rs.Move(3);
        rs.Delete(); // Ärger: the others have games
        // After the edit, the add and the delete, the changed first record leads, the new record
        // comes last, and the add row is still at the end.
        EXPECT_EQ(column(model, lastName), (QStringList{QStringLiteral("Musterfrau"), QStringLiteral("Müller"),
                                                        QStringLiteral("O'Brien"), QStringLiteral("Adam"), QString()}));
        rs.SetSort(QStringLiteral("LastName DESC"));
        rs.SetFilter(QStringLiteral("LastName LIKE 'M*'"));
        // Sorting and filtering reorder the rows: of the remaining names only two start with M,
        // shown descending, followed by the add row.
        EXPECT_EQ(column(model, lastName),
                  (QStringList{QStringLiteral("Musterfrau"), QStringLiteral("Müller"), QString()}));
        rs.SetFilter(QString());
        rs.SetSort(QString());
        // Only a batch recordset can roll back. CancelBatch drops the pending add, change and
        // delete, which brings the count back to 4, and UpdateBatch then writes one delete.
        if (mode.lockType == ado::adLockBatchOptimistic) {
            rs.CancelBatch();
            EXPECT_EQ(model.recordCount(), 4);
            rs.MoveLast();
            rs.Delete();
            rs.UpdateBatch();
        }
        rs.MoveFirst();
        rs.Resync();
        // Resync and then Requery each reload the data under the tester's eye.
        rs.Requery();
        model.setAllowAddNew(false);
        // Without the add row, the row count equals the record count.
        EXPECT_EQ(model.rowCount(), model.recordCount());
        rs.Close();
        model.reload();
        // A closed recordset shows no rows once the model is reloaded.
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(warnings.messages(), QStringList());
    }
}

TEST_F(RecordsetModelTest, ShowsTextsAndHeadersAndReadsWithoutMoving)
{
    auto control = openControl(QStringLiteral("SELECT GameID, StartTime, EndTime, Statistic, "
                                              "KindOfGamePlayID * 1.5 AS Factor FROM T_Games ORDER BY GameID"),
                               ado::adLockReadOnly);
    ado::Recordset& rs = *control->Recordset();
    int moves = 0;
    // Counts MoveComplete events, so the test can prove that reading every cell never moves the
    // recordset.
    QObject::connect(&rs, &ado::Recordset::MoveComplete, [&] { ++moves; });
    RecordsetModel model;
    model.setRecordset(&rs);

    EXPECT_EQ(column(model, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Dates show as day.month.year with seconds.
    EXPECT_EQ(column(model, 1),
              (QStringList{QStringLiteral("06.03.2004 19:00:00"), QStringLiteral("07.03.2004 10:00:00")}));
    // The second game has no EndTime, so its cell is empty.
    EXPECT_EQ(column(model, 2), (QStringList{QStringLiteral("06.03.2004 20:10:00"), QString()}));
    // Boolean values show as the German words for true and false.
    EXPECT_EQ(column(model, 3), (QStringList{QStringLiteral("Wahr"), QStringLiteral("Falsch")}));
    // The computed factor uses a decimal comma and no trailing zeros: 1 × 1.5 shows "1,5" and 2 ×
    // 1.5 shows "3".
    EXPECT_EQ(column(model, 4), (QStringList{QStringLiteral("1,5"), QStringLiteral("3")}));
    EXPECT_EQ(moves, 0);
    // Still on the first record after all the reads.
    EXPECT_EQ(rs.AbsolutePosition(), 1);

    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("StartTime"));
    model.setColumnCaption(1, QStringLiteral("Beginn"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Beginn"));

    const auto alignment = [&](int c) {
        return Qt::Alignment(model.data(model.index(0, c), Qt::TextAlignmentRole).toInt());
    };
    // Numeric fields default to right alignment and text or date fields to left; an explicit
    // column alignment overrides either default.
    EXPECT_EQ(alignment(0), Qt::AlignRight | Qt::AlignVCenter); // numbers
    EXPECT_EQ(alignment(1), Qt::AlignLeft | Qt::AlignVCenter);
    model.setColumnAlignment(1, dbgCenter);
    model.setColumnAlignment(0, dbgLeft);
    EXPECT_EQ(alignment(1), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(alignment(0), Qt::AlignLeft | Qt::AlignVCenter);

    // The settings belong to the column, also after the recordset was opened again.
    control->Refresh();
    model.reload();
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Beginn"));
    // Clearing the column settings brings back the field name as the header.
    model.clearColumnSettings();
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("StartTime"));
}

TEST_F(RecordsetModelTest, CellsAreEditableOnlyWhereTheLayerCanWrite)
{
    const auto editable = [](const RecordsetModel& model, int row, int column) {
        return bool(model.flags(model.index(row, column)) & Qt::ItemIsEditable);
    };
    auto readOnly = openControl(QStringLiteral("T_Persons"), ado::adLockReadOnly);
    RecordsetModel model;
    model.setRecordset(readOnly->Recordset());
    model.setAllowAddNew(true);
    EXPECT_FALSE(editable(model, 0, 2));
    // The recordset must also allow writing before the model adds the add row.
    EXPECT_EQ(model.rowCount(), 4); // no add row on a read-only recordset

    // A join: the expression cannot be written back.
    auto joined = openControl(QStringLiteral("SELECT T_Games.GameID, LastName, upper(FirstName) AS Big "
                                             "FROM T_Games JOIN T_Persons ON PersonalID = BeginnerID"),
                              ado::adLockBatchOptimistic);
    model.setRecordset(joined->Recordset());
    // LastName comes from a plain table column, so it can be written back; the computed Big column
    // cannot.
    EXPECT_TRUE(editable(model, 0, 1));
    EXPECT_FALSE(editable(model, 0, 2));
    model.setColumnLocked(1, true);
    EXPECT_FALSE(editable(model, 0, 1));
    model.setColumnLocked(1, false);
    model.setAllowUpdate(false);
    EXPECT_FALSE(editable(model, 0, 1));
    // The join returns two games, so row 2 is the add row. AllowUpdate locks only existing rows,
    // and the add row stays editable while AllowAddNew is on.
    EXPECT_TRUE(editable(model, 2, 1)); // the add row follows AllowAddNew
    model.setAllowUpdate(true);

    // An in-memory recordset takes everything.
    ado::Recordset memory;
    memory.Fields().Append(QStringLiteral("Points"), ado::adInteger);
    memory.Open();
    model.setRecordset(&memory);
    // The empty recordset shows just the add row, which allows editing in every column.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.isAddRow(0));
    EXPECT_TRUE(editable(model, 0, 0));
    model.setAllowAddNew(false);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(RecordsetModelTest, SetDataConvertsAndAssignsThroughTheRecordset)
{
    auto control = openControl(QStringLiteral("T_Persons"), ado::adLockBatchOptimistic);
    ado::Recordset& rs = *control->Recordset();
    RecordsetModel model;
    model.setRecordset(&rs);
    model.setAllowAddNew(true);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    EXPECT_TRUE(model.setData(model.index(2, 4), QStringLiteral("6.6.1980")));
    // setData first moves the recordset to the cell's row. AbsolutePosition counts from 1, so row
    // 2 becomes position 3.
    EXPECT_EQ(rs.AbsolutePosition(), 3); // moved there first
    // The German day.month.year text is converted into a naive date-time before it is assigned to
    // the field.
    EXPECT_EQ(rs.Fields(QStringLiteral("Birthday")).Value(), QVariant(runtime::naiveDateTime(QDate(1980, 6, 6))));
    // The stored date is displayed with leading zeros.
    EXPECT_EQ(model.data(model.index(2, 4)).toString(), QStringLiteral("06.06.1980"));
    EXPECT_GE(changed.count(), 1);

    // Text that cannot be converted makes setData return false and leaves the field unchanged.
    EXPECT_FALSE(model.setData(model.index(2, 4), QStringLiteral("gestern")));
    EXPECT_EQ(model.data(model.index(2, 4)).toString(), QStringLiteral("06.06.1980"));

    // The add row starts a new row at the first value.
    EXPECT_TRUE(model.setData(model.index(4, 0), QStringLiteral("NeuNina02021992")));
    // Writing to the add row (row 4) calls AddNew. The new record becomes row 4 and the add row
    // moves down to row 5.
    EXPECT_EQ(rs.EditMode(), ado::adEditAdd);
    EXPECT_EQ(model.recordCount(), 5);
    EXPECT_EQ(model.data(model.index(4, 0)).toString(), QStringLiteral("NeuNina02021992"));
    EXPECT_TRUE(model.isAddRow(5));
}

} // namespace
