// The activity log: open on the first call, one line per message, gone beyond 64000 bytes.

#include "core/program/writelog.h"
#include "support/testenv.h"

#include "runtime/datetext.h"
#include "runtime/errorpolicy.h"
#include "ui/scriptedui.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

using core::program::gLogStream;
using core::program::WriteLog;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::writeFile;

namespace {

// A closed log in a state folder of its own, a clock at 07.03.2004 10:15:30.
class Log : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLogStream.reset();
        clock->setNow(runtime::naiveDateTime(QDate(2004, 3, 7), QTime(10, 15, 30)));
    }
    void TearDown() override
    {
        gLogStream.reset();
        runtime::setDebugMode(false);
        runtime::setErrorReporter({});
    }

    QString text() const { return QString::fromUtf8(readFile(path)); }

    const QString home = freshDir(QStringLiteral("home"));
    const QString path = home + QStringLiteral("/quma.log");
    ScopedEnv env{"QUMA_HOME", home};
    forms::ScopedUi<forms::ScriptedUi> clock;
};

} // namespace

TEST_F(Log, TheFirstCallOnlyOpens)
{
    WriteLog(QStringLiteral("Started"));
    EXPECT_TRUE(gLogStream);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(readFile(path), QByteArray());

    WriteLog(QStringLiteral("errGameStart;5;x"));
    clock->advance(3600 * 24 - 10 * 3600 - 15 * 60 - 30); // midnight: the time is left out
    WriteLog(QStringLiteral("Excel version;äöü"));
    EXPECT_EQ(text(), QStringLiteral("07.03.2004 10:15:30;errGameStart;5;x\n"
                                     "08.03.2004;Excel version;äöü\n"));
    EXPECT_FALSE(text().contains(QStringLiteral("Started")));
}

TEST_F(Log, AnEmptyMessageOpensAClosedLogAndClosesAnOpenOne)
{
    WriteLog(QString());
    EXPECT_TRUE(gLogStream);
    WriteLog(QString());
    EXPECT_FALSE(gLogStream);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(readFile(path), QByteArray());
}

TEST_F(Log, RunsAppend)
{
    writeFile(path, "01.01.2004 09:00:00;errUpdateDB1;3;alt\n");
    for (const char* message : {"errUpdateDB2;1;eins", "errShowGames;2;zwei"}) {
        WriteLog(QStringLiteral("Started")); // a run begins
        WriteLog(QString::fromLatin1(message));
        WriteLog(QString()); // and ends
    }
    EXPECT_EQ(text(), QStringLiteral("01.01.2004 09:00:00;errUpdateDB1;3;alt\n"
                                     "07.03.2004 10:15:30;errUpdateDB2;1;eins\n"
                                     "07.03.2004 10:15:30;errShowGames;2;zwei\n"));
}

TEST_F(Log, AFileOfExactlyTheLimitStays)
{
    writeFile(path, QByteArray(64000, 'x'));
    WriteLog(QString());
    EXPECT_TRUE(gLogStream);
    EXPECT_EQ(QFileInfo(path).size(), 64000);
}

TEST_F(Log, AFileBeyondTheLimitIsDeletedAndTheNextMessageLost)
{
    writeFile(path, QByteArray(64001, 'x'));
    WriteLog(QString());
    EXPECT_FALSE(gLogStream);
    EXPECT_FALSE(QFileInfo::exists(path));

    WriteLog(QStringLiteral("errUpdateDB2;5;verloren"));
    EXPECT_TRUE(gLogStream);
    EXPECT_EQ(readFile(path), QByteArray());
    WriteLog(QStringLiteral("errGameStart;1;da"));
    EXPECT_EQ(text(), QStringLiteral("07.03.2004 10:15:30;errGameStart;1;da\n"));
}

TEST_F(Log, TheLineThatCrossesTheLimitTakesTheFileWithIt)
{
    writeFile(path, QByteArray(63990, 'x'));
    WriteLog(QString());
    WriteLog(QStringLiteral("errUpdateDB1;3;über die Grenze"));
    EXPECT_FALSE(gLogStream);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(Log, FailuresAreIgnoredUnlessDebug)
{
    // The log's folder is a file: it cannot be opened, and nothing is shown.
    const QString blocked = freshDir(QStringLiteral("blocked")) + QStringLiteral("/notafolder");
    writeFile(blocked, "x");
    ScopedEnv env("QUMA_HOME", blocked);
    QStringList reported;
    runtime::setErrorReporter([&](const runtime::VbError& e) { reported << QString::number(e.number); });

    WriteLog(QStringLiteral("a"));
    EXPECT_FALSE(gLogStream);
    EXPECT_TRUE(reported.isEmpty());

    // In debug mode the open failure is reported and the rest of the call skipped.
    runtime::setDebugMode(true);
    WriteLog(QStringLiteral("a"));
    EXPECT_FALSE(gLogStream);
    EXPECT_EQ(reported.size(), 1);
}

// The log names the databases used: a new one is the user's alone, after the size limit
// too; one that exists keeps its mode.
TEST_F(Log, ANewLogIsPrivateAnExistingOneKeepsItsMode)
{
    const testsupport::ScopedUmask mask(022);
    WriteLog(QString());
    WriteLog(QStringLiteral("eins"));
    EXPECT_EQ(testsupport::fileMode(path), 0600);
    WriteLog(QString());

    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    WriteLog(QString());
    WriteLog(QStringLiteral("zwei"));
    EXPECT_EQ(testsupport::fileMode(path), 0640);
    EXPECT_TRUE(text().endsWith(QStringLiteral(";zwei\n"))) << text().toStdString();
}
