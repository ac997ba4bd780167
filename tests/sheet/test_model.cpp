// The object model: regions, lookups, names, formats, template workbooks, macros, charts
// and saving and handing over the workbooks.

#include "sheet/templatefile.h"
#include "sheetfixture.h"
#include "support/errors.h"
#include "support/printers.h"

#include <QDir>
#include <QFileInfo>

using namespace sheet;
using testsupport::errorNumber;

namespace {

using Model = sheettest::SheetTest;

QString templateFile(const QByteArray& content)
{
    // Every call makes a new directory, so several template files in one test do not overwrite
    // each other.
    const QString path = testsupport::freshDir() + QStringLiteral("/quma.xlt");
    testsupport::writeFile(path, content);
    return path;
}

TEST_F(Model, CurrentRegionStopsAtEmptyColumns)
{
    auto ws = newSheet();
    // A1:D15 holds r*c, column E stays empty and column F is filled. The empty column E bounds the
    // region at D.
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 4; ++c)
            ws->cells(r, c).setValue(r * c);
    for (int r = 1; r <= 15; ++r)
        ws->cells(r, 6).setValue(1); // F filled, E empty
    const Range region = ws->range(QStringLiteral("A1")).currentRegion();
    EXPECT_EQ(region.rowCount(), 15);
    EXPECT_EQ(region.columnCount(), 4);
    EXPECT_EQ(region.address(), QStringLiteral("$A$1:$D$15"));
    // A diagonal neighbour belongs to the region; a lone cell is its own region.
    ws->cells(16, 5).setValue(1);
    // E16 touches both D15 and F15 across a corner. That joins the block and column F into A1:F16.
    EXPECT_EQ(ws->range(QStringLiteral("A1")).currentRegion().address(), QStringLiteral("$A$1:$F$16"));
    EXPECT_EQ(ws->range(QStringLiteral("K40")).currentRegion().address(), QStringLiteral("$K$40"));
}

TEST_F(Model, SheetsAreFoundWithoutRegardToCase)
{
    // The template workbook has three sheets. Lookups by name ignore case, including for umlauts.
    auto book = app->workbooks().open(templateFile(builtInTemplate()));
    EXPECT_EQ(book->worksheets().count(), 3);
    EXPECT_EQ(book->worksheets().item(QStringLiteral("biodaten"))->name(), QStringLiteral("Biodaten"));
    EXPECT_EQ(book->worksheets().item(QStringLiteral("zählblatt"))->name(), QStringLiteral("Zählblatt"));
    EXPECT_EQ(book->worksheets().item(QStringLiteral("ZÄHLBLATT"))->name(), QStringLiteral("Zählblatt"));
    // A missing name fails with ErrSubscript and a description. Index 4 fails too, because only
    // three sheets exist.
    const auto missing = testsupport::errorOf([&] { book->worksheets().item(QStringLiteral("Spieldaten")); });
    EXPECT_EQ(missing.number, ErrSubscript);
    EXPECT_FALSE(missing.description.isEmpty());
    EXPECT_EQ(errorNumber([&] { book->worksheets().item(4); }), ErrSubscript);
    // A second sheet of the same name is refused.
    EXPECT_EQ(errorNumber([&] { book->worksheets().item(2)->setName(QStringLiteral("CHARTDATA")); }), ErrApplication);
}

TEST_F(Model, TemplateWorkbookLayout)
{
    auto book = app->workbooks().open(templateFile(builtInTemplate()));
    EXPECT_EQ(book->name(), QStringLiteral("quma1"));
    // Each workbook opened from a template is named after it with a running number, so the second
    // one is quma2.
    EXPECT_EQ(app->workbooks().open(templateFile(builtInTemplate()))->name(), QStringLiteral("quma2"));
    QStringList names;
    for (const auto& s : book->sheets())
        names << s->name() + (s->visible() ? QString() : QStringLiteral(" (hidden)"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Zählblatt"), QStringLiteral("Biodaten"),
                                  QStringLiteral("chartdata (hidden)")}));
    auto chartdata = book->worksheets().item(QStringLiteral("chartdata"));
    EXPECT_FALSE(chartdata->usedArea());
    EXPECT_EQ(book->definedNames().size(), 15u);

    auto score = book->worksheets().item(QStringLiteral("Zählblatt"));
    const Range serie1 = score->range(QStringLiteral("Serie1"));
    const Range serie2 = score->range(QStringLiteral("serie2"));
    EXPECT_EQ(serie1.row(), 8);
    EXPECT_EQ(serie1.column(), 2);
    EXPECT_EQ(serie2.row(), 8);
    EXPECT_EQ(serie2.column(), 8);
    // The two grids (30 rows, 5 columns below each anchor) hold no named cell.
    for (const DefinedName& n : book->definedNames())
        for (const Range& anchor : {serie1, serie2})
            EXPECT_FALSE(n.area.top > anchor.row() && n.area.top <= anchor.row() + 30 && n.area.left >= anchor.column()
                         && n.area.left <= anchor.column() + 4)
                << n.name.toStdString();
    // The name Höchstserie1 refers to B43, so a value written through the name reads back by
    // address.
    score->range(QStringLiteral("Höchstserie1")).setValue(7);
    EXPECT_EQ(score->range(QStringLiteral("B43")).number(), 7);
    EXPECT_EQ(score->range(QStringLiteral("Durchschnitt1")).numberFormat(), QStringLiteral("0.000"));
    // A name refers to cells of its own sheet only.
    EXPECT_EQ(errorNumber([&] { book->worksheets().item(2)->range(QStringLiteral("Spieler1")); }), ErrApplication);
}

TEST_F(Model, TemplateFixtureWithoutAName)
{
    QByteArray description = builtInTemplate();
    // Renaming the Distanz entry in the layout description leaves Distanz undefined. Only the
    // lookup of that name fails; the workbook still opens and the other names, such as Turnier,
    // still work.
    description.replace("\"Distanz\"", "\"Entfernung\"");
    auto book = app->workbooks().open(templateFile(description));
    auto score = book->worksheets().item(QStringLiteral("zählblatt"));
    EXPECT_EQ(errorNumber([&] { score->range(QStringLiteral("Distanz")); }), ErrApplication);
    EXPECT_NO_THROW(score->range(QStringLiteral("Turnier")).setValue(QStringLiteral("x")));
}

TEST_F(Model, TemplateFilesThatAreNoTemplate)
{
    // A missing file fails.
    EXPECT_EQ(errorNumber([&] { app->workbooks().open(testsupport::freshDir() + QStringLiteral("/none.xlt")); }),
              ErrApplication);
    // Each of these fails with ErrApplication: text that is not JSON, JSON with no sheets, a sheet
    // name with a colon, and a cell reference that is not an address.
    for (const QByteArray& bad :
         {QByteArray("not json"), QByteArray("{}"), QByteArray("{\"sheets\":[{\"name\":\"a:b\"}]}"),
          QByteArray("{\"sheets\":[{\"name\":\"a\",\"cells\":[{\"ref\":\"Q\"}]}]}")})
        EXPECT_EQ(errorNumber([&] { app->workbooks().open(templateFile(bad)); }), ErrApplication) << bad.constData();
    // A failed open leaves no workbook behind in the collection.
    EXPECT_EQ(app->workbooks().count(), 0);
    // The spreadsheet file the build writes stands for the built-in layout.
    auto book = app->workbooks().open(templateFile(QByteArrayLiteral("PK\x03\x04 anything")));
    EXPECT_EQ(book->definedNames().size(), 15u);
}

TEST_F(Model, MacroRunsOnlyInTemplateWorkbooks)
{
    // The macro is run by the name "workbook!macro". On a workbook opened from the template, it
    // formats the active chart, setting the value axis minimum to 0 and putting the legend at the
    // top.
    auto made = app->workbooks().open(templateFile(builtInTemplate()));
    auto data = made->worksheets().item(QStringLiteral("chartdata"));
    data->range(QStringLiteral("A1")).setValue(QStringLiteral("Anna"));
    data->range(QStringLiteral("A2")).setValue(3);
    data->range(QStringLiteral("A3")).setValue(5);
    auto chart = made->charts().add();
    chart->setSourceData(data->range(QStringLiteral("A1")).currentRegion(), xlColumns);
    EXPECT_NO_THROW(app->run(made->name() + QStringLiteral("!FormatGameChart")));
    EXPECT_EQ(chart->axes(xlValue).minimumScale, 0.0);
    EXPECT_EQ(chart->legendPosition, xlLegendPositionTop);

    auto added = app->workbooks().add();
    added->charts().add();
    // A workbook created by add() carries no macro. Running the macro there, or naming an unknown
    // workbook, fails with ErrApplication.
    const auto e = testsupport::errorOf([&] { app->run(added->name() + QStringLiteral("!FormatGameChart")); });
    EXPECT_EQ(e.number, ErrApplication);
    EXPECT_EQ(errorNumber([&] { app->run(QStringLiteral("nobook!FormatGameChart")); }), ErrApplication);
}

TEST_F(Model, WholeColumnFormatsReachOldAndNewCells)
{
    auto ws = newSheet();
    // K2 exists before columns K:Z are coloured. M1 is created only after both formats are set, so
    // this checks that whole-column and whole-row formats reach cells made later as well.
    ws->range(QStringLiteral("K2")).setValue(1);
    ws->range(QStringLiteral("A1")).setValue(QStringLiteral("Spieldatum"));
    ws->columns(QStringLiteral("K:Z")).font().setColorIndex(10);
    ws->rows(1).font().setBold(true);
    ws->range(QStringLiteral("C:D")).setNumberFormat(QStringLiteral("0.000"));
    ws->range(QStringLiteral("M1")).setValue(2); // new, in a formatted row and column

    EXPECT_EQ(ws->range(QStringLiteral("K2")).font().colorIndex(), 10);
    // K2 lies in row 2, so the bold format on row 1 does not reach it.
    EXPECT_FALSE(ws->range(QStringLiteral("K2")).font().bold());
    EXPECT_TRUE(ws->range(QStringLiteral("A1")).font().bold());
    EXPECT_EQ(ws->range(QStringLiteral("M1")).font().colorIndex(), 10);
    EXPECT_TRUE(ws->range(QStringLiteral("M1")).font().bold());
    EXPECT_EQ(ws->range(QStringLiteral("D500")).numberFormat(), QStringLiteral("0.000"));
    EXPECT_EQ(ws->range(QStringLiteral("E5")).numberFormat(), QStringLiteral("General"));
    // Colour index 57 is refused with ErrApplication.
    EXPECT_EQ(errorNumber([&] { ws->columns(QStringLiteral("K:Z")).font().setColorIndex(57); }), ErrApplication);
}

TEST_F(Model, CellsAreKeptInRowAndColumnOrderWithSharedFormats)
{
    auto ws = newSheet();
    // Filled out of order, as reports fill their rows.
    const std::vector<std::pair<int, int>> filled = {{3, 2}, {1, 5}, {3, 1}, {1, 1}, {2, 26}, {3, 7}, {1, 3}};
    for (const auto& [row, column] : filled)
        ws->cells(row, column).setValue(row * 100 + column);
    for (int row = 1; row <= 200; ++row)
        ws->cells(row + 3, 1).setValue(row);
    ws->columns(QStringLiteral("A:C")).font().setColorIndex(10);
    ws->rows(1).font().setBold(true);

    std::vector<std::pair<int, int>> walked;
    // forEach must visit the cells sorted by row, then by column, whatever order they were filled
    // in.
    ws->storedCells().forEach([&](int row, int column, const Worksheet::Cell& cell) {
        walked.emplace_back(row, column);
        EXPECT_EQ(cell.value.number(), row > 3 ? row - 3 : row * 100 + column);
    });
    std::vector<std::pair<int, int>> expected = filled;
    for (int row = 4; row <= 203; ++row)
        expected.emplace_back(row, 1);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(ws->storedCells().size(), expected.size());
    // find returns nullptr for a position with no stored cell, even one next to a filled cell.
    EXPECT_EQ(ws->storedCells().find(2, 25), nullptr);
    ASSERT_NE(ws->storedCells().find(2, 26), nullptr);

    // The empty format, coloured, coloured and bold, bold: not one format per cell.
    EXPECT_EQ(ws->formats().size(), 4u);
    EXPECT_TRUE(ws->cells(1, 1).font().bold());
    EXPECT_EQ(ws->cells(1, 1).font().colorIndex(), 10);
    EXPECT_TRUE(ws->cells(1, 5).font().bold());
    // E1 gets row 1's bold, but E lies outside A:C, so its colour stays automatic.
    EXPECT_EQ(ws->cells(1, 5).font().colorIndex(), xlAutomatic);
    EXPECT_EQ(ws->cells(150, 1).font().colorIndex(), 10);
}

TEST_F(Model, AutoFitFollowsTheShownText)
{
    auto ws = newSheet();
    // This text has 23 characters, so the fitted width of column A must exceed 23.
    ws->range(QStringLiteral("A1")).setValue(QStringLiteral("07.03.04 19:30 (GID:12)"));
    ws->range(QStringLiteral("B1")).setValue(0.857142857);
    ws->range(QStringLiteral("B1")).setNumberFormat(QStringLiteral("0.000"));
    ws->range(QStringLiteral("C1")).setValue(QStringLiteral("x"));
    ws->columns(QStringLiteral("A:Z")).entireColumn().autoFit();
    EXPECT_GT(ws->range(QStringLiteral("A1")).columnWidth(), 23);
    // B is measured by the formatted text "0.000", not by the full stored number, so its width
    // stays between 5 and 8.
    EXPECT_LT(ws->range(QStringLiteral("B1")).columnWidth(), 8);
    EXPECT_GT(ws->range(QStringLiteral("B1")).columnWidth(), 5);
    // Column D holds nothing and keeps the default width of 8.43.
    EXPECT_DOUBLE_EQ(ws->range(QStringLiteral("D1")).columnWidth(), 8.43);
}

TEST_F(Model, CommentsAndOffsets)
{
    auto ws = newSheet();
    Range a1 = ws->range(QStringLiteral("A1"));
    // Clearing a cell that has no comment is allowed.
    a1.clearComments();
    CommentRef comment = a1.addComment();
    comment.setVisible(false);
    comment.setText(QStringLiteral("Notiz\nzweite Zeile"));
    EXPECT_EQ(a1.comment().text(), QStringLiteral("Notiz\nzweite Zeile"));
    // A cell takes only one comment. After clearing, reading the comment fails with ErrNoObject.
    EXPECT_EQ(errorNumber([&] { a1.addComment(); }), ErrApplication);
    a1.clearComments();
    EXPECT_EQ(errorNumber([&] { a1.comment().text(); }), ErrNoObject);

    // An offset of one row and two columns from A1 gives C2. An offset above row 1 is refused.
    EXPECT_EQ(a1.offset(1, 2).address(), QStringLiteral("$C$2"));
    EXPECT_EQ(errorNumber([&] { a1.offset(-1, 0); }), ErrApplication);
}

TEST_F(Model, NewSheetsGoBeforeTheActiveOne)
{
    auto book = app->workbooks().add();
    // The new workbook comes with three sheets, so the added one is Tabelle4. It goes first and
    // becomes the active sheet.
    EXPECT_EQ(book->name(), QStringLiteral("Mappe1"));
    auto added = book->worksheets().add();
    EXPECT_EQ(added->name(), QStringLiteral("Tabelle4"));
    EXPECT_EQ(book->sheets().front(), added);
    EXPECT_EQ(book->activeSheet(), added);
    auto chart = book->charts().add();
    EXPECT_EQ(app->activeChart(), chart);
    // The chart is active but does not count among the worksheets.
    EXPECT_EQ(book->worksheets().count(), 4);
    // Hiding the active sheet shows another; the last visible one cannot go.
    chart->setVisible(false);
    EXPECT_NE(book->activeSheet(), chart);
    // Three of the four worksheets can be hidden; hiding the fourth, the last visible one, is
    // refused.
    for (int i = 1; i < 4; ++i)
        book->worksheets().item(i)->setVisible(false);
    EXPECT_EQ(errorNumber([&] { book->worksheets().item(4)->setVisible(false); }), ErrApplication);
}

TEST_F(Model, ChartSeriesFromTheSource)
{
    auto ws = newSheet();
    ws->setName(QStringLiteral("Spieldaten"));
    const QStringList headers{QStringLiteral("Spieldatum"), QStringLiteral("DS"), QStringLiteral("GD")};
    for (int c = 0; c < 3; ++c)
        ws->cells(1, c + 1).setValue(headers[c]);
    for (int r = 2; r <= 11; ++r) {
        ws->cells(r, 1).setValue(QStringLiteral("0%1.03.04 19:30").arg(r - 1));
        ws->cells(r, 2).setValue(r / 10.0);
        ws->cells(r, 3).setFormulaR1C1(QStringLiteral("=(INT(1000*SUM(R2C2:R11C2)/10))/1000"));
    }
    auto chart = ws->workbook()->charts().add();
    chart->setSourceData(ws->range(QStringLiteral("B:C")), xlColumns);
    ASSERT_EQ(chart->seriesCount(), 2);
    EXPECT_EQ(chart->seriesCollection(1).name(), QStringLiteral("DS"));
    // Series 2 takes its values from C2:C11: the used rows of column C, not the whole column.
    EXPECT_EQ(chart->seriesCollection(2).values, (Area{2, 3, 11, 3}));
    chart->seriesCollection(1).setXValues(QStringLiteral("=Spieldaten!R2C1:R11C1"));
    // X values are kept as formula text, so copying them from one series to another keeps the same
    // reference. A reference to a sheet that does not exist is refused.
    chart->seriesCollection(2).setXValues(chart->seriesCollection(1).xValues());
    EXPECT_EQ(chart->seriesCollection(2).xValues(), QStringLiteral("=Spieldaten!R2C1:R11C1"));
    EXPECT_EQ(errorNumber([&] { chart->seriesCollection(1).setXValues(QStringLiteral("=Nirgends!R2C1:R3C1")); }),
              ErrApplication);
    chart->seriesCollection(1).setName(QStringLiteral(" Durchschnitt pro Spiel "));
    // Series names keep their blanks.
    EXPECT_EQ(chart->seriesCollection(1).name(), QStringLiteral(" Durchschnitt pro Spiel "));
    // Only two series exist, and a series has no trendline until one is added.
    EXPECT_EQ(errorNumber([&] { chart->seriesCollection(3); }), ErrSubscript);
    EXPECT_EQ(errorNumber([&] { chart->seriesCollection(1).trendline(1); }), ErrSubscript);

    // Tick labels belong to the selected axis; anything else has none.
    EXPECT_EQ(errorNumber([&] { app->selection().tickLabels(); }), ErrUnsupported);
    chart->axes(xlCategory).select();
    // Once the category axis is selected, the selection's tick labels are that axis's own. Setting
    // them through the selection changes the axis.
    app->selection().tickLabels().orientation = 90;
    EXPECT_EQ(chart->axes(xlCategory).tickLabels.orientation, 90);
    EXPECT_EQ(errorNumber([&] { chart->axes(3); }), ErrSubscript);
}

TEST_F(Model, SavedWorkbooksAreHandedOverOnceAndReleaseDiscardsTheRest)
{
    // One workbook comes from the template and one is added with a value. Making the application
    // visible opens nothing.
    app->workbooks().open(templateFile(builtInTemplate()));
    app->workbooks().add()->worksheets().item(1)->range(QStringLiteral("A1")).setValue(1);
    app->setVisible(true);
    EXPECT_TRUE(opened.isEmpty()); // becoming visible hands nothing over
    // Saving writes both workbooks into the reports folder, named after each workbook with a
    // suffix. The files cannot be read by group or others. Nothing is opened until handOver.
    const QStringList saved = app->save();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_TRUE(opened.isEmpty()) << "saving opens nothing";
    for (const QString& path : saved) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(reports).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }
    EXPECT_TRUE(QFileInfo(saved[0]).fileName().startsWith(QStringLiteral("quma1_")));
    EXPECT_TRUE(QFileInfo(saved[1]).fileName().startsWith(QStringLiteral("Mappe1_")));
    // handOver passes the saved paths to the file opener in the same order, which the fixture
    // records.
    EXPECT_EQ(app->handOver(), saved);
    EXPECT_EQ(opened, saved);

    // A saved workbook is not saved or handed over again; a new one is.
    app->workbooks().add();
    // Only the workbook added after the last save is written. Handing over again gives nothing
    // new.
    const QStringList next = app->save();
    ASSERT_EQ(next.size(), 1);
    EXPECT_TRUE(QFileInfo(next[0]).fileName().startsWith(QStringLiteral("Mappe2_")));
    EXPECT_EQ(app->handOver(), next);
    EXPECT_TRUE(app->handOver().isEmpty());

    // Releasing discards: a workbook never saved leaves no file and opens nothing.
    app->workbooks().add();
    opened.clear();
    // Releasing the application while a workbook is unsaved writes no file and opens nothing, so
    // only the three saved files remain.
    app.reset();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(QDir(reports).entryList(QDir::Files).size(), 3);
}

TEST_F(Model, AReportsFolderThatCannotBeMadeFailsTheSave)
{
    const QString file = testsupport::freshDir() + QStringLiteral("/eine Datei");
    testsupport::writeFile(file, "x");
    // The reports folder would have to be created beneath a regular file, so it cannot be made.
    app->setReportsFolder(file + QStringLiteral("/Berichte"));
    app->workbooks().add();
    try {
        app->save();
        ADD_FAILURE() << "saved";
    } catch (const runtime::VbError& e) {
        // Save fails with ErrApplication and a message naming the folder. The failed save leaves
        // nothing to hand over and opens nothing.
        EXPECT_EQ(e.number, ErrApplication);
        EXPECT_EQ(e.description,
                  QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(file + QStringLiteral("/Berichte")));
    }
    EXPECT_TRUE(app->handOver().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Model, ApplicationFacts)
{
    // Facts of a new application: version above 9, no startup path and no active chart.
    EXPECT_GT(app->version().toDouble(), 9);
    EXPECT_TRUE(app->startupPath().isEmpty());
    EXPECT_FALSE(app->activeChart());
    // With no workbook open there is no active window to freeze panes in, so the call fails with
    // ErrNoObject. Item 1 of the empty workbook collection fails with ErrSubscript.
    EXPECT_EQ(errorNumber([&] { app->activeWindow().setFreezePanes(true); }), ErrNoObject);
    EXPECT_EQ(errorNumber([&] { app->workbooks().item(1); }), ErrSubscript);
}

} // namespace
