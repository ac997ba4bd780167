/*
 * Implements the utility class's system helpers on Linux. Program starts go through startProgram,
 * which resolves the program and turns failures into runtime errors; StartProgramAndWait catches
 * those and returns their numbers. getMemInf reads /proc/meminfo and /proc/self/status, builds a
 * MemoryStatus with memoryStatusFrom and picks one figure with memoryFigure. Operating-system and
 * processor answers come from uname and are mapped onto the old platform and processor names, and
 * disk space comes from statvfs.
 */
#include "system.h"

#include "runtime/numeric.h"
#include "runtime/vberror.h"
#include "utilix/utilix.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace utilix::system {

namespace {

// Events are processed only when an application object exists, so the waits below also work
// without one.
void processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// "Key:   1234 kB" lines of a /proc file; the number, or -1 when the key is missing.
double procField(const QByteArray& text, const char* key)
{
    // The colon belongs to the prefix so that a key does not match a longer key that begins with
    // it; "MemTotal:   16384 kB" gives 16384 * 1024 = 16777216, and a number without "kB" comes
    // back as it is.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        const QList<QByteArray> words = line.mid(prefix.size()).simplified().split(' ');
        bool ok = false;
        const double v = words.value(0).toDouble(&ok);
        if (!ok)
            return -1;
        return words.value(1) == "kB" ? v * 1024 : v;
    }
    return -1;
}

QByteArray readProcFile(const char* path)
{
    QFile f(QString::fromLatin1(path));
    // /proc files report a size of 0: read until the end instead.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The soft RLIMIT_AS when one is set; otherwise a fixed size of the user address space for the
// architecture.
double addressSpaceLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return double(limit.rlim_cur);
#if defined(__x86_64__)
    return double(0x7FFFFFFFF000ull); // 47-bit user space less the guard page
#elif defined(__aarch64__)
    return double(1ull << 48);
#else
    return double(sizeof(void*) == 8 ? (1ull << 47) : 0xC0000000ull);
#endif
}

bool unameOf(utsname* out) { return uname(out) == 0; }

} // namespace

QProcess* startProgram(const QString& program, const QStringList& arguments)
{
    QString path;
    // A name with a slash is checked as a path; a name without one is searched on PATH, and an
    // empty name raises ErrFileNotFound without a search.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        if (!info.exists())
            runtime::raise(runtime::ErrFileNotFound);
        if (!info.isFile() || !info.isExecutable())
            runtime::raise(runtime::ErrPermissionDenied);
        path = program;
    } else {
        path = program.isEmpty() ? QString() : QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            runtime::raise(runtime::ErrFileNotFound);
    }
    auto* process = new QProcess;
    process->setProgram(path);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    // waitForStarted(-1) waits without a limit; on failure the error depends on whether the file
    // still exists, since it can vanish after the checks above.
    if (!process->waitForStarted(-1)) {
        const bool vanished = !QFileInfo::exists(path);
        delete process;
        runtime::raise(vanished ? runtime::ErrFileNotFound : runtime::ErrPermissionDenied);
    }
    return process;
}

void releaseWhenFinished(QProcess* process)
{
    // A process that has already ended will not emit finished again, so it is deleted at once.
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return;
    }
    // Deleting a running QProcess would kill the program; wait for its end instead.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

int32_t StartProgramAndWait(const QString& PathName, int32_t WindowStyle, int32_t TimeOut)
{
    Q_UNUSED(WindowStyle);
    try {
        QElapsedTimer clock;
        clock.start();
        // "ls -l /tmp" gives program "ls" and arguments "-l" and "/tmp"; an empty PathName gives
        // an empty program, hence 53.
        const QStringList parts = QProcess::splitCommand(PathName);
        QProcess* process = startProgram(parts.value(0), parts.mid(1));
        for (;;) {
            processEvents();
            // The events may have delivered the end already; waitForFinished would then fail.
            if (process->state() == QProcess::NotRunning || process->waitForFinished(10)) {
                delete process;
                return 0;
            }
            // Each round waits up to 10 ms, so TimeOut 5 returns -1 after a little over 5000 ms; a
            // negative TimeOut skips this check and loops until the end.
            if (TimeOut >= 0 && clock.elapsed() > qint64(TimeOut) * 1000) {
                releaseWhenFinished(process);
                return -1;
            }
        }
    } catch (const runtime::VbError& e) {
        return e.number;
    } catch (...) {
        return runtime::ErrInvalidCall;
    }
}

void getPause(float Pause)
{
    if (Pause == 0 || std::isnan(Pause))
        return;
    QElapsedTimer clock;
    clock.start();
    // For Pause 0.025 the goal is 25,000,000 ns, reached in naps of 10, 10 and 5 ms; a negative
    // Pause gives a negative goal, so the loop returns after one round of events.
    const double endNs = double(Pause) * 1e9;
    for (;;) {
        processEvents();
        const double remainingNs = endNs - double(clock.nsecsElapsed());
        if (remainingNs < 0)
            return;
        // A short nap per round instead of spinning the processor.
        std::this_thread::sleep_for(std::chrono::nanoseconds(qint64(std::min(remainingNs, 10e6))));
    }
}

void StopApp(int32_t MilSec)
{
    // The old call blocked forever on a negative time; nobody wants that.
    if (MilSec > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(MilSec));
}

MemoryStatus memoryStatusFrom(const QByteArray& meminfo, const QByteArray& selfStatus, double addressSpace)
{
    MemoryStatus s;
    // A missing key counts as 0, and MemFree stands in when MemAvailable is missing.
    const double total = std::max(procField(meminfo, "MemTotal"), 0.0);
    double avail = procField(meminfo, "MemAvailable");
    if (avail < 0)
        avail = std::max(procField(meminfo, "MemFree"), 0.0);
    const double swapTotal = std::max(procField(meminfo, "SwapTotal"), 0.0);
    const double swapFree = std::max(procField(meminfo, "SwapFree"), 0.0);
    const double vmSize = std::max(procField(selfStatus, "VmSize"), 0.0);
    // With 8 GiB in total and 2 GiB available the load is round((1 - 0.25) * 100) = 75; without a
    // total it is 0.
    s.memoryLoad = total > 0 ? std::round((1 - avail / total) * 100) : 0;
    s.totalPhys = total;
    s.availPhys = avail;
    s.totalPageFile = total + swapTotal;
    s.availPageFile = avail + swapFree;
    s.totalVirtual = addressSpace;
    // The address-space limit less the process's VmSize, never below 0.
    s.availVirtual = std::max(addressSpace - vmSize, 0.0);
    return s;
}

double memoryFigure(const MemoryStatus& s, int32_t MemID)
{
    // Every field is divided by 1024, the length and the percentage too, so a totalPhys of
    // 8589934592 gives 8388608 and the length 32 gives 0.03125.
    switch (MemID) {
    case Length: return s.length / 1024;
    case MemoryLoad: return s.memoryLoad / 1024;
    case TotalPhys: return s.totalPhys / 1024;
    case AvailPhys: return s.availPhys / 1024;
    case TotalPageFile: return s.totalPageFile / 1024;
    case AvailPageFile: return s.availPageFile / 1024;
    case TotalVirtual: return s.totalVirtual / 1024;
    case AvailVirtual: return s.availVirtual / 1024;
    default: return 0;
    }
}

double getMemInf(int32_t MemID)
{
    // Ids outside 1 to 8 return before any /proc file is read.
    if (MemID < Length || MemID > AvailVirtual)
        return 0;
    return memoryFigure(
        memoryStatusFrom(readProcFile("/proc/meminfo"), readProcFile("/proc/self/status"), addressSpaceLimit()), MemID);
}

QString platformName(int32_t platformId)
{
    switch (platformId) {
    case SYS_W32s: return QStringLiteral("Windows 32s ");
    case SYS_W95: return QStringLiteral("Windows 95 ");
    case SYS_WINNT: return QStringLiteral("Windows NT ");
    case PlatformLinux: return QStringLiteral("Linux ");
    default: return QString();
    }
}

QString systemVerFromRelease(const QString& release)
{
    // Anchored at the start, so the text after the numbers is ignored; "5.10-rc3" gives "Linux
    // v5.10.0" because a missing third number becomes 0.
    static const QRegularExpression version(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = version.match(release);
    if (!m.hasMatch())
        return QString();
    const QString patch = m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3);
    return platformName(PlatformLinux) + QLatin1Char('v') + m.captured(1) + QLatin1Char('.') + m.captured(2)
           + QLatin1Char('.') + patch;
}

QString getSystemVer()
{
    utsname u{};
    return unameOf(&u) ? systemVerFromRelease(QString::fromLocal8Bit(u.release)) : QString();
}

int32_t getSystemID()
{
    utsname u{};
    // PlatformLinux whenever uname succeeds, whatever the kernel reports.
    return unameOf(&u) ? PlatformLinux : 0;
}

int32_t getPlatForm() { return getSystemID(); }

int32_t processorCode(const QString& machine)
{
    // Names must match exactly; "x86_64" and "aarch64" give 0 and so "(unknown)".
    if (machine == QLatin1String("i386"))
        return 386;
    if (machine == QLatin1String("i486"))
        return 486;
    if (machine == QLatin1String("i586") || machine == QLatin1String("i686"))
        return 586;
    if (machine == QLatin1String("mips"))
        return 4000;
    if (machine == QLatin1String("alpha"))
        return 21064;
    return 0;
}

QString processorName(int32_t code)
{
    switch (code) {
    case 386: return QStringLiteral("Intel 386");
    case 486: return QStringLiteral("Intel 486");
    case 586: return QStringLiteral("Intel Pentium");
    case 4000: return QStringLiteral("MIPS R4000");
    case 21064: return QStringLiteral("DEC Alpha 21064");
    default: return QStringLiteral("(unknown)");
    }
}

QString getProcessorType()
{
    utsname u{};
    return processorName(unameOf(&u) ? processorCode(QString::fromLocal8Bit(u.machine)) : 0);
}

// Ties round to even: 262144 bytes are 0.25 MB, times 10 gives 2.5, rounded to 2, so 0.2.
double megabytes(double bytes) { return runtime::roundHalfEven(bytes / 1048576.0 * 10) / 10; }

double getDiscSpace(const QString& Dir1, int32_t KindOfSpace, bool MB)
{
    if (Dir1.size() <= 1)
        return 0;
    QString path = Dir1;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    struct statvfs fs {};
    if (statvfs(QFile::encodeName(path).constData(), &fs) != 0)
        return 0;
    // The block counts of statvfs are in units of f_frsize. FREE_SPACE counts f_bfree, which
    // includes blocks reserved for the superuser, while the default f_bavail leaves them out.
    const double unit = double(fs.f_frsize);
    double bytes;
    switch (KindOfSpace) {
    case TOTAL_SPACE: bytes = double(fs.f_blocks) * unit; break;
    case FREE_SPACE: bytes = double(fs.f_bfree) * unit; break;
    default: bytes = double(fs.f_bavail) * unit; break;
    }
    return MB ? megabytes(bytes) : bytes;
}

} // namespace utilix::system
