// The data control: its own connection and recordset opened by Refresh, the navigation
// bar, the Error event with its message, and what goes when the control goes.

#include "databoundtest.h"

#include "forms/datacontrol.h"

#include "ado/connection.h"
#include "ado/connectionstring.h"
#include "ado/error.h"

#include <QSignalSpy>
#include <QToolButton>

using namespace forms;
using databoundtest::DataboundTest;
using testsupport::errorNumber;

namespace {

using DataControlTest = DataboundTest;

// Reads the current row's LastName as text; the source must have that field.
QString lastName(DataControl& control)
{
    return control.Recordset()->Fields(QStringLiteral("LastName")).Value().toString();
}

// Finds a navigation button by object name. A missing button records a fatal failure naming it and
// returns from this helper without clicking.
void click(DataControl& control, const char* button)
{
    QToolButton* b = control.findChild<QToolButton*>(QString::fromLatin1(button));
    ASSERT_TRUE(b) << button;
    b->click();
}

TEST_F(DataControlTest, RefreshOpensItsSourceOnTheFirstRowAndFiresMoveComplete)
{
    struct Case {
        const char* source;
        ado::CommandType type;
        const char* first;
        int count;
    };
    // Tries a table name, SQL text and adCmdUnknown, where the control must tell by itself whether
    // the source is a table or a query. The third case sorts by birthday descending, so the person
    // born in 1990 comes first. The count of 4 is the master's placeholder plus the three inserted
    // persons.
    const Case cases[] = {
        {"T_Persons", ado::adCmdTable, "Mustermann", 4},
        {"T_Persons", ado::adCmdUnknown, "Mustermann", 4},
        {"SELECT * FROM T_Persons WHERE LastName <> 'Mustermann' ORDER BY Birthday DESC", ado::adCmdText, "Ärger", 3},
        {"SELECT * FROM T_Persons WHERE FirstName = 'Sean'", ado::adCmdUnknown, "O'Brien", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        DataControl control;
        control.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path
                                    + QStringLiteral(";Jet OLEDB:Database Password=geheim"));
        control.SetRecordSource(QString::fromUtf8(c.source));
        control.SetCommandType(c.type);
        QList<int> events;
        QObject::connect(&control, &DataControl::refreshed, [&] { events << 0; });
        QObject::connect(&control, &DataControl::MoveComplete, [&](ado::EventReason r) { events << r; });
        control.Refresh();
        // 0 marks refreshed in the list, so refreshed must come before MoveComplete with reason
        // adRsnMove.
        EXPECT_EQ(events, (QList<int>{0, ado::adRsnMove}));
        EXPECT_EQ(control.Connection()->State(), ado::adStateOpen);
        EXPECT_EQ(control.Recordset()->AbsolutePosition(), 1);
        EXPECT_EQ(lastName(control), QString::fromUtf8(c.first));
        EXPECT_EQ(control.Recordset()->RecordCount(), c.count);
    }
}

TEST_F(DataControlTest, RefreshReopensTheSameRecordsetWithTheSettingsGiven)
{
    auto control = openControl(QStringLiteral("T_Persons"));
    ado::Recordset* const rs = control->Recordset();
    EXPECT_EQ(rs->LockType(), ado::adLockOptimistic);
    rs->MoveLast();

    control->SetRecordSource(QStringLiteral("SELECT LastName FROM T_Persons ORDER BY LastName COLLATE QUMA"));
    control->SetLockType(ado::adLockReadOnly);
    control->Refresh();
    // Refresh keeps the same recordset object, so the pointer taken earlier still reaches it, but
    // reopens it with the new source and lock type.
    EXPECT_EQ(control->Recordset(), rs);
    EXPECT_EQ(rs->LockType(), ado::adLockReadOnly);
    EXPECT_EQ(rs->Fields().Count(), 1);
    // The custom collation puts the name beginning with Ä first.
    EXPECT_EQ(lastName(*control), QStringLiteral("Ärger")); // German order
    // Under the read-only lock, a field write raises ErrNotUpdatable, caught through errorNumber.
    EXPECT_EQ(errorNumber([&] { rs->Fields(0).SetValue(QStringLiteral("x")); }), ado::ErrNotUpdatable);

    // A connection opened for reading refuses writes whatever the lock type.
    control->SetRecordSource(QStringLiteral("T_Persons"));
    control->SetLockType(ado::adLockOptimistic);
    control->SetMode(ado::adModeRead);
    control->Refresh();
    EXPECT_TRUE(control->Connection()->IsReadOnly());
    rs->Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Maximilian"));
    // With a read-only connection, the field write is accepted in memory and only Update fails.
    EXPECT_NE(errorNumber([&] { rs->Update(); }), 0);
    rs->CancelUpdate();

    // A source that cannot be opened raises to the caller and leaves the recordset closed.
    QSignalSpy refreshed(control.get(), &DataControl::refreshed);
    control->SetMode(ado::adModeUnknown);
    control->SetRecordSource(QStringLiteral("T_Nothing"));
    // Refresh raises to the caller, yet refreshed still fires once and the navigation buttons are
    // disabled on the closed recordset.
    EXPECT_EQ(errorNumber([&] { control->Refresh(); }), ado::ErrNoSuchTable);
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_FALSE(control->findChild<QToolButton*>(QStringLiteral("next"))->isEnabled());
}

TEST_F(DataControlTest, TheButtonsMoveAndStayAtEitherEnd)
{
    auto control = openControl(QStringLiteral("T_Persons"));
    control->SetCaption(QStringLiteral("Personen"));
    EXPECT_EQ(control->Caption(), QStringLiteral("Personen"));
    QList<int> reasons;
    QObject::connect(control.get(), &DataControl::MoveComplete, [&](ado::EventReason r) { reasons << r; });

    const struct {
        const char* button;
        int position;
    } steps[] = {{"previous", 1}, {"next", 2}, {"last", 4}, {"next", 4}, {"previous", 3}, {"first", 1}};
    for (const auto& step : steps) {
        click(*control, step.button);
        EXPECT_EQ(control->Recordset()->AbsolutePosition(), step.position) << step.button;
    }
    EXPECT_EQ(reasons,
              (QList<int>{ado::adRsnMoveNext, ado::adRsnMoveLast, ado::adRsnMovePrevious, ado::adRsnMoveFirst}));
    // No click at either end shows a message.
    EXPECT_TRUE(ui->calls().isEmpty());
}

TEST_F(DataControlTest, AFailedMoveFiresErrorAndShowsTheDescriptionUnlessCancelled)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        auto control = openControl(QStringLiteral("T_Persons"));
        QList<int> numbers;
        QString description;
        QObject::connect(control.get(), &DataControl::Error, [&](int number, const QString& text, bool* cancelDisplay) {
            numbers << number;
            description = text;
            *cancelDisplay = cancel;
        });
        // A key that is taken already: the write before the move fails.
        control->Recordset()->Fields(QStringLiteral("PersonalID")).SetValue(QStringLiteral("MüllerHans01021970"));
        // Clears earlier calls, so only what the failed move shows is counted.
        ui->clearCalls();
        click(*control, "next");

        EXPECT_EQ(numbers, QList<int>{ado::ErrEngine});
        // The failed move leaves the control on the first row.
        EXPECT_EQ(control->Recordset()->AbsolutePosition(), 1);
        const QList<UiCall> boxes = ui->calls(UiCall::MsgBox);
        if (cancel) {
            EXPECT_TRUE(boxes.isEmpty());
        } else {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].text, description);
            // The box has only an OK button and the application title, and its text is the
            // description the Error event received.
            EXPECT_EQ(boxes[0].style, vbOKOnly);
            EXPECT_EQ(boxes[0].title, appTitle());
        }
        // Discards the duplicate key, so the control can go without trying to write it.
        control->Recordset()->CancelUpdate();
    }
}

TEST_F(DataControlTest, GoingAwayWritesAPendingRowDropsABatchAndCloses)
{
    {
        auto control = openControl(QStringLiteral("T_Persons"));
        int events = 0;
        // The window around is going: none of its handlers may run.
        QObject::connect(control.get(), &DataControl::WillChangeRecord, [&] { ++events; });
        QObject::connect(control.get(), &DataControl::RecordChangeComplete, [&] { ++events; });
        control->Recordset()->MoveNext();
        control->Recordset()->Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Johann"));
        events = 0;
        // Destroying the control writes the second row's changed first name without firing
        // WillChangeRecord or RecordChangeComplete.
        control.reset();
        EXPECT_EQ(events, 0);
    }
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons WHERE LastName = 'Müller'"), QStringList{QStringLiteral("Johann")});
    {
        // Under batch locking, the edit and the delete stay pending and are dropped when the
        // control goes, so the file keeps all four rows and their names.
        auto control = openControl(QStringLiteral("T_Persons"), ado::adLockBatchOptimistic);
        control->Recordset()->Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Maximilian"));
        control->Recordset()->MoveNext();
        control->Recordset()->Delete();
    }
    EXPECT_EQ(
        db("SELECT FirstName FROM T_Persons ORDER BY rowid"),
        (QStringList{QStringLiteral("Max"), QStringLiteral("Johann"), QStringLiteral("Sean"), QStringLiteral("Ömer")}));
    EXPECT_TRUE(ui->calls().isEmpty());

    // A pending row that cannot be written is told, not lost in silence.
    {
        auto control = openControl(QStringLiteral("T_Persons"));
        control->Recordset()->Fields(QStringLiteral("FirstName")).SetValue(QStringLiteral("Moritz"));
        // Makes the next write to this file fail with SQLITE_FULL; the hook is reset right after,
        // so later access works.
        ado::testhook::failWrite(1, SQLITE_FULL, path);
        control.reset();
        ado::testhook::reset();
    }
    // The failed write on destruction shows one message box, and the row keeps its old first name.
    ASSERT_EQ(ui->calls(UiCall::MsgBox).size(), 1);
    EXPECT_FALSE(ui->messages().first().isEmpty());
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons WHERE LastName = 'Mustermann'"), QStringList{QStringLiteral("Max")});
}

TEST_F(DataControlTest, AChangedConnectionStringOpensTheOtherFile)
{
    auto control = openControl(QStringLiteral("T_Persons"));
    // A second, separate copy of the master; deleting two of its persons leaves two rows to tell
    // it apart from the first file.
    const QString second = databoundtest::playerDatabase();
    ado::Connection other;
    other.Open(second);
    other.Execute(QStringLiteral("DELETE FROM T_Persons WHERE LastName IN ('Ärger', 'Mustermann')"));

    // A bare file path is accepted as the connection string, and the connection reports it in
    // canonical form.
    control->SetConnectionString(second);
    control->Refresh();
    EXPECT_EQ(control->Connection()->ConnectionString(), ado::canonicalConnectionString(second));
    EXPECT_EQ(control->Recordset()->RecordCount(), 2);
}

TEST_F(DataControlTest, TheNavigationBarCanBeHidden)
{
    auto control = openControl(QStringLiteral("T_Persons"));
    QWidget window;
    control->setParent(&window);
    window.show();
    EXPECT_TRUE(control->isVisible());
    // Hiding the control hides only its navigation bar; its recordset still moves for the widgets
    // bound to it.
    control->setVisible(false);
    EXPECT_FALSE(control->isVisible());
    control->Recordset()->MoveLast(); // it still works for those bound to it
    EXPECT_EQ(lastName(*control), QStringLiteral("Ärger"));
    // The window is destroyed before the unique_ptr because it was declared later; detaching first
    // keeps the window from deleting the control that the unique_ptr deletes too.
    control->setParent(nullptr);
}

} // namespace
