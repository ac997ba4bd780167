// The grid editors of clubs, persons and venues, and the new-club dialog, on a player
// database in slot 1. Editors are shown modeless so that a test can type into the grid;
// the dialogs they open modally are driven with whenModal.

#include "masterdata/frmassnew.h"
#include "masterdata/grideditor.h"
#include "support/modal.h"
#include "support/programfolder.h"
#include "support/programstate.h"
#include "support/sqlitedb.h"

#include "ado/error.h"
#include "ado/recordset.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "forms/controls.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using masterdata::frmAssNew;
using masterdata::frmAssociations;
using masterdata::frmLocations;
using masterdata::frmPersons;
using masterdata::GridEditor;

namespace {

// The scripted clock as the database stores it: a new or edited row gets this text as its
// LastModified stamp, while the grid shows the same instant as "15.03.2024 14:30:00".
const QString Now = QStringLiteral("2024-03-15 14:30:00"); // the scripted clock
// The message-box style that the save question must carry; it is compared with the style recorded
// for the MsgBox call.
constexpr int SaveQuestion = 3 + 32 + 512;

// Each test starts from a fresh player database in slot 1 that holds a known owner, two more
// persons, three venues and two clubs seated at venues 3 and 5.
class GridEditors : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The rows are inserted before the program connects, so every editor loads them when it is
        // first shown.
        testsupport::setStartedProgramState();
        file = playerDatabase(QStringLiteral("Daten.quma"));
        testsupport::SqliteDb db(file);
        // The player database already holds one person, which makes three with the two added
        // below; the owner ID points at that person, whom TheOwnerCannotBeDeleted expects at grid
        // row 2.
        db.mustExec("UPDATE T_dbInfo SET dbOwnerID = 'MustermannMax01011970'");
        db.mustExec("INSERT INTO T_Persons (PersonalID, FirstName, LastName) VALUES "
                    "('ZauberZoe01011990', 'Zoe', 'Zauber'), ('BergBen01011980', 'Ben', 'Berg')");
        // Venue 3 has every detail filled and venue 12 has none, so the caption tests cover both.
        // The grid shows Halle, Clubheim and Saal at rows 0, 1 and 2, which is not their ID order.
        db.mustExec("INSERT INTO T_Locations (LocationID, Name, ShortName, Contact, Phone, Address) VALUES "
                    "(3, 'Clubheim', 'CH', 'Herr A', '1', 'Weg 1'), (12, 'Halle', NULL, NULL, NULL, NULL), "
                    "(5, 'Saal', 'SA', NULL, NULL, NULL)");
        // The clubs are seated at venues 3 and 5 and none at 12, so deleting Clubheim is refused
        // while Halle can go.
        db.mustExec("INSERT INTO T_Associations (Name, ShortName, LocationID) VALUES "
                    "('Billardclub Nord', 'BCN', 3), ('Kö Süd', 'KS', 5)");
        // On failure, the messages the program reported while connecting are printed.
        ASSERT_TRUE(core::program::DBConnect(1, file)) << ui->messages().join(QLatin1Char('\n')).toStdString();
    }
    void TearDown() override
    {
        // Clears any commit failure a test armed, so it cannot reach the next test.
        ado::testhook::reset();
        for (GridEditor* editor : {&frmAssociations(), &frmPersons(), &frmLocations()}) {
            // Unload asks the save question while mDirty is set, and no answer is queued here;
            // clearing the flag first lets it close without asking.
            editor->mDirty = false;
            editor->Unload();
            editor->release();
        }
        frmAssNew().Unload();
        frmAssNew().release();
        // Runs pending deferred deletions before slot 1 is closed, so nothing scheduled for
        // deletion outlives the connection.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::program::CloseDB(1);
        // The database name and ini path are global; clearing them keeps one test's paths from
        // leaking into the next.
        core::program::gDb1Name.clear();
        core::program::gIniFile.clear();
    }

    // Reads through its own connection, so it sees only what was written, not edits still pending
    // in a recordset. Each row comes back as "a|b", with a NULL as "<null>".
    QStringList rows(const QString& sql) { return testsupport::rows(file, sql); }

    // Makes the cell current, opens its line-edit editor and appends the text. Each "\b" is a
    // backspace, so six of them followed by "Aaa" turn "Zauber" into "Aaa".
    static void typeInto(GridEditor& editor, int row, int column, const QString& text)
    {
        forms::DataGrid* grid = editor.DataGrid1;
        const QModelIndex index = grid->model()->index(row, column);
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto* cell = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        // An ASSERT inside a void helper returns only from the helper; the calling test runs on
        // with the failure recorded.
        ASSERT_NE(cell, nullptr);
        // The cell opens with its text selected: type behind it.
        QTest::keyClick(cell, Qt::Key_End);
        QTest::keyClicks(cell, text);
    }
    // Finds the column by field name, ignoring case, and returns the model's display text, so
    // dates come back formatted as "15.03.2024 14:30:00". A missing field records a failure and
    // yields an empty string.
    static QString cell(GridEditor& editor, int row, const char* field)
    {
        forms::RecordsetModel* model = editor.DataGrid1->recordsetModel();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldName(c).compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return model->data(model->index(row, c)).toString();
        ADD_FAILURE() << "no field " << field;
        return QString();
    }
    // Returns -1 when no column has that field name. typeInto then builds an invalid index, and
    // its cell assertion fails.
    static int columnOf(GridEditor& editor, const char* field)
    {
        forms::RecordsetModel* model = editor.DataGrid1->recordsetModel();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldName(c).compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }

    // Path of the player database this test works on.
    QString file;
};

// Expected layout of one editor: the column indices that are hidden or locked, the caption of the
// window and of the first row, and whether a New button is shown.
struct EditorCase {
    const char* name;
    GridEditor& (*form)();
    const char* caption;
    int columns;
    QList<int> hidden;
    QList<int> locked;
    // The number of equal shares the grid width is split into for the width check. For the clubs
    // (divisor 4), a 4000-twip grid gives hidden columns 1000 ± 15 and shown ones at least 985.
    int divisor;
    bool newVisible;
    const char* firstRowCaption;
};

class EachEditor : public GridEditors, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EachEditor, LoadsWithItsCaptionColumnsWidthsAndRowCaption)
{
    const EditorCase& c = GetParam();
    GridEditor& editor = c.form();
    editor.Show();
    EXPECT_EQ(editor.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(editor.cmdNew->isVisible(), c.newVisible);
    EXPECT_FALSE(editor.mDirty);
    forms::DataGrid* grid = editor.DataGrid1;
    ASSERT_EQ(grid->ColumnCount(), c.columns);
    const int width = forms::geometryTwips(grid).width();
    // A grid this narrow would make the shares too small to tell the widths apart.
    ASSERT_GT(width, 1000);
    for (int i = 0; i < c.columns; ++i) {
        EXPECT_EQ(grid->Columns(i).Visible(), !c.hidden.contains(i)) << c.name << " column " << i;
        EXPECT_EQ(grid->Columns(i).Locked(), c.locked.contains(i)) << c.name << " column " << i;
        // Hidden columns keep the share; a shown one takes more where its texts need it.
        if (c.hidden.contains(i))
            EXPECT_NEAR(grid->Columns(i).Width(), width / c.divisor, 15) << c.name << " column " << i;
        else
            EXPECT_GE(grid->Columns(i).Width(), width / c.divisor - 15) << c.name << " column " << i;
    }
    // The data control shows the current row's caption: for clubs, the seat venue's details
    // (Billardclub Nord sits at venue 3, hence "CH/Kont.:Herr A/..."); for persons, "Last First";
    // for venues, the name.
    EXPECT_EQ(editor.Adodc1->Caption(), QString::fromUtf8(c.firstRowCaption));
}

// The third argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Editors, EachEditor,
    ::testing::Values(
        EditorCase{"clubs", &frmAssociations, "Vereine", 5, {0, 3}, {}, 4, true, "CH/Kont.:Herr A/Tel:1/Adr.:Weg 1"},
        EditorCase{"persons", &frmPersons, "Personen", 10, {0}, {1}, 10, false, "Berg Ben"},
        EditorCase{"venues", &frmLocations, "Spielstätten", 7, {0}, {1}, 7, true, "Halle"}),
    [](const auto& info) { return std::string(info.param.name); });

// Persons are in last-name order: Berg, Mustermann, Zauber.
struct CloseCase {
    // One answer to the save question: the button pressed, whether the editor stays loaded, and
    // the first name and stamp that T_Persons holds afterwards.
    const char* name;
    int answer;
    bool staysOpen;
    const char* storedName;
    const char* storedStamp;
};

class CloseCheck : public GridEditors, public ::testing::WithParamInterface<CloseCase> {};

// Typing "e" on row 2 (Zauber) turns Zoe into "Zoee" and stamps the row in the recordset only; the
// answer to the save question decides what reaches the database.
TEST_P(CloseCheck, AsksAboutATypedEdit)
{
    const CloseCase& c = GetParam();
    GridEditor& editor = frmPersons();
    editor.Show();
    typeInto(editor, 2, columnOf(editor, "FirstName"), QStringLiteral("e"));
    // The stamp is pending in the recordset, not yet in the database.
    ado::Recordset* rs = editor.Adodc1->Recordset();
    // The recordset's current record follows the row being typed into.
    EXPECT_EQ(rs->Fields(QStringLiteral("PersonalID")).Value().toString(), QStringLiteral("ZauberZoe01011990"));
    EXPECT_EQ(cell(editor, 2, "LastModified"), QStringLiteral("15.03.2024 14:30:00"));
    EXPECT_TRUE(editor.mDirty);
    EXPECT_EQ(rows(QStringLiteral("SELECT LastModified FROM T_Persons WHERE PersonalID = 'ZauberZoe01011990'")),
              QStringList{QStringLiteral("<null>")});

    // Unload shows the question modally, so the answer must be queued before it is called.
    ui->queueMsgBox(c.answer);
    // Unload returns true only when the window really closed.
    EXPECT_EQ(editor.Unload(), !c.staysOpen);

    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].text, QStringLiteral("Änderungen speichern?"));
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, SaveQuestion);
    EXPECT_EQ(editor.loaded(), c.staysOpen);
    if (c.staysOpen) {
        EXPECT_TRUE(editor.mDirty);
        EXPECT_EQ(cell(editor, 2, "FirstName"), QStringLiteral("Zoee"));
    }
    // Cancel and No leave the stored row as it was; Yes writes both the typed name and the pending
    // stamp.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT FirstName, LastModified FROM T_Persons WHERE PersonalID = 'ZauberZoe01011990'")),
        QStringList{QString::fromUtf8(c.storedName) + QLatin1Char('|') + QString::fromUtf8(c.storedStamp)});
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseCheck,
                         ::testing::Values(CloseCase{"Cancel", forms::vbCancel, true, "Zoe", "<null>"},
                                           CloseCase{"Yes", forms::vbYes, false, "Zoee", "2024-03-15 14:30:00"},
                                           CloseCase{"No", forms::vbNo, false, "Zoe", "<null>"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each failCommit arms one failing commit on slot 1. The third write below is not armed and goes
// through.
TEST_F(GridEditors, AFailedWriteIsReportedAndKeepsTheEditsOnScreen)
{
    GridEditor& editor = frmLocations();
    editor.Show();
    typeInto(editor, 1, columnOf(editor, "Name"), QStringLiteral("X"));

    // "&Aktualisieren": the description, no icon; the edit stays pending.
    ado::testhook::failCommit(1, SQLITE_READONLY);
    editor.cmdUpdate->click();
    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    // A style of 0 means the error box shows only the description, with no icon.
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 0);
    EXPECT_FALSE(ui->calls(forms::UiCall::MsgBox)[0].text.isEmpty());
    EXPECT_TRUE(editor.mDirty);
    EXPECT_EQ(cell(editor, 1, "Name"), QStringLiteral("ClubheimX"));

    // Closing with Yes fails too: the window stays, the edit with it.
    ado::testhook::failCommit(1, SQLITE_READONLY);
    ui->queueMsgBox(forms::vbYes);
    EXPECT_FALSE(editor.Unload());
    EXPECT_TRUE(editor.loaded());
    // The last box is the error report, shown after the save question.
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox).last().style, 0);
    EXPECT_EQ(cell(editor, 1, "Name"), QStringLiteral("ClubheimX"));

    // Once the database takes it, it is written.
    editor.cmdUpdate->click();
    EXPECT_FALSE(editor.mDirty);
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM T_Locations WHERE LocationID = 3")),
              QStringList{QStringLiteral("ClubheimX")});
}

// Updating persons reloads them in name order, so Zauber renamed to Aaa moves from row 2 to row 0.
// The venue keeps its row.
TEST_F(GridEditors, UpdateResortsPersonsButNotVenues)
{
    GridEditor& persons = frmPersons();
    persons.Show();
    // Six backspaces erase "Zauber" before "Aaa" is typed.
    typeInto(persons, 2, columnOf(persons, "LastName"), QStringLiteral("\b\b\b\b\b\bAaa"));
    persons.cmdUpdate->click();
    EXPECT_FALSE(persons.mDirty);
    EXPECT_EQ(cell(persons, 0, "LastName"), QStringLiteral("Aaa"));

    GridEditor& venues = frmLocations();
    venues.Show();
    typeInto(venues, 2, columnOf(venues, "ShortName"), QStringLiteral("A"));
    venues.cmdUpdate->click();
    EXPECT_FALSE(venues.mDirty);
    EXPECT_EQ(cell(venues, 2, "ShortName"), QStringLiteral("SAA")); // not moved
    EXPECT_EQ(rows(QStringLiteral("SELECT ShortName FROM T_Locations WHERE LocationID = 5")),
              QStringList{QStringLiteral("SAA")});
}

// The cursor is put on Saal (AbsolutePosition counts from 1). A new venue is inserted blank and
// written at once; LocationID > 12 finds it because 12 is the highest ID seeded.
TEST_F(GridEditors, NewVenueIsWrittenAtOnceAndTheRowNumberRestored)
{
    GridEditor& editor = frmLocations();
    editor.Show();
    editor.Adodc1->Recordset()->SetAbsolutePosition(3);
    editor.cmdNew->click();
    // Nothing is pending, so no question is asked.
    EXPECT_TRUE(ui->calls(forms::UiCall::MsgBox).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, ShortName, LastModified FROM T_Locations WHERE LocationID > 12")),
              QStringList{QStringLiteral("||") + Now});
    // The blank venue sorts first; the cursor is on row 3 again, another row now.
    EXPECT_EQ(editor.Adodc1->Recordset()->AbsolutePosition(), 3);
    EXPECT_EQ(editor.Adodc1->Caption(), QStringLiteral("Clubheim"));
    EXPECT_FALSE(editor.mDirty);
}

// One answer to the question that New asks about pending edits, with the expected outcome in the
// database.
struct NewWithEditsCase {
    const char* name;
    int answer;
    const char* stored; // the edited venue's name afterwards
    int venues;         // rows in T_Locations afterwards
};

class NewWithEdits : public GridEditors, public ::testing::WithParamInterface<NewWithEditsCase> {};

// Cancel writes nothing, adds no venue and keeps the edit pending. Yes writes the edit and then
// adds the venue. No drops the edit but still adds the venue, so both of these end with 4 venues
// and a clean grid.
TEST_P(NewWithEdits, AsksFirst)
{
    const NewWithEditsCase& c = GetParam();
    GridEditor& editor = frmLocations();
    editor.Show();
    typeInto(editor, 1, columnOf(editor, "Name"), QStringLiteral("X"));
    ui->queueMsgBox(c.answer);
    editor.cmdNew->click();
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM T_Locations WHERE LocationID = 3")),
              QStringList{QString::fromUtf8(c.stored)});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM T_Locations")), QStringList{QString::number(c.venues)});
    EXPECT_EQ(editor.mDirty, c.answer == forms::vbCancel);
}

INSTANTIATE_TEST_SUITE_P(Answers, NewWithEdits,
                         ::testing::Values(NewWithEditsCase{"Cancel", forms::vbCancel, "Clubheim", 3},
                                           NewWithEditsCase{"Yes", forms::vbYes, "ClubheimX", 4},
                                           NewWithEditsCase{"No", forms::vbNo, "Clubheim", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Grid rows count from 0 and AbsolutePosition from 1: position 2 is Clubheim at grid row 1, and
// position 3 is Saal at grid row 2.
TEST_F(GridEditors, DeleteCases)
{
    GridEditor& editor = frmLocations();
    editor.Show();
    ado::Recordset* rs = editor.Adodc1->Recordset();
    // A pending edit on "Saal" (row 3).
    typeInto(editor, 2, columnOf(editor, "Name"), QStringLiteral("X"));
    // Row 2, Clubheim, is a club's seat: refused, shown again, the edit elsewhere kept.
    rs->SetAbsolutePosition(2);
    editor.cmdDel->click();
    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 0);
    // The refusal is a different message from the one about games played.
    EXPECT_NE(ui->calls(forms::UiCall::MsgBox)[0].text,
              QStringLiteral("Kann nicht gelöscht werden da Spiele dazu gespielt wurden!"));
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(cell(editor, 1, "Name"), QStringLiteral("Clubheim"));
    EXPECT_EQ(cell(editor, 2, "Name"), QStringLiteral("SaalX"));
    EXPECT_TRUE(editor.mDirty);

    // Row 1, Halle, has no club: gone at once; the edit of Saal still pending.
    rs->SetAbsolutePosition(1);
    editor.cmdDel->click();
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT LocationID, Name FROM T_Locations ORDER BY LocationID")),
              (QStringList{QStringLiteral("3|Clubheim"), QStringLiteral("5|Saal")}));
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(cell(editor, 1, "Name"), QStringLiteral("SaalX"));
    EXPECT_TRUE(editor.mDirty);
}

// With no clubs, the caption is empty and Delete does nothing. After the direct insert,
// RefreshGrid reloads the one row, and deleting it asks nothing and empties the caption again.
TEST_F(GridEditors, DeletingTheOnlyRowLeavesAnEmptyCaption)
{
    testsupport::SqliteDb(file).mustExec("DELETE FROM T_Associations");
    GridEditor& editor = frmAssociations();
    editor.Show();
    ASSERT_EQ(editor.Adodc1->Recordset()->RecordCount(), 0);
    EXPECT_EQ(editor.Adodc1->Caption(), QString());
    editor.cmdDel->click(); // nothing to delete
    testsupport::SqliteDb(file).mustExec("INSERT INTO T_Associations (Name, LocationID) VALUES ('Einer', 3)");
    editor.RefreshGrid();
    ASSERT_EQ(editor.Adodc1->Recordset()->RecordCount(), 1);
    EXPECT_EQ(editor.Adodc1->Caption(), QStringLiteral("CH/Kont.:Herr A/Tel:1/Adr.:Weg 1"));
    editor.cmdDel->click();
    // Neither Delete click showed a box, not even the one on the empty grid.
    EXPECT_TRUE(ui->calls(forms::UiCall::MsgBox).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM T_Associations")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(editor.Adodc1->Recordset()->RecordCount(), 0);
    EXPECT_EQ(editor.Adodc1->Caption(), QString());
}

// Persons sort Berg, Mustermann, Zauber. Deleting the owner at position 2 is refused with a
// style-64 box; deleting Berg at position 1 goes through without a question.
TEST_F(GridEditors, TheOwnerCannotBeDeleted)
{
    GridEditor& editor = frmPersons();
    editor.Show();
    editor.Adodc1->Recordset()->SetAbsolutePosition(2); // Mustermann, the owner
    editor.cmdDel->click();
    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].text,
              QStringLiteral("Der Datenbankbesitzer kann nicht gelöscht werden!"));
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 64);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM T_Persons")), QStringList{QStringLiteral("3")});
    // Anyone else can be.
    editor.Adodc1->Recordset()->SetAbsolutePosition(1);
    editor.cmdDel->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM T_Persons")), QStringList{QStringLiteral("2")});
}

// ---- the new-club dialog ----

TEST_F(GridEditors, NewClubListsTheVenuesAndWritesTheChosenSeat)
{
    // whenModal runs the handler when New opens the dialog modally. The handler records the list
    // and the state of OK, then chooses Halle. The checks after the click run once the dialog has
    // closed.
    GridEditor& clubs = frmAssociations();
    clubs.Show();
    QStringList items;
    bool okAtOpen = true;
    testsupport::whenModal([&](QWidget* w) {
        ASSERT_EQ(w, &frmAssNew());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Neuer Verein"));
        QListWidget* list = frmAssNew().List1;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        okAtOpen = frmAssNew().cmdOK->isEnabled();
        // Entries read "ID - short name - name", so Halle with no short name shows two spaces
        // between the dashes.
        list->setCurrentRow(items.indexOf(QStringLiteral("12 -  - Halle")));
        EXPECT_TRUE(frmAssNew().cmdOK->isEnabled());
        frmAssNew().txtName->setText(QStringLiteral("Neu"));
        frmAssNew().cmdOK->click();
    });
    clubs.cmdNew->click();
    EXPECT_FALSE(okAtOpen);
    EXPECT_EQ(items.size(), 3);
    EXPECT_TRUE(items.contains(QStringLiteral("12 -  - Halle")));
    EXPECT_FALSE(frmAssNew().loaded());
    // The club is stored with an empty short name, seat 12 and the scripted stamp, and the grid
    // reloads to 3 rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, ShortName, LocationID, LastModified FROM T_Associations WHERE "
                                  "Name = 'Neu'")),
              QStringList{QStringLiteral("Neu||12|") + Now});
    EXPECT_EQ(clubs.Adodc1->Recordset()->RecordCount(), 3);
}

// With Yes, the pending rename is written before the new club. The new club gets an empty name
// because nothing was typed into the dialog.
TEST_F(GridEditors, NewClubAfterYesWritesThePendingEditsWithIt)
{
    GridEditor& clubs = frmAssociations();
    clubs.Show();
    typeInto(clubs, 0, columnOf(clubs, "Name"), QStringLiteral("X"));
    ui->queueMsgBox(forms::vbYes);
    testsupport::whenModal([&](QWidget*) {
        frmAssNew().List1->setCurrentRow(0);
        frmAssNew().cmdOK->click();
    });
    clubs.cmdNew->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM T_Associations ORDER BY AssociationID")),
              (QStringList{QStringLiteral("Billardclub NordX"), QStringLiteral("Kö Süd"), QString()}));
    EXPECT_FALSE(clubs.mDirty);
}

// Yes was answered, but cancelling the dialog writes nothing at all: the rename stays pending and
// no club is added.
TEST_F(GridEditors, NewClubCancelledKeepsThePendingEdits)
{
    GridEditor& clubs = frmAssociations();
    clubs.Show();
    typeInto(clubs, 0, columnOf(clubs, "Name"), QStringLiteral("X"));
    ui->queueMsgBox(forms::vbYes);
    testsupport::whenModal([&](QWidget*) { frmAssNew().cmdCancel->click(); });
    clubs.cmdNew->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM T_Associations")), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(clubs.mDirty);
    EXPECT_EQ(cell(clubs, 0, "Name"), QStringLiteral("Billardclub NordX"));
}

// The failure is armed inside the dialog so that it hits the new club's insert. The error is shown
// without an icon, the dialog still closes and no row remains.
TEST_F(GridEditors, AFailedNewClubIsReportedAndLeavesNoRow)
{
    GridEditor& clubs = frmAssociations();
    clubs.Show();
    testsupport::whenModal([&](QWidget*) {
        frmAssNew().List1->setCurrentRow(0);
        ado::testhook::failCommit(1, SQLITE_CONSTRAINT_FOREIGNKEY);
        frmAssNew().cmdOK->click();
    });
    clubs.cmdNew->click();
    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 0);
    EXPECT_FALSE(frmAssNew().loaded());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM T_Associations")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(clubs.Adodc1->Recordset()->RecordCount(), 2);
}

// Clubs are deleted first because they point at venues, which leaves the dialog's list empty. The
// inner handler is registered before Loc opens the venue editor modally from within the dialog; it
// adds a venue and closes the editor.
TEST_F(GridEditors, EditingVenuesFromTheDialogRefillsItsList)
{
    testsupport::SqliteDb(file).mustExec("DELETE FROM T_Associations");
    testsupport::SqliteDb(file).mustExec("DELETE FROM T_Locations");
    GridEditor& clubs = frmAssociations();
    clubs.Show();
    int before = -1, after = -1;
    bool okAfter = true;
    testsupport::whenModal([&](QWidget*) {
        before = frmAssNew().List1->count();
        testsupport::whenModal([&](QWidget* w) {
            EXPECT_EQ(w, &frmLocations());
            frmLocations().cmdNew->click();
            frmLocations().Unload();
        });
        frmAssNew().cmdLoc->click();
        after = frmAssNew().List1->count();
        okAfter = frmAssNew().cmdOK->isEnabled();
        frmAssNew().cmdCancel->click();
    });
    clubs.cmdNew->click();
    // The list is refilled after the venue editor closes (0, then 1), but the new venue is not
    // chosen, so OK stays disabled.
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(okAfter);
}

// The list makes a row current, without choosing it, as soon as it takes the focus: only
// a venue the user chose is a seat, and the seat is the chosen one, wherever the current
// row stands.
TEST_F(GridEditors, NewClubSavesOnlyAChosenVenueAsItsSeat)
{
    // Making row 0 current with NoUpdate does not select it. OK stays disabled, and even calling
    // cmdOK_Click directly writes no club.
    GridEditor& clubs = frmAssociations();
    clubs.Show();
    bool okWhenCurrentOnly = true;
    testsupport::whenModal([&](QWidget*) {
        QListWidget* list = frmAssNew().List1;
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        okWhenCurrentOnly = frmAssNew().cmdOK->isEnabled();
        frmAssNew().cmdOK_Click();
        frmAssNew().cmdCancel->click();
    });
    clubs.cmdNew->click();
    EXPECT_FALSE(okWhenCurrentOnly);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM T_Associations")), QStringList{QStringLiteral("2")});

    // Halle is chosen, and then the current row is moved to a different row without changing the
    // selection; the club must still be saved with seat 12.
    testsupport::whenModal([&](QWidget*) {
        QListWidget* list = frmAssNew().List1;
        int halle = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(QStringLiteral("12 - ")))
                halle = i;
        ASSERT_GE(halle, 0);
        list->setCurrentRow(halle);
        // The current row moves on, the choice stays.
        list->selectionModel()->setCurrentIndex(list->model()->index(halle == 0 ? 1 : 0, 0),
                                                QItemSelectionModel::NoUpdate);
        EXPECT_TRUE(frmAssNew().cmdOK->isEnabled());
        frmAssNew().txtName->setText(QStringLiteral("Neu"));
        frmAssNew().cmdOK->click();
    });
    clubs.cmdNew->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT LocationID FROM T_Associations WHERE Name = 'Neu'")),
              QStringList{QStringLiteral("12")});
}

// Venue 20 is inserted directly while the dialog is open. Opening and closing the venue editor
// through Loc refills the list, so the new venue can be chosen as the seat of a club whose short
// name is AAA.
TEST_F(GridEditors, AClubsSeatAddedWhileTheEditorIsOpenShowsInItsCaption)
{
    GridEditor& clubs = frmAssociations();
    clubs.Show();
    testsupport::whenModal([&](QWidget*) {
        testsupport::SqliteDb(file).mustExec("INSERT INTO T_Locations (LocationID, Name, ShortName, Contact, Phone, "
                                             "Address) VALUES (20, 'Neue Halle', 'NH', 'Frau B', '2', 'Gasse 2')");
        testsupport::whenModal([&](QWidget*) { frmLocations().Unload(); });
        frmAssNew().cmdLoc->click();
        QListWidget* list = frmAssNew().List1;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(QStringLiteral("20 - ")))
                list->setCurrentRow(i);
        frmAssNew().txtShortName->setText(QStringLiteral("AAA"));
        frmAssNew().cmdOK->click();
    });
    clubs.cmdNew->click();
    ado::Recordset* rs = clubs.Adodc1->Recordset();
    ASSERT_EQ(rs->RecordCount(), 3);
    int row = 0;
    // The loop stops at the club with short name AAA and leaves the recordset on it, which the
    // caption check below depends on.
    for (int i = 1; i <= rs->RecordCount() && row == 0; ++i) {
        rs->SetAbsolutePosition(i);
        if (rs->Fields(QStringLiteral("ShortName")).Value().toString() == QStringLiteral("AAA"))
            row = i;
    }
    ASSERT_GT(row, 0);
    // The caption shows venue 20's details, which were read after the editor was first opened.
    EXPECT_EQ(clubs.Adodc1->Caption(), QStringLiteral("NH/Kont.:Frau B/Tel:2/Adr.:Gasse 2"));
}

} // namespace
