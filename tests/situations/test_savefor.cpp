// Saving a position from a running match: the situation window on player 1's database
// with a recordset on player 2's, opened as the inning list opens it; what the user sees
// and what each button leaves in the two databases. The copy for player 2 itself is
// tested in core. Both databases are temporary copies in folders of their own; message
// boxes and dialogs are scripted.

#include "situations/frmsituation.h"
#include "support/modal.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "core/program/settings.h"
#include "ui/scriptedui.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using situations::frmSituation;
using situations::SituationForm;
using testsupport::Row;
using testsupport::SqliteDb;

namespace {

const QString Ask = QStringLiteral("Änderungen speichern?");

class SaveFor : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override { makeDatabases(QStringLiteral("Fall")); }
    void TearDown() override
    {
        ado::testhook::reset();
        releaseForm();
    }

    // Player 1's database holds a position of the Kleinbrett changed "later" than the
    // clock says (another computer's clock), so it comes first among its kind.
    void makeDatabases(const QString& name)
    {
        folder1 = testsupport::freshDir(name + QStringLiteral(" Müller"));
        folder2 = testsupport::freshDir(name + QStringLiteral(" Schmidt"));
        db1 = folder1 + QStringLiteral("/mueller_hans.quma");
        db2 = folder2 + QStringLiteral("/schmidt_eva.quma");
        for (const QString& db : {db1, db2}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(QUMA_SITUATION_DB), db));
            QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        }
        SqliteDb(db1).mustExec(QStringLiteral(
            "INSERT INTO T_Situation (TableID, White_X, White_Y, Yellow_X, Yellow_Y, Red_X, Red_Y, LastModified,"
            " Date, Picture, video, doc, Note) VALUES (0, 1, 2, 3, 4, 5, 6, '2030-01-01 00:00:00',"
            " '2023-01-01 00:00:00', '1.bmp', '', '', 'Vorhanden')"));
    }

    void releaseForm()
    {
        frmSituation().release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // As the inning list opens the window, for a match on table kind `kind`; `inWindow`
    // runs while it shows and must end it.
    void openForSaving(int kind, const std::function<void(SituationForm&)>& inWindow)
    {
        ado::Connection conn2;
        conn2.Open(db2);
        ado::Recordset rs2;
        rs2.Open(QStringLiteral("T_Situation"), &conn2, ado::adOpenDynamic, ado::adLockBatchOptimistic,
                 ado::adCmdUnspecified);
        openWith(&rs2, kind, inWindow);
    }

    void openWith(ado::Recordset* rs2, int kind, const std::function<void(SituationForm&)>& inWindow)
    {
        auto& form = frmSituation();
        form.DBPath2 = db2;
        form.DBPath = db1;
        form.ConnString = QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + db1
                          + QStringLiteral(";Jet OLEDB:Database Password=Wur51tPna7oXe03b");
        form.Rs2 = rs2;
        form.optTable(kind)->setChecked(true);
        form.cmdClose(1)->setText(QStringLiteral("Müller"));
        form.cmdClose(2)->setText(QStringLiteral("Schmidt"));
        form.setCaption(QStringLiteral("Stellung speichern"));
        bool ran = false;
        testsupport::whenModal([&](QWidget*) {
            ran = true;
            inWindow(form);
            if (form.isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                form.hide();
            }
        });
        form.Show(forms::vbModal);
        EXPECT_TRUE(ran);
    }

    // Places the balls, writes a note, makes the snapshot and attaches a document.
    void edit(SituationForm& form)
    {
        form.slidWhiteX->setValue(70);
        form.slidRedY->setValue(5);
        form.SSTab1->setCurrentIndex(1); // makes the snapshot
        form.SSTab1->setCurrentIndex(2);
        form.txtNote->setFocus();
        QTest::keyClicks(form.txtNote, QStringLiteral("Nachlaufstoß"));
        const QString source = testsupport::freshDir(QStringLiteral("Quelle")) + QStringLiteral("/Skizze.DOC");
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Skizze");
        f.close();
        ui->queueOpenFile(source);
        form.AddAttachment(2);
        EXPECT_EQ(ui->calls(forms::UiCall::OpenFile).value(0).style, 3); // "Word Dokumente" preselected
    }

    static QList<Row> rows(const QString& db, const QString& where = QString())
    {
        return SqliteDb(db).rows(
            QStringLiteral("SELECT Situation, TableID, White_X, White_Y, Yellow_X, Yellow_Y, Red_X, Red_Y,"
                           " LastModified, Date, Picture, video, doc, Note FROM T_Situation ")
            + where + QStringLiteral(" ORDER BY Situation"));
    }
    bool exists(const QString& folder, const QString& name) { return QFileInfo(folder + '/' + name).isFile(); }

    QString folder1, folder2, db1, db2;
};

// Player 1's database: 1 is the position there before, 2 the Matchbillard's start
// position made by the load, 3 the match's position added when the window shows.
TEST_F(SaveFor, EachButtonKeepsThePlacedPositionWhereItSays)
{
    const Row existing{1,       0,  1,  2,          3, 4, 5, 6, "2030-01-01 00:00:00", "2023-01-01 00:00:00",
                       "1.bmp", "", "", "Vorhanden"};
    const Row start{
        2, 1, 60, 15, 60, 20, 20, 20, "2024-03-15 14:30:00", "2024-03-15 14:30:00", "1.bmp", "", "", "Anfangsstellung"};
    // The match is on the Kleinbrett while the window last showed the Matchbillard.
    const auto placed = [](int key, const QString& doc) {
        return Row{
            key,           0, 70, 15, 60, 20, 20, 5, "2024-03-15 14:30:00", "2024-03-15 14:30:00", "2.bmp", "", doc,
            "Nachlaufstoß"};
    };
    struct Case {
        int button;
        QList<Row> player1;
        QList<Row> player2;
    };
    const Case cases[] = {
        {0, {existing, start, placed(3, "mueller_hans_3_2.doc")}, {placed(1, "schmidt_eva_1_2.doc")}},
        {1, {existing, start, placed(3, "mueller_hans_3_2.doc")}, {}},
        {2, {existing, start}, {placed(1, "schmidt_eva_1_2.doc")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        makeDatabases(QStringLiteral("Knopf %1").arg(c.button));
        openForSaving(0, [&](SituationForm& form) {
            // The window as the inning list wants it.
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Stellung speichern"));
            EXPECT_EQ(form.addedSituation(), 3);
            EXPECT_EQ(form.tableKind(), 0);
            EXPECT_TRUE(form.fraSave->isVisible());
            EXPECT_FALSE(form.fraTable->isVisible());
            for (QWidget* w : {static_cast<QWidget*>(form.cmdAdd), static_cast<QWidget*>(form.cmdDelete),
                               static_cast<QWidget*>(form.cmdUpdate), static_cast<QWidget*>(form.cmdBack),
                               static_cast<QWidget*>(form.cmdForward)})
                EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
            EXPECT_TRUE(form.cmdExit->isVisible());
            QStringList captions;
            for (int i = 0; i <= 2; ++i)
                captions << form.cmdClose(i)->text();
            EXPECT_EQ(captions, (QStringList{"Beide", "Müller", "Schmidt"}));
            // The start position is stored at once.
            EXPECT_EQ(rows(db1, QStringLiteral("WHERE Situation = 3")).value(0).mid(2, 6),
                      (Row{60, 15, 60, 20, 20, 20}));

            edit(form);
            ui->queueMsgBox(forms::vbYes);
            form.cmdClose(c.button)->click();
        });

        EXPECT_FALSE(frmSituation().loaded());
        EXPECT_EQ(ui->messages(), QStringList{Ask});
        EXPECT_EQ(rows(db1), c.player1);
        EXPECT_EQ(rows(db2), c.player2);
        // Each database has the files under its own names; player 1 keeps none of a
        // position it does not keep.
        const bool mine = c.button != 2;
        const bool theirs = c.button != 1;
        EXPECT_EQ(exists(folder1, "mueller_hans_3.bmp"), mine);
        EXPECT_EQ(exists(folder1, "mueller_hans_3_2.doc"), mine);
        EXPECT_EQ(exists(folder2, "schmidt_eva_1.bmp"), theirs);
        EXPECT_EQ(exists(folder2, "schmidt_eva_1_2.doc"), theirs);
        ui->clearCalls();
        releaseForm();
    }
}

TEST_F(SaveFor, NoRemovesOnlyThisOpeningsPositionAndCancelKeepsTheWindow)
{
    const QList<Row> before = rows(db1);
    openForSaving(0, [&](SituationForm& form) {
        edit(form);
        // Cancel: the window stays, the position is stored as it was added, the edits wait.
        ui->queueMsgBox(forms::vbCancel);
        form.cmdClose(2)->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.SaveFor, 2);
        EXPECT_EQ(rows(db1, QStringLiteral("WHERE Situation = 3")).value(0).mid(2, 6), (Row{60, 15, 60, 20, 20, 20}));
        EXPECT_EQ(form.Adodc1->Recordset()->Fields(QStringLiteral("White_X")).Value().toInt(), 70);
        ui->queueMsgBox(forms::vbNo);
        form.cmdExit->click();
    });
    EXPECT_EQ(ui->messages(), (QStringList{Ask, Ask}));
    // Gone with its files; the position there before and the first position of the
    // Matchbillard (made by the load) stay; player 2 has nothing.
    const QList<Row> after = rows(db1);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.value(0), before.value(0));
    EXPECT_EQ(after.value(1).value(0), 2);
    EXPECT_FALSE(exists(folder1, "mueller_hans_3.bmp"));
    EXPECT_FALSE(exists(folder1, "mueller_hans_3_2.doc"));
    EXPECT_TRUE(rows(db2).isEmpty());

    // The next opening saves for both again, whatever the last one's button was.
    ui->clearCalls();
    releaseForm();
    openForSaving(1, [&](SituationForm& form) {
        EXPECT_EQ(form.SaveFor, 0);
        form.slidYellowX->setValue(10);
        ui->queueMsgBox(forms::vbYes);
        form.cmdExit->click();
    });
    EXPECT_EQ(SqliteDb(db1).value(QStringLiteral("SELECT Yellow_X FROM T_Situation WHERE Situation = 4")), 10);
    EXPECT_EQ(SqliteDb(db2).value(QStringLiteral("SELECT Yellow_X FROM T_Situation")), 10);
}

TEST_F(SaveFor, AFailingDatabaseIsReportedAndThePositionIsNotLost)
{
    struct Case {
        int button;
        bool failPlayer2; // else player 1's database fails
        int whiteX1;      // player 1's new position afterwards
        int rows2;        // player 2's rows afterwards
    };
    const Case cases[] = {
        {0, true, 70, 0},  // player 1 still gets it
        {0, false, 60, 1}, // player 2 still gets it; player 1's keeps the position as added
        {2, true, 70, 0},  // player 2's fails: player 1's keeps it rather than losing it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button * 10 + c.failPlayer2);
        makeDatabases(QStringLiteral("Fehler %1 %2").arg(c.button).arg(c.failPlayer2));
        openForSaving(0, [&](SituationForm& form) {
            form.slidWhiteX->setValue(70);
            ado::testhook::failCommit(1, SQLITE_READONLY, c.failPlayer2 ? db2 : db1);
            ui->queueMsgBox(forms::vbYes);
            form.cmdClose(c.button)->click();
        });
        ado::testhook::reset();
        const QStringList messages = ui->messages();
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages.value(0), Ask);
        EXPECT_FALSE(messages.value(1).isEmpty()); // the database's description
        EXPECT_EQ(SqliteDb(db1).value(QStringLiteral("SELECT White_X FROM T_Situation WHERE Situation = 3")),
                  c.whiteX1);
        const QList<Row> player2 = rows(db2);
        ASSERT_EQ(player2.size(), c.rows2);
        if (c.rows2 == 1) {
            EXPECT_EQ(player2.value(0).value(2), 70);
        }
        ui->clearCalls();
        releaseForm();
    }
}

TEST_F(SaveFor, WithoutPlayer2sRecordsetItIsTheLibrary)
{
    ado::Recordset closed; // the slot-2 connection was not open
    openWith(&closed, 1, [&](SituationForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Stellung speichern"));
        EXPECT_FALSE(form.fraSave->isVisible());
        EXPECT_TRUE(form.fraTable->isVisible());
        EXPECT_TRUE(form.cmdAdd->isVisible());
        EXPECT_EQ(form.addedSituation(), 0);
        form.cmdExit->click();
    });
    EXPECT_TRUE(ui->messages().isEmpty()); // unchanged: nothing asked
    EXPECT_EQ(rows(db1).size(), 2);        // only the load's first position of the Matchbillard
    EXPECT_TRUE(rows(db2).isEmpty());
}

} // namespace
