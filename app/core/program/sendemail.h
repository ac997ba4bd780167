#pragma once
// Sending a message by e-mail: the message opens filled in in the user's mail client,
// and the user sends it from the client's own window.

#include <QString>
#include <functional>

namespace core::program {

// Composes a message to recipient (asked for when empty) with the subject and the body,
// which gets a line break and one blank, plus one blank for each attached file. The
// attachments are paths separated by ";"; those naming no existing file are skipped.
// Returns "" (no caller uses the result).
//
// Failures once the mail client is reached are reported to the user here: no usable
// address gives "No email address!", a failing compose command "<number>: <description>".
// When there is no mail connection at all (the compose command is missing or cannot be
// started) nothing is shown and runtime::VbError 429 is thrown before anything else
// happens; the caller reports it.
QString SendEmail(const QString& recipient, const QString& subject, const QString& body, const QString& attachments);

// Where SendEmail turns for an address when none was given or typed. There is no address
// book on this platform, so the default gives "". An empty function restores it.
using AddressBook = std::function<QString()>;
void setAddressBook(AddressBook addressBook);

} // namespace core::program
