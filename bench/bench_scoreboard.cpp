// A point press on the scoreboard with its backup: DisplayAction 1 (the score calculation,
// every label redrawn, the backup saved durably) and the paint it causes, in a short and a
// long match. Its floor, the least any press with a durable backup does: a plain window of
// the same labels setting the same texts and painting them, and a durable replace of the
// same bytes (written to a temporary file in the same folder, fsynced, renamed over the
// target, the folder fsynced); and the replace alone, for reference. All six in one run,
// their repetitions interleaved in random order, so that a change of load on a shared
// machine falls on each alike. Printed: the medians of the repetitions, real and CPU time,
// and their ratios.
//
// The files go to a temporary folder below the current directory (or $QUMA_BENCH_DIR), so
// that fsync reaches a real disk.

#include "benchsupport.h"

#include "play/frmgame.h"
#include "setup/frmplayers.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/match/scores.h"
#include "core/program/globals.h"
#include "runtime/datetext.h"
#include "ui/scriptedui.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kRealTarget = 1.3;
constexpr double kCpuTarget = 1.5;
constexpr double kGrowthTarget = 1.5;
constexpr int kShort = 10;
constexpr int kLong = 1000;
constexpr int kRepetitions = 21;

// Paints what changed, as the event loop does after a press.
void paint() { QApplication::processEvents(); }

// A match of `innings` played innings, the last one running, as the scoreboard leaves it.
void newMatch(int innings)
{
    core::match::NewCurrentGame();
    const QDateTime start = runtime::naiveDateTime(QDate(2026, 3, 7), QTime(19, 30, 0));
    for (int i = 1; i <= innings; ++i) {
        const QDateTime t = start.addSecs(i * 83);
        core::program::rsCurrentGame->AddNew();
        core::program::rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(i);
        core::program::rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(i % 7);
        core::program::rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(i % 5);
        core::program::rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(t);
        if (i < innings)
            core::program::rsCurrentGame->Fields(QStringLiteral("DateTime2")).SetValue(t.addSecs(37));
        core::program::rsCurrentGame->Update();
    }
}

play::GameForm& showBoard(int innings)
{
    newMatch(innings);
    play::GameForm& f = play::frmGame();
    f.ensureLoaded();
    f.show();
    QApplication::processEvents();
    return f;
}

void closeBoard(play::GameForm& f)
{
    f.hide();
    f.release();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void press(int innings, benchmark::State& state)
{
    play::GameForm& f = showBoard(innings);
    const double before = core::program::rsCurrentGame->Fields(QStringLiteral("Player1")).Value().toDouble();
    for (auto _ : state) {
        f.DisplayAction(1);
        paint();
    }
    core::program::rsCurrentGame->MoveLast();
    if (core::program::rsCurrentGame->RecordCount() != innings
        || core::program::rsCurrentGame->Fields(QStringLiteral("Player1")).Value().toDouble()
               != before + double(state.iterations()))
        state.SkipWithError("the presses did not score");
    closeBoard(f);
}

// Where the floors replace a press's bytes: a file beside the backup.
struct Target {
    QByteArray folder, temp, path, bytes;
    bool replace() const { return benchsupport::durableReplace(folder, temp, path, bytes); }
};

// The bytes a point press saves in a match of `innings`.
QByteArray backupBytes(int innings)
{
    play::GameForm& f = showBoard(innings);
    f.DisplayAction(1);
    closeBoard(f);
    QFile saved(core::program::gCurrentGameFile);
    return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
}

// The least a press with a durable backup must do: a plain window of the same labels as
// the scoreboard after a press at the given innings (fonts, colours, alignments, texts and
// sizes) sets the texts a left press changes (the score, the inning's points, the average)
// to what the press shows, sizes the labels to them as the scoreboard does, replaces the
// backup's bytes durably and paints what changed.
void pressFloor(int innings, const Target& file, benchmark::State& state)
{
    play::GameForm& f = showBoard(innings);
    f.DisplayAction(1);
    QApplication::processEvents();
    QWidget window;
    window.setGeometry(f.geometry());
    window.setPalette(f.palette());
    QList<QLabel*> labels;
    QList<QLabel*> source{f.lblPlayer1,  f.lblPlayer2,  f.lblScore1,   f.lblScore2,   f.lblCounter1,
                          f.lblCounter2, f.lblAverage1, f.lblAverage2, f.lblReception};
    for (QLabel* s : source) {
        auto* l = new QLabel(s->text(), &window);
        l->setFont(s->font());
        l->setPalette(s->palette());
        l->setAlignment(s->alignment());
        l->setEnabled(s->isEnabled());
        l->setGeometry(s->geometry());
        l->setVisible(s->isVisible());
        labels << l;
    }
    QLabel* score = labels[2];
    QLabel* counter = labels[4];
    QLabel* average = labels[6];
    const int total = f.lblScore1->text().toInt();
    const int points = f.lblCounter1->text().toInt();
    closeBoard(f);
    window.show();
    QApplication::processEvents();
    auto put = [](QLabel* l, const QString& text) {
        l->setText(text);
        l->adjustSize();
    };
    int presses = 0;
    for (auto _ : state) {
        ++presses;
        put(score, QString::number(total + presses));
        put(counter, QString::number(points + presses));
        put(average, core::match::averageText(float(total + presses) / float(innings)));
        if (!file.replace()) {
            state.SkipWithError("cannot replace the file");
            return;
        }
        paint();
    }
}

// The median of each benchmark's repetitions, real and CPU time.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                Times& t = m_times[r.run_name.function_name];
                t.real.push_back(r.GetAdjustedRealTime());
                t.cpu.push_back(r.GetAdjustedCPUTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double real(const std::string& name) { return median(m_times[name].real); }
    double cpu(const std::string& name) { return median(m_times[name].cpu); }

private:
    struct Times {
        std::vector<double> real;
        std::vector<double> cpu;
    };
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchsupport::WidgetApplication app(argv[0]);
    if (!benchsupport::initialize(&argc, argv, true))
        return 1;
    const auto folder = benchsupport::temporaryFolder(QStringLiteral("bench-scoreboard"));
    if (!folder)
        return 1;
    // A program folder of its own, with the generated master and no dialog that could wait.
    qputenv("QUMA_HOME", folder->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder->path().toLocal8Bit());
    benchsupport::copyMaster(folder->path(), QStringLiteral("quma.mdb"));
    forms::setUi(std::make_unique<forms::ScriptedUi>());
    core::program::gIniFile = folder->path() + QStringLiteral("/quma.ini");
    core::program::gCurrentGameFile = folder->path() + QStringLiteral("/rsCurrentGame.dat");
    core::program::gPlayers[1].FirstName = QStringLiteral("Hans");
    core::program::gPlayers[1].LastName = QStringLiteral("Meier");
    core::program::gPlayers[1].OwnerID = QStringLiteral("MeierHans01011990");
    core::program::gPlayers[2].FirstName = QStringLiteral("Eva");
    core::program::gPlayers[2].LastName = QStringLiteral("Müller");
    core::program::gPlayers[2].OwnerID = QStringLiteral("MüllerEva02021980");
    setup::frmPlayers().mskTimeLimit->setText(QStringLiteral("40"));

    const struct Length {
        const char* name;
        int innings;
    } lengths[] = {{"Short", kShort}, {"Long", kLong}};
    const QByteArray folderName = QFile::encodeName(folder->path());
    std::map<std::string, Target> targets;
    for (const Length& l : lengths) {
        const QByteArray bytes = backupBytes(l.innings);
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "no backup written to %s\n", qPrintable(core::program::gCurrentGameFile));
            return 1;
        }
        targets[l.name] = {folderName, QFile::encodeName(folder->filePath(QStringLiteral(".floor.dat.tmp"))),
                           QFile::encodeName(folder->filePath(QStringLiteral("floor.dat"))), bytes};
    }

    auto add = [](const std::string& name, auto&& run) {
        benchmark::RegisterBenchmark(name.c_str(), run)
            ->UseRealTime()
            ->Repetitions(kRepetitions)
            ->Unit(benchmark::kMicrosecond);
    };
    for (const Length& l : lengths) {
        const int innings = l.innings;
        const Target* file = &targets[l.name];
        add(std::string("press") + l.name, [innings](benchmark::State& s) { press(innings, s); });
        add(std::string("floor") + l.name, [innings, file](benchmark::State& s) { pressFloor(innings, *file, s); });
        add(std::string("replace") + l.name, [file](benchmark::State& s) {
            benchsupport::timeDurableReplace(s, file->folder, file->temp, file->path, file->bytes);
        });
    }

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nA point press with its backup (DisplayAction 1, the backup it saves and the paint it\n"
                "causes); its floor: a plain window of the same labels setting the same texts and\n"
                "painting them, and a durable replace of the same bytes (temporary file, fsync, rename,\n"
                "folder fsync); the replace alone. Medians of %d runs each, in microseconds:\n",
                kRepetitions);
    for (const Length& l : lengths) {
        const std::string n = l.name;
        std::printf("  %4d innings (%6lld bytes)  real: press %8.1f  floor %8.1f  replace %8.1f\n"
                    "                               CPU:  press %8.1f  floor %8.1f  replace %8.1f\n",
                    l.innings, qlonglong(targets[n].bytes.size()), reporter.real("press" + n),
                    reporter.real("floor" + n), reporter.real("replace" + n), reporter.cpu("press" + n),
                    reporter.cpu("floor" + n), reporter.cpu("replace" + n));
    }
    for (const Length& l : lengths) {
        const std::string n = l.name;
        const std::string at = " at " + std::to_string(l.innings) + " innings";
        benchsupport::printRatio(("press / floor, real" + at + ":").c_str(), reporter.real("press" + n),
                                 reporter.real("floor" + n), kRealTarget);
        benchsupport::printRatio(("press / floor, CPU" + at + ":").c_str(), reporter.cpu("press" + n),
                                 reporter.cpu("floor" + n), kCpuTarget);
        // The labels' work is no part of the replace: no target.
        benchsupport::printRatio(("press / replace alone, real" + at + ":").c_str(), reporter.real("press" + n),
                                 reporter.real("replace" + n), 0);
        benchsupport::printRatio(("press / replace alone, CPU" + at + ":").c_str(), reporter.cpu("press" + n),
                                 reporter.cpu("replace" + n), 0);
    }
    benchsupport::printRatio("press at 1000 / at 10 innings, real:", reporter.real("pressLong"),
                             reporter.real("pressShort"), kGrowthTarget);
    benchsupport::printRatio("press at 1000 / at 10 innings, CPU:", reporter.cpu("pressLong"),
                             reporter.cpu("pressShort"), kGrowthTarget);
    // What the longer file alone adds: the floor's growth, for reference.
    benchsupport::printRatio("floor at 1000 / at 10 innings, real:", reporter.real("floorLong"),
                             reporter.real("floorShort"), 0);
    benchsupport::printRatio("floor at 1000 / at 10 innings, CPU:", reporter.cpu("floorLong"),
                             reporter.cpu("floorShort"), 0);
    return 0;
}
