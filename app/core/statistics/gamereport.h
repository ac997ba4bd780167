#pragma once
// The report workbook of one game: the data sheet "chartdata", the score sheet "Zählblatt",
// the progress chart "Spielverlauf" and the ratings sheet "Biodaten". The spreadsheet
// computes the totals from its formulas and the report reads them back into the players.

#include "core/statistics/reportrun.h"
#include "sheet/sheet.h"

#include <QDateTime>
#include <array>
#include <memory>

namespace core::statistics {

class GameReport {
public:
    explicit GameReport(std::shared_ptr<sheet::Application> excel);

    // The workbook of the game run.mGameID in a new workbook of excel.
    void Show(ReportRun& run, int& mode);

private:
    // Score sheet and progress chart.
    void CreateForm(ReportRun& run);
    void PaintGameChart(ReportRun& run);
    void innings(ReportRun& run, const QString& playerId, int column, bool writeInningNumbers);
    void ratings(ReportRun& run, const QString& playerId, int column, bool withDescriptions);

    std::shared_ptr<sheet::Application> mExcel;
    std::shared_ptr<sheet::Workbook> mWorkbook;
    std::shared_ptr<sheet::Worksheet> mChartDataSheet, mScoreSheet, mBioSheet;
    std::shared_ptr<sheet::Chart> mChart;
    int mOwnerOffset = 0;
    // Whether gPlayers(1) and gPlayers(2) have an average in this game report: a player
    // without innings has none.
    std::array<bool, 3> mHasAverage{};
};

// The play time of a game as the reports show it: hours without a leading zero, minutes,
// wrapping at 24 hours ("1:15").
QString playTime(const QDateTime& start, const QDateTime& end);

} // namespace core::statistics
