/*
 * Builds spreadsheet reports of played games through the sheet application that SheetReports
 * holds. ShowGame writes one game's innings into the chart data sheet and lets the spreadsheet
 * compute the totals, which go back into the global players array. It then fills the score sheet,
 * the line chart and the ratings sheet from that data. Overview writes one row per selected game
 * and a chart of the averages. Every spreadsheet call runs as a step of runtime::Steps, so a
 * failure is handled by the procedure's policy and the report goes on. The workbook, data sheet
 * and chart are members, so later methods read what earlier ones set.
 */
#include "core/statisticreports.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/writelog.h"
#include "runtime/datetext.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <QFileInfo>
#include <cmath>

namespace statistics {

using sheet::Range;
using sheet::Value;

namespace {

// The handler of a report procedure: nothing outside debug mode; in debug mode a beep and
// "err<procedure>;<number>;<description>" in the log, and the procedure goes on.
std::function<void(const runtime::VbError&)> noteAs(const char* procedure)
{
    // The lambda checks no mode itself: the debug-only behaviour comes from the Steps that holds
    // it. A direct call, as PaintSummaryChart's axis steps make, beeps and logs in every mode.
    // procedure is kept as a pointer and must outlive the handler; every caller passes a literal.
    return [procedure](const runtime::VbError& e) {
        forms::ui().beep();
        shell::WriteLog(
            QStringLiteral("err%1;%2;%3").arg(QLatin1StringView(procedure)).arg(e.number).arg(e.description));
    };
}

void trace(const char* text)
{
    // The step markers of ShowGame reach the log only in debug mode.
    if (shell::gDebug)
        shell::WriteLog(QString::fromUtf8(text));
}

// A call on an object the report does not hold fails as the spreadsheet's calls on
// nothing do.
template <class T> T& obj(const std::shared_ptr<T>& p)
{
    // Turns a missing application, workbook, sheet or chart into a VbError instead of a null
    // dereference, so the Steps around the call handle it like any other spreadsheet failure.
    if (!p)
        runtime::raise(sheet::ErrNoObject);
    return *p;
}

// Null or invalid gives an empty cell. All integer and floating types become one double, so 7
// points arrive as 7.0. Bool and date-time keep their kind. Any other type, a QDate or a text
// included, is written as its text.
Value cellValue(const QVariant& v)
{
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

// Opens sql on the first connection with a client-side, static, read-only cursor, so the rows can
// be counted and walked again. The parameters fill the ? marks in order.
std::unique_ptr<ado::Recordset> query(const QString& sql, const QVariantList& parameters)
{
    auto rs = std::make_unique<ado::Recordset>();
    rs->SetCursorLocation(ado::adUseClient);
    rs->Open(sql, &shell::gConn1(), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, parameters);
    return rs;
}

// First name, a space, last name; two empty names give a single space.
QString fullName(const shell::tPlayer& p) { return p.FirstName + QLatin1Char(' ') + p.LastName; }

// A condition rating: a field of T_Players_Game that is neither a key nor the note.
bool isRating(const QString& field)
{
    // The test ignores case: any field whose name contains id anywhere, such as GameID or
    // PlayerID, counts as a key and is not listed as a rating.
    return !field.contains(QLatin1StringView("ID"), Qt::CaseInsensitive)
           && field.compare(QLatin1StringView("note"), Qt::CaseInsensitive) != 0;
}

// One letter only: 1 gives A, 2 gives B. ShowGame asks only for columns 1 and 2.
QString columnLetter(int column) { return QString(QChar(u'A' + column - 1)); }

// openWorkbook gives the third sheet this name when no template is found, and the reports look the
// sheet up by it.
const QString SheetChartData = QStringLiteral("chartdata");

} // namespace

// The selected tournament as the reports show it: the caption from tournamentCaption, the names of
// the tournament and its class, and HP and HZ as read. The score sheet joins HP and HZ as the
// distance.
struct SheetReports::Tournament {
    QString caption, tourName, className;
    QVariant hp, hz;
};

// Only the application is created here; each report gets its workbook and sheets from
// openWorkbook.
SheetReports::SheetReports() : mExcel(sheet::Application::create()) {}

SheetReports::~SheetReports() = default;

QString SheetReports::Version() { return obj(mExcel).version(); }

void SheetReports::SetVisible(bool visible) { obj(mExcel).setVisible(visible); }

// The hours and minutes between start and end, in either order, with seconds dropped and hours
// taken modulo 24. Example: 18:05:00 to 20:12:59 is 7679 s, which is 127 minutes, giving "2:07". A
// game of 25 hours shows "1:00".
QString playTime(const QDateTime& start, const QDateTime& end)
{
    const qint64 minutes = std::llabs(start.secsTo(end)) / 60;
    return QStringLiteral("%1:%2").arg((minutes / 60) % 24).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Reads the run's tournament again on each call; outside tournament mode there is none. An id with
// no row still gives a Tournament with only the caption set, so callers in tournament mode always
// get a value.
std::optional<SheetReports::Tournament> SheetReports::tournament(ReportRun& run)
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

// When the statistic template is a file, it is opened and its sheet names are used unchecked.
// Otherwise a new workbook gets at least three sheets. The third is always named chartdata, and
// the first two are named only for the game report. Only the game report's user is told that the
// template is missing.
void SheetReports::openWorkbook(bool gameReport)
{
    const QString path = shell::gStatisticTemplate;
    if (QFileInfo(path).isFile()) {
        mWorkbook = obj(mExcel).workbooks().open(path);
        return;
    }
    if (gameReport)
        forms::ui().msgBox(QLatin1Char('<') + path + QStringLiteral(">\r\nnicht gefunden!"), forms::vbExclamation);
    mWorkbook = obj(mExcel).workbooks().add();
    while (mWorkbook->worksheets().count() < 3)
        mWorkbook->worksheets().add();
    if (gameReport) {
        mWorkbook->worksheets().item(1)->setName(QStringLiteral("Zählblatt"));
        mWorkbook->worksheets().item(2)->setName(QStringLiteral("Biodaten"));
    }
    mWorkbook->worksheets().item(3)->setName(SheetChartData);
}

// ---- the game report --------------------------------------------------------------------

void SheetReports::ShowGame(ReportRun& run, int& mode)
{
    // The owner is always entry 1 of the players array and the opponent entry 2, which this method
    // fills. With the ShowGame handler a failed step is skipped and the next one runs.
    runtime::Steps steps(noteAs("ShowGame"));
    shell::tPlayer& owner = shell::gPlayers[1];
    shell::tPlayer& opponent = shell::gPlayers[2];

    steps([&] { openWorkbook(true); });
    trace("Excel init passed!");
    // The status names the report's place among the selected games only when mode is not 0, which
    // needs the games recordset. A single report shows the plain text.
    steps([&] {
        if (!run.mHost)
            return;
        if (mode != 0 && !run.mRsGames)
            runtime::raise(sheet::ErrNoObject);
        run.mHost->setStatus(
            mode != 0 ? QStringLiteral("Erstelle Bericht %1/%2 ").arg(run.mReportCount).arg(run.mRsGames->RecordCount())
                      : QStringLiteral("Erstelle Bericht "));
    });
    steps([&] {
        mChartDataSheet = obj(mWorkbook).worksheets().item(SheetChartData);
        if (shell::gDebug)
            mChartDataSheet->setVisible(true);
    });

    steps([&] {
        // The opponent is the first player of the game whose id is not the owner's.
        auto rs =
            query(QStringLiteral("SELECT PlayerID AS PlayerID FROM T_Players_Game WHERE GameID = ? AND PlayerID <> ?"),
                  {run.mGameID, owner.OwnerID});
        rs->MoveFirst();
        opponent.OwnerID = rs->Fields(QStringLiteral("PlayerID")).Value().toString();
    });
    trace("getPlayerID2 passed!");

    steps([&] {
        const GameKinds kinds = gameKinds(shell::gConn1(), run.mGameID);
        run.mKindOfGame = kinds.kindOfGame;
        run.mKindOfGamePlay = kinds.kindOfGamePlay;
        run.mKindOfTable = kinds.kindOfTable;
        // The beginner's points go to column A and the other player's to B, so mOwnerOffset is 0
        // when the owner began and 1 otherwise. Every player column below is shifted by it.
        // Example: if the opponent began, the offset is 1, so the owner's name is in B1 and the
        // running-average header in D1.
        mOwnerOffset = kinds.beginnerId.compare(owner.OwnerID, Qt::CaseInsensitive) == 0 ? 0 : 1;
    });
    trace("rsgame passed!");

    steps([&] {
        // Row 1 holds the headers: each name over its points, "DS " and the name over the running
        // average two columns on, and Aufnahmen over F, the inning numbers.
        auto& data = obj(mChartDataSheet);
        data.cells(1, mOwnerOffset + 1).setValue(fullName(owner));
        data.cells(1, mOwnerOffset + 3).setValue(QStringLiteral("DS ") + fullName(owner));
        data.cells(1, 6).setValue(QStringLiteral("Aufnahmen"));
    });
    // The owner's innings must come first: only that call writes the inning numbers in F, which
    // every running-average formula, the opponent's too, divides by.
    steps([&] { innings(run, owner.OwnerID, mOwnerOffset + 1, true); });
    trace("Player1 gameplay passed!");

    steps([&] {
        auto rs = query(QStringLiteral("SELECT FirstName AS FirstName, LastName AS LastName FROM T_Persons "
                                       "WHERE PersonalID = ?"),
                        {opponent.OwnerID});
        if (rs->IsEOF()) {
            // Not a person of this database: no names, rather than the last game's opponent's.
            opponent.FirstName.clear();
            opponent.LastName.clear();
            return;
        }
        opponent.FirstName = rs->Fields(QStringLiteral("FirstName")).Value().toString();
        opponent.LastName = rs->Fields(QStringLiteral("LastName")).Value().toString();
        // The opponent's headers are written only when a person row was found.
        auto& data = obj(mChartDataSheet);
        data.cells(1, 2 - mOwnerOffset).setValue(fullName(opponent));
        data.cells(1, 4 - mOwnerOffset).setValue(QStringLiteral("DS ") + fullName(opponent));
    });
    trace("getPlayer2ID passed!");
    steps([&] { innings(run, opponent.OwnerID, 2 - mOwnerOffset, false); });
    trace("player2 gameplay passed!");

    // Totals: the spreadsheet computes them and the players array takes them back, column A
    // into entry 1 and column B into entry 2.
    for (int p = 0; p < 2; ++p) {
        shell::tPlayer& player = shell::gPlayers[p + 1];
        std::optional<Range> cell;
        QString address;
        steps([&] {
            auto& data = obj(mChartDataSheet);
            // The current region around A1 counts the header row, so n is the last innings row.
            // Example: 12 innings fill rows 2 to 13, so n is 13, and the totals start in row 15.
            // Row 14 stays empty, so the region stops at the innings for the later count and the
            // chart source.
            const int n = data.range(QStringLiteral("A1")).currentRegion().rowCount();
            cell = data.cells(n + 2, 1 + p);
            address =
                data.range(QStringLiteral("%1%2:%1%3").arg(columnLetter(1 + p)).arg(2).arg(n)).address(sheet::xlR1C1);
        });
        // When the step above failed there is no cell to write to, and this player's totals in the
        // array keep their former values.
        if (!cell)
            continue;
        // The labels go once, into column C of the three total rows, beside the sum, the average
        // and the maximum.
        if (p == 0) {
            steps([&] { cell->offset(0, 2).setValue(QStringLiteral("Gesamt")); });
            steps([&] { cell->offset(1, 2).setValue(QStringLiteral("Durchschnitt")); });
            steps([&] { cell->offset(2, 2).setValue(QStringLiteral("Höchstserie")); });
        }
        steps([&] {
            cell->setNumberFormat(QStringLiteral("0"));
            cell->setFormulaR1C1(QStringLiteral("=SUM(") + address + QLatin1Char(')'));
        });
        // Sum and maximum are read back as whole numbers through toLong.
        steps([&] { player.TotalPoints = runtime::toLong(cell->number()); });
        steps([&] {
            cell->offset(1, 0).setNumberFormat(QStringLiteral("0.000"));
            cell->offset(1, 0).setFormulaR1C1(QStringLiteral("=AVERAGE(") + address + QLatin1Char(')'));
        });
        // The average is rounded to three decimals through its text: 6.75675 becomes "6.757" and
        // then 6.757.
        steps([&] { player.Average = float(runtime::val(QString::number(cell->offset(1, 0).number(), 'f', 3))); });
        steps([&] {
            cell->offset(2, 0).setNumberFormat(QStringLiteral("0"));
            cell->offset(2, 0).setFormulaR1C1(QStringLiteral("=MAX(") + address + QLatin1Char(')'));
        });
        steps([&] { player.HighSeries = runtime::toLong(cell->offset(2, 0).number()); });
    }
    steps([&] { obj(mChartDataSheet).columns(QStringLiteral("A:X")).entireColumn().autoFit(); });
    // Recalculates after the formulas above; C:D, the running averages, show three decimals.
    steps([&] { obj(mChartDataSheet).calculate(); });
    steps([&] { obj(mChartDataSheet).range(QStringLiteral("C:D")).setNumberFormat(QStringLiteral("0.000")); });
    trace("write chartdata passed!");

    steps([&] { CreateForm(run); });
    trace("createform passed!");

    steps([&] {
        // A chart needs at least two innings, which means more than two rows counting the header.
        // Otherwise mChart is cleared, so the final select step finds no chart.
        if (obj(mChartDataSheet).range(QStringLiteral("a1")).currentRegion().rowCount() > 2)
            PaintGameChart(run);
        else
            mChart.reset();
    });
    trace("paintchart passed!");

    // Order matters: the call for column 1 fetches the ratings sheet that the opponent's call then
    // uses. The owner's ratings fill A and B. The opponent's fill C and D, with descriptions in E,
    // which is why E gets a wide, wrapping column below.
    steps([&] { ratings(run, owner.OwnerID, 1, false); });
    trace("player1 biodata passed!");
    steps([&] { ratings(run, opponent.OwnerID, 3, true); });
    trace("Player2 biodata passed!");

    // The ratings sheet is made active so that the split and frozen first row below apply to its
    // window.
    steps([&] { obj(mBioSheet).activate(); });
    steps([&] {
        auto& bio = obj(mBioSheet);
        bio.columns(QStringLiteral("A:X")).entireColumn().autoFit();
        bio.columns(QStringLiteral("A:X")).setHorizontalAlignment(sheet::xlRight);
        bio.columns(QStringLiteral("A:D")).entireColumn().autoFit();
        bio.columns(QStringLiteral("A:D")).setHorizontalAlignment(sheet::xlRight);
        bio.columns(QStringLiteral("A:D")).setVerticalAlignment(sheet::xlTop);
    });
    steps([&] {
        Range e = obj(mBioSheet).columns(QStringLiteral("E:E"));
        e.setColumnWidth(55);
        e.setHorizontalAlignment(sheet::xlLeft);
        e.setVerticalAlignment(sheet::xlTop);
        e.setWrapText(true);
        e.setOrientation(0);
        e.setAddIndent(false);
        e.setIndentLevel(0);
        e.setShrinkToFit(false);
        e.setReadingOrder(sheet::xlContext);
        e.setMergeCells(false);
    });
    steps([&] {
        auto window = obj(mExcel).activeWindow();
        window.setSplitRow(1);
        window.setFreezePanes(true);
    });

    steps([&] {
        // A chart, when there is one, is selected so the report ends on it. Then the workbook,
        // data sheet and chart are released, so the next report starts again from openWorkbook.
        if (mChart)
            mChart->select();
    });
    mChartDataSheet.reset();
    mWorkbook.reset();
    mChart.reset();
}

// Writes one row per inning of playerId, from row 2 in inning order: the points into column and
// the running average into column + 2. The formula divides the points so far by the inning number
// in F of the same row. Example: in row 4 of column 1 it is =SUM(R2C1:R4C1)/R4C6, the points of
// three innings over 3.
void SheetReports::innings(ReportRun& run, const QString& playerId, int column, bool writeInningNumbers)
{
    auto rs = query(QStringLiteral("SELECT Reception AS Reception, Points AS Points FROM T_GamePlay "
                                   "WHERE PlayerID = ? AND GameID = ? ORDER BY Reception"),
                    {playerId, run.mGameID});
    auto& data = obj(mChartDataSheet);
    int r = 1;
    while (!rs->IsEOF()) {
        ++r;
        const QVariant reception = rs->Fields(QStringLiteral("Reception")).Value();
        // Only the owner's call writes F. The opponent's inning numbers go to G, and only in debug
        // mode, for comparison.
        if (writeInningNumbers)
            data.cells(r, 6).setValue(cellValue(reception));
        else if (shell::gDebug)
            data.cells(r, 7).setValue(cellValue(reception));
        data.cells(r, column).setValue(cellValue(rs->Fields(QStringLiteral("Points")).Value()));
        data.cells(r, column + 2).setFormulaR1C1(QStringLiteral("=SUM(R2C%1:R%2C%1)/R%2C6").arg(column).arg(r));
        rs->MoveNext();
    }
}

// Writes the ratings of playerId under the name in row 1, from row 2 down in field order. Each
// rating's field name goes in column and its value one column right. With descriptions, its
// explanation goes two columns right. The note is not listed; it becomes the hidden comment of the
// name cell.
void SheetReports::ratings(ReportRun& run, const QString& playerId, int column, bool withDescriptions)
{
    if (column == 1)
        mBioSheet = obj(mWorkbook).worksheets().item(QStringLiteral("biodaten"));
    auto& bio = obj(mBioSheet);
    bio.cells(1, column).setValue(fullName(shell::gPlayers[column == 1 ? 1 : 2]));
    const Range anchor = bio.cells(2, column);

    // The texts that explain each rating, from the one row of T_Descriptions.
    QHash<QString, QString> descriptions;
    if (withDescriptions) {
        auto rs = query(QStringLiteral("SELECT * FROM T_Descriptions LIMIT 1"), {});
        if (!rs->IsEOF())
            for (int i = 0; i < rs->Fields().Count(); ++i) {
                const ado::Field f = rs->Fields(i);
                // Keys are lower case, so the lookup below matches field names of any case.
                // Carriage returns are removed, so only line feeds break the text in the cell.
                descriptions.insert(f.Name().toLower(), f.Value().toString().remove(QLatin1Char('\r')));
            }
    }

    auto rs = query(QStringLiteral("SELECT * FROM T_Players_Game WHERE GameID = ? AND PlayerID = ?"),
                    {run.mGameID, playerId});
    rs->MoveFirst();
    int k = 0;
    QString note;
    for (int i = 0; i < rs->Fields().Count(); ++i) {
        const ado::Field f = rs->Fields(i);
        if (f.Name().compare(QLatin1StringView("note"), Qt::CaseInsensitive) == 0)
            note = f.Value().toString();
        if (!isRating(f.Name()))
            continue;
        anchor.offset(k, 0).setValue(f.Name());
        anchor.offset(k, 1).setValue(cellValue(f.Value()));
        if (withDescriptions)
            anchor.offset(k, 2).setValue(descriptions.value(f.Name().toLower()));
        ++k;
    }
    Range head = bio.cells(1, column);
    // Existing comments are cleared first, so adding one finds the cell without a comment.
    head.clearComments();
    head.addComment();
    head.comment().setVisible(false);
    head.comment().setText(note);
}

// ---- the score sheet --------------------------------------------------------------------

void SheetReports::CreateForm(ReportRun& run)
{
    // No handler of its own: in debug mode the first failure ends it and the game report
    // logs it.
    runtime::Steps steps(shell::gDebug ? runtime::ErrorPolicy::LetThrough : runtime::ErrorPolicy::AlwaysSkip);
    // The score sheet's cells are named ranges. data reads a cell of the chart data sheet, so
    // Spieler1 and Spieler2 get the names from A1 and B1, beginner first.
    steps([&] { mScoreSheet = obj(mWorkbook).worksheets().item(QStringLiteral("zählblatt")); });
    auto named = [&](const QString& name) { return obj(mScoreSheet).range(name); };
    auto data = [&](int row, int column) { return obj(mChartDataSheet).cell(row, column); };

    steps([&] { named(QStringLiteral("Spieler1")).setValue(data(1, 1)); });
    steps([&] { named(QStringLiteral("Spieler2")).setValue(data(1, 2)); });
    steps([&] { named(QStringLiteral("Datum")).setValue(Value::dateTime(run.mStartTime)); });
    std::optional<Tournament> tour;
    steps([&] { tour = tournament(run); });
    // In tournament mode, Turnier joins tournament, game kind, class and table kind; the page
    // setup is reset, and Distanz shows HP and HZ. Otherwise Turnier holds only game kind and
    // table kind.
    if (run.mSelection.tournamentMode) {
        steps([&] {
            named(QStringLiteral("Turnier"))
                .setValue(tour.value().tourName + QStringLiteral(", ") + run.mKindOfGame + QStringLiteral(", ")
                          + tour->className + QStringLiteral(", ") + run.mKindOfTable);
        });
        steps([&] { obj(mScoreSheet).pageSetup() = sheet::PageSetup(); });
        steps([&] {
            named(QStringLiteral("Distanz"))
                .setValue(tour.value().hp.toString() + QStringLiteral(" / HAZ: ") + tour->hz.toString());
        });
    } else {
        steps([&] {
            named(QStringLiteral("Turnier")).setValue(run.mKindOfGame + QStringLiteral(", ") + run.mKindOfTable);
        });
    }

    // The innings grid: innings 1 to 30 below each anchor, 31 to 60 three columns further.
    int i = 2, k = 0, n = 0;
    qint32 s1 = 0, s2 = 0;
    bool tooMany = false;
    // Inning n sits n rows below its anchor's row; with k at 3 it moves back 30 rows and 3 columns
    // right. Example: inning 31 sits one row below the anchor, three columns right. Column offset
    // 1 holds the running total beside the points.
    auto at = [&](const QString& anchor, int columnOffset) {
        const Range a = named(anchor);
        return obj(mScoreSheet).cells(a.row() + n - 10 * k, a.column() + k + columnOffset);
    };
    for (;;) {
        steps([&] { n = runtime::toLong(runtime::val(data(i, 6).toText())); });
        // k never returns to 0, since the innings come in order.
        if (n > 30)
            k = 3;
        // More than 60 innings do not fit: the loop stops, the grid keeps the first 60, and the
        // chart data sheet is shown so that all values can still be read.
        if (n > 60) {
            forms::ui().msgBox(QStringLiteral("Mehr als 60 Aufnahmen gespielt!"), forms::vbInformation);
            steps([&] { obj(mChartDataSheet).setVisible(true); });
            tooMany = true;
            break;
        }
        steps([&] { at(QStringLiteral("Serie1"), 0).setValue(data(i, 1)); });
        steps([&] { at(QStringLiteral("Serie2"), 0).setValue(data(i, 2)); });
        // s1 and s2 are the running totals written beside each inning. In debug mode they are
        // checked against the totals the spreadsheet gave the players array.
        steps([&] { s1 += runtime::toLong(data(i, 1).toNumber()); });
        steps([&] { at(QStringLiteral("Serie1"), 1).setValue(Value(double(s1))); });
        steps([&] { s2 += runtime::toLong(data(i, 2).toNumber()); });
        steps([&] { at(QStringLiteral("Serie2"), 1).setValue(Value(double(s2))); });
        ++i;
        bool more = false;
        // The loop goes on only while the next row's D, the running average of the player in
        // column B, has content.
        steps([&] { more = obj(mChartDataSheet).cells(i, 4).hasContent(); });
        if (!more)
            break;
    }
    // The innings of the whole game, also when the grid could not show them all.
    int played = n;
    if (tooMany)
        steps([&] {
            int last = i;
            while (obj(mChartDataSheet).cells(last + 1, 4).hasContent())
                ++last;
            played = runtime::toLong(runtime::val(data(last, 6).toText()));
        });

    if (shell::gDebug && (s1 != shell::gPlayers[1].TotalPoints || s2 != shell::gPlayers[2].TotalPoints))
        forms::ui().msgBox(QStringLiteral("Fehler schreiben Zählblatt!"), forms::vbOKOnly);

    // Both players get the same innings count. Average, points and high series come from the
    // players array that ShowGame's totals filled.
    for (int p = 1; p <= 2; ++p) {
        const shell::tPlayer& player = shell::gPlayers[p];
        const QString suffix = QString::number(p);
        steps([&] { named(QStringLiteral("Durchschnitt") + suffix).setValue(Value(double(player.Average))); });
        steps([&] { named(QStringLiteral("Punkte") + suffix).setValue(Value(double(player.TotalPoints))); });
        steps([&] { named(QStringLiteral("Aufnahmen") + suffix).setValue(Value(double(played))); });
        steps([&] { named(QStringLiteral("Höchstserie") + suffix).setValue(Value(double(player.HighSeries))); });
    }
}

// ---- the charts -------------------------------------------------------------------------

void SheetReports::PaintGameChart(ReportRun& run)
{
    // Draws the innings chart on a new sheet from the current region around A1. The loop below
    // treats series 1 and 2 as the points of columns A and B, and series 3 and 4 as the running
    // averages in C and D.
    runtime::Steps steps(noteAs("PaintGameChart"));
    std::optional<Range> source;
    steps([&] { source = obj(mChartDataSheet).range(QStringLiteral("A1")).currentRegion(); });
    steps([&] { mChart = obj(mWorkbook).charts().add(); });
    auto chart = [&]() -> sheet::Chart& { return obj(mChart); };
    steps([&] { chart().chartType = sheet::xlLineMarkers; });
    steps([&] { chart().setSourceData(source.value(), sheet::xlColumns); });
    steps([&] { chart().location(sheet::xlLocationAsNewSheet); });
    std::optional<Tournament> tour;
    steps([&] { tour = tournament(run); });
    steps([&] {
        chart().hasTitle = true;
        const QString start = runtime::generalDate(run.mStartTime);
        const QString duration = playTime(run.mStartTime, run.mEndTime);
        // In tournament mode the title has two lines, split by a carriage return. Outside it the
        // title is one line that also names the kind of game play.
        if (run.mSelection.tournamentMode)
            chart().title = tour.value().caption + QStringLiteral(" / ") + run.mKindOfGame + QStringLiteral(" / ")
                            + run.mKindOfTable + QLatin1Char('\r') + QStringLiteral("Spiel vom: ") + start
                            + QStringLiteral(" / Spieldauer: ") + duration;
        else
            chart().title = run.mKindOfGame + QStringLiteral(" / ") + run.mKindOfTable + QStringLiteral(" / ")
                            + run.mKindOfGamePlay + QStringLiteral(" / ") + start + QStringLiteral(" / Spieldauer: ")
                            + duration;
    });
    // The game id is added in a step of its own, so it is appended even when the title step
    // failed.
    steps([&] { chart().title = chart().title + QStringLiteral(" (GID:%1)").arg(run.mGameID); });
    steps([&] {
        chart().axes(sheet::xlCategory).hasTitle = true;
        chart().axes(sheet::xlCategory).title = QStringLiteral("Aufnahmen");
    });
    steps([&] {
        chart().axes(sheet::xlValue).hasTitle = true;
        chart().axes(sheet::xlValue).title = QStringLiteral("Punkte");
    });
    steps([&] {
        chart().hasLegend = true;
        chart().legendPosition = sheet::xlLegendPositionTop;
        chart().hasDataTable = false;
    });
    // The owner's series red (3), the opponent's blue (5), whoever began.
    for (int p = 1; p <= 2; ++p) {
        // With offset 0, series 1 (column A, the owner) gets 3 and series 2 gets 5. Offset 1 swaps
        // them, since the owner is then in column B.
        const int color = p == 1 ? 3 + 2 * mOwnerOffset : 5 - 2 * mOwnerOffset;
        const shell::tPlayer& player = shell::gPlayers[p];
        steps([&] {
            sheet::Series& s = chart().seriesCollection(p);
            // The series keeps the name taken from its header cell and gains the player's total
            // and the average as formatAverage writes it.
            s.setName(QLatin1Char(' ') + s.name() + QStringLiteral(" (Gesamt:%1 Ds:").arg(player.TotalPoints)
                      + runtime::formatAverage(player.Average) + QStringLiteral(")  "));
            s.markerBackgroundColorIndex = color;
            s.markerForegroundColorIndex = color;
            s.markerStyle = sheet::xlMarkerStyleDiamond;
            s.smooth = false;
            s.markerSize = 5;
            s.shadow = false;
            s.border = {color, sheet::xlThin, sheet::xlContinuous};
        });
        steps([&] {
            sheet::Series& s = chart().seriesCollection(p + 2);
            s.border = {color, sheet::xlMedium, sheet::xlContinuous};
            s.markerStyle = sheet::xlMarkerStyleNone;
        });
    }
    steps([&] { chart().setName(QStringLiteral("Spielverlauf")); });

    // FormatChart runs with its own handler. Then the workbook's macro FormatGameChart runs, and
    // any failure of it is skipped in every mode.
    FormatChart();
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)(
        [&] { obj(mExcel).run(obj(mWorkbook).name() + QStringLiteral("!FormatGameChart")); });
}

void SheetReports::FormatChart()
{
    // Formats whichever chart mChart last held: no plot area colour, and major gridlines only on
    // both axes, as hairlines in colour index 50. Each setting is its own step, so one failure
    // leaves the others in place.
    runtime::Steps steps(noteAs("FormatChart"));
    steps([&] { obj(mChart).plotAreaColorIndex = sheet::xlNone; });
    for (int type : {int(sheet::xlCategory), int(sheet::xlValue)})
        steps([&] {
            sheet::Axis& axis = obj(mChart).axes(type);
            axis.hasMajorGridlines = true;
            axis.hasMinorGridlines = false;
        });
    for (int type : {int(sheet::xlCategory), int(sheet::xlValue)})
        steps([&] { obj(mChart).axes(type).majorGridlines = {50, sheet::xlHairline, sheet::xlContinuous}; });
}

// ---- the overview -----------------------------------------------------------------------

void SheetReports::Overview(ReportRun& run)
{
    // Writes one row per game of the run's games recordset into a new sheet Spieldaten, then the
    // summary chart. Failures are logged under ShowGames. The games are walked twice: first for
    // all ids, so summaryData fetches every game's figures in one call, then row by row.
    runtime::Steps steps(noteAs("ShowGames"));
    steps([&] { openWorkbook(false); });
    steps([&] {
        mChartDataSheet = obj(mWorkbook).worksheets().add();
        mChartDataSheet->setName(QStringLiteral("Spieldaten"));
    });
    // Offsets count from A1: cell(0, 0) is A1, and cell(mRow, 1) is column B of the game's row.
    auto cell = [&](int rowOffset, int columnOffset) {
        return obj(mChartDataSheet).cells(1 + rowOffset, 1 + columnOffset);
    };
    steps([&] {
        const QStringList header = overviewHeader(shell::gConn1());
        for (int k = 0; k < header.size(); ++k)
            cell(0, k).setValue(header[k]);
    });

    ado::Recordset& games = *run.mRsGames;
    QList<int> ids;
    steps([&] {
        for (games.MoveFirst(); !games.IsEOF(); games.MoveNext())
            ids.append(games.Fields(QStringLiteral("GameID")).Value().toInt());
    });
    QHash<int, SummaryData> data;
    steps([&] { data = summaryData(shell::gConn1(), ids, shell::gPlayers[1].OwnerID); });

    // mRow and mColumn are members because ShowSummary and PaintSummaryChart read them. mRow is
    // the game row's offset; mColumn is the next free column, starting at 10 (column K) for the
    // ratings.
    mRow = 0;
    steps([&] { games.MoveFirst(); });
    while (!games.IsEOF()) {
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
        // A game id that data does not hold gives a default SummaryData.
        ShowSummary(run, data.value(run.mGameID));
        // Averages cut, not rounded, to three decimals: owner's in B, opponent's in H.
        for (const auto& [target, points] : {std::pair{1, 4}, std::pair{7, 8}})
            steps([&] {
                // B is E (the owner's points) over D (the innings), and H is I (the opponent's
                // points) over D. Example: 250 points in 37 innings give INT(6756.76)/1000 =
                // 6.756, where rounding would show 6.757.
                Range r = cell(mRow, target);
                r.setNumberFormat(QStringLiteral("0.000"));
                r.setFormulaR1C1(QStringLiteral("=(INT(1000*") + cell(mRow, points).address(sheet::xlR1C1)
                                 + QLatin1Char('/') + cell(mRow, 3).address(sheet::xlR1C1) + QStringLiteral("))/1000"));
            });
        // A row that cannot be left ends the loop rather than repeating it.
        if (!steps([&] { games.MoveNext(); }))
            break;
    }

    steps([&] {
        // The general average is all points in E over all innings in D, cut to three decimals. It
        // goes into C of every game row, so the summary chart's second series is a flat line.
        // Example: 250 points in 37 innings and 180 in 30 give 430/67, shown as 6.417.
        auto& ws = obj(mChartDataSheet);
        const QString s = QStringLiteral("SUM(")
                          + ws.range(QStringLiteral("E2:E%1").arg(mRow + 1)).address(sheet::xlR1C1)
                          + QStringLiteral(")/SUM(")
                          + ws.range(QStringLiteral("D2:D%1").arg(mRow + 1)).address(sheet::xlR1C1) + QLatin1Char(')');
        const QString formula = QStringLiteral("=(INT(1000*") + s + QStringLiteral("))/1000");
        for (int i = 2; i <= mRow + 1; ++i) {
            Range c = ws.cells(i, 3);
            c.setFormulaR1C1(formula);
            c.setNumberFormat(QStringLiteral("0.000"));
        }
    });
    // Needs the final mRow, which sets the x values and the label angle.
    PaintSummaryChart(run);

    steps([&] { SetVisible(true); });
    // The score and ratings sheets are hidden, since the overview uses neither.
    steps([&] { obj(mWorkbook).worksheets().item(QStringLiteral("Zählblatt"))->setVisible(false); });
    steps([&] { obj(mWorkbook).worksheets().item(QStringLiteral("BioDaten"))->setVisible(false); });
    steps([&] { obj(mChartDataSheet).activate(); });
    steps([&] { obj(mChartDataSheet).rows(1).font().setBold(true); });
    steps([&] { obj(mChartDataSheet).columns(QStringLiteral("A:Z")).entireColumn().autoFit(); });
    // K:Z hold the ratings ShowSummary writes from column K on. The split after column J below
    // keeps A to J in view.
    steps([&] { obj(mChartDataSheet).columns(QStringLiteral("K:Z")).font().setColorIndex(10); });
    steps([&] { obj(mExcel).activeWindow().setSplitRow(1); });
    steps([&] { obj(mExcel).activeWindow().setSplitColumn(10); });
    steps([&] { obj(mExcel).activeWindow().setFreezePanes(true); });
    steps([&] { obj(mChart).activate(); });
    steps([&] { obj(mChart).selectChartArea(); });
}

void SheetReports::ShowSummary(ReportRun& run, const SummaryData& data)
{
    Q_UNUSED(run)
    runtime::Steps steps(noteAs("ShowSummary"));
    auto cell = [&](int columnOffset) { return obj(mChartDataSheet).cells(1 + mRow, 1 + columnOffset); };
    if (!data.opponentId.isEmpty())
        shell::gPlayers[2].OwnerID = data.opponentId;
    if (data.opponentName)
        steps([&] { cell(6).setValue(*data.opponentName); });
    for (const QVariant& rating : data.ratings) {
        // A Null rating leaves its cell empty; the next one still goes one column on.
        steps([&] {
            // Text ratings, such as notes, have each CR LF turned into a space, so the row keeps
            // one line per game.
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

void SheetReports::PaintSummaryChart(ReportRun& run)
{
    // Draws the overview's averages on a new chart sheet. Series 1 comes from column B, each
    // game's average, with a linear trend. Series 2 comes from C, the general average, as a smooth
    // line in colour 3 without markers. All these steps skip failures silently in every mode; only
    // the axis steps below report them.
    runtime::Steps ignore(runtime::ErrorPolicy::AlwaysSkip);
    std::optional<Range> source;
    ignore([&] { source = obj(mChartDataSheet).range(QStringLiteral("B:C")); });
    ignore([&] { mChart = obj(mWorkbook).charts().add(); });
    auto chart = [&]() -> sheet::Chart& { return obj(mChart); };
    ignore([&] { chart().setName(QStringLiteral("Durchschnittsdiagramm")); });
    ignore([&] { chart().chartType = sheet::xlLineMarkers; });
    ignore([&] { chart().setSourceData(source.value(), sheet::xlColumns); });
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
        const QString owner = fullName(shell::gPlayers[1]);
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
        sheet::Series& s = chart().seriesCollection(2);
        // The name shows the general average from C2, which every game row holds alike.
        s.setName(QStringLiteral(" Generaldurchschnitt (")
                  + runtime::formatAverage(obj(mChartDataSheet).range(QStringLiteral("C2")).number())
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
        // The x values are the labels in column A, one per game row down to mRow + 1; series 2
        // takes the same ones.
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
    // The tick label settings go to the application's selection, so each select must run before
    // the settings that follow it. A failed select leaves those settings on whatever was selected.
    axis([&] { chart().axes(sheet::xlCategory).select(); });
    axis([&] { app.selection().tickLabels().numberFormat = QStringLiteral("dd/mm/yyyy;@"); });
    axis([&] { obj(app.activeChart()).axes(sheet::xlCategory).select(); });
    // The version text is compared by its numeric value; alignment and offset are set only above
    // 8.
    if (runtime::val(app.version()) > 8) {
        axis([&] { app.selection().tickLabels().alignment = sheet::xlCenter; });
        axis([&] { app.selection().tickLabels().offset = 100; });
    }
    axis([&] { app.selection().tickLabels().readingOrder = sheet::xlContext; });
    // Labels stand upright from 25 games on and slant at 45 degrees below that.
    axis([&] { app.selection().tickLabels().orientation = mRow >= 25 ? 90 : 45; });
    axis([&] { obj(app.activeChart()).axes(sheet::xlValue).select(); });
    axis([&] { app.selection().tickLabels().numberFormat = QStringLiteral("0.0"); });
    FormatChart();
    // The workbook's FormatGameChart macro runs last, after FormatChart, and any failure of it is
    // skipped.
    ignore([&] { app.run(obj(mWorkbook).name() + QStringLiteral("!FormatGameChart")); });
}

ReportApplicationFactory sheetReportFactory()
{
    // Each call of the factory creates a new SheetReports, and with it a new spreadsheet
    // application.
    return [] { return std::unique_ptr<ReportApplication>(std::make_unique<SheetReports>()); };
}

} // namespace statistics
