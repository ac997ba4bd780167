#pragma once
// What the game report and the overview write their workbooks with: the error handling of
// their steps, the queries, the template, the tournament of a run and the chart formatting
// both share.

#include "core/program/globals.h"
#include "core/statistics/reportrun.h"
#include "runtime/vberror.h"
#include "sheet/sheet.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace ado {
class Recordset;
} // namespace ado

namespace core::statistics::reportsheet {

// The handler of a report procedure: nothing outside debug mode; in debug mode a beep and
// "err<procedure>;<number>;<description>" in the log, and the procedure goes on.
std::function<void(const runtime::VbError&)> noteAs(const char* procedure);

// The text in the log, in debug mode only.
void trace(const char* text);

// A call on an object the report does not hold fails as the spreadsheet's calls on
// nothing do.
template <class T> T& obj(const std::shared_ptr<T>& p)
{
    if (!p)
        runtime::raise(sheet::ErrNoObject);
    return *p;
}

sheet::Value cellValue(const QVariant& v);

// A read-only query on the player database.
std::unique_ptr<ado::Recordset> query(const QString& sql, const QVariantList& parameters);

QString fullName(const core::program::tPlayer& p);

// The data sheet of a report workbook.
extern const QString SheetChartData;

// The tournament of a run in tournament mode.
struct Tournament {
    QString caption, tourName, className;
    QVariant hp, hz;
};
std::optional<Tournament> tournament(ReportRun& run);

// Opens the template into workbook; without one, a new workbook with the template's
// sheets, after saying so for a game report.
void openWorkbook(const std::shared_ptr<sheet::Application>& excel, std::shared_ptr<sheet::Workbook>& workbook,
                  bool gameReport);

// The plot area and grid lines of a report chart.
void formatChart(const std::shared_ptr<sheet::Chart>& chart);

} // namespace core::statistics::reportsheet
