// The real program, started as a process with folders of its own. Message boxes are
// recorded to a file and answered with their default button.

#include "support/testenv.h"

#include "ado/connection.h"
#include "forms/qtuiservices.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using forms::RecordingUiServices;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Polls condition every 50 ms until it holds or ms milliseconds have passed. The condition is
// checked before the deadline on each round, so one that turns true at the last poll still counts,
// and ms 0 still checks it once.
bool waitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// A program folder and private desktop folders, as on a fresh machine.
class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each folder is limited to owner read, write and search, as a desktop session gives
        // XDG_RUNTIME_DIR.
        for (const char* dir : {"config", "data", "runtime", "cache"}) {
            QDir().mkpath(root + QLatin1Char('/') + QLatin1String(dir));
            QFile::setPermissions(root + QLatin1Char('/') + QLatin1String(dir),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QDir().mkpath(home);
        // A registry of this test's own: the program writes to it.
        QDir().mkpath(registry);
        // The hives named by QUMA_REGISTRY_DIR in the test's own environment are copied, so the
        // program writes only to this test's copies. A failed copy ends SetUp with a fatal
        // failure.
        const QDir built(qEnvironmentVariable("QUMA_REGISTRY_DIR"));
        for (const QString& hive : built.entryList({QStringLiteral("*.reg")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(built.filePath(hive), registry + QLatin1Char('/') + hive));
    }
    void TearDown() override
    {
        // Any instance still running is killed and awaited, so no process outlives its test's
        // folders.
        for (QProcess* p : {&first, &second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    // Copies the master database template into the program folder and makes it writable, then
    // stamps it with the given version. The defaults 1.0.2 let the program reach its start screen,
    // while the other-version test passes 1.1.5. The three values bind to the ? marks in order.
    void installMaster(int major = 1, int minor = 0, int revision = 2)
    {
        const QString master = home + QStringLiteral("/quma.mdb");
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUMA_MASTER_DB), master));
        QFile::setPermissions(master, QFile::ReadOwner | QFile::WriteOwner);
        ado::Connection db;
        db.Open(master);
        db.Execute(QStringLiteral("UPDATE T_dbInfo SET dbver_major = ?, dbver_minor = ?, dbver_revision = ?"),
                   {major, minor, revision});
        db.Close();
    }

    void start(QProcess& process, const QStringList& arguments = {})
    {
        // The system environment is the base. The program folder, XDG folders, registry and
        // message record then point into the test's folders, with the offscreen platform so no
        // display is needed.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUMA_HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUMA_REGISTRY_DIR"), registry);
        env.insert(QStringLiteral("QUMA_UI_SCRIPT"), record);
        // extraEnvironment goes in last, so a test's own entries override the ones above.
        env.insert(extraEnvironment);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Standard output goes to a file, which the start-up probe test reads back.
        process.setStandardOutputFile(output);
        process.start(QStringLiteral(QUMA_EXECUTABLE), arguments);
        // A start that takes longer than 10 s records a fatal failure with the process error text.
        ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
    }

    // Runs the program to its end; false when it had not ended after 20 s.
    bool run(QProcess& process)
    {
        start(process);
        return process.waitForFinished(20000);
    }

    QString path(const QString& name) const { return home + QLatin1Char('/') + name; }

    // Members initialise in declaration order, so root exists before home, record, registry and
    // output are built from it.
    const QString root = freshDir(QStringLiteral("e2e"));
    const QString home = root + QStringLiteral("/Programm Ordner");
    const QString record = root + QStringLiteral("/meldungen.txt");
    const QString registry = root + QStringLiteral("/registry");
    const QString output = root + QStringLiteral("/ausgabe.txt");
    // Filled by a test before start for variables only that test needs.
    QProcessEnvironment extraEnvironment;
    QProcess first;
    QProcess second;
};

} // namespace

TEST_F(Program, ASecondStartEndsAtOnceAndSilentlyWhileTheFirstRuns)
{
    installMaster();
    start(first);
    // The log opens right before the start screen shows.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(path(QStringLiteral("quma.log"))); }, 20000))
        << "the first instance did not get to its start screen";
    // A wait that returns false after one second means the first instance is still running.
    ASSERT_FALSE(first.waitForFinished(1000)) << "the first instance ended on its own";

    // Working files of the first instance; the second start deletes them.
    writeFile(path(QStringLiteral("Sql.txt")), "SELECT 1");
    writeFile(path(QStringLiteral("rsgames.xlm")), "x");
    // The read-only file tests that removal does not depend on the file's own write permission.
    QFile::setPermissions(path(QStringLiteral("rsgames.xlm")), QFile::ReadOwner);

    // The 5 s budget starts before start(), so process start-up counts toward it too.
    QDeadlineTimer quick(5000);
    start(second, {QStringLiteral("/DEBUG")});
    ASSERT_TRUE(second.waitForFinished(5000)) << "the second instance did not end by itself";
    EXPECT_FALSE(quick.hasExpired());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // No recorded message means the second start showed nothing.
    EXPECT_TRUE(RecordingUiServices::readRecord(record).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Sql.txt"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("rsgames.xlm"))));

    EXPECT_EQ(first.state(), QProcess::Running);
    // terminate asks the process to quit, and kill follows only if it has not ended within 5 s.
    first.terminate();
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished(5000);
    }

    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("quma.log"))));
    EXPECT_FALSE(readFile(path(QStringLiteral("quma.log"))).contains("Started"));

    // With the first one gone, the next start is the only instance again.
    start(second);
    EXPECT_FALSE(second.waitForFinished(2000)) << "a start after the first instance ended did not run";
}

TEST_F(Program, WithoutAMasterDatabaseItEndsWithTheMessage)
{
    // No master is installed, so run must see the program end by itself within 20 s.
    ASSERT_TRUE(run(first));

    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const QList<RecordingUiServices::Message> messages = RecordingUiServices::readRecord(record);
    ASSERT_EQ(messages.size(), 1);
    // The text is a possibly negative number, a colon and a description, then CRLF and the fixed
    // German line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+: \\S.*\\r\\nHauptdatenbank konnte nicht geöffnet werden!$"))
                    .match(messages[0].text)
                    .hasMatch())
        << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].style, 16);
    EXPECT_EQ(messages[0].title, QStringLiteral("QUMA"));
    // Nothing was created in its place, and the start never got to the log.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quma.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quma.log"))));
}

TEST_F(Program, AMasterOfAnotherVersionEndsWithTheMessage)
{
    // A version other than the default 1.0.2 installMaster writes.
    installMaster(1, 1, 5);

    ASSERT_TRUE(run(first));

    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const QList<RecordingUiServices::Message> messages = RecordingUiServices::readRecord(record);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Falsche Datenbankversion!\r\n\r\nBitte installieren Sie das Programm neu!"));
    EXPECT_EQ(messages[0].style, 16);
    EXPECT_EQ(messages[0].title, QStringLiteral("QUMA"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quma.log"))));
}

// What only later windows need is loaded when they first need it.
TEST_F(Program, TheStartScreenRunsWithoutTheSoundSystemAndDesktopAssociations)
{
    installMaster();
    start(first);
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(path(QStringLiteral("quma.log"))); }, 20000))
        << "the program did not get to its start screen";
    ASSERT_EQ(first.state(), QProcess::Running);

    // /proc/<pid>/maps lists the files mapped into the running process, so a library's path shows
    // up only once it is loaded.
    const QByteArray libraries = readFile(QStringLiteral("/proc/%1/maps").arg(first.processId()));
    // The utility class is loaded by the start; its sound device only by the first sound.
    EXPECT_TRUE(libraries.contains("/libutilix.so"));
    EXPECT_FALSE(libraries.contains("/libutilix_sound.so"));
    EXPECT_FALSE(libraries.contains("/libQt6Multimedia.so"));
    // Looking up the program for a kind of file (help, statistics) loads GIO.
    EXPECT_FALSE(libraries.contains("/libgio-2.0.so"));
}

// What the start-up benchmark relies on.
TEST_F(Program, TheStartUpProbeEndsTheProgramOnceTheStartScreenShows)
{
    installMaster();
    // Set through extraEnvironment, so it reaches only this run.
    extraEnvironment.insert(QStringLiteral("QUMA_QUIT_ON_FIRST_WINDOW"), QStringLiteral("1"));
    ASSERT_TRUE(run(first));
    EXPECT_EQ(first.exitCode(), 0);
    // Standard output must be exactly one line: "first-window", a 16-digit number and a width x
    // height with both sides non-zero.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^first-window \\d{16} [1-9]\\d*x[1-9]\\d*\n$"))
                    .match(QString::fromLatin1(readFile(output)))
                    .hasMatch())
        << readFile(output).toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("quma.log"))));
    EXPECT_TRUE(RecordingUiServices::readRecord(record).isEmpty());
}
