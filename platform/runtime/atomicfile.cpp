#include "runtime/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

namespace {
bool fail(QString* error, const QString& what)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool writeAll(int fd, const char* p, qint64 n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}
} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& content, QString* error, NewFile newFile)
{
    // A symbolic link stays a link: the file it points to is the one replaced.
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    const QString dir = info.absolutePath();
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());

    // Keep the permissions of the file being replaced; new files get the usual ones
    // (0666 less the umask, which open() applies), or exactly 0600 when private.
    mode_t mode = newFile == NewFile::Private ? 0600 : 0666;
    bool exists = false;
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        exists = true;
        mode = st.st_mode & 07777;
        // A read-only file stays as it is, even for a user who could replace it.
        if (!(mode & S_IWUSR) || ::access(target.constData(), W_OK) != 0) {
            errno = EACCES;
            return fail(error, QStringLiteral("cannot write ") + path);
        }
    }

    static thread_local std::mt19937_64 rng{std::random_device{}()};
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = QFile::encodeName(dir + QLatin1Char('/') + QLatin1Char('.') + info.fileName()
                                 + QStringLiteral(".tmp-") + QString::number(rng(), 36));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(error, QStringLiteral("cannot create a temporary file in ") + dir);
    if (exists || newFile == NewFile::Private)
        ::fchmod(fd, mode);
    if (!writeAll(fd, content.constData(), content.size()) || ::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.constData());
        errno = saved;
        return fail(error, QStringLiteral("cannot write ") + path);
    }
    if (::close(fd) != 0) {
        ::unlink(temp.constData());
        return fail(error, QStringLiteral("cannot write ") + path);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int saved = errno;
        ::unlink(temp.constData());
        errno = saved;
        return fail(error, QStringLiteral("cannot replace ") + path);
    }
    const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace runtime
