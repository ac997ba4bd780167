// The data combo: a list from one data control showing and setting a field of another.

#include "databoundtest.h"

#include "forms/datacombo.h"

#include "ado/connection.h"

#include <QSignalSpy>
#include <QTest>

using namespace forms;
using databoundtest::DataboundTest;

namespace {

// Adds a helper that lists a combo's item texts in order.
class DataComboTest : public DataboundTest {
protected:
    // Every item text from index 0 up, so the list's order can be compared as a whole.
    QStringList items(const QComboBox& combo) const
    {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts;
    }
};

TEST_F(DataComboTest, ShowsTheItemOfTheFieldOrNone)
{
    auto classes = openControl(QStringLiteral("T_TournamentClasses"), ado::adLockReadOnly);
    auto tournaments = openControl(QStringLiteral("T_Tournaments"));
    ado::Recordset& rs = *tournaments->Recordset();
    DataCombo cboClass;
    QSignalSpy indexChanges(&cboClass, &QComboBox::currentIndexChanged);
    // RowSource and ListField fill the list. BoundColumn gives each item the value matched against
    // DataField in the data source's current row.
    cboClass.SetRowSource(classes.get());
    cboClass.SetListField(QStringLiteral("ClassName"));
    cboClass.SetBoundColumn(QStringLiteral("ClassID"));
    cboClass.SetDataSource(tournaments.get());
    cboClass.SetDataField(QStringLiteral("ClassID"));

    EXPECT_EQ(items(cboClass).size(), 5);
    EXPECT_EQ(cboClass.itemText(4), QStringLiteral("Vereinsturnier"));
    // The first tournament's ClassID is 2, which is the second item in the table's order.
    EXPECT_EQ(cboClass.currentIndex(), 1); // class 2
    EXPECT_EQ(cboClass.currentText(), QStringLiteral("Deutsche Meisterschaft"));
    rs.MoveNext();
    // No item has ClassID 0, so nothing is chosen, not even the first item.
    EXPECT_EQ(cboClass.currentIndex(), -1); // class 0: none chosen
    rs.Fields(QStringLiteral("ClassID")).SetValue(QVariant());
    EXPECT_EQ(cboClass.currentIndex(), -1);
    rs.Fields(QStringLiteral("ClassID")).SetValue(5);
    EXPECT_EQ(cboClass.currentIndex(), 4);
    // CancelUpdate restores the row's ClassID of 0, and the combo follows it.
    rs.CancelUpdate();
    EXPECT_EQ(cboClass.currentIndex(), -1);
    EXPECT_EQ(indexChanges.count(), 0);                     // nothing of this reached the form's handlers
    EXPECT_EQ(classes->Recordset()->AbsolutePosition(), 1); // filling the list moved nothing
}

TEST_F(DataComboTest, AUsersChoiceWritesTheBoundValue)
{
    // Sorted by name, so the item order differs from the ClassID order and the down key picks the
    // next name, not the next id.
    auto classes = openControl(QStringLiteral("SELECT ClassID, ClassName FROM T_TournamentClasses ORDER BY ClassName"),
                               ado::adLockReadOnly);
    auto tournaments = openControl(QStringLiteral("T_Tournaments"));
    ado::Recordset& rs = *tournaments->Recordset();
    DataCombo cboClass;
    cboClass.SetRowSource(classes.get());
    cboClass.SetListField(QStringLiteral("ClassName"));
    cboClass.SetBoundColumn(QStringLiteral("ClassID"));
    cboClass.SetDataSource(tournaments.get());
    cboClass.SetDataField(QStringLiteral("ClassID"));
    ASSERT_EQ(cboClass.currentText(), QStringLiteral("Deutsche Meisterschaft"));
    QSignalSpy activated(&cboClass, &QComboBox::activated);

    QTest::keyClick(&cboClass, Qt::Key_Down); // the next in the list: Internationales Turnier
    EXPECT_EQ(activated.count(), 1);
    // The choice writes that item's bound ClassID of 1 into the field and starts an edit; moving
    // off the row then saves it.
    EXPECT_EQ(rs.Fields(QStringLiteral("ClassID")).Value(), QVariant(1));
    EXPECT_EQ(rs.EditMode(), ado::adEditInProgress);
    rs.MoveNext();
    EXPECT_EQ(db("SELECT ClassID FROM T_Tournaments WHERE TourName = 'Frühjahr'"), QStringList{QStringLiteral("1")});

    // The list follows its source.
    ado::Connection other;
    other.Open(path);
    // A second connection adds a class outside the row source. Requery refills the list, and the
    // new name sorts first.
    other.Execute(
        QStringLiteral("INSERT INTO T_TournamentClasses (ClassID, ClassName) VALUES (6, 'Aufstiegsturnier')"));
    classes->Recordset()->Requery();
    EXPECT_EQ(cboClass.count(), 6);
    EXPECT_EQ(cboClass.itemText(0), QStringLiteral("Aufstiegsturnier"));
    // Back on the first tournament, its saved ClassID of 1 still picks the right item after the
    // refill.
    rs.MovePrevious();
    EXPECT_EQ(cboClass.currentText(), QStringLiteral("Internationales Turnier"));
}

TEST_F(DataComboTest, TextKeysMatchWithoutRegardToCase)
{
    auto persons = openControl(QStringLiteral("T_Persons"), ado::adLockReadOnly);
    auto games = openControl(QStringLiteral("T_Games"), ado::adLockBatchOptimistic);
    DataCombo cboBeginner;
    cboBeginner.SetRowSource(persons.get());
    cboBeginner.SetListField(QStringLiteral("LastName"));
    cboBeginner.SetBoundColumn(QStringLiteral("PersonalID"));
    cboBeginner.SetDataSource(games.get());
    cboBeginner.SetDataField(QStringLiteral("BeginnerID"));
    EXPECT_EQ(cboBeginner.currentText(), QStringLiteral("Müller"));
    // The key is written in lower case and still matches the person whose PersonalID differs only
    // in case.
    games->Recordset()->Fields(QStringLiteral("BeginnerID")).SetValue(QStringLiteral("o'briensean05061980"));
    EXPECT_EQ(cboBeginner.currentText(), QStringLiteral("O'Brien"));

    // Without a bound column the shown text is the value.
    cboBeginner.SetListField(QStringLiteral("PersonalID"));
    cboBeginner.SetBoundColumn(QString());
    // The field still holds the lower-case key, yet the item in its original casing is chosen, so
    // matching ignores case without a bound column too.
    EXPECT_EQ(cboBeginner.currentText(), QStringLiteral("O'BrienSean05061980"));
}

} // namespace
