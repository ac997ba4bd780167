#pragma once
// What the benchmarks share: the program's widgets offscreen, where their files go (and
// copies of the generated master), the timed loops, a console reporter that remembers the
// time per iteration of each benchmark (averaged over repetitions), and the printed ratio.

#include "runtime/localzone.h"

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace benchsupport {

#ifdef QT_WIDGETS_LIB
// The application of a benchmark that shows the program's widgets: offscreen unless
// QT_QPA_PLATFORM says otherwise, with the program's German locale. Qt sees the program
// name only; the benchmark options are for initialize().
class WidgetApplication {
public:
    explicit WidgetApplication(char* program) : m_argc(offscreen()), m_argv{program, nullptr}, m_app(m_argc, m_argv)
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

private:
    // Runs before the application is made, which is when the platform is chosen.
    static int offscreen()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return 1;
    }

    int m_argc;
    char* m_argv[2];
    QApplication m_app;
};
#endif

// Sets the process up as the program does and reads the benchmark options; false when
// some are unknown. `interleaved`: the repetitions of all benchmarks alternate in random
// order, so that a change of load on a shared machine falls on each alike (an option on
// the command line still decides).
inline bool initialize(int* argc, char** argv, bool interleaved = false)
{
    runtime::pinLocalTimeZone();
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + *argc);
    if (interleaved)
        args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// A new temporary folder "<name>-XXXXXX" below $QUMA_BENCH_DIR, else below the current
// directory, so that fsync reaches a real disk. Null (after saying so) when none can be made.
inline std::unique_ptr<QTemporaryDir> temporaryFolder(const QString& name)
{
    const QString base =
        qEnvironmentVariableIsEmpty("QUMA_BENCH_DIR") ? QDir::currentPath() : qEnvironmentVariable("QUMA_BENCH_DIR");
    auto dir = std::make_unique<QTemporaryDir>(base + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
    if (dir->isValid())
        return dir;
    std::fprintf(stderr, "cannot create a folder in %s\n", qPrintable(base));
    return nullptr;
}

#ifdef QUMA_MASTER_DB
// A writable copy of the generated master as `folder`/`name`; ends the benchmark when
// there is none.
inline QString copyMaster(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (!QFile::copy(QStringLiteral(QUMA_MASTER_DB), path)) {
        std::fprintf(stderr, "cannot copy %s\n", QUMA_MASTER_DB);
        std::exit(1);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}
#endif

// The timed loop of a benchmark whose iteration is one pass over `items` items: `pass`
// returns what it read (a sum), which the compiler must not drop.
template <typename Pass> void timePasses(benchmark::State& state, qint64 items, Pass&& pass)
{
    for (auto _ : state) {
        auto read = pass();
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * items);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // `byCpuTime` picks the benchmarks compared by CPU time (steadier for work that waits
    // for nothing); the others count real time.
    explicit RatioReporter(std::function<bool(const std::string&)> byCpuTime = {}) : m_byCpuTime(std::move(byCpuTime))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                const std::string& name = r.run_name.function_name;
                Sums& sums = m_times[name];
                sums.time += m_byCpuTime && m_byCpuTime(name) ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
                sums.real += r.GetAdjustedRealTime();
                sums.cpu += r.GetAdjustedCPUTime();
                ++sums.count;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string& name) const { return mean(name, &Sums::time); }
    // Both measures of every benchmark, whichever one time() counts.
    double realTime(const std::string& name) const { return mean(name, &Sums::real); }
    double cpuTime(const std::string& name) const { return mean(name, &Sums::cpu); }

private:
    struct Sums {
        double time = 0;
        double real = 0;
        double cpu = 0;
        int count = 0;
    };
    double mean(const std::string& name, double Sums::*which) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() || it->second.count == 0 ? 0.0 : it->second.*which / it->second.count;
    }

    std::function<bool(const std::string&)> m_byCpuTime;
    std::map<std::string, Sums> m_times;
};

inline bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// The honest floor of every durable save: the bytes written to a temporary file, fsynced,
// renamed over the target, and the folder fsynced, with nothing around it.
inline bool durableReplace(const QByteArray& folder, const QByteArray& temp, const QByteArray& target,
                           const QByteArray& bytes)
{
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.constData(), target.constData()) != 0)
        return false;
    const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return false;
    const bool synced = ::fsync(dfd) == 0;
    ::close(dfd);
    return synced;
}

// The timed loop of the durable-replace floor; false (the run marked failed) when a
// replace fails.
inline bool timeDurableReplace(benchmark::State& state, const QByteArray& folder, const QByteArray& temp,
                               const QByteArray& target, const QByteArray& bytes)
{
    for (auto _ : state) {
        if (!durableReplace(folder, temp, target, bytes)) {
            state.SkipWithError("cannot replace the file");
            return false;
        }
    }
    return true;
}

// Prints ours / plain, with the target when there is one (0: none).
inline void printRatio(const char* what, double ours, double plain, double target)
{
    if (ours <= 0 || plain <= 0)
        return;
    const double ratio = ours / plain;
    if (target > 0)
        std::printf("  %-44s %.2fx (target at most %.1fx)%s\n", what, ratio, target,
                    ratio <= target ? "" : "  ABOVE TARGET");
    else
        std::printf("  %-44s %.2fx\n", what, ratio);
}

} // namespace benchsupport
