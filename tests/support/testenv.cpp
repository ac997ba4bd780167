#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {
QTemporaryDir& root()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quma-test-XXXXXX"));
    return dir;
}
} // namespace

QString tempRoot() { return root().path(); }

QString freshDir(const QString& name)
{
    const QString path = tempRoot() + QLatin1Char('/') + (name.isEmpty() ? QString() : name + QLatin1Char('-'))
                         + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QDir().mkpath(path);
    return path;
}

QString canonicalPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList exportedSymbols(const QString& library)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), library});
    if (!nm.waitForFinished(30000) || nm.exitCode() != 0)
        return {QStringLiteral("<nm failed>")};
    QStringList symbols;
    const QString out = QString::fromLocal8Bit(nm.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString sym = line.split(QLatin1Char(' '), Qt::SkipEmptyParts).last();
        static const QStringList markers = {QStringLiteral("_init"), QStringLiteral("_fini"), QStringLiteral("_edata"),
                                            QStringLiteral("_end"), QStringLiteral("__bss_start")};
        if (!markers.contains(sym))
            symbols << sym;
    }
    symbols.sort();
    return symbols;
}

int fileMode(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

ScopedUmask::ScopedUmask(unsigned mask) : m_old(::umask(mode_t(mask))) {}

ScopedUmask::~ScopedUmask() { ::umask(mode_t(m_old)); }

ScopedEnv::ScopedEnv(const char* name, const QString& value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_saved(qgetenv(name))
{
    qputenv(name, QFile::encodeName(value));
}

ScopedEnv::~ScopedEnv()
{
    if (m_wasSet)
        qputenv(m_name, m_saved);
    else
        qunsetenv(m_name);
}

ScopedRegistry::ScopedRegistry() : m_dir(freshDir(QStringLiteral("registry"))), m_env("QUMA_REGISTRY_DIR", m_dir) {}

RawNames::~RawNames()
{
    for (auto it = m_made.crbegin(); it != m_made.crend(); ++it)
        ::remove(it->constData());
}

bool RawNames::makeFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0)
        return false;
    m_made.append(path);
    return true;
}

bool RawNames::makeFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    m_made.append(path);
    return ::close(fd) == 0;
}

} // namespace testsupport
