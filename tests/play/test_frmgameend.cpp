// The end-of-match ratings through their window, with scripted dialogs: the rows, the edit
// cycle, "&Speichern" leaving two rows in rsConditions, "&Nicht speichern" closing the
// running match, and the close box that does nothing.

#include "play/frmgameend.h"
#include "support/modal.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"
#include "support/textfit.h"
#include "support/timers.h"
#include "support/widgetfind.h"

#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "runtime/twips.h"
#include "ui/scriptedui.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using core::program::rsConditions;
using core::program::rsCurrentGame;
using play::frmGameEnd;

namespace {

// Checks the end-of-match ratings form against a fresh match in each test. SetUp gives every test
// two named players and a current game holding one inning, with a backup of it in the test's
// folder. Tests either load the form through the frmGameEnd() accessor and call its handlers
// directly, or open it modally with play::showGameEnd() and a whenModal script that works the
// window while the modal run waits. Afterwards they read the shared rsConditions and rsCurrentGame
// recordsets to see what saving or declining left behind. Conditions holds the ten rating names in
// the order used by both lists and by the first ten rsConditions fields.
const QStringList Conditions{"Ausstrahlung", "Einstellung", "Ärger",    "Konzentration", "Kontrolle",
                             "Motivation",   "Zeitstress",  "Ausdauer", "Leichtigkeit",  "Stoßqualität"};

// The fixture builds on ProgramFolderTest's folder helpers; every test inherits the match and
// player names that SetUp leaves and relies on TearDown to clear them again.
class GameEnd : public testsupport::ProgramFolderTest {
protected:
    // The current-game file is pointed into the test's folder before the match is created and
    // backed up. DecliningClosesTheMatchAndKeepsTheBackup reads that same file, so it has to be in
    // place first. The one inning, with Receptions set to 1, gives the match a row to end.
    void SetUp() override
    {
        installMaster();
        core::program::gCurrentGameFile = path(QStringLiteral("rsCurrentGame.dat"));
        core::program::gPlayers[1].FirstName = QStringLiteral("Anna");
        core::program::gPlayers[1].LastName = QStringLiteral("Müller");
        core::program::gPlayers[2].FirstName = QStringLiteral("Sean");
        core::program::gPlayers[2].LastName = QStringLiteral("O'Brien");
        core::match::NewCurrentGame();
        rsCurrentGame->AddNew();
        rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(1);
        rsCurrentGame->Update();
        core::match::SaveGameBackup();
    }
    // The form is released and deferred deletes are flushed before the recordsets are reset, so
    // its widgets are gone before the data they show. Resetting both player entries means no name
    // carries into the next test.
    void TearDown() override
    {
        frmGameEnd().release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rsCurrentGame.reset();
        rsConditions.reset();
        core::program::gCurrentGameFile.clear();
        core::program::gPlayers[1] = {};
        core::program::gPlayers[2] = {};
    }

    // Loads the form without showing it, so Form_Activate and the button handlers can be called
    // directly. The first test checks that rsConditions is open and empty at this point.
    static play::GameEndForm& load()
    {
        frmGameEnd().ensureLoaded();
        return frmGameEnd();
    }

    // Types entry into the open edit of the list and ends it with Return; the list's timer
    // then opens the next edit.
    static void enter(setup::RatingList* list, QTimer* timer, const QString& entry)
    {
        QLineEdit* editor = testsupport::shownLineEdit(list);
        ASSERT_NE(editor, nullptr);
        // Selecting all the text and pressing Backspace empties the editor, so the typed entry
        // replaces the old rating instead of joining it.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, entry);
        QTest::keyClick(editor, Qt::Key_Return);
        // Pending events are processed so the end of the edit, with its value check and any
        // message, is handled before the timer fires. fireTimer then runs the timer's work at once
        // instead of waiting out its interval.
        QCoreApplication::processEvents();
        testsupport::fireTimer(timer);
    }

    // Moves the shared rsConditions cursor to the record numbered from 1 and returns one field as
    // text. The cursor stays there after the call.
    static QString value(int row, const QString& field)
    {
        rsConditions->SetAbsolutePosition(row);
        return rsConditions->Fields(field).Value().toString();
    }
};

} // namespace

TEST_F(GameEnd, ItShowsBothPlayersWithTenConditionsEachUnrated)
{
    play::GameEndForm& f = load();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Spielende"));
    EXPECT_EQ(f.lblPlayer1->text(), QStringLiteral("Anna Müller"));
    EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(f.cmdOK->text(), QStringLiteral("&Speichern"));
    EXPECT_EQ(f.cmdCancel->text(), QStringLiteral("&Nicht speichern"));
    // Both lists start with every rating at "0". Their attributes come in Conditions order, so row
    // i of either list is condition i.
    for (setup::RatingList* list : {f.ListView1.get(), f.ListView2.get()}) {
        EXPECT_EQ(list->attributes(), Conditions);
        EXPECT_EQ(list->values(), QStringList(10, QStringLiteral("0")));
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Wert"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Biodaten"));
    }
    // The timer is idle until an edit ends. Its 50 ms interval is the delay before the next edit
    // opens.
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_EQ(f.Timer1->interval(), 50);

    // rsConditions: the ten ratings of one character and the note, open and empty.
    ASSERT_TRUE(rsConditions);
    EXPECT_EQ(rsConditions->State(), ado::adStateOpen);
    EXPECT_EQ(rsConditions->RecordCount(), 0);
    // The record has eleven fixed-size character fields. Each rating takes one character; the
    // eleventh field, Note, takes 255.
    ASSERT_EQ(rsConditions->Fields().Count(), 11);
    for (int i = 0; i < 11; ++i) {
        const ado::Field field = rsConditions->Fields(i);
        EXPECT_EQ(field.Name(), i < 10 ? Conditions[i] : QStringLiteral("Note"));
        EXPECT_EQ(field.Type(), ado::adChar);
        EXPECT_EQ(field.DefinedSize(), i < 10 ? 1 : 255);
    }

    // A clicked row shows its description from the master database.
    f.ListView2_ItemClick(f.ListView2->topLevelItem(2));
    testsupport::SqliteDb master(core::program::resourcePath(QStringLiteral("quma.mdb")), SQLITE_OPEN_READONLY, false,
                                 testsupport::Engine::Plain);
    EXPECT_EQ(f.lblInfo->text(), master.value(QStringLiteral("SELECT Ärger FROM T_Descriptions")).toString());
    EXPECT_FALSE(f.lblInfo->text().isEmpty());
}

// A long name shows whole on as many lines as it needs; the lists and everything below
// move down, and come back up when the dialog opens again with short names.
TEST_F(GameEnd, LongNamesShowWholeAndTheListsMoveDownForThem)
{
    struct Case {
        const char *first1, *last1, *first2, *last2;
    };
    // All three runs use the same form. The short names must come last, because designListTop is
    // recorded only in a run where neither name wraps and is compared after the loop.
    const Case cases[] = {
        {"Maximilian-Alexander", "Schwarzenberger-Hohenlohe", "Hans-Joachim Maximilian",
         "Müller-Lüdenscheidt von Überall"},
        {"Anna", "Müller", "Hans-Joachim Maximilian", "Müller-Lüdenscheidt von Überall"},
        {"Anna", "Müller", "Sean", "O'Brien"},
    };
    int designListTop = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last1 + std::string(" / ") + c.last2);
        core::program::gPlayers[1].FirstName = QString::fromUtf8(c.first1);
        core::program::gPlayers[1].LastName = QString::fromUtf8(c.last1);
        core::program::gPlayers[2].FirstName = QString::fromUtf8(c.first2);
        core::program::gPlayers[2].LastName = QString::fromUtf8(c.last2);
        play::GameEndForm& f = frmGameEnd();
        f.Show(forms::vbModeless);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        bool longNames = false;
        for (QLabel* name : {f.lblPlayer1.get(), f.lblPlayer2.get()}) {
            SCOPED_TRACE(name->objectName().toStdString());
            const int p = name == f.lblPlayer1.get() ? 1 : 2;
            EXPECT_EQ(name->text(),
                      core::program::gPlayers[p].FirstName + QLatin1Char(' ') + core::program::gPlayers[p].LastName);
            EXPECT_TRUE(testsupport::allTextsFit(name));
            // longNames becomes true when a name on one line would be wider than its label, which
            // means it must wrap.
            longNames = longNames || name->fontMetrics().horizontalAdvance(name->text()) > name->width();
            // Nothing else of the dialog lies on a name.
            for (const QWidget* other : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (other != name && other->isVisible())
                    EXPECT_FALSE(name->geometry().intersects(other->geometry())) << other->objectName().toStdString();
        }
        if (!longNames)
            designListTop = f.ListView1->y();
        // Both lists share one top, even when only player 2's name needs more lines.
        EXPECT_EQ(f.ListView1->y(), f.ListView2->y());
        // The buttons stay above the status bar, in the dialog.
        EXPECT_LE(f.cmdOK->geometry().bottom(), f.StatusBar1->y());
        // The status bar's bottom edge is the dialog's own bottom row.
        EXPECT_EQ(f.StatusBar1->geometry().bottom(), f.rect().bottom());
        // Unloading makes the next run's Show lay the form out again with that run's names.
        f.Unload();
    }
    // The short names came last: the lists stand at their design place again.
    EXPECT_EQ(designListTop, runtime::twipsToPixels(420, Qt::Vertical));
}

TEST_F(GameEnd, TheEditCycleRefusesWhatIsNoRatingAndMovesOnAfterOne)
{
    play::GameEndForm& f = load();
    f.Form_Activate(); // opens the edit of player 1's first row
    ASSERT_TRUE(f.ListView1->isLabelEditing());

    // A 7 is refused: the message is shown, the rating stays "0" and the current item stays on row
    // 0.
    enter(f.ListView1, f.Timer1, QStringLiteral("7"));
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Ungültiger Wert!")});
    EXPECT_EQ(f.ListView1->topLevelItem(0)->text(0), QStringLiteral("0"));
    EXPECT_EQ(f.ListView1->currentItem(), f.ListView1->topLevelItem(0));

    // Calls are cleared so the next check sees only what the second entry produced.
    ui->clearCalls();
    enter(f.ListView1, f.Timer1, QStringLiteral("4"));
    EXPECT_TRUE(ui->messages().isEmpty());
    EXPECT_EQ(f.ListView1->topLevelItem(0)->text(0), QStringLiteral("4"));
    // An accepted rating moves the current item one row down, and after the timer the edit is open
    // again on that row.
    EXPECT_EQ(f.ListView1->currentItem(), f.ListView1->topLevelItem(1));
    EXPECT_TRUE(f.ListView1->isLabelEditing());
}

TEST_F(GameEnd, SavingLeavesOneRowPerPlayerAndKeepsTheMatch)
{
    play::GameEndForm& f = load();
    // The ratings are set directly on the items, without the edit cycle, because cmdOK_Click reads
    // the item texts. Player 1's rows 0 and 9 are the first and last conditions; player 2's row 2
    // is Ärger.
    f.ListView1->topLevelItem(0)->setText(0, QStringLiteral("5"));
    f.ListView1->topLevelItem(9)->setText(0, QStringLiteral("2"));
    f.ListView2->topLevelItem(2)->setText(0, QStringLiteral("1"));
    f.Text1->setText(QStringLiteral("Gute Serie"));
    f.Text2->setText(QStringLiteral("O'Brien: Tisch zu schnell"));

    // Saving unloads the form but leaves rsCurrentGame open, so the match goes on. rsConditions
    // gets one record per player, player 1's first.
    f.cmdOK_Click();

    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(rsCurrentGame->State(), ado::adStateOpen);
    ASSERT_EQ(rsConditions->State(), ado::adStateOpen);
    ASSERT_EQ(rsConditions->RecordCount(), 2);
    EXPECT_EQ(value(1, QStringLiteral("Ausstrahlung")), QStringLiteral("5"));
    EXPECT_EQ(value(1, QStringLiteral("Stoßqualität")), QStringLiteral("2"));
    EXPECT_EQ(value(1, QStringLiteral("Ärger")), QStringLiteral("0")) << "never edited";
    // Note is a fixed-size character field of 255, so it is compared after trimming.
    EXPECT_EQ(value(1, QStringLiteral("Note")).trimmed(), QStringLiteral("Gute Serie"));
    EXPECT_EQ(value(2, QStringLiteral("Ärger")), QStringLiteral("1"));
    EXPECT_EQ(value(2, QStringLiteral("Ausstrahlung")), QStringLiteral("0"));
    EXPECT_EQ(value(2, QStringLiteral("Note")).trimmed(), QStringLiteral("O'Brien: Tisch zu schnell"));
}

TEST_F(GameEnd, DecliningClosesTheMatchAndKeepsTheBackup)
{
    // The file is read before the form opens, so the comparison after declining shows whether it
    // changed by even a byte.
    const QByteArray backup = testsupport::readFile(core::program::gCurrentGameFile);
    play::GameEndForm& f = load();
    f.cmdCancel_Click();
    EXPECT_FALSE(f.loaded());
    // Declining closes rsCurrentGame, while the file on disk keeps what SetUp's backup wrote.
    EXPECT_EQ(rsCurrentGame->State(), ado::adStateClosed);
    EXPECT_EQ(testsupport::readFile(core::program::gCurrentGameFile), backup);
}

TEST_F(GameEnd, TheCloseBoxDoesNothingAndOnlyAButtonEndsTheModalRun)
{
    // The script runs inside the modal run once the window is up. showGameEnd returns only after a
    // button in the script ends that run.
    testsupport::whenModal([](QWidget* w) {
        auto* f = qobject_cast<play::GameEndForm*>(w);
        ASSERT_NE(f, nullptr);
        // close() sends the close event the way the close box does, yet the form has to stay
        // visible and loaded.
        f->close();
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->loaded());
        // The save button ends the modal run. The checks after showGameEnd show that the save path
        // ran: the match is still open and rsConditions holds two records.
        f->cmdOK->click();
    });
    play::showGameEnd();
    EXPECT_FALSE(frmGameEnd().loaded());
    EXPECT_EQ(rsCurrentGame->State(), ado::adStateOpen);
    EXPECT_EQ(rsConditions->RecordCount(), 2);
}

TEST_F(GameEnd, AButtonActsWhileTheFirstEditIsOpenUnchanged)
{
    // The window opens with the edit of player 1's first row open; a click on a button
    // ends that edit without a word and does what the button says.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Speichern" : "Nicht speichern");
        // Each pass starts its own match with one inning, so the decline pass does not build on
        // what the save pass stored.
        core::match::NewCurrentGame();
        rsCurrentGame->AddNew();
        rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(1);
        rsCurrentGame->Update();
        // Calls are cleared so the message check covers this pass only.
        ui->clearCalls();
        bool editing = false;
        testsupport::whenModal([&](QWidget* w) {
            auto* f = qobject_cast<play::GameEndForm*>(w);
            ASSERT_NE(f, nullptr);
            // Polls until Form_Activate has opened player 1's first edit. editing records the
            // result so it can be checked after the modal run ends.
            editing = QTest::qWaitFor([f] { return f->ListView1->isLabelEditing(); });
            QPushButton* button = save ? f->cmdOK.get() : f->cmdCancel.get();
            // A real mouse press and release reach the button while the edit is still open, as
            // they would for an operator.
            QTest::mouseClick(button, Qt::LeftButton);
            // A swallowed click would leave the window open.
            if (f->loaded())
                QTimer::singleShot(0, f, [f] { f->cmdCancel_Click(); });
        });
        play::showGameEnd();
        EXPECT_TRUE(editing);
        EXPECT_TRUE(ui->messages().isEmpty());
        EXPECT_FALSE(frmGameEnd().loaded());
        // The match stays open after saving and is closed after declining.
        EXPECT_EQ(rsCurrentGame->State() == ado::adStateOpen, save);
        if (save) {
            ASSERT_EQ(rsConditions->RecordCount(), 2);
            // The first edit was ended with its text unchanged, so player 1's first rating is
            // saved as "0".
            EXPECT_EQ(value(1, QStringLiteral("Ausstrahlung")), QStringLiteral("0"));
        }
    }
}
