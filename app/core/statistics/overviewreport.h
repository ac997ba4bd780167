#pragma once
// The overview workbook of a run: one row per game on "Spieldaten" and the average chart
// "Durchschnittsdiagramm".

#include "core/statistics/overviewdata.h"
#include "core/statistics/reportrun.h"
#include "sheet/sheet.h"

#include <memory>

namespace core::statistics {

class OverviewReport {
public:
    explicit OverviewReport(std::shared_ptr<sheet::Application> excel);

    // The overview of every game of run.mRsGames in a new workbook of excel.
    void Show(ReportRun& run);

private:
    // One row of the overview sheet, and the chart of all rows.
    void ShowSummary(ReportRun& run, const SummaryData& data);
    void PaintSummaryChart(ReportRun& run);

    std::shared_ptr<sheet::Application> mExcel;
    std::shared_ptr<sheet::Workbook> mWorkbook;
    std::shared_ptr<sheet::Worksheet> mChartDataSheet;
    std::shared_ptr<sheet::Chart> mChart;
    int mRow = 0, mColumn = 0;
};

} // namespace core::statistics
