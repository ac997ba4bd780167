// A scoring press on the scoreboard: DisplayAction 1 (the score calculation and every
// label redrawn) and the paint it causes, at 10 and at 1000 innings; each against a baseline
// that sets the same texts on a plain window of the same labels, fonts and sizes and paints
// what changed. Offscreen, in one run, by CPU time. (The right press's backup save has a
// benchmark of its own, bench_backup.)

#include "benchsupport.h"

#include "play/frmgame.h"
#include "setup/frmplayers.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/match/scores.h"
#include "core/program/globals.h"
#include "ui/scriptedui.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr double kGrowthTarget = 1.5;
constexpr double kBaselineTarget = 2.0;

// Paints what changed, as the event loop does after a press.
void paint() { QApplication::processEvents(); }

void newMatch(int innings)
{
    core::match::NewCurrentGame();
    for (int i = 1; i <= innings; ++i) {
        core::program::rsCurrentGame->AddNew();
        core::program::rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(i);
        core::program::rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(i % 7);
        core::program::rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(i % 5);
        core::program::rsCurrentGame->Update();
    }
}

void press(int innings, benchmark::State& state)
{
    newMatch(innings);
    play::GameForm& f = play::frmGame();
    f.ensureLoaded();
    f.show();
    QApplication::processEvents();
    for (auto _ : state) {
        f.DisplayAction(1);
        paint();
    }
    if (core::program::rsCurrentGame->RecordCount() != innings)
        state.SkipWithError("the match lost its innings");
    f.hide();
    f.release();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A plain window of the same labels as the scoreboard after a press at the given innings:
// fonts, colours, alignments, texts and sizes. Each iteration sets the texts a left press
// changes (the score, the inning's points, the average) to what the press shows, sizes
// the labels to them as the scoreboard does, and paints what changed.
void baseline(int innings, benchmark::State& state)
{
    newMatch(innings);
    play::GameForm& f = play::frmGame();
    f.ensureLoaded();
    f.show();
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
    f.hide();
    f.release();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
        paint();
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::WidgetApplication app(argv[0]);
    if (!benchsupport::initialize(&argc, argv))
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
    core::program::gPlayers[2].FirstName = QStringLiteral("Eva");
    core::program::gPlayers[2].LastName = QStringLiteral("Müller");
    setup::frmPlayers().mskTimeLimit->setText(QStringLiteral("40"));

    benchmark::RegisterBenchmark("press10", [](benchmark::State& s) { press(10, s); })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("press1000", [](benchmark::State& s) {
        press(1000, s);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("baseline10", [](benchmark::State& s) {
        baseline(10, s);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("baseline1000", [](benchmark::State& s) {
        baseline(1000, s);
    })->Unit(benchmark::kMicrosecond);

    benchsupport::RatioReporter reporter([](const std::string&) { return true; });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nScoreboard presses, CPU time. A press: DisplayAction 1 and the paint it causes;\n"
                "a baseline: the texts the press changes set on a plain window of the same labels at\n"
                "the same innings, sized to their texts, and the paint that causes.\n");
    benchsupport::printRatio("press at 1000 innings / at 10 innings:", reporter.time("press1000"),
                             reporter.time("press10"), kGrowthTarget);
    benchsupport::printRatio("press at 10 innings / baseline:", reporter.time("press10"), reporter.time("baseline10"),
                             kBaselineTarget);
    benchsupport::printRatio("press at 1000 innings / baseline:", reporter.time("press1000"),
                             reporter.time("baseline1000"), kBaselineTarget);
    return 0;
}
