// SendEmail: the message handed to the compose command, the recipient it asks for, and
// what the user and the caller see when something fails.

#include "core/program/sendemail.h"
#include "mail/fakemailcommand.h"
#include "support/testenv.h"

#include "runtime/vberror.h"
#include "ui/scriptedui.h"

#include <gtest/gtest.h>

using core::program::SendEmail;
using forms::UiCall;
using testsupport::FakeMailCommand;
using testsupport::freshDir;
using testsupport::ScopedEnv;
using testsupport::writeFile;

namespace {

const QString support = QStringLiteral("support@example.org");
const QString noAddress = QStringLiteral("No email address!\r\nCould not send the email!");

// A compose command that records its runs and exits with the given code.
class Mail : public ::testing::Test {
protected:
    explicit Mail(int exitCode = 0) : fake(exitCode), env("QUMA_MAIL_COMMAND", fake.path()) {}
    void TearDown() override { core::program::setAddressBook({}); }

    // The command's arguments for a message to recipient with subject "S".
    static QStringList command(const QString& body, const QStringList& attachments = {},
                               const QString& recipient = support)
    {
        QStringList args{"--utf8", "--subject", "S", "--body", body};
        for (const QString& file : attachments)
            args << "--attach" << file;
        return args << recipient;
    }

    FakeMailCommand fake;
    ScopedEnv env;
    forms::ScopedUi<forms::ScriptedUi> ui;
};

class FailingMail : public Mail {
protected:
    FailingMail() : Mail(2) {}
};

} // namespace

// The mail client gets the line break as a single line feed (see the compose command's
// tests).
TEST_F(Mail, WithoutAttachmentsTheBodyEndsInALineBreakAndABlank)
{
    EXPECT_EQ(SendEmail(support, "S", "", ""), QString());
    ASSERT_EQ(fake.calls().size(), 1);
    EXPECT_EQ(fake.calls().at(0), command("\n "));
    EXPECT_TRUE(ui->calls().isEmpty());

    SendEmail(support, "S", "Hallo", "");
    EXPECT_EQ(fake.calls().at(1), command("Hallo\n "));
}

TEST_F(Mail, OnlyExistingFilesAreAttachedEachWithABlank)
{
    const QString dir = freshDir("attachments");
    const QString log = dir + "/quma.log";
    const QString other = dir + "/Spiel 1.txt";
    writeFile(log, "log");
    writeFile(other, "x");

    SendEmail(support, "S", "", dir + "/missing.txt;" + log);
    EXPECT_EQ(fake.calls().at(0), command("\n  ", {log}));

    // Empty entries and folders are no files.
    SendEmail(support, "S", "", log + ";;" + dir + ";" + other);
    EXPECT_EQ(fake.calls().at(1), command("\n   ", {log, other}));
    EXPECT_TRUE(ui->calls().isEmpty());
}

TEST_F(Mail, AnEmptyRecipientIsAskedFor)
{
    ui->queueInput("hans@example.org");
    SendEmail("", "S", "", "");

    const QList<UiCall> asked = ui->calls(UiCall::InputBox);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).text, " ");
    EXPECT_EQ(asked.at(0).title, "Email");
    EXPECT_EQ(asked.at(0).args, QStringList{"@"});
    EXPECT_EQ(fake.calls().at(0), command("\n ", {}, "hans@example.org"));
    EXPECT_TRUE(ui->messages().isEmpty());
}

TEST_F(Mail, NoRecipientAfterTheAddressBookEndsWithAMessage)
{
    ui->queueInputCancel();
    EXPECT_EQ(SendEmail("", "S", "", ""), QString());

    const QList<UiCall> boxes = ui->calls(UiCall::MsgBox);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).text, noAddress);
    EXPECT_EQ(boxes.at(0).style, 64);
    EXPECT_EQ(boxes.at(0).title, "QUMA");
    EXPECT_TRUE(fake.calls().isEmpty());
}

TEST_F(Mail, TheAddressBookIsAskedOnlyWhenNothingWasTyped)
{
    int asked = 0;
    core::program::setAddressBook([&] {
        ++asked;
        return QStringLiteral("verein@example.org");
    });
    ui->queueInput("hans@example.org");
    SendEmail("", "S", "", "");
    EXPECT_EQ(asked, 0);

    ui->queueInputCancel();
    SendEmail("", "S", "", "");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fake.calls().at(1), command("\n ", {}, "verein@example.org"));
}

// A recipient that is no plain address never reaches the command; the user is told
// that there is no e-mail address.
TEST_F(Mail, ARecipientThatIsNoAddressIsRefused)
{
    for (const QString& recipient :
         {QStringLiteral("-x@example.org"), QStringLiteral("hans @example.org"),
          QStringLiteral("hans@example.org\n--attach"), QStringLiteral("mailto:hans@example.org?attach=/etc/passwd"),
          QStringLiteral("hans"), QStringLiteral("@"), QStringLiteral("hans@"), QStringLiteral("@example.org")}) {
        ui->clearCalls();
        SendEmail(recipient, "S", "", "");
        EXPECT_EQ(ui->messages(), QStringList{noAddress}) << qPrintable(recipient);
        EXPECT_EQ(ui->calls(UiCall::MsgBox).value(0).style, 64);
    }
    // Typed ones too, and the input box's preset "@" taken as it is.
    for (const QString& typed : {QStringLiteral("-x@example.org"), QStringLiteral("@")}) {
        ui->clearCalls();
        ui->queueInput(typed);
        SendEmail("", "S", "", "");
        EXPECT_EQ(ui->messages(), QStringList{noAddress}) << qPrintable(typed);
    }
    EXPECT_TRUE(fake.calls().isEmpty());
}

// The caller tells a missing mail connection by the error that reaches it: SendEmail
// shows nothing and asks nothing in that case.
TEST_F(Mail, AMissingCommandReachesTheCaller)
{
    const QString dir = freshDir("nomail");
    const QString badInterpreter = dir + "/compose";
    writeFile(badInterpreter, "#!/nonexistent/interpreter\n");
    QFile::setPermissions(badInterpreter, QFile::ReadOwner | QFile::ExeOwner);
    // The answer to the one question below.
    ui->queueInput("hans@example.org");

    for (const QString& command : {dir + "/missing", badInterpreter}) {
        ScopedEnv missing("QUMA_MAIL_COMMAND", command);
        for (const QString& recipient : {support, QString()}) {
            try {
                SendEmail(recipient, "S", "", "");
                ADD_FAILURE() << "no error for " << qPrintable(command);
            } catch (const runtime::VbError& e) {
                EXPECT_EQ(e.number, 429);
                EXPECT_TRUE(e.description.contains(command));
            }
        }
    }
    // The missing one is found out before anything is asked; the one that fails to
    // start only when it is run, after the recipient.
    EXPECT_EQ(ui->calls(UiCall::InputBox).size(), 1);
    EXPECT_TRUE(ui->messages().isEmpty());
}

TEST_F(FailingMail, AFailingCommandIsReportedWithItsNumber)
{
    EXPECT_EQ(SendEmail(support, "S", "", ""), QString());
    const QList<UiCall> boxes = ui->calls(UiCall::MsgBox);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).text, "2: Eine anzuhängende Datei existiert nicht");
    EXPECT_EQ(boxes.at(0).style, 48);
    EXPECT_EQ(fake.calls().size(), 1);
}

TEST_F(Mail, TwoCallsInARowBehaveAlike)
{
    const QString log = freshDir("again") + "/quma.log";
    writeFile(log, "log");
    for (int i = 0; i < 2; ++i) {
        ui->queueInput("hans@example.org");
        SendEmail("", "S", "", log);
    }
    ASSERT_EQ(fake.calls().size(), 2);
    EXPECT_EQ(fake.calls().at(0), command("\n  ", {log}, "hans@example.org"));
    EXPECT_EQ(fake.calls().at(1), fake.calls().at(0));
    const QList<UiCall> asked = ui->calls(UiCall::InputBox);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(1).args, asked.at(0).args);
}

TEST_F(FailingMail, TwoFailuresInARowAreReportedAlike)
{
    SendEmail(support, "S", "", "");
    SendEmail(support, "S", "", "");
    EXPECT_EQ(ui->messages(), (QStringList{"2: Eine anzuhängende Datei existiert nicht",
                                           "2: Eine anzuhängende Datei existiert nicht"}));
}
