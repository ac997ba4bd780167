#pragma once
// Composing a message in the user's mail client. The message opens in the client's own
// compose window and the user sends it from there; nothing is sent from here.
//
// The client is reached through a compose command, xdg-email unless the environment
// variable QUMA_MAIL_COMMAND names another program (one program, no arguments). It runs
// without a shell:
//
//     <command> --utf8 [--subject <subject>] [--body <body>] [--attach <file>]... <recipient>
//
// and its exit code is taken as xdg-email defines it.

#include <QString>
#include <QStringList>

namespace mail {

struct Message {
    QString recipient; // one address
    QString subject;   // subject and body are left out of the command when empty
    QString body;
    QStringList attachments; // paths of files to attach
};

struct ComposeResult {
    enum Status {
        Composed,         // the client took the message
        NotStarted,       // the command is missing or cannot be run; no message exists
        RecipientRefused, // the recipient does not look like an address; nothing was run
        Failed,           // the command ran and reported an error
    };
    Status status = Composed;
    int number = 0;      // Failed: the command's exit code
    QString description; // Failed, NotStarted: what went wrong, in German
};

class MailComposer {
public:
    // The command from QUMA_MAIL_COMMAND, or xdg-email when that is unset or empty.
    MailComposer();
    explicit MailComposer(const QString& command);

    QString command() const { return m_command; }

    // Whether the command names a program that can be run: an executable file for a
    // path, a program found on PATH for a bare name.
    bool isAvailable() const;

    // How long compose() waits for the command, in milliseconds (default 10 seconds).
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }

    // Runs the command for the message and waits for it. xdg-email returns once the
    // client is open; a command still running at the time-out is a client that opened
    // in the foreground, so it is left running (also past the end of this program) and
    // the message counts as composed.
    ComposeResult compose(const Message& message) const;

    // The command's arguments for a message, in order; every line end of the body becomes
    // one line feed.
    static QStringList arguments(const Message& message);

    // An address can be handed to the command: text on both sides of an "@", no blanks or
    // control characters, no leading "-" (it would read as an option) and no "mailto:"
    // (xdg-email would read it as a URI with fields of its own).
    static bool isValidRecipient(const QString& recipient);

    // German description of an exit code of the command.
    static QString exitCodeDescription(int code);

private:
    QString m_command;
    int m_timeout = 10000;
};

} // namespace mail
