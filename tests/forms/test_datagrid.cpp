// The data grid: column settings that outlive Refresh and ReBind, the current row shared
// with the recordset, editing with its events, refused values, the add row, Delete, and
// the keys it leaves alone.

#include "databoundtest.h"

#include "support/textfit.h"

#include "forms/datagrid.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "runtime/datetext.h"
#include "runtime/twips.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>

using namespace forms;
using databoundtest::DataboundTest;

namespace {

// The text of the exclamation box shown for a refused value, whether the type conversion or a
// column's validator refuses it.
const QString InvalidValue = QStringLiteral("Ungültiger Wert!");

// grid is declared after control, so the grid is destroyed first, while the data control it is
// bound to still exists. Every helper but type and pressEnter needs bind to have run.
class DataGridTest : public DataboundTest {
protected:
    // A shown grid bound to a data control on `source`.
    void bind(const QString& source, ado::LockType lockType = ado::adLockOptimistic)
    {
        // A second bind, as in the caption test, replaces both the data control and the grid.
        control = openControl(source, lockType);
        grid = std::make_unique<DataGrid>();
        grid->SetDataSource(control.get());
        grid->resize(800, 300);
        grid->show();
        // A failing ASSERT here leaves only bind, since gtest fatal assertions return from the
        // current function; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    ado::Recordset& rs() { return *control->Recordset(); }
    // Reads the text the model hands the view for display, which is the grid's shown form of the
    // value, not the field's value itself.
    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }

    // Opens the cell's editor, as a double click does.
    QLineEdit* startEdit(int row, int column)
    {
        const QModelIndex index = grid->model()->index(row, column);
        // Making the cell current first moves the recordset to its row before the editor opens, as
        // the current row is shared with the recordset.
        grid->setCurrentIndex(index);
        grid->edit(index);
        // indexWidget also returns the editor the view opened for an index, which is how both this
        // helper and editing find it. A missing editor is a non-fatal failure that returns null,
        // so callers check it with ASSERT.
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        EXPECT_TRUE(editor) << "no editor in " << row << "," << column;
        return editor;
    }
    static void type(QLineEdit* editor, const QString& text)
    {
        // Selecting all makes the typed text replace the shown value; keyClicks sends one key
        // event per character, so "Jan" yields three Change events.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    // Presses Enter in the editor; the view commits it through the event loop.
    static void pressEnter(QLineEdit* editor)
    {
        // The view may delete the editor once it commits, so the wait tests a guarded pointer
        // instead of touching a freed widget.
        const QPointer<QLineEdit> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // qWaitFor runs the event loop until the editor is gone or hidden, or until its default
        // timeout ends.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); })) << "the editor stayed open";
    }
    // Types into the cell and presses Enter.
    void enter(int row, int column, const QString& text)
    {
        QLineEdit* editor = startEdit(row, column);
        // ASSERT_TRUE returns from enter only, so a missing editor skips the typing and the Enter.
        ASSERT_TRUE(editor);
        type(editor, text);
        pressEnter(editor);
    }
    // True while an editor is open in the current cell.
    bool editing() const { return grid->indexWidget(grid->currentIndex()) != nullptr; }

    std::unique_ptr<DataControl> control;
    std::unique_ptr<DataGrid> grid;
};

TEST_F(DataGridTest, ColumnSettingsOutliveRefreshAndReBind)
{
    bind(QStringLiteral("T_Persons"));
    grid->Columns(0).SetVisible(false);
    grid->Columns(1).SetVisible(false);
    grid->Columns(1).SetLocked(true);
    grid->Columns(1).SetWidth(900);
    grid->Columns(2).SetWidth(1500);
    grid->Columns(3).SetCaption(QStringLiteral("Nachname"));
    grid->Columns(4).SetAlignment(dbgRight);
    grid->Columns(5).SetLocked(true);

    // The actions run one after another on the same grid, so each check sees every earlier action
    // too and the Filter is still set at the end; the empty first action checks the settings
    // straight after they were made.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"as set", [] {}},
        {"data control Refresh", [&] { control->Refresh(); }},
        {"grid ReBind", [&] { grid->ReBind(); }},
        {"grid Refresh", [&] { grid->Refresh(); }},
        {"Requery", [&] { rs().Requery(); }},
        {"Filter", [&] { rs().SetFilter(QStringLiteral("LastName <> 'Ärger'")); }},
    };
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        action();
        EXPECT_FALSE(grid->Columns(0).Visible());
        EXPECT_FALSE(grid->Columns(1).Visible());
        // Hidden in the view as well, not only in what Visible reports.
        EXPECT_TRUE(grid->isColumnHidden(1));
        EXPECT_TRUE(grid->Columns(2).Visible());
        EXPECT_TRUE(grid->Columns(1).Locked());
        EXPECT_FALSE(grid->Columns(2).Locked());
        EXPECT_EQ(grid->Columns(2).Width(), 1500);
        // Width is kept in twips and the view gets pixels; at 15 twips per pixel, 1500 becomes a
        // column of 100 pixels.
        EXPECT_EQ(grid->columnWidth(2), runtime::twipsToPixels(1500));
        EXPECT_EQ(grid->Columns(1).Width(), 900); // hidden, it keeps the width it was given
        EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Nachname"));
        EXPECT_EQ(grid->Columns(3).Caption(), QStringLiteral("Nachname"));
        EXPECT_EQ(grid->Columns(4).Alignment(), dbgRight);
        // The column still holds the same field, so a reload did not reorder the columns behind
        // the settings.
        EXPECT_EQ(grid->Columns(4).DataField(), QStringLiteral("Birthday"));
        // Column 5 is locked, so its cells are not editable; column 6, next to it and not locked,
        // stays editable.
        EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 5)) & Qt::ItemIsEditable);
        EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 6)) & Qt::ItemIsEditable);
    }
    EXPECT_EQ(grid->ColumnCount(), 10);
    // Ten columns take the indexes 0 to 9; one past the end and a negative index both raise
    // ErrSubscript.
    EXPECT_EQ(testsupport::errorNumber([&] { grid->Columns(10); }), runtime::ErrSubscript);
    EXPECT_EQ(testsupport::errorNumber([&] { grid->Columns(-1); }), runtime::ErrSubscript);
}

// Counts the measuring of a column's cells.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Called by the view each time it measures a cell of the column this delegate is set for;
    // measured is mutable because sizeHint is const.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int measured = 0;
};

TEST_F(DataGridTest, AColumnWidensToTheTextsInViewAndToThoseScrolledTo)
{
    // 1,500 more persons. After the grid has opened them, two get a last name wider than the
    // column: one just below the rows in view, one far down.
    const auto execute = [&](const QString& sql) {
        // Each statement uses its own connection, so the rows change in the database, not through
        // the grid's recordset.
        ado::Connection connection;
        connection.Open(path);
        connection.Execute(sql);
    };
    // The recursive query yields i from 1 to 1500, so the IDs run from Person0001 to Person1500,
    // padded to four digits so they sort in numeric order.
    execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                           "INSERT INTO T_Persons (PersonalID, FirstName, LastName) "
                           "SELECT printf('Person%04d', i), 'Anna', 'Bauer' FROM n"));
    bind(QStringLiteral("SELECT * FROM T_Persons ORDER BY PersonalID"));
    // Made after bind, so the long names reach the grid through the Refresh below.
    execute(QStringLiteral("UPDATE T_Persons SET LastName = 'Müller-Lüdenscheidt Württemberg Ölbergstraße' "
                           "WHERE PersonalID IN ('Person0012', 'Person1400')"));
    CountingDelegate counting;
    // Set after bind so only the measuring from the Refresh on is counted; it is removed again at
    // the end, as the view does not own it and the grid outlives this local.
    grid->setItemDelegateForColumn(3, &counting);
    ASSERT_EQ(grid->Columns(3).DataField(), QStringLiteral("LastName"));

    // A Refresh measures the rows in view, not a thousand.
    control->Refresh();
    // The count of rows from the first to the last one the viewport shows; with 1500 rows the
    // viewport is full, so rowAt finds a row at its bottom. For rows 0 to 9 in view this is 10,
    // and up to 11 measurings pass.
    const int inView = grid->rowAt(grid->viewport()->height() - 1) - grid->rowAt(0) + 1;
    EXPECT_GT(counting.measured, 0);
    EXPECT_LE(counting.measured, inView + 1);
    EXPECT_TRUE(testsupport::allTextsFit(grid.get()));

    // A taller grid shows the first long name, a scroll the other.
    const auto longNameAfter = [&](int row) {
        // Scans forward from the row after the one given and returns rowCount when no later row
        // holds a long name; starting from -1 scans from row 0.
        while (++row < grid->model()->rowCount() && !cell(row, 3).startsWith(QStringLiteral("Müller-"))) {
        }
        return row;
    };
    const int first = longNameAfter(-1);
    // The first long name lies below the rows the 300 pixel grid shows, so the check after the
    // Refresh did not cover it; the resize to 600 pixels must bring it into view and widen the
    // column.
    ASSERT_GT(first, grid->rowAt(grid->viewport()->height() - 1));
    grid->resize(800, 600);
    ASSERT_LE(first, grid->rowAt(grid->viewport()->height() - 1));
    EXPECT_TRUE(testsupport::allTextsFit(grid.get()));
    const int second = longNameAfter(first);
    // Far past the rows any resize shows, so only scrolling to it can bring its text into view.
    ASSERT_GT(second, 1000);
    grid->scrollTo(grid->model()->index(second, 3));
    EXPECT_TRUE(testsupport::allTextsFit(grid.get()));
    grid->setItemDelegateForColumn(3, nullptr);
}

// A caption wider than its column widens it in a grid that scrolls sideways; in one that
// cannot, the column keeps its width and the caption ends in "…", whole as its tooltip,
// until the column is wide enough again.
TEST_F(DataGridTest, ALongCaptionWidensItsColumnOnlyWhereTheGridScrollsSideways)
{
    const QString caption = QStringLiteral("Nachname laut Vereinsmeldung (Württemberg)");
    // Each pass binds a new grid, so the sideways-scrolling pass leaves nothing behind for the
    // other.
    for (const bool scrolls : {true, false}) {
        SCOPED_TRACE(scrolls ? "scrolls sideways" : "cannot scroll sideways");
        bind(QStringLiteral("T_Persons"));
        // With the bar always off the grid cannot scroll sideways, which selects the shortened
        // caption.
        if (!scrolls)
            grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->Columns(3).SetCaption(caption);
        // 900 twips is narrower than this caption in both passes, as the checks against
        // captionWidth below require.
        grid->Columns(3).SetWidth(900);
        const QAbstractItemModel* model = grid->model();
        const QString shown = model->headerData(3, Qt::Horizontal).toString();
        const QString tip = model->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString();
        EXPECT_TRUE(testsupport::allTextsFit(grid->horizontalHeader()));
        // Caption keeps the whole text even where the header shows a shortened one.
        EXPECT_EQ(grid->Columns(3).Caption(), caption);
        if (scrolls) {
            // In the scrolling grid the column ends at least as wide as the caption despite
            // SetWidth(900), and no tooltip is given.
            EXPECT_GE(grid->columnWidth(3), grid->captionWidth(3));
            EXPECT_EQ(shown, caption);
            EXPECT_TRUE(tip.isEmpty());
            continue;
        }
        EXPECT_LT(grid->columnWidth(3), grid->captionWidth(3));
        // 0x2026 is the horizontal ellipsis; chopped(1) drops it, leaving the shown prefix, which
        // must start the caption.
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(caption.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_EQ(tip, caption);
        // Widening the column to the caption's width brings back the whole caption and empties the
        // tooltip.
        grid->setColumnWidth(3, grid->captionWidth(3));
        EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), caption);
        EXPECT_TRUE(model->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    }
}

TEST_F(DataGridTest, TheCurrentRowIsTheRecordsetsBothWays)
{
    bind(QStringLiteral("T_Persons"));
    EXPECT_EQ(grid->currentIndex().row(), 0);
    grid->setCurrentIndex(grid->model()->index(2, 3));
    // AbsolutePosition counts from 1, so view row 2 is position 3.
    EXPECT_EQ(rs().AbsolutePosition(), 3);
    rs().MoveLast();
    // The recordset's move takes the view along and keeps its column; the last of the four rows is
    // row 3.
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(3, 3));
    // The data control's own button named "first" moves the recordset, and the grid follows.
    control->findChild<QToolButton*>(QStringLiteral("first"))->click();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(rs().AbsolutePosition(), 2);

    // A move the recordset refuses puts the view back and is told, unless Error says not to.
    bool refuse = true;
    // While refuse is set, every WillMove cancels the move.
    QObject::connect(control.get(), &DataControl::WillMove, [&](ado::EventReason, ado::EventStatus* status) {
        if (refuse)
            *status = ado::adStatusCancel;
    });
    // The value an Error handler writes to its last argument chooses whether the grid still shows
    // its own box: 1 gives one box, 0 none, so the count of boxes equals response.
    for (const int response : {1, 0}) {
        SCOPED_TRACE(response);
        QList<int> errors;
        const auto connection = QObject::connect(grid.get(), &DataGrid::Error, [&](int number, const QString&, int* r) {
            errors << number;
            *r = response;
        });
        ui->clearCalls();
        // From row 1 to row 3: the recordset stays at position 2 and the view goes back to row 1,
        // with ErrCancelled reported once.
        grid->setCurrentIndex(grid->model()->index(3, 3));
        EXPECT_EQ(rs().AbsolutePosition(), 2);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(errors, QList<int>{ado::ErrCancelled});
        const QList<UiCall> boxes = ui->calls(UiCall::MsgBox);
        ASSERT_EQ(boxes.size(), response);
        if (response) {
            EXPECT_EQ(boxes[0].style, vbExclamation);
        }
        // The handler holds references to this pass's errors and response, which end with the
        // pass, so it must not stay connected.
        QObject::disconnect(connection);
    }
}

TEST_F(DataGridTest, EditingFiresChangePerKeyAndTheUpdateEventsInOrder)
{
    bind(QStringLiteral("T_Persons"));
    QStringList events;
    QObject::connect(grid.get(), &DataGrid::Change, [&] { events << QStringLiteral("Change"); });
    QObject::connect(grid.get(), &DataGrid::BeforeColUpdate, [&](int col, const QVariant& old, int*) {
        // When BeforeColUpdate fires, the column's Text already holds the typed text while old
        // holds the stored value, giving "Before 2 Hans -> Jan".
        events << QStringLiteral("Before %1 %2 -> %3").arg(col).arg(old.toString(), grid->Columns(col).Text());
    });
    QObject::connect(grid.get(), &DataGrid::AfterColUpdate,
                     [&](int col) { events << QStringLiteral("AfterUpdate %1").arg(col); });
    QObject::connect(grid.get(), &DataGrid::AfterColEdit,
                     [&](int col) { events << QStringLiteral("AfterEdit %1").arg(col); });
    QObject::connect(control.get(), &DataControl::RecordChangeComplete, [&](ado::EventReason r) {
        // Only the first change of a record is logged, which marks where the recordset starts
        // editing the row among the grid's events.
        if (r == ado::adRsnFirstChange)
            events << QStringLiteral("FirstChange");
    });

    enter(1, 2, QStringLiteral("Jan"));
    // Three Changes for the three keys of "Jan", then the column update pair around the
    // recordset's first change, and AfterColEdit last.
    EXPECT_EQ(events, (QStringList{QStringLiteral("Change"), QStringLiteral("Change"), QStringLiteral("Change"),
                                   QStringLiteral("Before 2 Hans -> Jan"), QStringLiteral("FirstChange"),
                                   QStringLiteral("AfterUpdate 2"), QStringLiteral("AfterEdit 2")}));
    EXPECT_FALSE(editing());
    EXPECT_EQ(rs().Fields(QStringLiteral("FirstName")).Value(), QVariant(QStringLiteral("Jan")));
    EXPECT_EQ(grid->Columns(2).Text(), QStringLiteral("Jan"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("Jan"));

    // The same text again changes nothing; code changes fire no Change.
    events.clear();
    enter(1, 2, QStringLiteral("Jan"));
    rs().Fields(QStringLiteral("LastName")).SetValue(QStringLiteral("Müller-Lüdenscheidt"));
    // Retyping the same text still fires Change per key and AfterColEdit, but neither column
    // update event; the field set in code adds nothing.
    EXPECT_EQ(events, (QStringList{QStringLiteral("Change"), QStringLiteral("Change"), QStringLiteral("Change"),
                                   QStringLiteral("AfterEdit 2")}));
    // The change made to the recordset in code shows in the grid without an edit there.
    EXPECT_EQ(cell(1, 3), QStringLiteral("Müller-Lüdenscheidt"));

    // Immediate mode: leaving the row writes it.
    grid->setCurrentIndex(grid->model()->index(2, 2));
    // Moving to row 2 wrote row 1 with both the grid's edit and the change made in code.
    EXPECT_EQ(db("SELECT FirstName, LastName FROM T_Persons WHERE PersonalID = 'MüllerHans01021970'"),
              QStringList{QStringLiteral("Jan|Müller-Lüdenscheidt")});
    // No message box or other UI call came from any of these edits.
    EXPECT_TRUE(ui->calls().isEmpty());
}

TEST_F(DataGridTest, BeforeColUpdateCanKeepTheOldValue)
{
    bind(QStringLiteral("T_Persons"));
    int updates = 0;
    // Setting cancel to 1 keeps the stored value: the cell shows it again, the record never enters
    // edit mode and AfterColUpdate does not fire.
    QObject::connect(grid.get(), &DataGrid::BeforeColUpdate, [&](int, const QVariant&, int* cancel) { *cancel = 1; });
    QObject::connect(grid.get(), &DataGrid::AfterColUpdate, [&] { ++updates; });
    enter(2, 3, QStringLiteral("Bryan"));
    EXPECT_EQ(cell(2, 3), QStringLiteral("O'Brien"));
    EXPECT_EQ(rs().EditMode(), ado::adEditNone);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(ui->calls().isEmpty());
}

TEST_F(DataGridTest, AValueThatCannotBeStoredIsRefusedWithTheExclamation)
{
    // Batch optimistic locking keeps the accepted edits in the recordset until UpdateBatch below
    // writes them.
    bind(QStringLiteral("SELECT GameID, KindOfGamePlayID, StartTime, Statistic FROM T_Games ORDER BY GameID"),
         ado::adLockBatchOptimistic);
    // column is the position in the SELECT list, so 1 is KindOfGamePlayID, 2 StartTime and 3
    // Statistic; kept is what row 0 must still show after the refusal.
    const struct {
        const char* what;
        int column;
        const char* text;
        int error;
        const char* kept;
    } cases[] = {
        {"letters into a number", 1, "zwei", ado::ErrTypeMismatch, "1"},
        {"a number beyond the field", 1, "99999999999", ado::ErrOverflow, "1"},
        {"letters into a date", 2, "gestern", ado::ErrTypeMismatch, "06.03.2004 19:00:00"},
        {"an impossible date", 2, "31.02.2004", ado::ErrTypeMismatch, "06.03.2004 19:00:00"},
        {"letters into Yes/No", 3, "vielleicht", ado::ErrTypeMismatch, "Wahr"},
    };
    // Each case runs twice, first with the grid's box and then with it turned off by the Error
    // handler's answer of 0.
    for (const int response : {1, 0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (response ? "" : ", suppressed"));
            QList<int> errors;
            const auto connection =
                QObject::connect(grid.get(), &DataGrid::Error, [&](int number, const QString&, int* r) {
                    errors << number;
                    *r = response;
                });
            ui->clearCalls();
            enter(0, c.column, QString::fromUtf8(c.text));
            EXPECT_EQ(errors, QList<int>{c.error});
            EXPECT_EQ(cell(0, c.column), QString::fromUtf8(c.kept));
            // A refused value leaves the record out of edit mode, so nothing is left to write.
            EXPECT_EQ(rs().EditMode(), ado::adEditNone);
            if (response) {
                ASSERT_EQ(ui->calls(UiCall::MsgBox).size(), 1);
                EXPECT_EQ(ui->calls(UiCall::MsgBox)[0].text, InvalidValue);
                EXPECT_EQ(ui->calls(UiCall::MsgBox)[0].style, vbExclamation);
            } else {
                // With the box turned off, no UI call of any kind is made.
                EXPECT_TRUE(ui->calls().isEmpty());
            }
            QObject::disconnect(connection);
        }
    }

    // Yes/No is entered as it is shown; a date in the old numeric form is read too.
    enter(1, 3, QStringLiteral("Wahr"));
    // Single digits for day, month and hour are read and shown padded, as 08.03.2004 09:30:00.
    enter(1, 2, QStringLiteral("8.3.2004 9:30"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("Wahr"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("08.03.2004 09:30:00"));
    // Writes the batch; the database then holds the Yes/No as 1 and the date as ISO text.
    rs().UpdateBatch();
    EXPECT_EQ(db("SELECT Statistic, StartTime FROM T_Games WHERE GameID = 2"),
              QStringList{QStringLiteral("1|2004-03-08 09:30:00")});
}

TEST_F(DataGridTest, AValidatorRefusesAndAValidEntryMovesDownOnARecordsetInMemory)
{
    // A recordset built in memory with no connection, bound to the grid directly rather than
    // through a data control.
    ado::Recordset innings;
    innings.Fields().Append(QStringLiteral("Inning"), ado::adInteger);
    innings.Fields().Append(QStringLiteral("Points"), ado::adInteger);
    innings.Open();
    for (int i = 1; i <= 3; ++i) {
        innings.AddNew();
        innings.Fields(0).SetValue(i);
        innings.Fields(1).SetValue(0);
        innings.Update();
    }
    // Back to the first record so the grid starts on row 0 and the steps' positions line up.
    innings.MoveFirst();
    DataGrid direct;
    direct.setRecordset(&innings);
    direct.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&direct));
    direct.Columns(0).SetLocked(true);
    direct.Columns(1).SetCaption(QStringLiteral("Bälle"));
    // Accepts only a whole number from 0 to 999: "1,5" fails toInt, while "1000" and "-1" parse
    // but fall outside the range.
    direct.Columns(1).SetValidator([](const QVariant& text) {
        bool whole = false;
        const int n = text.toString().toInt(&whole);
        return whole && n >= 0 && n <= 999;
    });
    // After an accepted commit the current row moves one down, both in the view and in the
    // recordset.
    direct.setMoveDownAfterCommit(true);
    int edits = 0;
    QObject::connect(&direct, &DataGrid::AfterColEdit, [&] { ++edits; });
    // The fixture's grid is not used here; only the grid bound to the in-memory recordset is.
    grid.reset();

    const auto enterHere = [&](int row, const QString& text) {
        const QModelIndex index = direct.model()->index(row, 1);
        direct.setCurrentIndex(index);
        direct.edit(index);
        auto* editor = qobject_cast<QLineEdit*>(direct.indexWidget(index));
        ASSERT_TRUE(editor);
        type(editor, text);
        pressEnter(editor);
    };
    // rowAfter is the view row after the entry; a refused entry stays, a valid one moves down
    // except on the last row, where {2, "0"} stays on row 2.
    const struct {
        int row;
        const char* text;
        bool valid;
        int rowAfter;
    } steps[] = {
        {0, "12", true, 1},  {1, "1000", false, 1}, {1, "1,5", false, 1},
        {1, "-1", false, 1}, {1, "999", true, 2},   {2, "0", true, 2}, // the last row stays
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        ui->clearCalls();
        // Taken before the entry so a refused value can be checked to leave the text as it was.
        const QString before = direct.model()->index(step.row, 1).data().toString();
        const int editsBefore = edits;
        enterHere(step.row, QString::fromUtf8(step.text));
        EXPECT_EQ(direct.model()->index(step.row, 1).data().toString(),
                  step.valid ? QString::fromUtf8(step.text) : before);
        EXPECT_EQ(ui->messages(), step.valid ? QStringList() : QStringList{InvalidValue});
        // AfterColEdit fires only for accepted entries.
        EXPECT_EQ(edits - editsBefore, step.valid ? 1 : 0);
        EXPECT_EQ(direct.currentIndex().row(), step.rowAfter);
        // AbsolutePosition counts from 1, so row 1 is position 2.
        EXPECT_EQ(innings.AbsolutePosition(), step.rowAfter + 1);
    }
    EXPECT_FALSE(direct.model()->flags(direct.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(direct.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Bälle"));

    // Opened again: ReBind reads the new fields.
    innings.Close();
    // Appended while closed; opened again, the recordset has three fields and no rows, and ReBind
    // brings both into the grid.
    innings.Fields().Append(QStringLiteral("Note"), ado::adVarWChar, 50);
    innings.Open();
    direct.ReBind();
    EXPECT_EQ(direct.ColumnCount(), 3);
    EXPECT_EQ(direct.model()->rowCount(), 0);
}

TEST_F(DataGridTest, AnOpenEditorIsCommittedByCommitPendingEditAndByAMoveInCode)
{
    bind(QStringLiteral("T_Persons"));
    QLineEdit* editor = startEdit(1, 2);
    ASSERT_TRUE(editor);
    type(editor, QStringLiteral("Johann"));
    // commitPendingEdit writes the open editor's text to the field and returns true.
    EXPECT_TRUE(grid->commitPendingEdit());
    EXPECT_FALSE(editing());
    EXPECT_EQ(rs().Fields(QStringLiteral("FirstName")).Value(), QVariant(QStringLiteral("Johann")));
    EXPECT_EQ(grid->currentIndex().row(), 1); // an explicit commit stays in its cell
    // With no editor open there is nothing to refuse, and it returns true as well.
    EXPECT_TRUE(grid->commitPendingEdit());   // nothing open

    editor = startEdit(1, 4);
    type(editor, QStringLiteral("bald"));
    // Column 4 holds a date, so the letters are refused: false, the exclamation box, and the old
    // date still shown.
    EXPECT_FALSE(grid->commitPendingEdit());
    EXPECT_EQ(ui->messages(), QStringList{InvalidValue});
    EXPECT_EQ(cell(1, 4), QStringLiteral("01.02.1970"));

    // A move by code takes the text along, and leaving the row writes it.
    editor = startEdit(1, 3);
    type(editor, QStringLiteral("Meier"));
    // Moving the recordset in code commits the open editor into the row it is leaving and closes
    // it, and the view follows to row 2.
    rs().MoveNext();
    EXPECT_FALSE(editing());
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // Leaving row 1 wrote both entries, the earlier Johann as well as Meier.
    EXPECT_EQ(db("SELECT FirstName, LastName FROM T_Persons WHERE PersonalID = 'MüllerHans01021970'"),
              QStringList{QStringLiteral("Johann|Meier")});
}

TEST_F(DataGridTest, TheAddRowStartsANewRowAndDeleteRemovesOne)
{
    bind(QStringLiteral("T_Persons"));
    EXPECT_EQ(grid->model()->rowCount(), 4);
    // The add row is one extra model row past the records, marked "*" in the row header.
    grid->SetAllowAddNew(true);
    ASSERT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(grid->model()->headerData(4, Qt::Vertical).toString(), QStringLiteral("*"));

    // Typing into the add row starts a new record: the recordset is adding, the typed row stays at
    // index 4 and a fresh add row appears below it as row 5.
    enter(4, 0, QStringLiteral("NeuNina02021992"));
    EXPECT_EQ(rs().EditMode(), ado::adEditAdd);
    EXPECT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(cell(4, 0), QStringLiteral("NeuNina02021992"));
    enter(4, 3, QStringLiteral("Neu"));
    grid->setCurrentIndex(grid->model()->index(0, 3)); // leaving the row writes it
    // The new row is the only one this query finds, since no FirstName was entered for it.
    EXPECT_EQ(db("SELECT PersonalID, LastName FROM T_Persons WHERE FirstName IS NULL"),
              QStringList{QStringLiteral("NeuNina02021992|Neu")});

    // Delete only when allowed; the row that takes the deleted one's place becomes current.
    grid->setCurrentIndex(grid->model()->index(3, 3));
    // AllowDelete is off, so Delete leaves all five records.
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    EXPECT_EQ(rs().RecordCount(), 5);
    grid->SetAllowDelete(true);
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    EXPECT_EQ(rs().RecordCount(), 4);
    EXPECT_EQ(db("SELECT count(*) FROM T_Persons WHERE LastName = 'Ärger'"), QStringList{QStringLiteral("0")});
    // The row below moves into place 3 and becomes current; it is the record just added.
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_EQ(rs().Fields(QStringLiteral("LastName")).Value(), QVariant(QStringLiteral("Neu")));

    // A row the database keeps (its games refer to it) stays, and the reason is shown.
    grid->setCurrentIndex(grid->model()->index(1, 3));
    // The database refuses this delete; the record stays and the reason is shown in an exclamation
    // box whose text is not the refused-value text.
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    EXPECT_EQ(rs().RecordCount(), 4);
    ASSERT_EQ(ui->calls(UiCall::MsgBox).size(), 1);
    EXPECT_NE(ui->messages().first(), InvalidValue);
    EXPECT_EQ(ui->calls(UiCall::MsgBox)[0].style, vbExclamation);
}

TEST_F(DataGridTest, WithoutArrowsOrRowSizingTheGridLeavesThemAlone)
{
    bind(QStringLiteral("T_Persons"));
    grid->setCurrentIndex(grid->model()->index(1, 1));
    // With arrows off, neither Down nor Right moves the current cell.
    grid->SetAllowArrows(false);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
    grid->SetAllowArrows(true);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 1));
    // The recordset follows the arrow: row 2 is position 3.
    EXPECT_EQ(rs().AbsolutePosition(), 3);

    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    grid->SetAllowRowSizing(false);
    // Turning row sizing off makes the row header sections fixed instead of interactive.
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

    grid->SetAllowUpdate(false);
    // AllowUpdate off takes the editable flag from cells of columns that are not locked.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsEditable);
}

} // namespace
