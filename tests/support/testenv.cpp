/*
 * Helpers that give each test process a throw-away environment. They cover a single temporary root
 * that lives as long as the process, fresh folders below it, small file helpers, a symbol lister
 * that runs nm, and guards that undo a umask, an environment variable, a registry folder or
 * raw-named files when they die. prepareTestProcess has to run before the code under test. It
 * points the home, XDG and registry variables into tempRoot() and fixes the time zone, platform
 * and locale the tests expect.
 */
#include "support/testenv.h"

#include "runtime/localzone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {
QTemporaryDir& root()
{
    // A function-local static, so the folder is made on first use and QTemporaryDir removes it
    // when the process ends; XXXXXX becomes random characters.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quma-test-XXXXXX"));
    return dir;
}
} // namespace

QString tempRoot() { return root().path(); }

QString freshDir(const QString& name)
{
    // The name "registry" gives "<root>/registry-" plus the first 12 hex digits of a UUID (Id128
    // has 32, without braces or dashes); an empty name gives the 12 digits alone.
    const QString path = tempRoot() + QLatin1Char('/') + (name.isEmpty() ? QString() : name + QLatin1Char('-'))
                         + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QDir().mkpath(path);
    return path;
}

QString canonicalPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so the input is returned
    // unchanged then.
    return canonical.isEmpty() ? path : canonical;
}

void writeFile(const QString& path, const QByteArray& content)
{
    // The parent folder is made first; if the file cannot be opened, nothing is written and
    // nothing is reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file yields an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList exportedSymbols(const QString& library)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), library});
    // It waits at most 30 seconds. On a timeout or a non-zero exit it returns a single marker
    // entry, so a comparison with an expected list fails visibly.
    if (!nm.waitForFinished(30000) || nm.exitCode() != 0)
        return {QStringLiteral("<nm failed>")};
    QStringList symbols;
    const QString out = QString::fromLocal8Bit(nm.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // nm prints "address type name" per line, so the last field is the symbol name.
        const QString sym = line.split(QLatin1Char(' '), Qt::SkipEmptyParts).last();
        static const QStringList markers = {QStringLiteral("_init"), QStringLiteral("_fini"), QStringLiteral("_edata"),
                                            QStringLiteral("_end"), QStringLiteral("__bss_start")};
        if (!markers.contains(sym))
            symbols << sym;
    }
    // Sorting makes the result comparable regardless of nm's output order.
    symbols.sort();
    return symbols;
}

int fileMode(const QString& path)
{
    struct stat st {};
    // lstat rather than stat, so a symbolic link reports its own mode, not its target's.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    return int(st.st_mode & 07777);
}

QString systemText(int code)
{
    return QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(code)) + QLatin1Char(')');
}

// umask returns the previous mask, which the destructor puts back.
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

// m_dir is declared before m_env, so the folder exists before the guard sets QUMA_REGISTRY_DIR to
// it. The folder lies below tempRoot() and is left in place when the guard dies.
ScopedRegistry::ScopedRegistry() : m_dir(freshDir(QStringLiteral("registry"))), m_env("QUMA_REGISTRY_DIR", m_dir) {}

RawNames::~RawNames()
{
    // Reverse order removes the files inside a folder before the folder itself, since ::remove
    // deletes only empty folders.
    for (auto it = m_made.crbegin(); it != m_made.crend(); ++it)
        ::remove(it->constData());
}

bool RawNames::makeFolder(const QByteArray& path)
{
    // A failed mkdir records nothing, so the destructor never removes a name this object did not
    // make.
    if (::mkdir(path.constData(), 0700) != 0)
        return false;
    m_made.append(path);
    return true;
}

bool RawNames::makeFile(const QByteArray& path)
{
    // O_EXCL makes the call fail on an existing name, so only files created here are recorded and
    // later removed.
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    m_made.append(path);
    // The path is recorded before close, so the file is removed later even when close reports
    // failure.
    return ::close(fd) == 0;
}

void prepareTestProcess()
{
    // A zone with daylight saving, whatever the machine's: a date-time that slips from naive
    // to zoned is an hour off here, even on a machine that runs on UTC.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    runtime::pinLocalTimeZone(); // as the program does (it keeps a TZ that is set)
    const QString root = testsupport::tempRoot();
    // Each variable gets its own folder named after it in lower case, e.g. XDG_CONFIG_HOME becomes
    // "<root>/xdg_config_home", readable only by the owner as the XDG runtime folder requires.
    for (const char* var : {"QUMA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        const QString dir = root + QLatin1Char('/') + QString::fromLatin1(var).toLower();
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(var, QFile::encodeName(dir));
    }
    // The build's registry, where the modules are registered, copied: the programs and
    // tests that run at the same time write their values into registries of their own.
    const QString sharedRegistry = qEnvironmentVariable("QUMA_REGISTRY_DIR");
    if (!sharedRegistry.isEmpty()) {
        const QString registry = root + QStringLiteral("/registry");
        QDir().mkpath(registry);
        // Only plain files are copied, not subfolders. QFile::copy does not overwrite, but the
        // folder is new on each run.
        for (const QString& hive : QDir(sharedRegistry).entryList(QDir::Files))
            QFile::copy(sharedRegistry + QLatin1Char('/') + hive, registry + QLatin1Char('/') + hive);
        qputenv("QUMA_REGISTRY_DIR", QFile::encodeName(registry));
    }
    // A platform the caller chose is kept; offscreen is only the default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

} // namespace testsupport
