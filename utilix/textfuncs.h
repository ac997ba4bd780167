#pragma once
// Text and number helpers of the utility class: code-page conversion, the parts of a
// text around a separator, command-line switches and hexadecimal numbers.

#include <QString>
#include <QVariant>

namespace utilix::textfuncs {

// Linux has no ANSI and OEM code pages; they are fixed here as Windows-1252 (ANSI) and
// IBM850 (OEM). The text is taken as 1252 bytes (a character 1252 lacks becomes "?"),
// each byte is mapped to the other code page and the result is read as 1252 again, so
// ConvChrToOem("ä") is "„" (OEM 0x84 shown as ANSI). The length is kept.
QString ConvChrToOem(const QString& String1);
QString ConvOemToChr(const QString& String1);

// The part right (or left) of the last occurrence of a one-character Separator; ""
// when there is none. Upper-cased when retUCase is set.
QString getRightString(const QString& String1, const QString& Separator = QStringLiteral("\\"), bool retUCase = true);
QString getLeftString(const QString& String1, const QString& Separator = QStringLiteral("\\"), bool retUCase = true);

// The value of a switch on a command line: the first of the first nine blank-separated
// tokens (quotes group, and are dropped) that contains Parameter gives its text minus as
// many leading characters as Parameter has; true when nothing is left, false when no
// token contains it, "" for an empty Parameter. Matching ignores case; the text comes
// back upper-cased. A switch found inside a token is cut from the token's start, not
// after the match ("ON:" in "/CON:12" gives "N:12"); callers pass whole switches.
QVariant getCmdParameterVal(const QString& Cmd, const QString& Parameter);

// The number of a hexadecimal text (either case); 0 for any other character.
double ConvHexToDecimal(const QString& Hex);

} // namespace utilix::textfuncs
