#include "runtime/privatefile.h"

#include "runtime/fdio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

namespace {

bool fail(QString* error, const QString& what, int code)
{
    if (error)
        *error = fdio::failureText(what, code);
    errno = code;
    return false;
}

// Creates a new file 0600. The mode is set at creation, so the file is never readable by
// others, not even for a moment in which someone could open it and keep reading later.
int createPrivateFile(const QByteArray& name, int flags)
{
    const int fd = ::open(name.constData(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // The umask may have taken the owner's own rights away. A file system without Unix
    // permissions refuses the change; there the mount options decide.
    if (fd >= 0)
        ::fchmod(fd, 0600);
    return fd;
}

} // namespace

bool copyToPrivateFile(const QString& source, const QString& target, QString* error)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);

    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(error, QStringLiteral("%1 kann nicht gelesen werden").arg(source), errno);
    struct stat st {};
    int code = 0;
    if (::fstat(in, &st) != 0)
        code = errno;
    else if (!S_ISREG(st.st_mode))
        code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (code) {
        ::close(in);
        return fail(error, QStringLiteral("%1 kann nicht gelesen werden").arg(source), code);
    }

    const int out = createPrivateFile(to, O_WRONLY);
    if (out < 0) {
        code = errno;
        ::close(in);
        return fail(error, QStringLiteral("%1 kann nicht angelegt werden").arg(target), code);
    }

    bool ok = fdio::copyAll(in, out) && ::fsync(out) == 0;
    code = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        code = errno;
    }
    ::close(in);
    if (!ok) {
        ::unlink(to.constData());
        return fail(error, QStringLiteral("%1 kann nicht geschrieben werden").arg(target), code);
    }

    const int dir =
        ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

int openPrivateForAppend(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int flags = O_WRONLY | O_APPEND | O_NOCTTY;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = createPrivateFile(name, flags);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        // It exists: opened as it is. A pipe would block the open, so it is never waited for.
        fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                continue; // gone in between (or a dangling link): created anew
            return -1;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            errno = EINVAL;
            return -1;
        }
        ::fcntl(fd, F_SETFL, O_APPEND);
        return fd;
    }
    return -1;
}

bool makePrivatePath(const QString& path)
{
    const QString dir = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(dir).isDir())
        return true;
    const QString parent = QFileInfo(dir).absolutePath();
    if (parent == dir || !makePrivatePath(parent))
        return false;
    const QByteArray name = QFile::encodeName(dir);
    if (::mkdir(name.constData(), 0700) == 0)
        ::chmod(name.constData(), 0700); // the umask may have taken the owner's rights
    return QFileInfo(dir).isDir();
}

} // namespace runtime
