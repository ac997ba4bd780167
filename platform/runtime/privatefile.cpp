#include "runtime/privatefile.h"

#include "runtime/fdio.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

namespace {

bool fail(QString* error, const QString& what, int code)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
    errno = code;
    return false;
}

} // namespace

bool copyToPrivateFile(const QString& source, const QString& target, QString* error)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);

    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(error, QStringLiteral("cannot read ") + source, errno);
    struct stat st {};
    int code = 0;
    if (::fstat(in, &st) != 0)
        code = errno;
    else if (!S_ISREG(st.st_mode))
        code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (code) {
        ::close(in);
        return fail(error, QStringLiteral("cannot read ") + source, code);
    }

    // The mode is set at creation, so the file is never readable by others, not even for a
    // moment in which someone could open it and keep reading later.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        code = errno;
        ::close(in);
        return fail(error, QStringLiteral("cannot create ") + target, code);
    }
    // The umask may have taken the owner's own rights away. A file system without Unix
    // permissions refuses the change; there the mount options decide.
    ::fchmod(out, 0600);

    bool ok = fdio::copyAll(in, out) && ::fsync(out) == 0;
    code = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        code = errno;
    }
    ::close(in);
    if (!ok) {
        ::unlink(to.constData());
        return fail(error, QStringLiteral("cannot copy to ") + target, code);
    }

    const int dir =
        ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace runtime
