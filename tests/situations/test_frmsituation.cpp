// The situation library as far as its callers rely on it: the members they set, the
// database it works on, and the save frame.

#include "situations/frmsituation.h"
#include "support/modal.h"
#include "support/programfolder.h"

#include "ado/connection.h"
#include "ado/connectionstring.h"
#include "ado/recordset.h"
#include "ui/scriptedui.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

using situations::frmSituation;
using testsupport::freshDir;
using testsupport::ScopedEnv;

namespace {

// Each test works on a writable copy of the situation database in the home folder as quma_ss.mdb,
// the file the form opens when no connection string is set.
class Situations : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUMA_SITUATION_DB), homeDir + QStringLiteral("/quma_ss.mdb")));
        // QFile::copy carries over the source's permissions, so the copy is made writable here; a
        // read-only source would otherwise leave a database the form cannot write.
        QFile::setPermissions(homeDir + QStringLiteral("/quma_ss.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override
    {
        // frmSituation() hands out one shared form. Releasing it and then delivering the pending
        // deferred deletes destroys it before the next test, so no state carries over.
        frmSituation().release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void showModal()
    {
        // Show(vbModal) blocks until the form closes. If a test's modal callback never ends it,
        // this ten-second single-shot timer records a failure and hides the form so the run does
        // not hang.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the situation library stayed open";
            frmSituation().hide();
        });
        guard.start(10000);
        frmSituation().Show(forms::vbModal);
    }

    // Alias for the base fixture's home folder.
    const QString& homeDir = home;
};

} // namespace

TEST_F(Situations, WithoutAConnectionStringItWorksOnItsOwnDatabase)
{
    // With ConnString left empty, loading opens quma_ss.mdb in the home folder and builds the
    // caption from that path.
    frmSituation().ensureLoaded();

    EXPECT_EQ(frmSituation().Adodc1->Connection()->State(), ado::adStateOpen);
    EXPECT_EQ(frmSituation().Adodc1->Connection()->ConnectionString(),
              ado::canonicalConnectionString(homeDir + QStringLiteral("/quma_ss.mdb")));
    EXPECT_EQ(frmSituation().Caption(), QStringLiteral("QUMA SS - ") + homeDir + QStringLiteral("/quma_ss.mdb"));
    EXPECT_TRUE(frmSituation().lblMail->isVisibleTo(&frmSituation()));
    // An empty call list means loading showed no message box or dialog.
    EXPECT_TRUE(ui->calls().isEmpty());

    frmSituation().Unload();
    EXPECT_FALSE(frmSituation().loaded());
}

TEST_F(Situations, TheStartScreensMembersAreReadAtLoad)
{
    const QString db = freshDir(QStringLiteral("Spieler")) + QStringLiteral("/Hans Müller.quma");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUMA_MASTER_DB), db));
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);

    // As the start screen sets them: setting the caption loads the form.
    frmSituation().ConnString = QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + db
                                + QStringLiteral(";Jet OLEDB:Database Password=Wuo69lYbw9fEj00u");
    frmSituation().DBPath = db;
    frmSituation().setCaption(db);
    QString caption;
    bool frameShown = true;
    testsupport::whenModal([&](QWidget* w) {
        caption = w->windowTitle();
        frameShown = frmSituation().fraSave->isVisible();
        // Unloading from inside the callback ends the modal loop that showModal entered.
        frmSituation().Unload();
    });
    showModal();

    EXPECT_EQ(caption, db);
    EXPECT_FALSE(frameShown);
    // DBPath was set to the database file; after loading it holds that file's folder, while
    // databaseFile() keeps the file.
    EXPECT_EQ(frmSituation().databaseFile(), db);
    EXPECT_EQ(frmSituation().DBPath, QFileInfo(db).absolutePath()); // members outlive the window
}

TEST_F(Situations, WithRs2TheSaveFrameShowsAndAButtonEndsIt)
{
    const QString db2 = freshDir(QStringLiteral("Spieler 2")) + QStringLiteral("/Eva Schmidt.quma");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUMA_SITUATION_DB), db2));
    QFile::setPermissions(db2, QFile::ReadOwner | QFile::WriteOwner);
    // conn2 and rs2 stay alive for the whole modal run because Show blocks until the window
    // closes, and the form only keeps a pointer to rs2.
    ado::Connection conn2;
    conn2.Open(db2);
    ado::Recordset rs2;
    rs2.Open(QStringLiteral("T_Situation"), &conn2, ado::adOpenDynamic, ado::adLockBatchOptimistic);
    frmSituation().Rs2 = &rs2;
    frmSituation().setCaption(QStringLiteral("Stellung speichern"));
    // Button 0 is never set here, yet the check below expects "Beide", so the form supplies that
    // caption itself.
    frmSituation().cmdClose(1)->setText(QStringLiteral("Müller"));
    frmSituation().cmdClose(2)->setText(QStringLiteral("Schmidt"));
    frmSituation().optTable(1)->setChecked(true);
    bool frameShown = false;
    QStringList captions;
    testsupport::whenModal([&](QWidget* w) {
        frameShown = frmSituation().fraSave->isVisible();
        for (int i = 0; i <= 2; ++i)
            captions << frmSituation().cmdClose(i)->text();
        EXPECT_TRUE(frmSituation().optTable(1)->isChecked());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Stellung speichern"));
        // Clicking button 2 closes in save-for mode. The queued Yes answers the question this
        // asks, and SaveFor ends up as 2.
        frmSituation().cmdClose(2)->click();
    });
    ui->queueMsgBox(forms::vbYes); // closing in save-for mode always asks
    showModal();

    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(frmSituation().SaveFor, 2);
    EXPECT_TRUE(frameShown);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Beide"), QStringLiteral("Müller"), QStringLiteral("Schmidt")}));
    EXPECT_FALSE(frmSituation().loaded());
}
