// Starting programs, pauses, machine facts and the registry-based legacy checks.

#include "clsutilix.h"
#include "msinfo.h"
#include "registry/registry.h"
#include "support/testenv.h"
#include "system.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

using namespace utilix;

namespace {

// Living (not zombie) child processes of this test with the given command name.
QList<pid_t> livingChildren(const QByteArray& comm)
{
    // Reads /proc/<pid>/stat for each process; the command name lies between the first '(' and the
    // last ')', since the name itself may contain parentheses.
    QList<pid_t> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        const qsizetype open = stat.indexOf('(');
        const qsizetype close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // After ") " come the state and then the parent pid: rest[0] is the state and rest[1] the
        // ppid.
        const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
        // Keeps only children of this test process with the given name that are not in state Z, so
        // a finished but unreaped child does not count as living.
        if (stat.mid(open + 1, close - open - 1) == comm && rest.value(0) != "Z"
            && rest.value(1).toInt() == int(getpid()))
            pids << pid;
    }
    return pids;
}

// Checks the condition before the clock, so a condition already true returns at once; between
// checks it runs the event loop and sleeps 10 ms, and it gives false once more than ms
// milliseconds have passed.
bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents();
        usleep(10000);
    }
    return true;
}

// Ends the sleep programs a test left running and checks that they get reaped.
void killSleepers()
{
    // SIGTERM to every living sleep child of this test.
    const QList<pid_t> pids = livingChildren("sleep");
    for (pid_t pid : pids)
        kill(pid, SIGTERM);
    // A /proc entry stays until the process is reaped, so this checks that each killed child was
    // also collected within 3 s.
    EXPECT_TRUE(waitUntil(
        [&] {
            for (pid_t pid : pids)
                if (QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
                    return false;
            return true;
        },
        3000))
        << "a killed program was not reaped";
}

class SleeperGuard {
public:
    // Cleanup in a destructor still runs when an ASSERT ends the test early.
    ~SleeperGuard() { killSleepers(); }
};

// A fresh emulated registry for one test, with text values planted in HKEY_LOCAL_MACHINE.
class RegistryScope {
public:
    // A failed ASSERT returns from set only; the test goes on and fails on its own checks.
    void set(const QString& key, const QString& name, const QString& text)
    {
        registry::Registry reg;
        ASSERT_EQ(reg.createKey(registry::HKEY_LOCAL_MACHINE, key), registry::ERROR_SUCCESS);
        ASSERT_EQ(reg.setValue(registry::HKEY_LOCAL_MACHINE, key, name, registry::REG_SZ, registry::szData(text)),
                  registry::ERROR_SUCCESS);
    }

private:
    // Its lifetime marks the span of the emulated registry, one per RegistryScope.
    testsupport::ScopedRegistry m_registry;
};

const QString WindowsKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion");
const QString BrowserKey = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer");
const QString MsInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString ToolsLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// Creates an instance and releases it when the scope ends, so tests cannot leak one.
struct Instance {
    clsUtilix* obj = new clsUtilix;
    ~Instance() { obj->Release(); }
    clsUtilix* operator->() const { return obj; }
};

} // namespace

// --- StartProgramAndWait ------------------------------------------------------------

TEST(StartProgramAndWait, ProgramThatEndsGivesZeroWhateverItsExitCode)
{
    // An ended program gives 0 whatever its exit code, and a bare name is looked up on PATH.
    EXPECT_EQ(system::StartProgramAndWait(QStringLiteral("/bin/true")), 0);
    EXPECT_EQ(system::StartProgramAndWait(QStringLiteral("/bin/false")), 0);
    EXPECT_EQ(system::StartProgramAndWait(QStringLiteral("true")), 0); // found on PATH
}

TEST(StartProgramAndWait, TimeOutLeavesTheProgramRunning)
{
    SleeperGuard guard;
    QElapsedTimer t;
    t.start();
    // A one-second timeout is expected to give -1 after at least 1000 ms.
    EXPECT_EQ(system::StartProgramAndWait(QStringLiteral("sleep 30"), 1, 1), -1);
    EXPECT_GE(t.elapsed(), 1000);
    // Still running: the wait ended long before the program.
    EXPECT_EQ(livingChildren("sleep").size(), 1);
}

TEST(StartProgramAndWait, TimeOutZeroLooksOnce)
{
    SleeperGuard guard;
    // A timeout of 0 checks once, gives -1 and leaves the program running.
    EXPECT_EQ(system::StartProgramAndWait(QStringLiteral("sleep 30"), 1, 0), -1);
    EXPECT_EQ(livingChildren("sleep").size(), 1);
}

TEST(StartProgramAndWait, NegativeTimeOutWaitsForTheEnd)
{
    QElapsedTimer t;
    t.start();
    // A negative timeout waits until the program ends, at least the 300 ms it sleeps.
    EXPECT_EQ(system::StartProgramAndWait(QStringLiteral("sleep 0.3"), 1, -1), 0);
    EXPECT_GE(t.elapsed(), 300);
}

TEST(StartProgramAndWait, CallersTimerFiresWhileWaiting)
{
    bool fired = false;
    // This timer fires only if the wait runs the event loop while the program sleeps.
    QTimer::singleShot(50, [&] { fired = true; });
    EXPECT_EQ(system::StartProgramAndWait(QStringLiteral("sleep 0.4"), 1, 5), 0);
    EXPECT_TRUE(fired);
}

TEST(StartProgramAndWait, ErrorNumbers)
{
    const QString dir = testsupport::freshDir();
    // Written without execute permission, so it exists but cannot be run.
    testsupport::writeFile(dir + QStringLiteral("/plain.txt"), "echo hi\n"); // no execute bits
    struct Case {
        QString command;
        int result;
    };
    // Two expected numbers: 53 when no program is found, an empty command included, and 70 when
    // the path exists but cannot be executed, as with a folder or a file without execute bits.
    const Case cases[] = {
        {QStringLiteral("/no/such/program"), 53},
        {QStringLiteral("no-such-program-on-path-4711"), 53},
        {QString(), 53},
        {dir, 70},                                // a folder
        {dir + QStringLiteral("/plain.txt"), 70}, // not executable
    };
    for (const Case& c : cases)
        EXPECT_EQ(system::StartProgramAndWait(c.command), c.result) << c.command.toStdString();
}

TEST(StartProgramAndWait, CommandLineIsSplitButNeverGivenToAShell)
{
    const QString dir = testsupport::freshDir();
    // Quotes group an argument.
    EXPECT_EQ(system::StartProgramAndWait(QStringLiteral("/bin/touch \"%1/x y\"").arg(dir)), 0);
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/x y")));
    // A redirection is just an argument of echo.
    EXPECT_EQ(system::StartProgramAndWait(QStringLiteral("/bin/echo hi > %1/out").arg(dir)), 0);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/out")));
}

TEST(StartProgramAndWait, ThroughTheClass)
{
    Instance u;
    int32_t r = 99;
    // The class wrapper gives S_OK and hands the result number back through r, overwriting the 99.
    ASSERT_EQ(u->StartProgramAndWait(QStringLiteral("/no/such/program"), 1, 60, &r), com::S_OK);
    EXPECT_EQ(r, 53);
}

// --- Pauses ----------------------------------------------------------------------------

TEST(Pause, ZeroReturnsAtOnceWithoutProcessingEvents)
{
    bool fired = false;
    // A zero-delay timer shows whether the pause ran the event loop.
    QTimer::singleShot(0, [&] { fired = true; });
    system::getPause(0);
    EXPECT_FALSE(fired);
    // Runs the timer now, so it does not fire in a later test and write to this test's dead local.
    QCoreApplication::processEvents();
}

TEST(Pause, NegativeReturnsAfterOneRound)
{
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    // A negative time still runs the event loop once, so the queued timer fires.
    system::getPause(-2);
    EXPECT_TRUE(fired);
}

TEST(Pause, WaitsAndProcessesEvents)
{
    bool fired = false;
    QTimer::singleShot(100, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    system::getPause(0.3f);
    // 299 rather than 300 allows for rounding of the pause.
    EXPECT_GE(t.elapsed(), 299);
    EXPECT_TRUE(fired);
}

TEST(Pause, StopAppBlocksWithoutEvents)
{
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    // A negative time returns at once; 60 blocks for at least 60 ms and runs no events in between.
    system::StopApp(-5); // returns: a negative time is no time, not forever
    system::StopApp(60);
    EXPECT_GE(t.elapsed(), 60);
    EXPECT_FALSE(fired);
    // Runs the pending timer while its lambda's variable still exists.
    QCoreApplication::processEvents();
}

// --- Memory ----------------------------------------------------------------------------

TEST(Memory, FiguresFromProcTextsDividedBy1024)
{
    const QByteArray meminfo = "MemTotal:        1000 kB\nMemFree:          100 kB\nMemAvailable:     500 kB\n"
                               "SwapTotal:        200 kB\nSwapFree:         100 kB\n";
    const QByteArray status = "Name:\ttest\nVmPeak:\t  400 kB\nVmSize:\t     300 kB\n";
    // Expected figures are kB values over 1024 (VmSize 300 kB, 4096 MiB of address space): load
    // (1000 − 500) / 1000 = 50 %, shown as 50 / 1024; page file 1000 + 200 = 1200 and 500 + 100 =
    // 600; virtual 4096 − 300 = 3796; Length is 32 / 1024.
    const system::MemoryStatus s = system::memoryStatusFrom(meminfo, status, 4096.0 * 1024);
    struct Case {
        int id;
        double value;
    };
    const Case cases[] = {
        {Length, 0.03125},
        {MemoryLoad, 0.048828125}, // 50 % / 1024
        {TotalPhys, 1000},
        {AvailPhys, 500},
        {TotalPageFile, 1200},
        {AvailPageFile, 600},
        {TotalVirtual, 4096},
        {AvailVirtual, 3796},
        {0, 0},
        {9, 0},
        {-1, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(system::memoryFigure(s, c.id), c.value) << c.id;
}

TEST(Memory, RealMachine)
{
    EXPECT_EQ(system::getMemInf(9), 0);
    struct sysinfo info {};
    ASSERT_EQ(sysinfo(&info), 0);
    // Total memory in kB from sysinfo; getMemInf is expected to agree within 1 %.
    const double totalKb = double(info.totalram) * info.mem_unit / 1024;
    EXPECT_NEAR(system::getMemInf(TotalPhys), totalKb, totalKb * 0.01);
    EXPECT_LE(system::getMemInf(AvailPhys), system::getMemInf(TotalPhys));
    EXPECT_GE(system::getMemInf(MemoryLoad), 0);
    // A percentage divided by 1024 can be at most 100 / 1024.
    EXPECT_LE(system::getMemInf(MemoryLoad), 100.0 / 1024);
    EXPECT_GT(system::getMemInf(AvailVirtual), 0);
    EXPECT_LT(system::getMemInf(AvailVirtual), system::getMemInf(TotalVirtual));

    Instance u;
    double v = -1;
    ASSERT_EQ(u->getMemInf(MemInfo(9), &v), com::S_OK);
    EXPECT_EQ(v, 0);
}

// --- Version, platform, processor ------------------------------------------------------

TEST(SystemInfo, VersionTextFromKernelRelease)
{
    struct Case {
        const char* release;
        const char* text;
    };
    // The first three numbers of the release become the version: a missing third is filled with 0,
    // a fourth is dropped, and a release without numbers gives an empty text.
    const Case cases[] = {
        {"6.1.0-28-amd64", "Linux v6.1.0"},
        {"5.15.167.4-microsoft-standard-WSL2", "Linux v5.15.167"},
        {"4.19", "Linux v4.19.0"},
        {"weird", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(system::systemVerFromRelease(QString::fromLatin1(c.release)), QString::fromLatin1(c.text));
    EXPECT_TRUE(system::getSystemVer().startsWith(QStringLiteral("Linux v")));
}

TEST(SystemInfo, PlatformIsLinux)
{
    EXPECT_EQ(system::getSystemID(), PlatformLinux);
    Instance u;
    // Preset to another platform, so the call must overwrite it.
    PLATFORM p = SYS_W32s;
    ASSERT_EQ(u->getPlatForm(&p), com::S_OK);
    EXPECT_EQ(p, PlatformLinux);
    // Each name ends in a space; an id past the known platforms gives an empty text.
    const char* names[] = {"Windows 32s ", "Windows 95 ", "Windows NT ", "Linux ", ""};
    for (int id = 0; id < 5; ++id)
        EXPECT_EQ(system::platformName(id), QString::fromLatin1(names[id])) << id;
}

TEST(SystemInfo, ProcessorNameFromMachine)
{
    struct Case {
        const char* machine;
        const char* name;
    };
    // Only the older machine names map to a processor name; x86_64 and aarch64 both give
    // "(unknown)".
    const Case cases[] = {
        {"i386", "Intel 386"},  {"i486", "Intel 486"},        {"i586", "Intel Pentium"}, {"i686", "Intel Pentium"},
        {"mips", "MIPS R4000"}, {"alpha", "DEC Alpha 21064"}, {"x86_64", "(unknown)"},   {"aarch64", "(unknown)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(system::processorName(system::processorCode(QString::fromLatin1(c.machine))),
                  QString::fromLatin1(c.name))
            << c.machine;
}

// --- Disk space ------------------------------------------------------------------------

TEST(DiscSpace, MegabytesToOneDecimal)
{
    struct Case {
        double bytes;
        double mb;
    };
    // Bytes over 1048576 rounded to one decimal: 1153434 gives 1.1000003 and so 1.1, and 104857
    // gives 0.09999 and so 0.1.
    const Case cases[] = {{1572864, 1.5}, {0, 0}, {1048576, 1}, {1153434, 1.1}, {5368709120.0, 5120}, {104857, 0.1}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(system::megabytes(c.bytes), c.mb) << c.bytes;
}

TEST(DiscSpace, FiguresOfAnExistingFolder)
{
    const QString dir = testsupport::freshDir();
    struct statvfs fs {};
    ASSERT_EQ(statvfs(QFile::encodeName(dir).constData(), &fs), 0);
    // Total size from statvfs as blocks times fragment size; a trailing slash must give the same
    // figure, and the megabyte flag the same figure through megabytes.
    const double total = double(fs.f_blocks) * fs.f_frsize;
    EXPECT_EQ(system::getDiscSpace(dir, TOTAL_SPACE, false), total);
    EXPECT_EQ(system::getDiscSpace(dir + QLatin1Char('/'), TOTAL_SPACE, false), total);
    EXPECT_EQ(system::getDiscSpace(dir, TOTAL_SPACE, true), system::megabytes(total));
    // Free space includes blocks reserved for root, so it can never be below the space open to
    // ordinary users.
    EXPECT_GE(system::getDiscSpace(dir, FREE_SPACE, false), system::getDiscSpace(dir, AVAILABLE_SPACE, false));
    EXPECT_GT(system::getDiscSpace(dir, FREE_SPACE, false), 0);
}

TEST(DiscSpace, ZeroCases)
{
    // Windows-style names, an empty name, "/" and a missing folder are all expected to give 0.
    const char* dirs[] = {"C", "", "/", "C:", "/no/such/folder"};
    for (const char* d : dirs)
        EXPECT_EQ(system::getDiscSpace(QString::fromLatin1(d), TOTAL_SPACE, false), 0) << d;

    Instance u;
    double v = -1;
    ASSERT_EQ(u->getDiscSpace(QStringLiteral("C"), TOTAL_SPACE, com::VARIANT_TRUE, &v), com::S_OK);
    EXPECT_EQ(v, 0);
}

// --- Registry-based legacy checks ------------------------------------------------------

TEST(MsInfo, OldWindows95)
{
    struct Case {
        const char* version;
        const char* sub;
        bool old;
    }; // nullptr: value missing
    // A null field leaves that value unset. The version is trimmed before comparing, so "
    // 4.03.1214 " counts as old; a suffix inside the version, or a sub-version like " B" or "c" on
    // 4.00.1111, does not.
    const Case cases[] = {
        {nullptr, nullptr, false}, {"4.00.950", "", true},     {"4.00.950", nullptr, true}, {"4.00.1111", " B", false},
        {"4.00.1111", "c", false}, {" 4.03.1214 ", "A", true}, {"4.10.1998", "", false},    {"4.00.950 B", "", false},
    };
    for (const Case& c : cases) {
        RegistryScope reg;
        if (c.version)
            reg.set(WindowsKey, QStringLiteral("VersionNumber"), QString::fromLatin1(c.version));
        if (c.sub)
            reg.set(WindowsKey, QStringLiteral("SubVersionNumber"), QString::fromLatin1(c.sub));
        EXPECT_EQ(msinfo::IsOldWin95(), c.old)
            << (c.version ? c.version : "(none)") << " / " << (c.sub ? c.sub : "(none)");
    }
}

TEST(MsInfo, OldBrowserAndMajorVersion)
{
    struct Case {
        const char* version;
        bool old;
        int major;
    };
    // Versions below 4.72.3110 count as old; one with fewer than three parts, a non-numeric start
    // or an empty text gives not old and major 0.
    const Case cases[] = {
        {"5.00.2920.0000", false, 5}, {"4.72.3110.8", false, 4},
        {"4.70.1300", true, 4},       {"3.0.0", true, 3},
        {"4.72.3109", true, 4},       {"11.0.19041.1", false, 11},
        {nullptr, false, 0},          {"4.70", false, 0},
        {"x.1.2", false, 0},          {"", false, 0},
    };
    for (const Case& c : cases) {
        RegistryScope reg;
        if (c.version)
            reg.set(BrowserKey, QStringLiteral("version"), QString::fromLatin1(c.version));
        EXPECT_EQ(msinfo::IsOldIE(), c.old) << (c.version ? c.version : "(none)");
        EXPECT_EQ(msinfo::getIeMajorVersion(), c.major) << (c.version ? c.version : "(none)");
    }
}

TEST(MsInfo, VersionOfAnotherTypeCountsAsMissing)
{
    RegistryScope reg;
    registry::Registry r;
    ASSERT_EQ(r.createKey(registry::HKEY_LOCAL_MACHINE, BrowserKey), registry::ERROR_SUCCESS);
    // A DWORD under the name "version" must be ignored as if the value were absent.
    ASSERT_EQ(r.setValue(registry::HKEY_LOCAL_MACHINE, BrowserKey, QStringLiteral("version"), registry::REG_DWORD,
                         registry::dwordData(3)),
              registry::ERROR_SUCCESS);
    EXPECT_FALSE(msinfo::IsOldIE());
    EXPECT_EQ(msinfo::getIeMajorVersion(), 0);
}

TEST(MsInfo, ThroughTheClassBooleansAreMinusOne)
{
    RegistryScope reg;
    // A trailing backslash on the key must still reach the same key.
    reg.set(WindowsKey + QLatin1Char('\\'), QStringLiteral("VersionNumber"), QStringLiteral("4.00.950"));
    reg.set(BrowserKey, QStringLiteral("version"), QStringLiteral("4.70.1300"));
    Instance u;
    VariantBool b = com::VARIANT_FALSE;
    ASSERT_EQ(u->IsOldWin95(&b), com::S_OK);
    EXPECT_EQ(b, com::VARIANT_TRUE);
    ASSERT_EQ(u->IsOldIE(&b), com::S_OK);
    EXPECT_EQ(b, com::VARIANT_TRUE);
    int32_t major = 0;
    ASSERT_EQ(u->getIeMajorVersion(&major), com::S_OK);
    EXPECT_EQ(major, 4);
}

TEST(MsInfo, PathWithNeitherValueIsEmpty)
{
    RegistryScope reg;
    EXPECT_EQ(msinfo::getMsInfoPath(false), QString());
    Instance u;
    QVariant v;
    // A null Run counts as True, but with no path found nothing starts and the result is still an
    // empty string.
    ASSERT_EQ(u->getMsInfoPath(nullptr, &v), com::S_OK); // Run omitted: True, but nothing to start
    EXPECT_EQ(v.typeId(), QMetaType::QString);
    EXPECT_EQ(v.toString(), QString());
}

TEST(MsInfo, PathFromEitherValue)
{
    const QString dir = testsupport::freshDir(QStringLiteral("ms info"));
    {
        RegistryScope reg;
        reg.set(MsInfoKey, QStringLiteral("PATH"), QStringLiteral("/opt/tools/msinfo"));
        // A PATH value is returned as it stands, without checking that a file exists there.
        EXPECT_EQ(msinfo::getMsInfoPath(false), QStringLiteral("/opt/tools/msinfo")); // not checked, not started
    }
    {
        RegistryScope reg;
        reg.set(ToolsLocationKey, QStringLiteral("MSINFO"), dir);
        // A folder value gives a path only once MSINFO32.EXE exists in that folder.
        EXPECT_EQ(msinfo::getMsInfoPath(false), QString()); // no such file there
        testsupport::writeFile(dir + QStringLiteral("/MSINFO32.EXE"), "#!/bin/sh\n");
        EXPECT_EQ(msinfo::getMsInfoPath(false), dir + QStringLiteral("/MSINFO32.EXE"));
    }
}

TEST(MsInfo, RunOnAPathThatNamesNoProgramFailsWithFileNotFound)
{
    RegistryScope reg;
    reg.set(MsInfoKey, QStringLiteral("PATH"), QStringLiteral("/no/such/msinfo32"));
    Instance u;
    VariantBool run = com::VARIANT_TRUE;
    QVariant v;
    // With Run set, a path that names no program makes the call fail with this HRESULT; with Run
    // cleared, the same path comes back unchecked.
    EXPECT_EQ(u->getMsInfoPath(&run, &v), com::HRESULT(0x800A0035));
    run = com::VARIANT_FALSE;
    ASSERT_EQ(u->getMsInfoPath(&run, &v), com::S_OK);
    EXPECT_EQ(v.toString(), QStringLiteral("/no/such/msinfo32"));
}

TEST(MsInfo, RunStartsTheFoundToolWithoutWaiting)
{
    // The blank in the folder name checks that the tool path is not split into arguments.
    const QString dir = testsupport::freshDir(QStringLiteral("shared tools")); // a blank in the path
    const QString marker = dir + QStringLiteral("/started");
    const QString tool = dir + QStringLiteral("/MSINFO32.EXE");
    testsupport::writeFile(tool, QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    // Owner-only permissions, with execute, so the script can be started.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    RegistryScope reg;
    reg.set(ToolsLocationKey, QStringLiteral("MSINFO"), dir);

    Instance u;
    VariantBool run = com::VARIANT_TRUE;
    QVariant v;
    ASSERT_EQ(u->getMsInfoPath(&run, &v), com::S_OK);
    EXPECT_EQ(v.toString(), tool);
    // The call has returned before the tool ran; the marker it writes is awaited for up to 3 s.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(marker); }, 3000));
}
