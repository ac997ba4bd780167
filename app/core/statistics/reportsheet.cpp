/*
 * Shared helpers for the game and overview reports: error handlers for their steps, conversion of
 * database values into cells, read-only queries on the first connection, the tournament heading of
 * a run, the opening of the report workbook and the styling of its charts. tournament reads its
 * row with tournamentRow and builds its caption with tournamentCaption, so the workbook and the
 * statistics form show the same heading text.
 */
#include "core/statistics/reportsheet.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/program/database.h"
#include "core/program/writelog.h"
#include "runtime/errorpolicy.h"
#include "ui/uiservices.h"

#include <QFileInfo>

namespace core::statistics::reportsheet {

using sheet::Value;

std::function<void(const runtime::VbError&)> noteAs(const char* procedure)
{
    // The lambda keeps the pointer, not the text, so procedure must outlive the handler, as the
    // string literals passed to it do. Each error it receives beeps and writes one log line of the
    // form err<procedure>;<number>;<description>.
    return [procedure](const runtime::VbError& e) {
        forms::ui().beep();
        core::program::WriteLog(
            QStringLiteral("err%1;%2;%3").arg(QLatin1StringView(procedure)).arg(e.number).arg(e.description));
    };
}

void trace(const char* text)
{
    if (core::program::gDebug)
        core::program::WriteLog(QString::fromUtf8(text));
}

Value cellValue(const QVariant& v)
{
    // Null or invalid values become an empty cell. Every integer or floating type becomes a
    // double, so QVariant(3) lands as 3.0. Any type not listed, a QDate included, goes in as its
    // text.
    if (v.isNull() || !v.isValid())
        return Value();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return Value(v.toDouble());
    case QMetaType::Bool: return Value::boolean(v.toBool());
    case QMetaType::QDateTime: return Value::dateTime(v.toDateTime());
    default: return Value(v.toString());
    }
}

std::unique_ptr<ado::Recordset> query(const QString& sql, const QVariantList& parameters)
{
    auto rs = std::make_unique<ado::Recordset>();
    // A client-side, static, read-only cursor on gConn1, with the values bound to the statement's
    // ? in order.
    rs->SetCursorLocation(ado::adUseClient);
    rs->Open(sql, &core::program::gConn1(), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, parameters);
    return rs;
}

QString fullName(const core::program::tPlayer& p) { return p.FirstName + QLatin1Char(' ') + p.LastName; }

const QString SheetChartData = QStringLiteral("chartdata");

std::optional<Tournament> tournament(ReportRun& run)
{
    if (!run.mSelection.tournamentMode)
        return std::nullopt;
    auto rs = query(QStringLiteral("SELECT T_Tournaments.TourName AS TourName, T_Tournaments.StartTime AS StartTime, "
                                   "T_Tournaments.EndTime AS EndTime, T_TournamentClasses.ClassName AS ClassName, "
                                   "T_Tournaments.HP AS HP, T_Tournaments.HZ AS HZ FROM T_TournamentClasses INNER JOIN "
                                   "T_Tournaments ON T_TournamentClasses.ClassID = T_Tournaments.ClassID "
                                   "WHERE T_Tournaments.TournamentID = ?"),
                    {run.mSelection.tournamentId});
    Tournament t;
    // An ID with no row still yields a Tournament that holds only the none-stored caption, with
    // empty names and values, so a run in tournament mode always gets one.
    if (rs->IsEOF()) {
        t.caption = tournamentCaption(std::nullopt);
        return t;
    }
    const TournamentRow row = tournamentRow(*rs);
    t.caption = tournamentCaption(row);
    t.tourName = row.tourName;
    t.className = row.className;
    t.hp = row.hp;
    t.hz = row.hz;
    return t;
}

void openWorkbook(const std::shared_ptr<sheet::Application>& excel, std::shared_ptr<sheet::Workbook>& workbook,
                  bool gameReport)
{
    const QString path = core::program::gStatisticTemplate;
    if (QFileInfo(path).isFile()) {
        workbook = obj(excel).workbooks().open(path);
        return;
    }
    if (gameReport)
        forms::ui().msgBox(QLatin1Char('<') + path + QStringLiteral(">\r\nnicht gefunden!"), forms::vbExclamation);
    workbook = obj(excel).workbooks().add();
    // Sheets are added until there are three, because items 1 to 3 are named below. The third is
    // named chartdata whatever the report.
    while (workbook->worksheets().count() < 3)
        workbook->worksheets().add();
    if (gameReport) {
        workbook->worksheets().item(1)->setName(QStringLiteral("Zählblatt"));
        workbook->worksheets().item(2)->setName(QStringLiteral("Biodaten"));
    }
    workbook->worksheets().item(3)->setName(SheetChartData);
}

void formatChart(const std::shared_ptr<sheet::Chart>& chart)
{
    runtime::Steps steps(noteAs("FormatChart"));
    steps([&] { obj(chart).plotAreaColorIndex = sheet::xlNone; });
    // Gridlines are switched on for both axes before either is styled. Each change is its own step
    // under the FormatChart handler.
    for (int type : {int(sheet::xlCategory), int(sheet::xlValue)})
        steps([&] {
            sheet::Axis& axis = obj(chart).axes(type);
            axis.hasMajorGridlines = true;
            axis.hasMinorGridlines = false;
        });
    for (int type : {int(sheet::xlCategory), int(sheet::xlValue)})
        steps([&] { obj(chart).axes(type).majorGridlines = {50, sheet::xlHairline, sheet::xlContinuous}; });
}

} // namespace core::statistics::reportsheet
