// Enumerating the sub-keys of a key that has 100,000 of them (getRegAllSubKeys of the
// utility class) against reading and parsing that hive once. The hive goes to a temporary
// folder below the current directory (or $QUMA_BENCH_DIR).

#include "benchsupport.h"
#include "inireg.h"
#include "registry/hivefile.h"
#include "registry/registry.h"
#include "runtime/atomicfile.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kTarget = 2.0;
// Five runs of each, alternating in random order with the other's; the ratio is of their means.
constexpr int kRepetitions = 5;
constexpr int kSubKeys = 100000;

// Written as a whole: creating the keys one at a time rewrites the hive each time.
QByteArray hiveWithSubKeys()
{
    QByteArray text = "; Quma registry, hive HKEY_CURRENT_USER\n\n[Software\\Many]\n\"Count\"=dword:000186a0\n\n";
    text.reserve(kSubKeys * 48);
    for (int i = 0; i < kSubKeys; ++i)
        text += QStringLiteral("[Software\\Many\\Player %1]\n\"Name\"=\"Spieler %1\"\n\n")
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .toUtf8();
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (!benchsupport::initialize(&argc, argv, true))
        return 1;
    const auto folder = benchsupport::temporaryFolder(QStringLiteral("bench-registry"));
    if (!folder)
        return 1;
    qputenv("QUMA_REGISTRY_DIR", QFile::encodeName(folder->path()));
    const QString hive = registry::Registry().hiveFile(registry::HKEY_CURRENT_USER);
    if (!runtime::writeFileAtomically(hive, hiveWithSubKeys()))
        return 1;
    if (utilix::inireg::getRegAllSubKeys(utilix::HKEY_CURRENT_USER, QStringLiteral("Software\\Many")).size()
        != kSubKeys) {
        std::fprintf(stderr, "the hive does not hold %d sub-keys\n", kSubKeys);
        return 1;
    }

    benchmark::RegisterBenchmark("getRegAllSubKeys",
                                 [](benchmark::State& state) {
                                     benchsupport::timePasses(state, kSubKeys, [] {
                                         return utilix::inireg::getRegAllSubKeys(utilix::HKEY_CURRENT_USER,
                                                                                 QStringLiteral("Software\\Many"));
                                     });
                                 })
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("readAndParseHive",
                                 [&](benchmark::State& state) {
                                     benchsupport::timePasses(state, kSubKeys, [&] {
                                         QByteArray bytes;
                                         if (runtime::readWholeFile(hive, &bytes) != runtime::ReadResult::Read)
                                             std::abort();
                                         const registry::hive::Document doc(bytes);
                                         return doc.root().children.size();
                                     });
                                 })
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);

    // Both only compute on a file the page cache holds: CPU time is the steadier measure.
    benchsupport::RatioReporter reporter([](const std::string&) { return true; });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nEnumerating %d sub-keys:\n", kSubKeys);
    benchsupport::printRatio("getRegAllSubKeys / read+parse once:", reporter.time("getRegAllSubKeys"),
                             reporter.time("readAndParseHive"), kTarget);
    return 0;
}
