/*
 * Loops around read and write so that interrupted calls are retried and partial writes are
 * finished, and words failures with the system's strerror text.
 */
#include "runtime/fdio.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace runtime::fdio {

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size_t(size));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A partial write moves the start past what went out, and the rest is tried again.
        data += w;
        size -= w;
    }
    return true;
}

bool copyAll(int in, int out)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means end of input, the only way this returns true; a negative count is a read
        // error.
        if (n <= 0)
            return n == 0;
        if (!writeAll(out, buffer, n))
            return false;
    }
}

QString failureText(const QString& what, int code)
{
    return what + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(code)) + QLatin1Char(')');
}

} // namespace runtime::fdio
