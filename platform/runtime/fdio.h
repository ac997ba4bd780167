#pragma once
// Writing through file descriptors, for the file writers of this module: each call goes
// on after interruptions and partial writes. False on a read or write error (errno set).
// Also the one wording of their failures.

#include <QString>
#include <QtGlobal>

namespace runtime::fdio {

bool writeAll(int fd, const char* data, qint64 size);

// Everything from in, to its end, onto out.
bool copyAll(int in, int out);

// A failure as the user reads it: the German sentence `what`, then the system's text for
// `code` (an errno value) in brackets, e.g. "Temporäre Datei in /x kann nicht angelegt
// werden (Permission denied)".
QString failureText(const QString& what, int code);

} // namespace runtime::fdio
