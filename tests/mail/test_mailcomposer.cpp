// Composing through a command: the argument vector, the recipient check and what the
// command's outcome means.

#include "mail/fakemailcommand.h"
#include "mail/mailcomposer.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <signal.h>

using mail::ComposeResult;
using mail::MailComposer;
using mail::Message;
using testsupport::FakeMailCommand;
using testsupport::ScopedEnv;

namespace {

// Default recipient for message(); the argument tests expect it as the last item of the vector.
const QString address = QStringLiteral("support@example.org");

// The fields go recipient, subject, body, attachments, as the expected vector at 173 shows; the
// umlauts and the body's trailing CRLF plus space let the tests check UTF-8 text and line-end
// handling.
Message message(const QString& recipient = address)
{
    return {recipient, QStringLiteral("Betreff äöü"), QStringLiteral("Text\r\n "), {}};
}

} // namespace

TEST(MailCommand, ArgumentsInOrder)
{
    Message m = message();
    m.attachments = QStringList{QStringLiteral("/tmp/a b.log"), QStringLiteral("/tmp/-c")};
    // Expected order: --utf8, subject, body, then one --attach before each file, recipient last;
    // "/tmp/-c" still follows its --attach, and the body's trailing space survives while CRLF
    // becomes LF.
    EXPECT_EQ(MailComposer::arguments(m), (QStringList{"--utf8", "--subject", "Betreff äöü", "--body", "Text\n ",
                                                       "--attach", "/tmp/a b.log", "--attach", "/tmp/-c", address}));

    // xdg-email takes an empty option value for a syntax error, so empty ones stay out.
    EXPECT_EQ(MailComposer::arguments({address, QString(), QString(), {}}), (QStringList{"--utf8", address}));
}

// xdg-email hands the body to the client as it is, and clients show a carriage return
// as a line break of its own: every line end goes as one line feed.
TEST(MailCommand, TheBodyHasOneLineFeedPerLineEnd)
{
    // Worked case: in "a\rb\nc\r\r\nd" the lone CR becomes LF, the LF stays, and "\r\r\n" is two
    // line ends (CR, then CRLF), giving "c\n\nd".
    const std::pair<const char*, const char*> cases[] = {
        {"Zeile 1\r\nZeile 2\r\n ", "Zeile 1\nZeile 2\n "},
        {"a\rb\nc\r\r\nd", "a\nb\nc\n\nd"},
        {"\r\n\r\n", "\n\n"},
        {"ohne Umbruch", "ohne Umbruch"},
    };
    for (const auto& [body, sent] : cases) {
        const QStringList args = MailComposer::arguments({address, QString(), QString::fromUtf8(body), {}});
        // Streaming the raw input names the failing case in the report.
        EXPECT_EQ(args, (QStringList{"--utf8", "--body", QString::fromUtf8(sent), address})) << body;
    }
}

TEST(MailCommand, TheEnvironmentChoosesTheCommand)
{
    {
        // The braces end this ScopedEnv before the second one for the same variable is made.
        ScopedEnv env("QUMA_MAIL_COMMAND", QStringLiteral("/opt/mail/compose"));
        EXPECT_EQ(MailComposer().command(), QStringLiteral("/opt/mail/compose"));
    }
    // Given QString() here, the command is expected to fall back to xdg-email.
    ScopedEnv env("QUMA_MAIL_COMMAND", QString());
    EXPECT_EQ(MailComposer().command(), QStringLiteral("xdg-email"));
}

class Recipient : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(Recipient, LooksLikeAnAddress)
{
    EXPECT_EQ(MailComposer::isValidRecipient(QString::fromUtf8(GetParam().first)), GetParam().second)
        << GetParam().first;
}

// Refused: a leading dash, whitespace or control characters anywhere, two addresses, a missing
// side of the @, and any mailto: scheme in either case; accepted: non-ASCII local parts and "a@b",
// so the domain needs no dot.
INSTANTIATE_TEST_SUITE_P(
    Cases, Recipient,
    ::testing::Values(std::pair{"support@example.org", true}, std::pair{"jürgen.weiß@example.org", true},
                      std::pair{"", false}, std::pair{"support.example.org", false}, std::pair{"@", false},
                      std::pair{"a@", false}, std::pair{"@b", false}, std::pair{"a@b", true},
                      std::pair{"-support@example.org", false}, std::pair{"--attach=/etc/passwd@x", false},
                      std::pair{"support@example.org other@example.org", false},
                      std::pair{" support@example.org", false}, std::pair{"support@example.org\t", false},
                      std::pair{"support@example.org\n--attach", false}, std::pair{"support@example.org\r", false},
                      std::pair{"support@exa\001mple.org", false},
                      std::pair{"mailto:support@example.org?attach=/etc/passwd", false},
                      std::pair{"MAILTO:support@example.org", false}));

TEST(Compose, RunsTheCommandWithTheArguments)
{
    FakeMailCommand fake;
    MailComposer composer(fake.path());
    ASSERT_TRUE(composer.isAvailable());

    Message m = message();
    m.attachments = QStringList{QStringLiteral("/tmp/quma.log")};
    const ComposeResult result = composer.compose(m);
    EXPECT_EQ(result.status, ComposeResult::Composed);
    ASSERT_EQ(fake.calls().size(), 1);
    // The fake records exactly what it received, so this checks that the vector reaches the
    // command unchanged.
    EXPECT_EQ(fake.calls().at(0), MailComposer::arguments(m));
}

TEST(Compose, ARefusedRecipientRunsNothing)
{
    FakeMailCommand fake;
    // One fake serves all three refusals; the empty call list at 247 proves the command never ran
    // for any of them.
    for (const QString& recipient : {QString(), QStringLiteral("-x@y"), QStringLiteral("a b@c")}) {
        EXPECT_EQ(MailComposer(fake.path()).compose(message(recipient)).status, ComposeResult::RecipientRefused);
    }
    EXPECT_TRUE(fake.calls().isEmpty());
}

TEST(Compose, ACommandThatCannotRunIsNotStarted)
{
    const QString dir = testsupport::freshDir(QStringLiteral("nocommand"));
    const QString notExecutable = dir + QStringLiteral("/compose");
    testsupport::writeFile(notExecutable, "#!/bin/sh\nexit 0\n");

    // Four ways to be unusable: a missing file, a file this test never marks executable, a
    // directory, and a bare name not found on PATH; each description must name the command.
    for (const QString& command :
         {dir + QStringLiteral("/missing"), notExecutable, dir, QStringLiteral("quma-no-such-mail-command")}) {
        MailComposer composer(command);
        EXPECT_FALSE(composer.isAvailable()) << qPrintable(command);
        const ComposeResult result = composer.compose(message());
        EXPECT_EQ(result.status, ComposeResult::NotStarted) << qPrintable(command);
        EXPECT_TRUE(result.description.contains(command));
    }
}

TEST(Compose, AnExecutableThatFailsToStartIsNotStarted)
{
    const QString command = testsupport::freshDir(QStringLiteral("badinterpreter")) + QStringLiteral("/compose");
    testsupport::writeFile(command, "#!/nonexistent/interpreter\n");
    // The execute bit is set, so checks on the file pass; only the start itself fails because the
    // interpreter does not exist.
    QFile::setPermissions(command, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(MailComposer(command).compose(message()).status, ComposeResult::NotStarted);
}

TEST(Compose, ACommandFoundOnThePathIsAvailable)
{
    FakeMailCommand fake;
    const QString dir = QFileInfo(fake.path()).absolutePath();
    // Prepending the fake's directory to PATH lets the bare name "compose" resolve to it.
    ScopedEnv path("PATH", dir + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    MailComposer composer(QStringLiteral("compose"));
    EXPECT_TRUE(composer.isAvailable());
    EXPECT_EQ(composer.compose(message()).status, ComposeResult::Composed);
    EXPECT_EQ(fake.calls().size(), 1);
}

class ExitCode : public ::testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(ExitCode, IsReportedWithItsDescription)
{
    const auto [code, description] = GetParam();
    FakeMailCommand fake(code);
    const ComposeResult result = MailComposer(fake.path()).compose(message());
    EXPECT_EQ(result.status, ComposeResult::Failed);
    EXPECT_EQ(result.number, code);
    EXPECT_EQ(result.description, QString::fromUtf8(description));
    EXPECT_EQ(fake.calls().size(), 1);
}

// Codes 1 to 5 each get their own description; 77 stands for an unlisted code and gets the generic
// one.
INSTANTIATE_TEST_SUITE_P(XdgEmailCodes, ExitCode,
                         ::testing::Values(std::pair{1, "Fehler in der Befehlszeile des Mailprogramms"},
                                           std::pair{2, "Eine anzuhängende Datei existiert nicht"},
                                           std::pair{3, "Ein benötigtes Programm wurde nicht gefunden"},
                                           std::pair{4, "Das Öffnen des Mailprogramms ist fehlgeschlagen"},
                                           std::pair{5, "Keine Leseberechtigung für eine anzuhängende Datei"},
                                           std::pair{77, "Unbekannter Fehler des Mailprogramms"}));

TEST(Compose, ACrashIsAFailedAction)
{
    // The script kills itself with SIGSEGV before recording anything; a crash is expected to be
    // reported as Failed with number 4.
    FakeMailCommand fake(0, QStringLiteral("kill -SEGV $$"));
    const ComposeResult result = MailComposer(fake.path()).compose(message());
    EXPECT_EQ(result.status, ComposeResult::Failed);
    EXPECT_EQ(result.number, 4);
}

namespace {

// A client that stays open until the test lets it go on; it notes its process id first.
struct GatedClient {
    // Declared before fake so it is initialized first: fake's prelude embeds this directory.
    const QString dir = testsupport::freshDir(QStringLiteral("gate"));
    // Exit code 3 would be reported as Failed if the composer waited, so a Composed result shows
    // the composer did not wait; the prelude writes the pid, then polls for the "open" file before
    // recording.
    const FakeMailCommand fake{
        3, QStringLiteral("echo $$ > '%1/pid'\nwhile [ ! -e '%1/open' ]; do sleep 0.02; done").arg(dir)};

    void letGo() const { testsupport::writeFile(dir + QStringLiteral("/open"), QByteArray()); }
    // toInt gives 0 for text that is not a number, and finishes() skips a pid of 0 through its p >
    // 0 check.
    pid_t pid() const { return pid_t(testsupport::readFile(dir + QStringLiteral("/pid")).trimmed().toInt()); }

    // Waits until the client has done its work and is gone, zombie included.
    bool finishes() const
    {
        // Bounds the wait at 60 seconds so a client that never ends fails the test instead of
        // hanging it.
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            // Lets pending events of this process run between checks.
            QCoreApplication::processEvents();
            const pid_t p = pid();
            // Signal 0 only checks that the process exists; a zombie still passes that check, so
            // ESRCH here means it has ended and been reaped, after recording its call.
            if (!fake.calls().isEmpty() && p > 0 && ::kill(p, 0) != 0 && errno == ESRCH)
                return true;
            QThread::msleep(20);
        }
        return false;
    }
};

} // namespace

TEST(Compose, AClientStillOpenAtTheTimeOutIsLeftRunning)
{
    GatedClient client;
    MailComposer composer(client.fake.path());
    // A timeout of 0 makes compose return while the gated client still waits, which is why no call
    // is recorded yet.
    composer.setTimeout(0);
    EXPECT_EQ(composer.compose(message()).status, ComposeResult::Composed);
    EXPECT_TRUE(client.fake.calls().isEmpty());

    // Not killed: it gets to the end of its work, and nothing of it stays behind.
    client.letGo();
    // The client must record its call and be reaped, not be left as a zombie.
    EXPECT_TRUE(client.finishes());
    EXPECT_EQ(client.fake.calls().size(), 1);
}

// The check runs in a child process that ends while its client is still open.
TEST(Compose, AClientStillOpenOutlivesTheProgram)
{
    // Set only in the child started below: that run composes with a zero timeout and returns, so
    // the child process exits while the client is still open.
    const QString command = qEnvironmentVariable("QUMA_MAIL_HANDOVER_COMMAND");
    if (!command.isEmpty()) {
        MailComposer composer(command);
        composer.setTimeout(0);
        EXPECT_EQ(composer.compose(message()).status, ComposeResult::Composed);
        return;
    }
    GatedClient client;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUMA_MAIL_HANDOVER_COMMAND"), client.fake.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this same test binary, filtered to this test alone, so the child takes the branch
    // above.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Compose.AClientStillOpenOutlivesTheProgram")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string output = child.readAll().toStdString();
    // A clean end: the tests passed and nothing was reported at exit (a leak, for one).
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // Still empty: the client outlived the child, and its gate is still closed.
    EXPECT_TRUE(client.fake.calls().isEmpty());

    client.letGo();
    QDeadlineTimer deadline(60000);
    // Polls until the released client records its call, again bounded at 60 seconds.
    while (client.fake.calls().isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(client.fake.calls().size(), 1);
}
