/*
 * Builds the report workbook of one game in the in-process spreadsheet and reads the spreadsheet's
 * totals back into gPlayers. Show fills the data sheet "chartdata" with both players' innings: the
 * beginner goes in column A and the other player in B, their running averages in C and D, and the
 * inning numbers in F. Show then adds SUM, AVERAGE and MAX formulas below that block and reads the
 * results. After that it calls CreateForm for the score sheet, PaintGameChart for the chart and
 * ratings for the "biodaten" sheet. CreateForm and PaintGameChart read the data sheet and those
 * totals, so they have to run after them. Every action is a runtime::Steps step whose error policy
 * decides whether a failure ends the procedure or is skipped, so results that a step produces,
 * such as the totals cell, are held in optionals and checked.
 */
#include "core/statistics/gamereport.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/statistics/reportsheet.h"
#include "runtime/datetext.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <QHash>
#include <cmath>

namespace core::statistics {

using namespace reportsheet;
using sheet::Range;
using sheet::Value;

namespace {

// A condition rating: a field of T_Players_Game that is neither a key nor the note.
bool isRating(const QString& field)
{
    // The test ignores case and looks for "ID" anywhere in the name, so any field whose name
    // contains those two letters counts as a key and is left out of the ratings.
    return !field.contains(QLatin1StringView("ID"), Qt::CaseInsensitive)
           && field.compare(QLatin1StringView("note"), Qt::CaseInsensitive) != 0;
}

// Maps 1 to "A" and 2 to "B"; it only builds single letters, so it covers columns 1 to 26.
QString columnLetter(int column) { return QString(QChar(u'A' + column - 1)); }

} // namespace

GameReport::GameReport(std::shared_ptr<sheet::Application> excel) : mExcel(std::move(excel)) {}

QString playTime(const QDateTime& start, const QDateTime& end)
{
    // The absolute value makes swapped start and end give the same time. 1505 minutes (25 h 5 min)
    // gives 25 % 24 = 1 hour and "05", which is "1:05".
    const qint64 minutes = std::llabs(start.secsTo(end)) / 60;
    return QStringLiteral("%1:%2").arg((minutes / 60) % 24).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void GameReport::Show(ReportRun& run, int& mode)
{
    runtime::Steps steps(noteAs("ShowGame"));
    // These are references into the global players array, so the opponent id, the names and the
    // totals written here stay in gPlayers for the later steps and the caller.
    core::program::tPlayer& owner = core::program::gPlayers[1];
    core::program::tPlayer& opponent = core::program::gPlayers[2];

    steps([&] { openWorkbook(mExcel, mWorkbook, true); });
    trace("Excel init passed!");
    steps([&] {
        if (!run.mHost)
            return;
        // In a batch run (mode non-zero) the status shows "report n of count" from mRsGames, so a
        // missing recordset is raised as ErrNoObject inside this step.
        if (mode != 0 && !run.mRsGames)
            runtime::raise(sheet::ErrNoObject);
        run.mHost->setStatus(
            mode != 0 ? QStringLiteral("Erstelle Bericht %1/%2 ").arg(run.mReportCount).arg(run.mRsGames->RecordCount())
                      : QStringLiteral("Erstelle Bericht "));
    });
    steps([&] {
        mChartDataSheet = obj(mWorkbook).worksheets().item(SheetChartData);
        if (core::program::gDebug)
            mChartDataSheet->setVisible(true);
    });

    steps([&] {
        // The opponent is the first player of the game other than the owner; with more players,
        // the others are not in this report.
        auto rs =
            query(QStringLiteral("SELECT PlayerID AS PlayerID FROM T_Players_Game WHERE GameID = ? AND PlayerID <> ?"),
                  {run.mGameID, owner.OwnerID});
        rs->MoveFirst();
        opponent.OwnerID = rs->Fields(QStringLiteral("PlayerID")).Value().toString();
    });
    trace("getPlayerID2 passed!");

    steps([&] {
        const GameKinds kinds = gameKinds(core::program::gConn1(), run.mGameID);
        run.mKindOfGame = kinds.kindOfGame;
        run.mKindOfGamePlay = kinds.kindOfGamePlay;
        run.mKindOfTable = kinds.kindOfTable;
        // The beginner always takes column A. The owner's column is therefore 1 + mOwnerOffset and
        // the opponent's is 2 - mOwnerOffset. If the opponent began, the offset is 1, the owner
        // fills B with the running average in D, and the opponent fills A and C.
        mOwnerOffset = kinds.beginnerId.compare(owner.OwnerID, Qt::CaseInsensitive) == 0 ? 0 : 1;
    });
    trace("rsgame passed!");

    steps([&] {
        auto& data = obj(mChartDataSheet);
        data.cells(1, mOwnerOffset + 1).setValue(fullName(owner));
        // Row 1 holds the headers: the names over the points columns and "DS " plus the name over
        // the running-average columns. The chart later takes its series names from these.
        data.cells(1, mOwnerOffset + 3).setValue(QStringLiteral("DS ") + fullName(owner));
        data.cells(1, 6).setValue(QStringLiteral("Aufnahmen"));
    });
    // Only the owner's pass writes the inning numbers into F, which every running-average formula
    // divides by. The opponent's numbers go to G, and only in debug mode.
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
        core::program::tPlayer& player = core::program::gPlayers[p + 1];
        std::optional<Range> cell;
        QString address;
        bool played = false;
        mHasAverage[p + 1] = false;
        player.Average = 0;
        steps([&] {
            auto& data = obj(mChartDataSheet);
            // n is the last row of the block around A1 (the header plus the innings). The totals
            // go one blank row below it, so they stay out of that block. With 20 innings, n = 21,
            // the sum is in row 23, the average in row 24, the high run in row 25, and the address
            // covers R2C1:R21C1.
            const int n = data.range(QStringLiteral("A1")).currentRegion().rowCount();
            cell = data.cells(n + 2, 1 + p);
            address =
                data.range(QStringLiteral("%1%2:%1%3").arg(columnLetter(1 + p)).arg(2).arg(n)).address(sheet::xlR1C1);
            // AVERAGE over a range without numbers yields a division error in a spreadsheet, so
            // the average formula is only written when the column holds at least one number.
            for (int r = 2; r <= n && !played; ++r)
                played = data.cell(r, 1 + p).isNumber();
        });
        // If the step failed there is no cell, so this player keeps the Average 0 and the false
        // mHasAverage set above, and keeps the TotalPoints and HighSeries they had before.
        if (!cell)
            continue;
        if (p == 0) {
            // The labels are written once, in column C beside the first column's totals, so they
            // describe both columns.
            steps([&] { cell->offset(0, 2).setValue(QStringLiteral("Gesamt")); });
            steps([&] { cell->offset(1, 2).setValue(QStringLiteral("Durchschnitt")); });
            steps([&] { cell->offset(2, 2).setValue(QStringLiteral("Höchstserie")); });
        }
        steps([&] {
            cell->setNumberFormat(QStringLiteral("0"));
            // The R1C1 address is absolute, so the formula refers to the same rows wherever it
            // sits.
            cell->setFormulaR1C1(QStringLiteral("=SUM(") + address + QLatin1Char(')'));
        });
        steps([&] { player.TotalPoints = runtime::toLong(cell->number()); });
        // Without innings there is no average: the cell stays empty.
        if (played) {
            steps([&] {
                cell->offset(1, 0).setNumberFormat(QStringLiteral("0.000"));
                cell->offset(1, 0).setFormulaR1C1(QStringLiteral("=AVERAGE(") + address + QLatin1Char(')'));
            });
            steps([&] {
                // Rounds to three decimals by formatting and parsing back: 7.23456 becomes "7.235"
                // and then 7.235.
                player.Average = float(runtime::val(QString::number(cell->offset(1, 0).number(), 'f', 3)));
                mHasAverage[p + 1] = true;
            });
        }
        steps([&] {
            cell->offset(2, 0).setNumberFormat(QStringLiteral("0"));
            cell->offset(2, 0).setFormulaR1C1(QStringLiteral("=MAX(") + address + QLatin1Char(')'));
        });
        steps([&] { player.HighSeries = runtime::toLong(cell->offset(2, 0).number()); });
    }
    steps([&] { obj(mChartDataSheet).columns(QStringLiteral("A:X")).entireColumn().autoFit(); });
    steps([&] { obj(mChartDataSheet).calculate(); });
    // C and D hold the running averages that innings wrote as formulas.
    steps([&] { obj(mChartDataSheet).range(QStringLiteral("C:D")).setNumberFormat(QStringLiteral("0.000")); });
    trace("write chartdata passed!");

    steps([&] { CreateForm(run); });
    trace("createform passed!");

    steps([&] {
        // More than two rows means the header plus at least two innings. With fewer rows no chart
        // is made, and mChart is cleared so that the final select skips it.
        if (obj(mChartDataSheet).range(QStringLiteral("a1")).currentRegion().rowCount() > 2)
            PaintGameChart(run);
        else
            mChart.reset();
    });
    trace("paintchart passed!");

    // The owner's call must come first: ratings fetches the "biodaten" sheet only for column 1,
    // and the opponent's call in column 3 reuses it. The owner fills A and B; the opponent fills
    // C, D and the descriptions in E.
    steps([&] { ratings(run, owner.OwnerID, 1, false); });
    trace("player1 biodata passed!");
    steps([&] { ratings(run, opponent.OwnerID, 3, true); });
    trace("Player2 biodata passed!");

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
        // Column E holds the long rating descriptions, so it gets a fixed width and wrapped text
        // instead of autofit.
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
        // Freezing below row 1 keeps the player names in view while scrolling through the ratings.
        window.setSplitRow(1);
        window.setFreezePanes(true);
    });

    steps([&] {
        if (mChart)
            mChart->select();
    });
    // Drops this report's references, so the next game starts without the previous game's sheets
    // or chart.
    mChartDataSheet.reset();
    mWorkbook.reset();
    mChart.reset();
}

void GameReport::innings(ReportRun& run, const QString& playerId, int column, bool writeInningNumbers)
{
    auto rs = query(QStringLiteral("SELECT Reception AS Reception, Points AS Points FROM T_GamePlay "
                                   "WHERE PlayerID = ? AND GameID = ? ORDER BY Reception"),
                    {playerId, run.mGameID});
    auto& data = obj(mChartDataSheet);
    // r starts at 1 so that the first inning lands in row 2 under the header. Rows follow the
    // Reception order, one row per record, whatever the Reception values are.
    int r = 1;
    while (!rs->IsEOF()) {
        ++r;
        const QVariant reception = rs->Fields(QStringLiteral("Reception")).Value();
        if (writeInningNumbers)
            data.cells(r, 6).setValue(cellValue(reception));
        else if (core::program::gDebug)
            data.cells(r, 7).setValue(cellValue(reception));
        data.cells(r, column).setValue(cellValue(rs->Fields(QStringLiteral("Points")).Value()));
        // Running average: points so far divided by the inning number in F. For column 1 in row 4
        // this gives "=SUM(R2C1:R4C1)/R4C6" in column 3.
        data.cells(r, column + 2).setFormulaR1C1(QStringLiteral("=SUM(R2C%1:R%2C%1)/R%2C6").arg(column).arg(r));
        rs->MoveNext();
    }
}

void GameReport::ratings(ReportRun& run, const QString& playerId, int column, bool withDescriptions)
{
    // The sheet is fetched only for column 1, so a call for column 3 relies on an earlier owner
    // call.
    if (column == 1)
        mBioSheet = obj(mWorkbook).worksheets().item(QStringLiteral("biodaten"));
    auto& bio = obj(mBioSheet);
    // Column 1 shows gPlayers[1]'s name; any other column shows gPlayers[2]'s.
    bio.cells(1, column).setValue(fullName(core::program::gPlayers[column == 1 ? 1 : 2]));
    const Range anchor = bio.cells(2, column);

    // The texts that explain each rating, from the one row of T_Descriptions.
    QHash<QString, QString> descriptions;
    if (withDescriptions) {
        // Only the first row of T_Descriptions is used. The keys are lower-cased so that the
        // rating fields match them regardless of case, and carriage returns are removed so the
        // cells keep only line feeds.
        auto rs = query(QStringLiteral("SELECT * FROM T_Descriptions LIMIT 1"), {});
        if (!rs->IsEOF())
            for (int i = 0; i < rs->Fields().Count(); ++i) {
                const ado::Field f = rs->Fields(i);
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
        // The note is kept for the header comment but is not listed, because isRating excludes it.
        if (f.Name().compare(QLatin1StringView("note"), Qt::CaseInsensitive) == 0)
            note = f.Value().toString();
        if (!isRating(f.Name()))
            continue;
        // Ratings are listed from row 2 down in field order; k counts only the listed fields, so
        // excluded fields leave no gaps.
        anchor.offset(k, 0).setValue(f.Name());
        anchor.offset(k, 1).setValue(cellValue(f.Value()));
        if (withDescriptions)
            anchor.offset(k, 2).setValue(descriptions.value(f.Name().toLower()));
        ++k;
    }
    Range head = bio.cells(1, column);
    // Any existing comment is cleared before the new one is added, so the name cell carries only
    // this game's note, hidden until the cell is pointed at.
    head.clearComments();
    head.addComment();
    head.comment().setVisible(false);
    head.comment().setText(note);
}

// ---- the score sheet --------------------------------------------------------------------

void GameReport::CreateForm(ReportRun& run)
{
    // No handler of its own: in debug mode the first failure ends it and the game report
    // logs it.
    runtime::Steps steps(core::program::gDebug ? runtime::ErrorPolicy::LetThrough : runtime::ErrorPolicy::AlwaysSkip);
    steps([&] { mScoreSheet = obj(mWorkbook).worksheets().item(QStringLiteral("zählblatt")); });
    auto named = [&](const QString& name) { return obj(mScoreSheet).range(name); };
    auto data = [&](int row, int column) { return obj(mChartDataSheet).cell(row, column); };

    // A1 and B1 are the beginner's and the other player's names, so Spieler1 is the beginner, not
    // necessarily the owner.
    steps([&] { named(QStringLiteral("Spieler1")).setValue(data(1, 1)); });
    steps([&] { named(QStringLiteral("Spieler2")).setValue(data(1, 2)); });
    steps([&] { named(QStringLiteral("Datum")).setValue(Value::dateTime(run.mStartTime)); });
    std::optional<Tournament> tour;
    steps([&] { tour = tournament(run); });
    // tour.value() throws when the tournament lookup gave nothing, and the step's error policy
    // handles that.
    if (run.mSelection.tournamentMode) {
        steps([&] {
            named(QStringLiteral("Turnier"))
                .setValue(tour.value().tourName + QStringLiteral(", ") + run.mKindOfGame + QStringLiteral(", ")
                          + tour->className + QStringLiteral(", ") + run.mKindOfTable);
        });
        // Only the six texts: the template's print width stays.
        steps([&] {
            sheet::PageSetup& page = obj(mScoreSheet).pageSetup();
            for (QString* text : {&page.leftHeader, &page.centerHeader, &page.rightHeader, &page.leftFooter,
                                  &page.centerFooter, &page.rightFooter})
                text->clear();
        });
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
    // Running sums of columns A and B, written next to each inning and compared with the formula
    // totals in debug mode.
    qint32 s1 = 0, s2 = 0;
    bool tooMany = false;
    // Inning n sits n rows below the anchor. From inning 31 on, k = 3 moves it 30 rows up and 3
    // columns right: n = 35 lands 5 rows below the anchor, 3 columns right. Offset 1 is the
    // running-sum column.
    auto at = [&](const QString& anchor, int columnOffset) {
        const Range a = named(anchor);
        return obj(mScoreSheet).cells(a.row() + n - 10 * k, a.column() + k + columnOffset);
    };
    for (;;) {
        // The inning number comes from F; val turns an empty or non-numeric cell into 0, which
        // ends the loop.
        steps([&] { n = runtime::toLong(runtime::val(data(i, 6).toText())); });
        // A game without innings writes nothing: inning 0 would be the grid's header row.
        if (n < 1)
            break;
        if (n > 30)
            k = 3;
        // More than 60 innings do not fit the grid. The data sheet is made visible so that all
        // innings can still be read there.
        if (n > 60) {
            forms::ui().msgBox(QStringLiteral("Mehr als 60 Aufnahmen gespielt!"), forms::vbInformation);
            steps([&] { obj(mChartDataSheet).setVisible(true); });
            tooMany = true;
            break;
        }
        steps([&] { at(QStringLiteral("Serie1"), 0).setValue(data(i, 1)); });
        steps([&] { at(QStringLiteral("Serie2"), 0).setValue(data(i, 2)); });
        steps([&] { s1 += runtime::toLong(data(i, 1).toNumber()); });
        steps([&] { at(QStringLiteral("Serie1"), 1).setValue(Value(double(s1))); });
        steps([&] { s2 += runtime::toLong(data(i, 2).toNumber()); });
        steps([&] { at(QStringLiteral("Serie2"), 1).setValue(Value(double(s2))); });
        ++i;
        bool more = false;
        // The loop goes on while column D of the next row has content, that is, while the column B
        // player has an inning there; the blank row above the totals ends it.
        steps([&] { more = obj(mChartDataSheet).cells(i, 4).hasContent(); });
        if (!more)
            break;
    }
    // The innings of the whole game, also when the grid could not show them all.
    int played = n;
    if (tooMany)
        steps([&] {
            // Scans down column D to the last filled row and takes the inning count from F in that
            // row.
            int last = i;
            while (obj(mChartDataSheet).cells(last + 1, 4).hasContent())
                ++last;
            played = runtime::toLong(runtime::val(data(last, 6).toText()));
        });

    // In debug mode, checks that the grid's sums match the spreadsheet's SUM totals read back in
    // Show.
    if (core::program::gDebug
        && (s1 != core::program::gPlayers[1].TotalPoints || s2 != core::program::gPlayers[2].TotalPoints))
        forms::ui().msgBox(QStringLiteral("Fehler schreiben Zählblatt!"), forms::vbOKOnly);

    for (int p = 1; p <= 2; ++p) {
        const core::program::tPlayer& player = core::program::gPlayers[p];
        const QString suffix = QString::number(p);
        steps([&] {
            named(QStringLiteral("Durchschnitt") + suffix)
                .setValue(mHasAverage[p] ? Value(double(player.Average)) : Value());
        });
        steps([&] { named(QStringLiteral("Punkte") + suffix).setValue(Value(double(player.TotalPoints))); });
        steps([&] { named(QStringLiteral("Aufnahmen") + suffix).setValue(Value(double(played))); });
        steps([&] { named(QStringLiteral("Höchstserie") + suffix).setValue(Value(double(player.HighSeries))); });
    }
}

// ---- the progress chart -----------------------------------------------------------------

void GameReport::PaintGameChart(ReportRun& run)
{
    runtime::Steps steps(noteAs("PaintGameChart"));
    std::optional<Range> source;
    // The block around A1 holds the header and the innings; the totals below the blank row do not
    // join it.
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
        if (run.mSelection.tournamentMode)
            chart().title = tour.value().caption + QStringLiteral(" / ") + run.mKindOfGame + QStringLiteral(" / ")
                            + run.mKindOfTable + QLatin1Char('\r') + QStringLiteral("Spiel vom: ") + start
                            + QStringLiteral(" / Spieldauer: ") + duration;
        else
            chart().title = run.mKindOfGame + QStringLiteral(" / ") + run.mKindOfTable + QStringLiteral(" / ")
                            + run.mKindOfGamePlay + QStringLiteral(" / ") + start + QStringLiteral(" / Spieldauer: ")
                            + duration;
    });
    // A step of its own, so the game ID is appended even when building the title failed.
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
        // Color index 3 or 5 depending on who began: with offset 1, series 1 (column A, the
        // opponent) gets 5 and series 2 gets 3.
        const int color = p == 1 ? 3 + 2 * mOwnerOffset : 5 - 2 * mOwnerOffset;
        const core::program::tPlayer& player = core::program::gPlayers[p];
        steps([&] {
            sheet::Series& s = chart().seriesCollection(p);
            // Series p gets a leading space and the totals and average of gPlayers[p] added to its
            // name; the average is formatted by formatAverage.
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
            // Series 3 and 4 are the running averages from C and D: the same color as their
            // player, drawn as a medium line without markers.
            sheet::Series& s = chart().seriesCollection(p + 2);
            s.border = {color, sheet::xlMedium, sheet::xlContinuous};
            s.markerStyle = sheet::xlMarkerStyleNone;
        });
    }
    steps([&] { chart().setName(QStringLiteral("Spielverlauf")); });

    formatChart(mChart);
    // Runs the workbook's own FormatGameChart macro. The AlwaysSkip policy lets a workbook without
    // that macro still give a report.
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)(
        [&] { obj(mExcel).run(obj(mWorkbook).name() + QStringLiteral("!FormatGameChart")); });
}

} // namespace core::statistics
