/*
 * Builds a mail::Message from the arguments and hands it to MailComposer, which opens it in the
 * user's mail client. The recipient comes from the argument, then an input box, then the address
 * book function. A missing or unstartable compose command raises error 429 to the caller; other
 * compose failures go through reportMailError as message boxes. The address book is a
 * function-local static that setAddressBook replaces.
 */
#include "core/program/sendemail.h"

#include "mail/mailcomposer.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace core::program {

namespace {

// The numbers the mail system reports; only the last one occurs with a compose command.
enum MailError : int {
    MailUserAbort = 32001,
    MailFailure = 32003,
    MailLoginFailure = 32050,
    MailNoRecipients = 32057,
};

AddressBook& addressBook()
{
    // Created on the first call and empty until setAddressBook stores a function.
    static AddressBook book;
    return book;
}

// An empty std::function is not called, since calling it would throw std::bad_function_call; it
// gives "" instead.
QString fromAddressBook() { return addressBook() ? addressBook()() : QString(); }

void reportMailError(int number, const QString& description)
{
    switch (number) {
    case MailUserAbort:
    case MailFailure:
    // These three numbers are dropped without any message.
    case MailLoginFailure: return;
    case MailNoRecipients:
        forms::ui().msgBox(QStringLiteral("No email address!\r\nCould not send the email!"), forms::vbInformation);
        return;
    // Any other number is shown through errorText with its description.
    default: forms::ui().msgBox(runtime::errorText(number, description), forms::vbExclamation);
    }
}

} // namespace

void setAddressBook(AddressBook book) { addressBook() = std::move(book); }

QString SendEmail(const QString& recipient, const QString& subject, const QString& body, const QString& attachments)
{
    mail::MailComposer composer;
    // No compose command means no message to fill in: nothing to ask the user about.
    if (!composer.isAvailable()) {
        // Raised before the message is built, so the user is asked nothing.
        runtime::raise(runtime::ErrCannotCreateObject,
                       QStringLiteral("Das Mailprogramm \"%1\" wurde nicht gefunden").arg(composer.command()));
    }

    mail::Message message;
    message.subject = subject;
    message.body = body + QStringLiteral("\r\n ");
    if (!attachments.isEmpty()) {
        for (const QString& entry : attachments.split(QLatin1Char(';'))) {
            const QFileInfo file(entry);
            if (!file.isFile())
                continue;
            // One blank per existing file: entries "a;b;c" with two real files give body + "\r\n "
            // + two blanks.
            message.body += QLatin1Char(' ');
            message.attachments << file.absoluteFilePath();
        }
    }

    message.recipient = recipient;
    if (message.recipient.isEmpty()) {
        message.recipient = forms::ui().inputBox(QStringLiteral(" "), QStringLiteral("Email"), QStringLiteral("@"));
    }
    // Still empty after the input box, so the address book gets its turn; it may give "" too,
    // which compose reports as RecipientRefused.
    if (message.recipient.isEmpty())
        message.recipient = fromAddressBook();

    const mail::ComposeResult result = composer.compose(message);
    switch (result.status) {
    case mail::ComposeResult::Composed: break;
    // raise leaves the function, so no break follows.
    case mail::ComposeResult::NotStarted: runtime::raise(runtime::ErrCannotCreateObject, result.description);
    case mail::ComposeResult::RecipientRefused:
        // No address, or none that can be handed to the mail client.
        reportMailError(MailNoRecipients, QString());
        break;
    case mail::ComposeResult::Failed: reportMailError(result.number, result.description); break;
    }
    // The result is "" on every path that returns.
    return QString();
}

} // namespace core::program
