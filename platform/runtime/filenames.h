#pragma once
// File names as text. A Linux file name is a string of bytes, usually but not always UTF-8.
// Valid UTF-8 reads as usual; each byte that is not part of valid UTF-8 becomes the character
// U+DC80 + byte, a lone surrogate that no real text contains. So a name read this way and
// turned back gives the very bytes it came from, and a path that is held as text still
// opens. Qt's own file classes cannot open such a path; open it through fileNameFromText.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace runtime {

QString fileNameToText(QByteArrayView name);
QByteArray fileNameFromText(QStringView text);

// The name as it is shown: each kept byte as U+FFFD.
QString fileNameForDisplay(QStringView text);

// The name in lower case, the kept bytes unchanged (QString::toLower would turn them
// into U+FFFD).
QString fileNameToLower(QStringView text);

// The process's current folder, in the form above.
QString currentFolderText();

// path made absolute against the current folder and cleaned ("/./", "//" and ".." taken
// out); empty for an empty path.
QString absoluteFileNameText(const QString& path);

} // namespace runtime
