#pragma once
// The report workbooks of the statistics, built in the in-process spreadsheet: one
// workbook per game (GameReport) and the overview (OverviewReport). The spreadsheet
// computes the totals from its formulas and the reports read them back, as they did in the
// office program they were written for.
//
// The run saves the workbooks and hands them to the desktop; releasing the reports
// discards whatever was not saved.

#include "core/statistics/gamereport.h"
#include "core/statistics/overviewreport.h"
#include "core/statistics/reportrun.h"
#include "sheet/sheet.h"

#include <memory>

namespace core::statistics {

// The spreadsheet application of a run; each report keeps its own state between the
// games of a run.
class SheetReports : public ReportApplication {
public:
    SheetReports();
    ~SheetReports() override;

    QString Version() override;
    void SetVisible(bool visible) override;
    void ShowGame(ReportRun& run, int& mode) override;
    void Overview(ReportRun& run) override;
    void Save() override;
    void HandOver() override;

    // The spreadsheet application; tests keep a reference to look at the workbooks.
    std::shared_ptr<sheet::Application> mExcel;

private:
    GameReport mGame;
    OverviewReport mOverview;
};

// The factory the statistics form starts its spreadsheet application with.
ReportApplicationFactory sheetReportFactory();

} // namespace core::statistics
