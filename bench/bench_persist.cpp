// Saving a 60-row recordset against a durable replace of the same bytes (temporary file,
// fsync, rename, folder fsync). The files go to a temporary folder below the current
// directory (or $QUMA_BENCH_DIR), so that fsync reaches a real disk. The running match's
// own backup save is measured by bench_backup.

#include "ado/persist.h"
#include "benchsupport.h"
#include "runtime/datetext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr double kTarget = 1.3;

// Builds a five-field recordset image of a match in progress, 60 rows 83 seconds apart, with every
// field nullable. For example, row i = 2 holds Receptions 3, Player1 (2*7)%11 = 3, Player2
// (2*5)%13 = 10, DateTime1 19:32:46 and DateTime2 37 seconds later, 19:33:23.
ado::RecordsetImage runningMatch()
{
    using namespace ado;
    const int nullable = adFldUpdatable | adFldIsNullable | adFldMayBeNull;
    RecordsetImage image;
    image.fields = {
        {QStringLiteral("Receptions"), adInteger, 4, nullable}, {QStringLiteral("Player1"), adInteger, 4, nullable},
        {QStringLiteral("Player2"), adInteger, 4, nullable},    {QStringLiteral("DateTime1"), adDate, 8, nullable},
        {QStringLiteral("DateTime2"), adDate, 8, nullable},
    };
    const QDateTime start = runtime::naiveDateTime(QDate(2004, 3, 7), QTime(19, 30, 0));
    for (int i = 0; i < 60; ++i) {
        const QDateTime t = start.addSecs(i * 83);
        // Only the last row (i = 59) leaves DateTime2 null, as for an inning that is still
        // running.
        image.rows.append({i + 1, (i * 7) % 11, (i * 5) % 13, t, i == 59 ? QVariant() : QVariant(t.addSecs(37))});
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (!benchsupport::initialize(&argc, argv, true))
        return 1;
    const auto folder = benchsupport::temporaryFolder(QStringLiteral("bench-persist"));
    if (!folder)
        return 1;
    const QTemporaryDir& dir = *folder;
    const ado::RecordsetImage image = runningMatch();
    const QString imagePath = dir.filePath(QStringLiteral("rsCurrentGame.dat"));
    // One save before timing gives the durable replace exactly the bytes saveImage writes, so both
    // sides move the same amount of data; if that file cannot be read back, the run ends with 1.
    ado::saveImage(image, imagePath);
    QFile saved(imagePath);
    if (!saved.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = saved.readAll();
    const QByteArray dirPath = QFile::encodeName(dir.path());
    const QByteArray plainPath = QFile::encodeName(dir.filePath(QStringLiteral("plain.dat")));
    const QByteArray tempPath = QFile::encodeName(dir.filePath(QStringLiteral(".plain.dat.tmp")));

    benchmark::RegisterBenchmark("saveImage",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state)
                                         ado::saveImage(image, imagePath);
                                     // Counting the image's bytes per iteration makes the
                                     // benchmark report throughput as well as time.
                                     state.SetBytesProcessed(state.iterations() * bytes.size());
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("durableReplace",
                                 [&](benchmark::State& state) {
                                     // The bytes are counted only when timeDurableReplace returns
                                     // true.
                                     if (benchsupport::timeDurableReplace(state, dirPath, tempPath, plainPath, bytes))
                                         state.SetBytesProcessed(state.iterations() * bytes.size());
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);

    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nSaving a 60-row recordset (%lld bytes):\n", qlonglong(bytes.size()));
    // The result compares the saveImage time with the durable replace time against kTarget.
    benchsupport::printRatio("saveImage / durable replace:", reporter.time("saveImage"),
                             reporter.time("durableReplace"), kTarget);
    return 0;
}
