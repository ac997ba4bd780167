// The start procedure, run in this process: a state folder with a copy of the generated
// master, scripted message boxes; the start screen's shows are counted.

#include "start/frmstart.h"
#include "start/startup.h"
#include "support/programfolder.h"

#include "ado/connection.h"
#include "core/program/appinfo.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/settings.h"
#include "core/program/tools.h"
#include "core/program/writelog.h"
#include "profile/inifile.h"
#include "profile/usersettings.h"
#include "runtime/errorpolicy.h"
#include "ui/scriptedui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

using namespace core::program;
using namespace start;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::writeFile;

namespace {

// The exact text of the box shown when the master's version is refused; the CR-LF pairs are part
// of the expected string.
const QString WrongVersion =
    QStringLiteral("Falsche Datenbankversion!\r\n\r\nBitte installieren Sie das Programm neu!");

// Counts the show events of the object it watches.
class ShowCounter : public QObject {
public:
    // Number of show events seen since the filter was installed; tests read it to learn whether
    // the start screen appeared, and how often.
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // Returning false passes every event on, so counting never changes how the watched object
        // behaves.
        return false;
    }
};

class Startup : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The counter is installed before any start runs, so the first show of the start screen is
        // already counted.
        frmStart().installEventFilter(&startScreen);
        // Every test begins with a copy of the generated master in the state folder; tests that
        // need a missing or broken master remove or overwrite it afterwards.
        installMaster();
    }
    void TearDown() override
    {
        // The steps from here on undo the process-wide state a start leaves behind (start screen,
        // debug flag, error reporter, log stream, main connection, help file, ini path), so the
        // next test starts from nothing.
        frmStart().release();
        gDebug = false;
        runtime::setErrorReporter({});
        gLogStream.reset();
        gConnMain().Close();
        setAppHelpFile(QString());
        gIniFile.clear();
    }

    // Runs the whole start procedure in this process; the result is true only when the start
    // reached the start screen.
    bool start(const QStringList& arguments = {}) { return Main(arguments); }

    // Opens the ini file on disk again for each read, so the test sees what the start actually
    // wrote; nullopt means the key is absent.
    std::optional<QString> ini(const char* section, const char* key) const
    {
        return profile::IniFile(path(QStringLiteral("quma.ini")))
            .value(QString::fromLatin1(section), QString::fromLatin1(key));
    }

    ShowCounter startScreen;
};

} // namespace

TEST_F(Startup, PreparesTheSharedStateAndShowsTheStartScreen)
{
    // A stored path with a space and an umlaut, to check that it reaches gDb1Name unchanged.
    saveSetting(user::Db1Name, QStringLiteral("/Daten/Spieler/Müller Hans.quma"));

    // Two arguments, one of them with ß, to check how the command line is joined and upper-cased.
    EXPECT_TRUE(start({QStringLiteral("/sql"), QStringLiteral("weiß")}));
    // The pointer is shown before the start screen plays its intro.
    ASSERT_FALSE(ui->calls(forms::UiCall::MouseCursor).isEmpty());
    // Only the first cursor call is checked; its text is the state the pointer was switched to.
    EXPECT_EQ(ui->calls(forms::UiCall::MouseCursor)[0].text, QStringLiteral("1"));

    EXPECT_EQ(startScreen.shows, 1);
    EXPECT_TRUE(ui->messages().isEmpty());
    // The arguments are joined with one space and upper-cased, and ß stays as it is: "/sql" and
    // "weiß" become "/SQL WEIß".
    EXPECT_EQ(gCommandLine, QStringLiteral("/SQL WEIß"));
    EXPECT_FALSE(gDebug);
    EXPECT_EQ(gIniFile, path(QStringLiteral("quma.ini")));
    // These are the version numbers of the master copy installed in SetUp: 1.0.2.
    EXPECT_EQ(gDbVerMajor, 1);
    EXPECT_EQ(gDbVerMinor, 0);
    EXPECT_EQ(gDbVerRevision, 2);
    // The main connection is closed again once the version has been read.
    EXPECT_EQ(gConnMain().State(), ado::adStateClosed);
    // With no TimeOut key in the ini file, the default of 5 applies.
    EXPECT_EQ(gDBTimeOut, 5);
    EXPECT_EQ(gDb1Name, QStringLiteral("/Daten/Spieler/Müller Hans.quma"));
    EXPECT_EQ(gWavTimeWarning, path(QStringLiteral("TimeWarning.wav")));
    EXPECT_EQ(gWavTimeEnd, path(QStringLiteral("TimeEnd.wav")));
    EXPECT_EQ(appHelpFile(), path(QStringLiteral("quma_ger.chm")));

    // The log is open and empty: the first call only opens it.
    EXPECT_TRUE(gLogStream);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("quma.log"))));
    EXPECT_EQ(readFile(path(QStringLiteral("quma.log"))), QByteArray());

    QVariant appDir;
    // The start records the program folder under the machine key, and the value must equal the
    // state folder.
    ASSERT_EQ(gTools().object()->getRegVal(utilix::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"),
                                           QStringLiteral("AppDir"), &appDir),
              com::S_OK);
    EXPECT_EQ(appDir.toString(), home);
}

TEST_F(Startup, ResetsBrowse4FolderAndLeavesTheRestOfTheIniFile)
{
    // The section and key are in lower case and sit between a comment line and another key. The
    // reset must find them whatever their case and rewrite only that value.
    writeFile(path(QStringLiteral("quma.ini")), "; eigene Notiz\n[settings]\nbrowse4folder=1\nLastDays=7\n");

    ASSERT_TRUE(start());

    // The read uses a different case than the file holds, so it shows the lookup ignores case.
    EXPECT_EQ(ini("Settings", "Browse4Folder"), QStringLiteral("0"));
    const QString text = QString::fromUtf8(readFile(path(QStringLiteral("quma.ini"))));
    // The comment and the original lower-case section header stay at the top of the file.
    EXPECT_TRUE(text.startsWith(QStringLiteral("; eigene Notiz\n[settings]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LastDays=7"))) << text.toStdString();
}

namespace {
struct TimeOutCase {
    const char* content; // nullptr: no key
    int32_t expected;
    // The ini value after the start; it shows whether the start wrote the default back.
    const char* fileAfter;
};
class StartupTimeOut : public Startup, public ::testing::WithParamInterface<TimeOutCase> {};
} // namespace

TEST_P(StartupTimeOut, IsTheRoundedSettingAtMost60)
{
    const TimeOutCase c = GetParam();
    // Only cases with content write an ini file; the nullptr case starts without one.
    if (c.content)
        writeFile(path(QStringLiteral("quma.ini")), QByteArray("[Database]\nTimeOut=") + c.content + "\n");

    ASSERT_TRUE(start());

    EXPECT_EQ(gDBTimeOut, c.expected);
    EXPECT_EQ(ini("Database", "TimeOut"), QString::fromLatin1(c.fileAfter));
}

// Worked cases: "99" and "120" give 60; "2.5" gives 2 and "3.5" gives 4, so halves round to even;
// "abc" gives 0 and "-3" stays -3. In all of these the file keeps what it held. Only an empty or
// missing key gives 5 and writes 5 to the file.
INSTANTIATE_TEST_SUITE_P(Startup, StartupTimeOut,
                         ::testing::Values(TimeOutCase{"0", 0, "0"}, TimeOutCase{"99", 60, "99"},
                                           TimeOutCase{"abc", 0, "abc"}, TimeOutCase{"2.5", 2, "2.5"},
                                           TimeOutCase{"3.5", 4, "3.5"}, TimeOutCase{"120", 60, "120"},
                                           TimeOutCase{"-3", -3, "-3"}, TimeOutCase{"", 5, "5"},
                                           TimeOutCase{nullptr, 5, "5"}));

namespace {
struct VersionCase {
    int major, minor, revision;
    bool accepted;
};
class MasterVersion : public Startup, public ::testing::WithParamInterface<VersionCase> {};
} // namespace

TEST_P(MasterVersion, MustMatchTheProgramsMajorAndMinorWithRevisionAtLeast2)
{
    // The table below assumes program version 1.0, so these guards make it fail plainly if that
    // changes.
    ASSERT_EQ(appMajor(), 1);
    ASSERT_EQ(appMinor(), 0);
    const VersionCase c = GetParam();
    // Replaces the master from SetUp with one that carries the given version numbers.
    installMaster({c.major, c.minor, c.revision});

    EXPECT_EQ(start(), c.accepted);

    // The version numbers are stored even when the version is refused.
    EXPECT_EQ(gDbVerMajor, c.major);
    EXPECT_EQ(gDbVerMinor, c.minor);
    EXPECT_EQ(gDbVerRevision, c.revision);
    EXPECT_EQ(gConnMain().State(), ado::adStateClosed);
    EXPECT_EQ(startScreen.shows, c.accepted ? 1 : 0);
    if (c.accepted) {
        EXPECT_TRUE(ui->messages().isEmpty());
        return;
    }
    ASSERT_EQ(ui->calls().size(), 1);
    EXPECT_EQ(ui->calls()[0].text, WrongVersion);
    EXPECT_EQ(ui->calls()[0].style, 16);
    EXPECT_EQ(ui->calls()[0].title, QStringLiteral("QUMA"));
    // The start ended before the log and the settings.
    EXPECT_FALSE(gLogStream);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quma.log"))));
    // nullopt shows the ini file was never written, so the Browse4Folder reset comes after the
    // version check.
    EXPECT_EQ(ini("Settings", "Browse4Folder"), std::nullopt);
}

// A version is accepted only when major is 1, minor is 0 and revision is 2 or more: 1.0.2 and
// 1.0.7 pass; 1.0.1, 1.1.5, 0.9.2 and 2.0.2 are refused.
INSTANTIATE_TEST_SUITE_P(Startup, MasterVersion,
                         ::testing::Values(VersionCase{1, 0, 2, true}, VersionCase{1, 0, 7, true},
                                           VersionCase{1, 0, 1, false}, VersionCase{1, 1, 5, false},
                                           VersionCase{0, 9, 2, false}, VersionCase{2, 0, 2, false}));

TEST_F(Startup, WithoutAMasterItEndsWithTheHandlersMessageAndCreatesNone)
{
    // With no master file, the open must fail rather than create an empty database.
    QFile::remove(path(QStringLiteral("quma.mdb")));

    EXPECT_FALSE(start());

    ASSERT_EQ(ui->calls().size(), 1);
    const forms::UiCall& box = ui->calls()[0];
    // The text is an error number, possibly negative, then a colon and a non-empty description,
    // then CR-LF and the fixed line. The number itself is not pinned.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+: \\S.*\\r\\nHauptdatenbank konnte nicht geöffnet werden!$"))
                    .match(box.text)
                    .hasMatch())
        << box.text.toStdString();
    EXPECT_EQ(box.style, 16);
    EXPECT_EQ(box.title, QStringLiteral("QUMA"));
    EXPECT_EQ(startScreen.shows, 0);
    // The failed open must not leave a new master file behind.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quma.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quma.log"))));
}

TEST_F(Startup, AMasterThatIsNoDatabaseAlsoEndsInTheHandler)
{
    writeFile(path(QStringLiteral("quma.mdb")), "kein SQLite");

    EXPECT_FALSE(start());

    ASSERT_EQ(ui->messages().size(), 1);
    EXPECT_TRUE(ui->messages()[0].endsWith(QStringLiteral("\r\nHauptdatenbank konnte nicht geöffnet werden!")));
    // The failed open leaves the file byte for byte as it was.
    EXPECT_EQ(readFile(path(QStringLiteral("quma.mdb"))), QByteArray("kein SQLite"));
}

TEST_F(Startup, DebugSwitchAnywhereInAnyCase)
{
    // The switch is found in any case: as its own argument, after another one, or inside a longer
    // argument such as "x/DEBUGy".
    const QStringList cases[] = {
        {QStringLiteral("/debug")}, {QStringLiteral("/sql"), QStringLiteral("/Debug")}, {QStringLiteral("x/DEBUGy")}};
    for (const QStringList& arguments : cases) {
        // Each case gets its own state folder with a copy of the master, because a second start on
        // the same folder ends early (see the second-instance test).
        const QString state = freshDir(QStringLiteral("debug"));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("quma.mdb")), state + QStringLiteral("/quma.mdb")));
        ScopedEnv otherHome("QUMA_HOME", state);
        // Reset for each case, so each one proves the flag is set again.
        gDebug = false;

        ASSERT_TRUE(start(arguments)) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(gDebug);
        // Debug mode has no help file, and F1 then opens nothing.
        EXPECT_EQ(appHelpFile(), QString());
        // Closes the log, so the next case's start opens its own.
        gLogStream.reset();
    }
    EXPECT_TRUE(ui->messages().isEmpty());
}

TEST_F(Startup, F1OpensTheHelpFileOutsideDebugMode)
{
    ASSERT_TRUE(start());
    // A separate shown and focused window gets the key, so F1 has to work outside the start screen
    // too.
    QWidget window;
    window.show();
    window.setFocus();

    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers the key at once, so the recorded call can be checked on the next line.
    QCoreApplication::sendEvent(&window, &f1);

    const QList<forms::UiCall> help = ui->calls(forms::UiCall::ShowHelp);
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0].text, path(QStringLiteral("quma_ger.chm")));
}

TEST_F(Startup, InDebugModeSkippedErrorsAreShownAsExclamations)
{
    ASSERT_TRUE(start({QStringLiteral("/DEBUG")}));

    runtime::Steps steps;
    // Error 53 is raised inside a step; in debug mode it is skipped but shown in a box.
    steps([] { runtime::raise(53); });

    const QList<forms::UiCall> boxes = ui->calls(forms::UiCall::MsgBox);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("53: ") + runtime::errorDescription(53));
    // Style 48 here, unlike the 16 of the start's error boxes.
    EXPECT_EQ(boxes[0].style, 48);
}

// --- leftover files and the second instance --------------------------------------------

namespace {

// The owner can only read the file, with no write bit, so deleting it must not depend on the file
// being writable.
void makeReadOnly(const QString& file) { QFile::setPermissions(file, QFile::ReadOwner); }

} // namespace

TEST_F(Startup, DeletesLeftoverFilesWhateverTheirCaseAndKeepsTheRest)
{
    // Pairs that differ only in case, such as "Sql.txt" and "SQL.TXT", show that every spelling of
    // a leftover name is deleted.
    const char* leftovers[] = {
        "QUMA.XLA", "qumastatistic.xls", "qumaStatistic.xls", "RsCurrentGame.xlm", "rsgames.xlm", "Sql.txt", "SQL.TXT"};
    for (const char* name : leftovers)
        writeFile(path(QLatin1String(name)), "alt");
    // Even the read-only copy must go.
    makeReadOnly(path(QStringLiteral("Sql.txt")));
    // Names that only resemble leftovers (another extension, an added suffix, a backup mark) must
    // survive with their content.
    const char* kept[] = {"rsCurrentGame.dat", "sql.txt.bak", "quma.xlam", "Sql.txt~"};
    for (const char* name : kept)
        writeFile(path(QLatin1String(name)), "bleibt");
    // A folder with a leftover's name is not a file, so it stays.
    QDir().mkpath(path(QStringLiteral("rsgames.XLM"))); // a folder, no file

    ASSERT_TRUE(start());

    for (const char* name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path(QLatin1String(name)))) << name;
    for (const char* name : kept)
        EXPECT_EQ(readFile(path(QLatin1String(name))), QByteArray("bleibt")) << name;
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("rsgames.XLM"))).isDir());
}

TEST_F(Startup, TheRecordedAddInCopyIsDeletedOnlyUnderItsOwnName)
{
    const QString folder = freshDir(QStringLiteral("Vorlagen"));
    struct Case {
        const char* name;
        bool deleted;
    } cases[] = {{"qmua.xla", true}, {"QMUA.XLA", false}, {"wichtig.txt", false}, {"qmua.xla.txt", false}};

    for (const Case& c : cases) {
        const QString file = folder + QLatin1Char('/') + QLatin1String(c.name);
        writeFile(file, "x");
        makeReadOnly(file);
        // The path is recorded before the start, and each case uses its own state folder so the
        // start runs in full.
        saveSetting(user::XlaDelete, file);
        const QString state = freshDir(QStringLiteral("xla"));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("quma.mdb")), state + QStringLiteral("/quma.mdb")));
        ScopedEnv otherHome("QUMA_HOME", state);

        ASSERT_TRUE(start());
        gLogStream.reset();

        EXPECT_EQ(QFileInfo::exists(file), !c.deleted) << c.name;
    }
    // A recorded folder is no file.
    const QString dir = freshDir(QStringLiteral("ordner")) + QStringLiteral("/qmua.xla");
    // A folder named like the add-in copy, to check that a recorded folder is left in place.
    QDir().mkpath(dir);
    saveSetting(user::XlaDelete, dir);
    const QString state = freshDir(QStringLiteral("xla"));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("quma.mdb")), state + QStringLiteral("/quma.mdb")));
    ScopedEnv otherHome("QUMA_HOME", state);
    ASSERT_TRUE(start());
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST_F(Startup, LeftoversGoAlsoWhenTheMasterIsMissing)
{
    QFile::remove(path(QStringLiteral("quma.mdb")));
    // Cleanup runs before the master is opened, so leftovers go even when the start then fails.
    writeFile(path(QStringLiteral("Sql.txt")), "SELECT 1");

    EXPECT_FALSE(start());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Sql.txt"))));
}

TEST_F(Startup, ASecondStartOnTheSameFolderEndsSilentlyAfterTheCleanUp)
{
    ASSERT_TRUE(start());
    ASSERT_EQ(startScreen.shows, 1);
    // The screen is hidden and the log closed, so a second start that went further would have to
    // show and open them again.
    frmStart().Hide();
    gLogStream.reset();
    // -1 is a value no start sets, so any change would show the timeout setting was read again.
    gDBTimeOut = -1;

    writeFile(path(QStringLiteral("sql.txt")), "x");
    writeFile(path(QStringLiteral("quma.xla")), "x");
    makeReadOnly(path(QStringLiteral("quma.xla")));
    // Browse4Folder is set to 1; a full start would reset it to 0.
    writeFile(path(QStringLiteral("quma.ini")), "[Settings]\nBrowse4Folder=1\n");

    // /DEBUG would set gDebug if the start went on past the instance test.
    EXPECT_FALSE(start({QStringLiteral("/DEBUG")}));

    // Still one show: the second start never reached the start screen.
    EXPECT_EQ(startScreen.shows, 1);
    EXPECT_TRUE(ui->messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("sql.txt"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quma.xla"))));
    // Nothing after the instance test ran.
    EXPECT_FALSE(gDebug);
    EXPECT_FALSE(gLogStream);
    EXPECT_EQ(gDBTimeOut, -1);
    EXPECT_EQ(ini("Settings", "Browse4Folder"), QStringLiteral("1"));

    // Another state folder is another program copy: it starts.
    const QString other = freshDir(QStringLiteral("andere"));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("quma.mdb")), other + QStringLiteral("/quma.mdb")));
    // Pointing QUMA_HOME at another folder with its own master counts as another program copy.
    ScopedEnv otherHome("QUMA_HOME", other);
    EXPECT_TRUE(start());
    EXPECT_EQ(startScreen.shows, 2);
}

// --- files of the program and its utility class ---------------------------------------

TEST_F(Startup, TheFilesAFirstStartMakesAreTheUsersAlone)
{
    // With umask 022 a plain new file would get 0644; expecting 0600 shows the start sets
    // owner-only modes itself.
    const testsupport::ScopedUmask mask(022);

    ASSERT_TRUE(start());
    // Saving a setting makes sure the user settings file exists, so its mode can be checked.
    saveSetting(user::Db1Name, QStringLiteral("/Daten/Spieler/Müller Hans.quma"));

    for (const QString& file :
         {path(QStringLiteral("quma.ini")), path(QStringLiteral("quma.log")), profile::UserSettings().filePath()})
        EXPECT_EQ(testsupport::fileMode(file), 0600) << file.toStdString();
    EXPECT_EQ(testsupport::fileMode(QFileInfo(profile::UserSettings().filePath()).absolutePath()), 0700);
}

TEST_F(Startup, AClassesHiveThatCannotBeReadEndsTheStartWithTheHandlersMessageAndALogLine)
{
    // The hive as a damaged disk leaves it: the utility class is registered nowhere.
    const QString registry = freshDir(QStringLiteral("registry"));
    // Copies every hive of the current registry folder, so only the classes hive differs.
    for (const QString& hive : QDir(qEnvironmentVariable("QUMA_REGISTRY_DIR")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUMA_REGISTRY_DIR") + QLatin1Char('/') + hive,
                                registry + QLatin1Char('/') + hive));
    // Overwrites the classes hive with 13 bytes that are not a readable hive.
    writeFile(registry + QStringLiteral("/HKEY_CLASSES_ROOT.reg"), QByteArray("\x8f\x00\xff[\x01garbage\x7f", 13));
    // Drops the cached utility object, so the start has to create it again from the damaged
    // registry. The second call inside the scope drops that attempt before the environment is
    // restored.
    releaseTools();
    {
        ScopedEnv damaged("QUMA_REGISTRY_DIR", registry);

        EXPECT_FALSE(start());
        releaseTools();
    }

    ASSERT_EQ(ui->calls().size(), 1);
    // Error 429 and its description, followed by the same second line as for a missing master.
    EXPECT_EQ(ui->calls()[0].text, QStringLiteral("429: Objekterstellung durch ActiveX-Komponente nicht möglich\r\n"
                                                  "Hauptdatenbank konnte nicht geöffnet werden!"));
    EXPECT_EQ(ui->calls()[0].style, 16);
    EXPECT_EQ(startScreen.shows, 0);
    // The log was opened only to write the error and is closed again.
    EXPECT_FALSE(gLogStream);
    const QString log = QString::fromUtf8(readFile(path(QStringLiteral("quma.log"))));
    EXPECT_TRUE(log.endsWith(QStringLiteral(";errMain;429;Objekterstellung durch ActiveX-Komponente nicht möglich\n")))
        << log.toStdString();
    // The log holds one line, which ends with the context errMain, the number and the description.
    EXPECT_EQ(log.count(u'\n'), 1);
}
