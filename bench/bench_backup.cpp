// A scoring press's backup save: SaveGameBackup of a 60-inning match, against the honest
// floor of a durable replace of the same bytes (written to a temporary file in the same
// folder, fsynced, renamed over the target, the folder fsynced), in one run. Printed: the
// ratio of their real times and of their CPU times, and the figures behind them.
//
// The files go to a temporary folder below the current directory (or $QUMA_BENCH_DIR), so
// that fsync reaches a real disk.

#include "benchsupport.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/program/globals.h"
#include "runtime/datetext.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr double kRealTarget = 1.3;
constexpr double kCpuTarget = 1.5;
constexpr int kInnings = 60;
constexpr int kRepetitions = 12;

// A match as the scoreboard leaves it after 60 innings: the last one running.
void newMatch()
{
    core::match::NewCurrentGame();
    const QDateTime start = runtime::naiveDateTime(QDate(2026, 3, 7), QTime(19, 30, 0));
    for (int i = 1; i <= kInnings; ++i) {
        const QDateTime t = start.addSecs(i * 83);
        core::program::rsCurrentGame->AddNew();
        core::program::rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(i);
        core::program::rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(i % 7);
        core::program::rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(i % 5);
        core::program::rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(t);
        core::program::rsCurrentGame->Fields(QStringLiteral("DateTime2")).SetValue(i == kInnings ? t : t.addSecs(37));
        core::program::rsCurrentGame->Update();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!benchsupport::initialize(&argc, argv, true))
        return 1;
    const auto folder = benchsupport::temporaryFolder(QStringLiteral("bench-backup"));
    if (!folder)
        return 1;
    core::program::gCurrentGameFile = folder->filePath(QStringLiteral("rsCurrentGame.dat"));
    newMatch();
    core::match::SaveGameBackup();
    QFile saved(core::program::gCurrentGameFile);
    if (!saved.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no backup written to %s\n", qPrintable(core::program::gCurrentGameFile));
        return 1;
    }
    const QByteArray bytes = saved.readAll();
    const QByteArray dir = QFile::encodeName(folder->path());
    const QByteArray target = QFile::encodeName(folder->filePath(QStringLiteral("floor.dat")));
    const QByteArray temp = QFile::encodeName(folder->filePath(QStringLiteral(".floor.dat.tmp")));

    benchmark::RegisterBenchmark("backupSave",
                                 [](benchmark::State& state) {
                                     for (auto _ : state)
                                         core::match::SaveGameBackup();
                                 })
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(
        "durableReplace",
        [&](benchmark::State& state) { benchsupport::timeDurableReplace(state, dir, temp, target, bytes); })
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMicrosecond);

    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double oursReal = reporter.realTime("backupSave");
    const double floorReal = reporter.realTime("durableReplace");
    const double oursCpu = reporter.cpuTime("backupSave");
    const double floorCpu = reporter.cpuTime("durableReplace");
    std::printf("\nA scoring press's backup save, %d innings (%lld bytes), against a durable replace of\n"
                "the same bytes (temporary file, fsync, rename, folder fsync), mean of %d runs each:\n",
                kInnings, qlonglong(bytes.size()), kRepetitions);
    std::printf("  real time: save %.1f us, floor %.1f us\n", oursReal, floorReal);
    std::printf("  CPU time:  save %.1f us, floor %.1f us (the save's own work: %.1f us)\n", oursCpu, floorCpu,
                oursCpu - floorCpu);
    benchsupport::printRatio("SaveGameBackup / floor, real time:", oursReal, floorReal, kRealTarget);
    benchsupport::printRatio("SaveGameBackup / floor, CPU time:", oursCpu, floorCpu, kCpuTarget);
    return 0;
}
