// The data menu as far as the start screen relies on it: choosing and opening the
// database in slot 1, and closing itself when there is none.

#include "masterdata/frmdbdata.h"
#include "support/modal.h"
#include "support/programfolder.h"
#include "support/programstate.h"

#include "ado/connection.h"
#include "ado/connectionstring.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "masterdata/grideditor.h"
#include "runtime/errorpolicy.h"
#include "ui/scriptedui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using masterdata::frmDBdata;
using testsupport::freshDir;
using testsupport::ScopedEnv;

namespace {

class DataMenu : public testsupport::ProgramFolderTest {
protected:
    // Each test starts from the started program state, with no database open in slot 1 until the
    // test opens one.
    void SetUp() override { testsupport::setStartedProgramState(); }
    void TearDown() override
    {
        core::program::CloseDB(1);
        // frmDBdata() hands out one shared form, which every test compares by address; releasing
        // it here means the next test's frmDBdata() starts from a new form.
        frmDBdata().release();
        // Pending deferred deletions are delivered now, so anything released above is gone before
        // the next test begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The database name and ini file globals are cleared so a later test cannot pick up this
        // test's paths.
        core::program::gDb1Name.clear();
        core::program::gIniFile.clear();
    }

    // Shows the menu modally; a menu still open after 10 s is closed and counts as a failure.
    void showMenu()
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the data menu stayed open";
            // Hiding the form is what lets the blocked modal Show below return, so a stuck menu
            // ends as a reported failure and not as a hung test run.
            frmDBdata().hide();
        });
        guard.start(10000);
        // Show blocks until the menu is closed; the guard is a local timer, so it is stopped and
        // destroyed as soon as showMenu returns.
        frmDBdata().Show(forms::vbModal);
    }
};

} // namespace

TEST_F(DataMenu, OpensTheChosenDatabaseInSlot1AndLeavesItOpen)
{
    const QString db = playerDatabase(QStringLiteral("Hans Müller.quma"));
    // The queued path is the answer the scripted open-file dialog will give; whenModal runs once
    // the menu has gone modal, takes its caption and unloads it, which ends showMenu.
    ui->queueOpenFile(db);
    QString caption;
    testsupport::whenModal([&](QWidget* w) {
        EXPECT_EQ(w, &frmDBdata());
        caption = w->windowTitle();
        frmDBdata().Unload();
    });

    showMenu();

    EXPECT_EQ(caption, db);
    EXPECT_EQ(core::program::gDb1Name, db);
    EXPECT_TRUE(ui->messages().isEmpty());
    const QList<forms::UiCall> dialogs = ui->calls(forms::UiCall::OpenFile);
    ASSERT_EQ(dialogs.size(), 1);
    // The dialog's parent is the menu itself, so the dialog opens over the menu and not over the
    // start screen.
    EXPECT_EQ(dialogs[0].parent, &frmDBdata());
    // Unloading the menu leaves the database it opened on slot 1 open, with the connection string
    // built from the chosen path.
    EXPECT_FALSE(frmDBdata().loaded());
    EXPECT_EQ(core::program::gConn1().State(), ado::adStateOpen);
    EXPECT_EQ(core::program::gConn1().ConnectionString(), ado::canonicalConnectionString(db));
}

TEST_F(DataMenu, WithoutAChoiceItSaysSoAndClosesLeavingSlot1AsItWas)
{
    // Slot 1 already holds a database from earlier.
    const QString earlier = playerDatabase(QStringLiteral("Vorher.quma"));
    ASSERT_TRUE(core::program::DBConnect(1, earlier));
    // An empty string from the dialog stands for a cancelled choice; no whenModal callback is
    // installed, so the menu must close on its own.
    ui->queueOpenFile(QString());

    showMenu();

    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].text, QStringLiteral("Keine Datenbank ausgewählt!"));
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 64);
    EXPECT_FALSE(frmDBdata().loaded());
    EXPECT_EQ(core::program::gConn1().State(), ado::adStateOpen);
    // The connection that was open before is kept unchanged: a cancel neither closes it nor
    // replaces it.
    EXPECT_EQ(core::program::gConn1().ConnectionString(), ado::canonicalConnectionString(earlier));
}

TEST_F(DataMenu, ARefusedDatabaseIsReportedAndTheMenuCloses)
{
    // The version triple given to playerDatabase makes a file that the connect step refuses.
    ui->queueOpenFile(playerDatabase(QStringLiteral("Alt.quma"), {1, 0, 1}));

    showMenu();

    const QStringList messages = ui->messages();
    // The version error comes first and is followed by the same text a cancel gives, so a refused
    // file ends on the cancel path and slot 1 stays closed.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("1000: Falsche Datenbankversion!\r\nDatenbank wurde nicht geöffnet!"));
    EXPECT_EQ(messages[1], QStringLiteral("Keine Datenbank ausgewählt!"));
    EXPECT_FALSE(frmDBdata().loaded());
    EXPECT_EQ(core::program::gConn1().State(), ado::adStateClosed);
}

TEST_F(DataMenu, EachLoadChoosesAgain)
{
    const QString first = playerDatabase(QStringLiteral("Erste.quma"));
    const QString second = playerDatabase(QStringLiteral("Zweite.quma"));
    for (const QString& db : {first, second}) {
        ui->queueOpenFile(db);
        testsupport::whenModal([](QWidget*) { frmDBdata().Unload(); });
        showMenu();
        // The connection string follows the newest choice on each pass, so the dialog is asked
        // again on every load and the first file is not kept.
        EXPECT_EQ(core::program::gConn1().ConnectionString(), ado::canonicalConnectionString(db));
    }
    // Cancelled now: the menu does not work on the database of the last load.
    ui->queueOpenFile(QString());
    showMenu();
    // Only the cancel text is listed, so neither of the two earlier loads left a message behind.
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Keine Datenbank ausgewählt!")});
}

TEST_F(DataMenu, TheFileDialogOpensOverTheMenuWhereItWillShow)
{
    ui->queueOpenFile(playerDatabase(QStringLiteral("Lage.quma")));
    QPointer<QWidget> owner;
    QRect ownerAtDialog;
    // The observer captures the dialog's parent and that parent's geometry at the moment the
    // dialog is requested, before the menu is shown.
    ui->setObserver([&](const forms::UiCall& call) {
        if (call.kind == forms::UiCall::OpenFile) {
            owner = call.parent;
            // QPointer becomes null if the parent is destroyed, in which case an empty rect is
            // recorded and the size check below fails.
            ownerAtDialog = owner ? owner->geometry() : QRect();
        }
    });
    QRect shown;
    testsupport::whenModal([&](QWidget* w) {
        shown = w->geometry();
        frmDBdata().Unload();
    });

    showMenu();
    // The observer is cleared before the locals it writes to go out of scope.
    ui->setObserver({});

    EXPECT_EQ(owner, &frmDBdata());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(shown));
    // The dialog is centred over its owner; once shown, the window frame may shift the
    // client area by a few pixels.
    EXPECT_EQ(ownerAtDialog.size(), shown.size());
    // For example, a shift of 4 pixels to the right and 4 down gives a Manhattan length of 8 and
    // still passes.
    EXPECT_LE((ownerAtDialog.center() - shown.center()).manhattanLength(), 8)
        << ownerAtDialog.x() << "," << ownerAtDialog.y() << " / " << shown.x() << "," << shown.y();
}

TEST_F(DataMenu, EditorButtonsOpenTheirEditorsOnlyWhileSlot1IsOpen)
{
    ui->queueOpenFile(playerDatabase(QStringLiteral("Knöpfe.quma")));
    // Both results start at values that fail the checks, so the test passes only if the modal
    // callback actually ran.
    bool exportVisible = true;
    QStringList opened;
    int dialogsAfterEditor = -1;
    testsupport::whenModal([&](QWidget*) {
        exportVisible = frmDBdata().cmdExport->isVisible();
        // Each editor shows over the menu and is closed at once.
        for (QPushButton* button :
             {frmDBdata().cmdPersons.get(), frmDBdata().cmdLocation.get(), frmDBdata().cmdAss.get()}) {
            // A nested callback is registered before each click and catches the editor that the
            // click shows modally; unloading it returns control to the menu's callback.
            testsupport::whenModal([&](QWidget* editor) {
                opened << editor->windowTitle();
                static_cast<forms::Form*>(editor)->Unload();
            });
            button->click();
        }
        // Counted after all three editors have been shown: exactly one open-file dialog means no
        // editor asked for a file again.
        dialogsAfterEditor = int(ui->calls(forms::UiCall::OpenFile).size());
        // With slot 1 closed a button does nothing at all.
        core::program::CloseDB(1);
        // With slot 1 closed this click must show no editor and no message, which is why opened
        // still holds exactly three titles.
        frmDBdata().cmdPersons->click();
        frmDBdata().Unload();
    });

    showMenu();

    EXPECT_FALSE(exportVisible);
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("Personen"), QStringLiteral("Spielstätten"), QStringLiteral("Vereine")}));
    EXPECT_EQ(dialogsAfterEditor, 1);
    EXPECT_TRUE(ui->messages().isEmpty());
    EXPECT_FALSE(frmDBdata().loaded());
}
