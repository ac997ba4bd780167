// Line edit, date edit and label bound to a field: what the recordset pushes never
// reaches the widget's own change handlers, what the user does is written at once, and
// DataField can change while the form runs.

#include "databoundtest.h"

#include "forms/boundcontrols.h"

#include "ado/error.h"
#include "runtime/datetext.h"

#include <QSignalSpy>
#include <QTest>

using namespace forms;
using databoundtest::DataboundTest;

namespace {

using BoundControlsTest = DataboundTest;

// Builds a date-time at a whole hour through runtime::naiveDateTime, so it compares equal to the
// value the recordset holds for that moment.
QDateTime at(int year, int month, int day, int hour = 0)
{
    return runtime::naiveDateTime(QDate(year, month, day), QTime(hour, 0));
}

TEST_F(BoundControlsTest, ALineEditShowsTheRowAndWritesEachKeyAtOnce)
{
    // Opened on the table, the recordset starts on the master's own placeholder person, not on one
    // of the rows playerDatabase inserts.
    auto control = openControl(QStringLiteral("T_Persons"));
    ado::Recordset& rs = *control->Recordset();
    BoundLineEdit txtName;
    // Values pushed from the recordset must leave this spy at zero; only the user's typing may
    // emit textChanged.
    QSignalSpy changes(&txtName, &QLineEdit::textChanged); // the form's own Change handler
    txtName.SetDataSource(control.get());
    txtName.SetDataField(QStringLiteral("LastName"));
    EXPECT_EQ(txtName.text(), QStringLiteral("Mustermann"));
    rs.MoveNext();
    EXPECT_EQ(txtName.text(), QStringLiteral("Müller"));
    rs.Fields(QStringLiteral("LastName")).SetValue(QStringLiteral("Meier")); // by code
    EXPECT_EQ(txtName.text(), QStringLiteral("Meier"));
    control->Refresh();
    EXPECT_EQ(txtName.text(), QStringLiteral("Mustermann"));
    // Moving, a write by code and Refresh each updated the text without emitting textChanged.
    EXPECT_EQ(changes.count(), 0);

    // The first key starts the row's edit (a first-change stamp runs there) and each key is stored.
    QStringList events;
    QObject::connect(control.get(), &DataControl::RecordChangeComplete, [&](ado::EventReason r) {
        if (r == ado::adRsnFirstChange)
            events << QStringLiteral("first change: ") + rs.Fields(QStringLiteral("LastName")).Value().toString();
    });
    txtName.setCursorPosition(txtName.text().size());
    // Backspace at the end removes one character. The first change fires RecordChangeComplete with
    // adRsnFirstChange, and by then the field already holds the shortened text.
    QTest::keyClick(&txtName, Qt::Key_Backspace);
    EXPECT_EQ(events, QStringList{QStringLiteral("first change: Musterman")});
    QTest::keyClicks(&txtName, QStringLiteral("nova"));
    EXPECT_EQ(rs.Fields(QStringLiteral("LastName")).Value(), QVariant(QStringLiteral("Mustermannova")));
    EXPECT_EQ(txtName.text(), QStringLiteral("Mustermannova"));
    // Five user edits, one backspace and four typed characters, each emit textChanged once.
    EXPECT_EQ(changes.count(), 5);
    // Later keys in the same row edit do not start a second first change.
    EXPECT_EQ(events.size(), 1);

    // MaxLength limits what the user types; 0 is no limit.
    txtName.SetMaxLength(15);
    EXPECT_EQ(txtName.MaxLength(), 15);
    // The text is 13 characters long and the limit is 15, so only two of the three typed letters
    // fit and get written.
    QTest::keyClicks(&txtName, QStringLiteral("xyz"));
    EXPECT_EQ(rs.Fields(QStringLiteral("LastName")).Value(), QVariant(QStringLiteral("Mustermannovaxy")));
    txtName.SetMaxLength(0);
    EXPECT_EQ(txtName.MaxLength(), 0);

    // Another field at run time, read at once.
    txtName.SetDataField(QStringLiteral("FirstName"));
    // Switching DataField rereads the current row at once, while the pending LastName edit stays
    // in the row.
    EXPECT_EQ(txtName.text(), QStringLiteral("Max"));
    // Update writes the row, which is then checked with a separate query on the file.
    rs.Update();
    EXPECT_EQ(db("SELECT LastName FROM T_Persons WHERE FirstName = 'Max'"),
              QStringList{QStringLiteral("Mustermannovaxy")});
}

TEST_F(BoundControlsTest, ALineEditTellsOfATextTheFieldCannotTakeWhenTheUserLeaves)
{
    auto control = openControl(QStringLiteral("T_Tournaments"));
    ado::Recordset& rs = *control->Recordset();
    BoundLineEdit txtHP;
    txtHP.SetDataSource(control.get());
    txtHP.SetDataField(QStringLiteral("HP"));
    EXPECT_EQ(txtHP.text(), QStringLiteral("60"));
    QList<int> errors;
    QObject::connect(control.get(), &DataControl::Error, [&](int number, const QString&, bool*) { errors << number; });

    // With the cursor after the second digit, backspace leaves "6" and typing "5" gives "65". The
    // "x" then makes a text the number field cannot take.
    txtHP.setCursorPosition(2);
    QTest::keyClick(&txtHP, Qt::Key_Backspace);
    QTest::keyClicks(&txtHP, QStringLiteral("5x"));
    // While the user types, a text that cannot be converted is not written and raises nothing, so
    // the field keeps 65.
    EXPECT_EQ(rs.Fields(QStringLiteral("HP")).Value(), QVariant(65)); // the last text it could take
    EXPECT_TRUE(errors.isEmpty());
    QTest::keyClick(&txtHP, Qt::Key_Return); // leaves the field
    // Only on leaving does the error come out: once through the control's Error event with the
    // type-mismatch number and once as a message box. The text then shows the last value the field
    // took.
    EXPECT_EQ(errors, QList<int>{ado::ErrTypeMismatch});
    EXPECT_EQ(ui->calls(UiCall::MsgBox).size(), 1);
    EXPECT_EQ(txtHP.text(), QStringLiteral("65"));
}

TEST_F(BoundControlsTest, ADateEditShowsWhatAHandlerWroteWithoutWritingItsOwnDateBack)
{
    auto control = openControl(QStringLiteral("T_Tournaments"));
    ado::Recordset& rs = *control->Recordset();
    BoundDateEdit dtpStart, dtpEnd;
    dtpStart.SetDataSource(control.get());
    dtpStart.SetDataField(QStringLiteral("StartTime"));
    dtpEnd.SetDataSource(control.get());
    dtpEnd.SetDataField(QStringLiteral("EndTime"));
    // Counts dateChanged on the end widget; writes arriving from the recordset must not add to it.
    QSignalSpy endChanges(&dtpEnd, &QDateEdit::dateChanged);
    EXPECT_EQ(dtpStart.date(), QDate(2004, 3, 1));
    EXPECT_EQ(dtpEnd.date(), QDate(2004, 3, 5));

    // An end before the start becomes the start.
    QObject::connect(control.get(), &DataControl::FieldChangeComplete, [&] {
        const QVariant start = rs.Fields(QStringLiteral("StartTime")).Value();
        if (rs.Fields(QStringLiteral("EndTime")).Value().toDateTime() < start.toDateTime())
            rs.Fields(QStringLiteral("EndTime")).SetValue(start);
    });
    // setDate stands in for the user's pick. The new day is written with the field's existing
    // 10:00 time of day.
    dtpEnd.setDate(QDate(2004, 3, 6));                                                     // as the user's pick arrives
    EXPECT_EQ(rs.Fields(QStringLiteral("EndTime")).Value(), QVariant(at(2004, 3, 6, 10))); // its time of day kept
    // 28 February is before the start of 1 March, so the handler writes the start into EndTime.
    // The widget shows that value and does not write its own date back.
    dtpEnd.setDate(QDate(2004, 2, 28));
    EXPECT_EQ(rs.Fields(QStringLiteral("EndTime")).Value(), QVariant(at(2004, 3, 1)));
    EXPECT_EQ(dtpEnd.date(), QDate(2004, 3, 1));
    // The handler's write reached the widget without emitting dateChanged.
    EXPECT_EQ(endChanges.count(), 2); // the user's two picks only

    rs.MoveNext();
    EXPECT_EQ(dtpEnd.date(), QDate(2004, 9, 1));
    // A Null start shows as the widget's minimum date with an empty text, and picking the minimum
    // date later writes Null back.
    rs.Fields(QStringLiteral("StartTime")).SetValue(QVariant()); // Null shows empty
    EXPECT_EQ(dtpStart.date(), dtpStart.minimumDate());
    EXPECT_EQ(dtpStart.text().trimmed(), QString());
    dtpStart.setDate(QDate(2004, 8, 30));
    EXPECT_EQ(rs.Fields(QStringLiteral("StartTime")).Value(), QVariant(at(2004, 8, 30)));
    dtpStart.setDate(dtpStart.minimumDate());
    EXPECT_FALSE(rs.Fields(QStringLiteral("StartTime")).Value().isValid());
    EXPECT_EQ(endChanges.count(), 2);
}

TEST_F(BoundControlsTest, ALabelFollowsTheRowAndItsDataField)
{
    auto control = openControl(QStringLiteral("T_Descriptions"), ado::adLockReadOnly);
    BoundLabel lblInfo;
    lblInfo.SetDataSource(control.get());
    lblInfo.SetDataField(QStringLiteral("Material"));
    EXPECT_TRUE(lblInfo.text().startsWith(QStringLiteral("Material: "))) << lblInfo.text().toStdString();
    lblInfo.SetDataField(QStringLiteral("Stoßqualität"));
    EXPECT_TRUE(lblInfo.text().startsWith(QStringLiteral("Stoßqualität: "))) << lblInfo.text().toStdString();
    // An unknown field name leaves the label empty instead of failing.
    lblInfo.SetDataField(QStringLiteral("NoSuchField"));
    EXPECT_EQ(lblInfo.text(), QString());

    auto games = openControl(QStringLiteral("SELECT GameID, EndTime, Statistic FROM T_Games ORDER BY GameID"));
    BoundLabel lblEnd, lblStatistic;
    lblEnd.SetDataSource(games.get());
    lblEnd.SetDataField(QStringLiteral("EndTime"));
    lblStatistic.SetDataSource(games.get());
    lblStatistic.SetDataField(QStringLiteral("Statistic"));
    // Dates show as day.month.year with seconds. Statistic 1 shows as Wahr and 0 as Falsch.
    EXPECT_EQ(lblEnd.text(), QStringLiteral("06.03.2004 20:10:00"));
    EXPECT_EQ(lblStatistic.text(), QStringLiteral("Wahr"));
    games->Recordset()->MoveNext();
    // The second game's NULL EndTime shows as empty text.
    EXPECT_EQ(lblEnd.text(), QString());
    EXPECT_EQ(lblStatistic.text(), QStringLiteral("Falsch"));
    games->Recordset()->MoveNext(); // EOF: nothing to show
    EXPECT_EQ(lblStatistic.text(), QString());
}

} // namespace
