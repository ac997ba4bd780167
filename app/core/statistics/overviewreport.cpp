/*
 * Builds the overview workbook of a run: a "Spieldaten" sheet with a header row and one row per
 * game of run.mRsGames, then a line chart of the per-game and general averages on a sheet of its
 * own. Show walks the recordset twice, first collecting every GameID for one batched summaryData
 * call, then writing the rows, with ShowSummary filling each. The members mRow and mColumn carry
 * the current sheet row and rating column between Show and ShowSummary, and PaintSummaryChart
 * reads mRow as the number of game rows, so it must run after the loop. Each statement runs as its
 * own step, so one that fails leaves the following ones to run.
 */
#include "core/statistics/overviewreport.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/statistics/reportsheet.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"

#include <QHash>

namespace core::statistics {

using namespace reportsheet;
using sheet::Range;
using sheet::Value;

OverviewReport::OverviewReport(std::shared_ptr<sheet::Application> excel) : mExcel(std::move(excel)) {}

void OverviewReport::Show(ReportRun& run)
{
    runtime::Steps steps(noteAs("ShowGames"));
    steps([&] { openWorkbook(mExcel, mWorkbook, false); });
    steps([&] {
        // Kept in mChartDataSheet; every later cell, formula and chart source refers to this
        // sheet.
        mChartDataSheet = obj(mWorkbook).worksheets().add();
        mChartDataSheet->setName(QStringLiteral("Spieldaten"));
    });
    // Offsets are zero-based from A1: cell(0, 0) is A1 and cell(2, 4) is E3. The header takes row
    // offset 0, so game n lands on sheet row n + 1.
    auto cell = [&](int rowOffset, int columnOffset) {
        return obj(mChartDataSheet).cells(1 + rowOffset, 1 + columnOffset);
    };
    steps([&] {
        // The ten fixed captions match the offsets ShowSummary writes (0 date, 3 innings, 4 and 5
        // owner's points and high run, 6 opponent, 8 and 9 opponent's points and high run); the
        // rating fields follow from offset 10 on.
        const QStringList header = overviewHeader(core::program::gConn1());
        for (int k = 0; k < header.size(); ++k)
            cell(0, k).setValue(header[k]);
    });

    ado::Recordset& games = *run.mRsGames;
    // All IDs are gathered first, so summaryData can read every game in a few queries rather than
    // one per row.
    QList<int> ids;
    steps([&] {
        for (games.MoveFirst(); !games.IsEOF(); games.MoveNext())
            ids.append(games.Fields(QStringLiteral("GameID")).Value().toInt());
    });
    QHash<int, SummaryData> data;
    steps([&] { data = summaryData(core::program::gConn1(), ids, core::program::gPlayers[1].OwnerID); });

    mRow = 0;
    // Rewound after collecting the IDs; rows follow the recordset's order.
    steps([&] { games.MoveFirst(); });
    while (!games.IsEOF()) {
        // Ratings start again at offset 10 (column K) on each row, since ShowSummary moves mColumn
        // on per rating.
        mColumn = 10;
        ++mRow;
        steps([&] {
            run.mGameID = games.Fields(QStringLiteral("GameID")).Value().toInt();
            run.mStartTime = games.Fields(QStringLiteral("StartTime")).Value().toDateTime();
        });
        steps([&] {
            cell(mRow, 0).setValue(run.mStartTime.toString(QStringLiteral("dd.MM.yy hh:mm"))
                                   + QStringLiteral(" (GID:%1)").arg(run.mGameID));
        });
        // A GameID missing from data yields a default SummaryData, whose empty innings count as
        // not played below.
        const SummaryData& summary = data.value(run.mGameID);
        ShowSummary(run, summary);
        // Averages cut, not rounded, to three decimals: owner's in B, opponent's in H. A
        // game without innings has none: the cells stay empty and the chart skips it.
        const bool played = summary.innings.toDouble() > 0;
        // Each pair is (target, points) in column offsets: B = E / D for the owner, H = I / D for
        // the opponent. Example: 37 points in 20 innings gives INT(1000*1.85)/1000 = 1.850, and 10
        // in 3 gives 3.333.
        for (const auto& [target, points] : {std::pair{1, 4}, std::pair{7, 8}})
            steps([&] {
                if (!played)
                    return;
                Range r = cell(mRow, target);
                r.setNumberFormat(QStringLiteral("0.000"));
                r.setFormulaR1C1(QStringLiteral("=(INT(1000*") + cell(mRow, points).address(sheet::xlR1C1)
                                 + QLatin1Char('/') + cell(mRow, 3).address(sheet::xlR1C1) + QStringLiteral("))/1000"));
            });
        // A row that cannot be left ends the loop rather than repeating it.
        if (!steps([&] { games.MoveNext(); }))
            break;
    }

    // Column C gets the same general average, SUM(E)/SUM(D) over rows 2 to mRow + 1, on every game
    // row, so the chart's second series is a flat line. With 3 games the ranges are E2:E4 and
    // D2:D4; with none, mRow is 0 and the loop writes nothing.
    steps([&] {
        auto& ws = obj(mChartDataSheet);
        const QString s = QStringLiteral("SUM(")
                          + ws.range(QStringLiteral("E2:E%1").arg(mRow + 1)).address(sheet::xlR1C1)
                          + QStringLiteral(")/SUM(")
                          + ws.range(QStringLiteral("D2:D%1").arg(mRow + 1)).address(sheet::xlR1C1) + QLatin1Char(')');
        const QString formula = QStringLiteral("=(INT(1000*") + s + QStringLiteral("))/1000");
        for (int i = 2; i <= mRow + 1; ++i) {
            // ws.cells is one-based, so column 3 is C, unlike the zero-based cell lambda.
            Range c = ws.cells(i, 3);
            c.setFormulaR1C1(formula);
            c.setNumberFormat(QStringLiteral("0.000"));
        }
    });
    PaintSummaryChart(run);

    steps([&] { obj(mExcel).setVisible(true); });
    // Each sheet is hidden in its own step, so a workbook lacking one only fails that step.
    steps([&] { obj(mWorkbook).worksheets().item(QStringLiteral("Zählblatt"))->setVisible(false); });
    steps([&] { obj(mWorkbook).worksheets().item(QStringLiteral("BioDaten"))->setVisible(false); });
    steps([&] { obj(mChartDataSheet).activate(); });
    steps([&] { obj(mChartDataSheet).rows(1).font().setBold(true); });
    // The rating columns from K on get their own font colour; freezing after row 1 and column 10
    // keeps the header and columns A to J in view.
    steps([&] { obj(mChartDataSheet).columns(QStringLiteral("A:Z")).entireColumn().autoFit(); });
    steps([&] { obj(mChartDataSheet).columns(QStringLiteral("K:Z")).font().setColorIndex(10); });
    steps([&] { obj(mExcel).activeWindow().setSplitRow(1); });
    steps([&] { obj(mExcel).activeWindow().setSplitColumn(10); });
    steps([&] { obj(mExcel).activeWindow().setFreezePanes(true); });
    // The chart sheet is the one left showing, with its area selected.
    steps([&] { obj(mChart).activate(); });
    steps([&] { obj(mChart).selectChartArea(); });
}

// Writes one game into sheet row mRow + 1, with ratings from offset mColumn on; Show sets both
// before each call.
void OverviewReport::ShowSummary(ReportRun& run, const SummaryData& data)
{
    Q_UNUSED(run)
    runtime::Steps steps(noteAs("ShowSummary"));
    auto cell = [&](int columnOffset) { return obj(mChartDataSheet).cells(1 + mRow, 1 + columnOffset); };
    // Sets the shared gPlayers[2].OwnerID to this game's opponent, so after Show it holds the last
    // game's; an empty ID leaves the previous value.
    if (!data.opponentId.isEmpty())
        core::program::gPlayers[2].OwnerID = data.opponentId;
    // Without a name, column G stays empty.
    if (data.opponentName)
        steps([&] { cell(6).setValue(*data.opponentName); });
    for (const QVariant& rating : data.ratings) {
        // A Null rating leaves its cell empty; the next one still goes one column on.
        steps([&] {
            // Text ratings have their CRLF breaks turned into spaces so each fits one line of its
            // cell; other types go through cellValue.
            if (rating.typeId() == QMetaType::QString)
                cell(mColumn).setValue(rating.toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
            else
                cell(mColumn).setValue(cellValue(rating));
        });
        ++mColumn;
    }
    steps([&] { cell(3).setValue(cellValue(data.innings)); });
    steps([&] { cell(4).setValue(cellValue(data.ownerPoints)); });
    steps([&] { cell(5).setValue(cellValue(data.ownerHigh)); });
    steps([&] { cell(8).setValue(cellValue(data.opponentPoints)); });
    steps([&] { cell(9).setValue(cellValue(data.opponentHigh)); });
}

// Every statement runs under AlwaysSkip, so a missing chart or series only skips the steps that
// need it.
void OverviewReport::PaintSummaryChart(ReportRun& run)
{
    runtime::Steps ignore(runtime::ErrorPolicy::AlwaysSkip);
    std::optional<Range> source;
    // Columns B and C become series 1 and 2, one series per column.
    ignore([&] { source = obj(mChartDataSheet).range(QStringLiteral("B:C")); });
    ignore([&] { mChart = obj(mWorkbook).charts().add(); });
    auto chart = [&]() -> sheet::Chart& { return obj(mChart); };
    ignore([&] { chart().setName(QStringLiteral("Durchschnittsdiagramm")); });
    ignore([&] { chart().chartType = sheet::xlLineMarkers; });
    ignore([&] { chart().setSourceData(source.value(), sheet::xlColumns); });
    // Moved to a sheet of its own; later steps reach it through mChart.
    ignore([&] { chart().location(sheet::xlLocationAsNewSheet); });
    ignore([&] {
        chart().hasTitle = true;
        chart().hasLegend = true;
        chart().legendPosition = sheet::xlLegendPositionTop;
        chart().hasDataTable = false;
    });
    std::optional<Tournament> tour;
    ignore([&] { tour = tournament(run); });
    ignore([&] {
        const QString owner = fullName(core::program::gPlayers[1]);
        // Tournament mode titles owner, a line break, then tournament caption, table and play
        // kinds; otherwise owner, game, table and play kinds on one line, all taken from the first
        // game by ReportRun::overview.
        if (run.mSelection.tournamentMode)
            chart().title = owner + QStringLiteral("\r\n") + tour.value().caption + QStringLiteral(" / ")
                            + run.mKindOfTable + QStringLiteral(" / ") + run.mKindOfGamePlay;
        else
            chart().title = owner + QStringLiteral(" / ") + run.mKindOfGame + QStringLiteral(" / ") + run.mKindOfTable
                            + QStringLiteral(" / ") + run.mKindOfGamePlay;
    });
    ignore([&] {
        chart().axes(sheet::xlCategory).hasTitle = true;
        chart().axes(sheet::xlCategory).title = QStringLiteral("Spieldatum");
        chart().axes(sheet::xlValue).hasTitle = true;
        chart().axes(sheet::xlValue).title = QStringLiteral("Punkte");
    });
    for (int type : {int(sheet::xlCategory), int(sheet::xlValue)})
        ignore([&] {
            chart().axes(type).hasMajorGridlines = true;
            chart().axes(type).hasMinorGridlines = false;
        });
    ignore([&] {
        // Series 1 is the per-game average of column B: diamond markers, then a linear trendline
        // in the next step.
        sheet::Series& s = chart().seriesCollection(1);
        s.setName(QStringLiteral(" Durchschnitt pro Spiel "));
        s.markerBackgroundColorIndex = 5;
        s.markerForegroundColorIndex = 5;
        s.markerStyle = sheet::xlMarkerStyleDiamond;
        s.smooth = false;
        s.markerSize = 5;
        s.shadow = false;
        s.border = {5, sheet::xlThin, sheet::xlContinuous};
    });
    ignore([&] {
        sheet::Series& s = chart().seriesCollection(1);
        s.addTrendline(sheet::xlLinear);
        s.trendline(1).name = QStringLiteral(" Trend ");
        s.trendline(1).border = {5, sheet::xlMedium, sheet::xlContinuous};
    });
    ignore([&] {
        // Series 2 is column C's general average; its name shows C2, the value every row of C
        // holds.
        sheet::Series& s = chart().seriesCollection(2);
        // Without innings the general average is #DIV/0!: the name says so rather than
        // keep the column's header.
        const Value general = obj(mChartDataSheet).range(QStringLiteral("C2")).value();
        s.setName(QStringLiteral(" Generaldurchschnitt (")
                  + (general.isError() ? general.toText() : runtime::formatAverage(general.toNumber()))
                  + QStringLiteral(")  "));
    });
    ignore([&] {
        sheet::Series& s = chart().seriesCollection(2);
        s.border = {3, sheet::xlMedium, sheet::xlContinuous};
        s.markerBackgroundColorIndex = sheet::xlAutomatic;
        s.markerForegroundColorIndex = sheet::xlAutomatic;
        s.markerStyle = sheet::xlMarkerStyleNone;
        s.smooth = true;
        s.markerSize = 5;
        s.shadow = false;
    });
    ignore([&] {
        // The x values are the date texts of column A, rows 2 to mRow + 1; series 2 takes the same
        // values so both lines share one category axis.
        chart().seriesCollection(1).setXValues(
            QLatin1Char('=') + obj(mChartDataSheet).name() + QLatin1Char('!')
            + obj(mChartDataSheet).range(QStringLiteral("A2:A%1").arg(mRow + 1)).address(sheet::xlR1C1));
    });
    ignore([&] { chart().seriesCollection(2).setXValues(chart().seriesCollection(1).xValues()); });

    // The axis formatting reports its failures in every mode.
    auto axis = [&](auto&& f) {
        try {
            f();
        } catch (const runtime::VbError& e) {
            noteAs("PaintSummaryChart")(e);
        }
    };
    sheet::Application& app = obj(mExcel);
    // The tick label steps act on app.selection(), so each depends on the select() before it; the
    // category axis is selected again through activeChart after its number format is set.
    axis([&] { chart().axes(sheet::xlCategory).select(); });
    axis([&] { app.selection().tickLabels().numberFormat = QStringLiteral("dd/mm/yyyy;@"); });
    axis([&] { obj(app.activeChart()).axes(sheet::xlCategory).select(); });
    // Alignment and offset are set only when the version's numeric value is above 8.
    if (runtime::val(app.version()) > 8) {
        axis([&] { app.selection().tickLabels().alignment = sheet::xlCenter; });
        axis([&] { app.selection().tickLabels().offset = 100; });
    }
    axis([&] { app.selection().tickLabels().readingOrder = sheet::xlContext; });
    // With 25 or more game rows the labels stand at 90 degrees, with fewer at 45.
    axis([&] { app.selection().tickLabels().orientation = mRow >= 25 ? 90 : 45; });
    axis([&] { obj(app.activeChart()).axes(sheet::xlValue).select(); });
    axis([&] { app.selection().tickLabels().numberFormat = QStringLiteral("0.0"); });
    formatChart(mChart);
    // Runs the workbook's own FormatGameChart macro last, once the chart is finished; a failure is
    // skipped.
    ignore([&] { app.run(obj(mWorkbook).name() + QStringLiteral("!FormatGameChart")); });
}

} // namespace core::statistics
