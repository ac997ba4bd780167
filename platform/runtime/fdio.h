#pragma once
// Writing through file descriptors, for the file writers of this module: each call goes
// on after interruptions and partial writes. False on a read or write error (errno set).

#include <QtGlobal>

namespace runtime::fdio {

bool writeAll(int fd, const char* data, qint64 size);

// Everything from in, to its end, onto out.
bool copyAll(int in, int out);

} // namespace runtime::fdio
