#pragma once
// What the benchmarks share: where their files go, a console reporter that remembers the
// time per iteration of each benchmark (averaged over repetitions), and the printed ratio.

#include "runtime/localzone.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace benchsupport {

// Sets the process up as the program does and reads the benchmark options; false when
// some are unknown.
inline bool initialize(int* argc, char** argv)
{
    runtime::pinLocalTimeZone();
    benchmark::Initialize(argc, argv);
    return !benchmark::ReportUnrecognizedArguments(*argc, argv);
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
