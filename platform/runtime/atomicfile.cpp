#include "runtime/atomicfile.h"

#include "runtime/fdio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <random>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

namespace {
bool fail(QString* error, const QString& what)
{
    if (error)
        *error = fdio::failureText(what, errno);
    return false;
}

bool notRegular(QString* error, const QString& path)
{
    if (error)
        *error = QStringLiteral("%1 ist keine gewöhnliche Datei").arg(path);
    return false;
}

// The file that path names once symbolic links are followed (also when it does not exist).
QFileInfo resolved(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info;
}

// Temporary files are named ".<name>.tmp-<pid>-<random>", so a later writer can tell
// whether the process that made one is still running.
QString temporaryPrefix(const QFileInfo& target)
{
    return QLatin1Char('.') + target.fileName() + QStringLiteral(".tmp-");
}

// The writer's process id of a temporary file's name after its prefix; 0 when the rest
// is not "<pid>-<something>".
pid_t writerOf(const char* rest)
{
    long long pid = 0;
    const char* p = rest;
    for (; *p >= '0' && *p <= '9'; ++p) {
        pid = pid * 10 + (*p - '0');
        if (pid > 0x7fffffff)
            return 0;
    }
    return p != rest && *p == '-' ? pid_t(pid) : 0;
}

// Takes over dirFd, an open descriptor of the folder; self is this process.
void removeStaleTemporaries(int dirFd, const QByteArray& prefix, pid_t self)
{
    DIR* d = ::fdopendir(dirFd);
    if (!d) {
        ::close(dirFd);
        return;
    }
    while (const dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        const pid_t pid = writerOf(e->d_name + prefix.size());
        // Another thread of this process may be writing the same file right now.
        if (pid <= 0 || pid == self)
            continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

// The one writer: fill writes the new content into the temporary file's descriptor.
bool replaceFile(const QString& path, QString* error, NewFile newFile, Link link, const std::function<bool(int)>& fill)
{
    // Following a link, the file it points to is the one replaced; else the name itself.
    // One lstat serves for a plain file, which is what the running-match backup replaces
    // after every scoring press (bench_scoreboard).
    QFileInfo info(path);
    QByteArray target = QFile::encodeName(info.absoluteFilePath());
    struct stat st {};
    int found = ::lstat(target.constData(), &st);
    if (link == Link::Follow && found == 0 && S_ISLNK(st.st_mode)) {
        info = resolved(path);
        target = QFile::encodeName(info.absoluteFilePath());
        found = ::stat(target.constData(), &st);
    }
    const QString dir = info.absolutePath();

    // Following, keep the permissions of the file being replaced; new files get the usual
    // ones (0666 less the umask, which open() applies), or exactly 0600 when private.
    mode_t mode = newFile == NewFile::Private ? 0600 : 0666;
    bool keepMode = false;
    if (link == Link::Follow && found == 0) {
        // A device or pipe in its place is never replaced by a plain file.
        if (!S_ISREG(st.st_mode))
            return notRegular(error, path);
        keepMode = true;
        mode = st.st_mode & 07777;
        // A read-only file stays as it is, even for a user who could replace it.
        if (!(mode & S_IWUSR) || ::access(target.constData(), W_OK) != 0) {
            errno = EACCES;
            return fail(error, QStringLiteral("%1 kann nicht geschrieben werden").arg(path));
        }
    } else if (link == Link::Replace && found == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        return notRegular(error, path);
    }

    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const QString prefix = temporaryPrefix(info);
    const pid_t self = ::getpid();
    const QString pid = QString::number(self);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = QFile::encodeName(dir + QLatin1Char('/') + prefix + pid + QLatin1Char('-') + QString::number(rng(), 36));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(error, QStringLiteral("Temporäre Datei in %1 kann nicht angelegt werden").arg(dir));
    if (keepMode || newFile == NewFile::Private)
        ::fchmod(fd, mode);
    if (!fill(fd) || ::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.constData());
        errno = saved;
        return fail(error, QStringLiteral("%1 kann nicht geschrieben werden").arg(path));
    }
    if (::close(fd) != 0) {
        ::unlink(temp.constData());
        return fail(error, QStringLiteral("%1 kann nicht geschrieben werden").arg(path));
    }
    // Whatever took the file's place while the content was written is not replaced either
    // (a link only when the name itself is replaced).
    if (::lstat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode)
        && !(link == Link::Replace && S_ISLNK(st.st_mode))) {
        ::unlink(temp.constData());
        return notRegular(error, path);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int saved = errno;
        ::unlink(temp.constData());
        errno = saved;
        return fail(error, QStringLiteral("%1 kann nicht ersetzt werden").arg(path));
    }
    // The folder is opened once, for its fsync and for the look for stale temporary files
    // (bench_backup).
    const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        removeStaleTemporaries(dfd, QFile::encodeName(prefix), self);
    }
    return true;
}
} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& content, QString* error, NewFile newFile, Link link)
{
    return replaceFile(path, error, newFile, link,
                       [&](int fd) { return fdio::writeAll(fd, content.constData(), content.size()); });
}

bool copyFileAtomically(const QString& source, const QString& target, QString* error, NewFile newFile, Link link)
{
    // Only a regular file is read: a pipe would block, a device could have effects.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        return fail(error, QStringLiteral("%1 kann nicht gelesen werden").arg(source));
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return notRegular(error, source);
    }
    const bool ok = replaceFile(target, error, newFile, link, [&](int fd) { return fdio::copyAll(in, fd); });
    ::close(in);
    return ok;
}

ReadResult readWholeFile(const QString& path, QByteArray* content)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
    // Opening a device can have effects of its own, and a pipe would block: only
    // regular files are opened.
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IRUSR))
        return ReadResult::Unreadable;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    // The name may have been given to something else since the check.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::Unreadable;
    }
    QByteArray data;
    data.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return ReadResult::Unreadable;
        }
        data.append(buffer, n);
    }
    ::close(fd);
    *content = std::move(data);
    return ReadResult::Read;
}

FileLock::FileLock(const QString& path)
{
    const QFileInfo info = resolved(path);
    m_path = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock"));
    for (int attempt = 0; attempt < 1000; ++attempt) {
        m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // The holder before us removes the lock file while it still holds it: a lock on a
        // file that is no longer there locks nothing, so it is taken again.
        struct stat held {
        }, named{};
        if (::fstat(m_fd, &held) == 0 && ::lstat(m_path.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return;
        ::close(m_fd);
        m_fd = -1;
    }
}

FileLock::~FileLock()
{
    if (m_fd < 0)
        return;
    // No lock file is left behind; whoever waits for this one takes a new one.
    ::unlink(m_path.constData());
    ::close(m_fd);
}

} // namespace runtime
