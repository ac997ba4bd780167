// The statistics launcher: the template it finds, the spreadsheet program it needs, and
// the form it shows over its caller.

#include "statistics/showstatistic.h"
#include "support/association.h"
#include "support/modal.h"
#include "support/programfolder.h"

#include "core/program/globals.h"
#include "profile/inifile.h"
#include "statistics/frmstatistic.h"
#include "ui/scriptedui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using statistics::frmStatistic;
using statistics::ShowStatistic;
using testsupport::freshDir;
using testsupport::ScopedEnv;
using testsupport::writeFile;

namespace {

// The launcher's whole message, including its CR LF break, compared character for character.
const QString NoSpreadsheet =
    QStringLiteral("Es muß Excel 97 oder höher für die \r\nstatistische Auswertung installiert sein!");

// Every test gets a fresh program folder and scripted UI from the base, but shares the one
// association the suite installs.
class Statistics : public testsupport::ProgramFolderTest {
protected:
    // False keeps the test run's XDG folders, so the association installed in SetUpTestSuite stays
    // visible to every test.
    Statistics() : ProgramFolderTest(false) {}

    // The desktop's association library reads the XDG folders once per process: the
    // spreadsheet program goes into the folders of the test run before the first lookup.
    static void SetUpTestSuite()
    {
        // An empty path means XDG_DATA_HOME or XDG_CONFIG_HOME is unset or no system MIME cache
        // was found, and the suite setup fails here.
        s_program = testsupport::installFixtureAssociation();
        ASSERT_FALSE(s_program.isEmpty());
    }

    void SetUp() override
    {
        // The settings file lives in this test's fresh folder, so it has no StatisticTemplate
        // entry unless setTemplate writes one.
        core::program::gIniFile = homeDir + QStringLiteral("/quma.ini");
        // Resets the viewer's modification time to one the launcher accepts, because the case loop
        // below moves it.
        programDated(QDate(2005, 6, 1));
    }
    void TearDown() override
    {
        // Releases the shared form and then delivers pending deferred deletions, so nothing one
        // test left behind reaches the next.
        frmStatistic().release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::program::gIniFile.clear();
        core::program::gStatisticTemplate.clear();
    }

    static void programDated(QDate date)
    {
        // QFile::setFileTime works only on an open file, so the viewer is opened before its time
        // is set.
        QFile program(s_program);
        ASSERT_TRUE(program.open(QIODevice::ReadWrite));
        ASSERT_TRUE(program.setFileTime(QDateTime(date, QTime(12, 0)), QFileDevice::FileModificationTime));
    }

    // The default template in the program folder, which the launcher falls back to.
    void shipTemplate() { writeFile(homeDir + QStringLiteral("/quma.xlt"), "Vorlage"); }

    void setTemplate(const QString& value)
    {
        // Replaces the whole settings file with a single [Settings] section.
        writeFile(core::program::gIniFile, "[Settings]\nStatisticTemplate=" + value.toUtf8() + "\n");
    }

    static QString s_program;
    // Refers to the base's home, which is initialized before this member because base members come
    // first.
    const QString& homeDir = home;
    // The caller passed to ShowStatistic; the tests check that the form is parented to it while it
    // is shown.
    QWidget owner;
};

QString Statistics::s_program;

} // namespace

TEST_F(Statistics, ShowsTheFormModallyOverItsCaller)
{
    shipTemplate();
    bool shown = false;
    // Armed before the call because the form shows modally: ShowStatistic returns only after this
    // action unloads it.
    testsupport::whenModal([&](QWidget* w) {
        shown = true;
        EXPECT_EQ(w, &frmStatistic());
        EXPECT_EQ(w->parentWidget(), &owner);
        EXPECT_EQ(w->windowTitle(), core::program::gDb1Name);
        frmStatistic().Unload();
    });

    ShowStatistic(&owner);

    EXPECT_TRUE(shown);
    // With a template and an accepted program, no message box is shown.
    EXPECT_TRUE(ui->calls().isEmpty());
    EXPECT_EQ(core::program::gStatisticTemplate, homeDir + QStringLiteral("/quma.xlt"));
    // The caller going away later must not take the form with it.
    EXPECT_EQ(frmStatistic().parentWidget(), nullptr);
}

TEST_F(Statistics, WithoutASpreadsheetProgramItSaysOneIsNeeded)
{
    // Each case names itself in failure messages and sets the two inputs that decide whether the
    // message appears.
    struct Case {
        const char* what;
        bool templateShipped;
        QDate programDate;
    } cases[] = {
        {"no template to ask about", false, QDate(2005, 6, 1)},
        {"program from before 1997", true, QDate(1996, 12, 31)},
    };
    for (const Case& c : cases) {
        // Removing the template first keeps the previous iteration's file from carrying over.
        QFile::remove(homeDir + QStringLiteral("/quma.xlt"));
        if (c.templateShipped)
            shipTemplate();
        programDated(c.programDate);
        // Clearing the calls makes the size check below count only this call.
        ui->clearCalls();

        ShowStatistic(&owner);

        ASSERT_EQ(ui->calls().size(), 1) << c.what;
        EXPECT_EQ(ui->calls()[0].text, NoSpreadsheet) << c.what;
        EXPECT_EQ(ui->calls()[0].style, 64) << c.what;
        // When the message is shown, the form is never loaded.
        EXPECT_FALSE(frmStatistic().loaded()) << c.what;
    }
    // Exactly the first second of 1997 is not later than it; any time after it is.
    QFile program(s_program);
    ASSERT_TRUE(program.open(QIODevice::ReadWrite));
    ASSERT_TRUE(program.setFileTime(QDateTime(QDate(1997, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    program.close();
    // The modification time is set to exactly midnight, so the message must appear.
    ui->clearCalls();
    ShowStatistic(&owner);
    EXPECT_EQ(ui->messages(), QStringList{NoSpreadsheet});
    // Noon of that same day lies twelve hours after the boundary, so the program is accepted and
    // the form shows.
    programDated(QDate(1997, 1, 1));
    // The form is modal again, so the action unloads it to let ShowStatistic return.
    testsupport::whenModal([](QWidget*) { frmStatistic().Unload(); });
    ui->clearCalls();
    ShowStatistic(&owner);
    EXPECT_TRUE(ui->calls().isEmpty());
}

// Neither a setting nor the template file exists here.
TEST_F(Statistics, AMissingSettingIsWrittenWithItsDefault)
{
    ShowStatistic(&owner);

    EXPECT_EQ(profile::IniFile(core::program::gIniFile)
                  .value(QStringLiteral("Settings"), QStringLiteral("StatisticTemplate")),
              QStringLiteral("quma.xlt"));
    // The resolved path is set even though quma.xlt was never written in this test.
    EXPECT_EQ(core::program::gStatisticTemplate, homeDir + QStringLiteral("/quma.xlt"));
}

TEST_F(Statistics, TheTemplateIsTheConfiguredFileWhenItExists)
{
    const QString elsewhere = freshDir(QStringLiteral("Eigene Vorlagen")) + QStringLiteral("/Bericht.xlt");
    writeFile(elsewhere, "x");
    writeFile(homeDir + QStringLiteral("/Verein.xlt"), "x");
    const QString shipped = homeDir + QStringLiteral("/quma.xlt");
    // Pairs of configured value and expected path: a missing file falls back to the shipped name,
    // and a name in other capitals does not match Verein.xlt.
    const QString cases[][2] = {
        {QStringLiteral("Verein.xlt"), homeDir + QStringLiteral("/Verein.xlt")}, // a bare name: resource folder
        {elsewhere, elsewhere},
        {QStringLiteral("Fehlt.xlt"), shipped},
        {elsewhere + QStringLiteral(".weg"), shipped},
        {QStringLiteral("verein.xlt"), shipped}, // names keep their case
    };
    for (const auto& c : cases) {
        // Each case rewrites the whole settings file, so the cases do not depend on one another.
        setTemplate(c[0]);
        ShowStatistic(&owner);
        EXPECT_EQ(core::program::gStatisticTemplate, c[1]) << c[0].toStdString();
    }
}
