// Saving the running-match backup (60 rows) against writing the same bytes with plain
// write + fsync, and with write + fsync + rename. The files go to a temporary folder
// below the current directory (or $QUMA_BENCH_DIR), so that fsync reaches a real disk.

#include "ado/persist.h"
#include "benchsupport.h"
#include "runtime/datetext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr double kTarget = 2.5;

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
        image.rows.append({i + 1, (i * 7) % 11, (i * 5) % 13, t, i == 59 ? QVariant() : QVariant(t.addSecs(37))});
    }
    return image;
}

void writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n <= 0)
            std::abort();
        p += n;
        left -= n;
    }
}

void plainWrite(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        std::abort();
    writeAll(fd, bytes);
    ::fsync(fd);
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    if (!benchsupport::initialize(&argc, argv))
        return 1;
    const auto folder = benchsupport::temporaryFolder(QStringLiteral("bench-persist"));
    if (!folder)
        return 1;
    const QTemporaryDir& dir = *folder;
    const ado::RecordsetImage image = runningMatch();
    const QString imagePath = dir.filePath(QStringLiteral("rsCurrentGame.dat"));
    ado::saveImage(image, imagePath);
    QFile saved(imagePath);
    if (!saved.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = saved.readAll();
    const QByteArray plainPath = QFile::encodeName(dir.filePath(QStringLiteral("plain.dat")));
    const QByteArray tempPath = QFile::encodeName(dir.filePath(QStringLiteral("plain.dat.tmp")));

    benchmark::RegisterBenchmark("saveImage",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state)
                                         ado::saveImage(image, imagePath);
                                     state.SetBytesProcessed(state.iterations() * bytes.size());
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("plainWriteFsync",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state)
                                         plainWrite(plainPath, bytes);
                                     state.SetBytesProcessed(state.iterations() * bytes.size());
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("plainWriteFsyncRename",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         plainWrite(tempPath, bytes);
                                         ::rename(tempPath.constData(), plainPath.constData());
                                     }
                                     state.SetBytesProcessed(state.iterations() * bytes.size());
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);

    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours = reporter.time("saveImage");
    const double plain = reporter.time("plainWriteFsync");
    const double renamed = reporter.time("plainWriteFsyncRename");
    std::printf("\nSaving a 60-row recordset (%lld bytes):\n", qlonglong(bytes.size()));
    benchsupport::printRatio("saveImage / write+fsync:", ours, plain, kTarget);
    benchsupport::printRatio("saveImage / write+fsync+rename:", ours, renamed, 0);
    return 0;
}
