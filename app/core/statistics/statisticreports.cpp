/*
 * Wires one spreadsheet application to the game and overview reports, and forwards each call of
 * the report interface to one of them or to the application.
 */
#include "core/statistics/statisticreports.h"

#include "core/statistics/reportsheet.h"

namespace core::statistics {

using reportsheet::obj;

// mExcel is declared before mGame and mOverview, so it is created first and both reports get the
// same application.
SheetReports::SheetReports() : mExcel(sheet::Application::create()), mGame(mExcel), mOverview(mExcel) {}

SheetReports::~SheetReports() = default;

QString SheetReports::Version() { return obj(mExcel).version(); }

void SheetReports::SetVisible(bool visible) { obj(mExcel).setVisible(visible); }

void SheetReports::ShowGame(ReportRun& run, int& mode) { mGame.Show(run, mode); }

void SheetReports::Overview(ReportRun& run) { mOverview.Show(run); }

void SheetReports::Save() { obj(mExcel).save(); }

void SheetReports::HandOver() { obj(mExcel).handOver(); }

ReportApplicationFactory sheetReportFactory()
{
    return [] { return std::unique_ptr<ReportApplication>(std::make_unique<SheetReports>()); };
}

} // namespace core::statistics
