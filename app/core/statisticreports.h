#pragma once
// The report workbooks of the statistics, built in the in-process spreadsheet: one
// workbook per game (data sheet "chartdata", score sheet "Zählblatt", progress chart
// "Spielverlauf", ratings sheet "Biodaten") and the overview ("Spieldaten" with the average
// chart "Durchschnittsdiagramm"). The spreadsheet computes the totals from its formulas and
// the reports read them back, as they did in the office program they were written for.
//
// The run saves the workbooks and hands them to the desktop; releasing the reports
// discards whatever was not saved.

#include "core/overviewdata.h"
#include "core/reportrun.h"
#include "sheet/sheet.h"

#include <QHash>
#include <QVariant>
#include <array>
#include <memory>

namespace statistics {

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

    // ---- the state the report procedures share ----
    std::shared_ptr<sheet::Workbook> mWorkbook;
    std::shared_ptr<sheet::Worksheet> mChartDataSheet, mScoreSheet, mBioSheet;
    std::shared_ptr<sheet::Chart> mChart;
    int mOwnerOffset = 0;
    // Whether gPlayers(1) and gPlayers(2) have an average in this game report: a player
    // without innings has none.
    std::array<bool, 3> mHasAverage{};
    int mRow = 0, mColumn = 0;

    // Score sheet, progress chart and the chart formatting of both reports.
    void CreateForm(ReportRun& run);
    void PaintGameChart(ReportRun& run);
    void FormatChart();
    // One row of the overview sheet and its chart.
    void ShowSummary(ReportRun& run, const SummaryData& data);
    void PaintSummaryChart(ReportRun& run);

private:
    struct Tournament;
    std::optional<Tournament> tournament(ReportRun& run);
    void openWorkbook(bool messageWhenMissing);
    void innings(ReportRun& run, const QString& playerId, int column, bool writeInningNumbers);
    void ratings(ReportRun& run, const QString& playerId, int column, bool withDescriptions);
};

// The factory the statistics form starts its spreadsheet application with.
ReportApplicationFactory sheetReportFactory();

// The play time of a game as the reports show it: hours without a leading zero, minutes,
// wrapping at 24 hours ("1:15").
QString playTime(const QDateTime& start, const QDateTime& end);

} // namespace statistics
