// Saved workbooks, read back from the .xlsx file.

#include "sheet/templatefile.h"
#include "sheetfixture.h"
#include "support/errors.h"
#include "support/printers.h"
#include "support/testenv.h"
#include "support/xlsxreader.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>

using namespace sheet;

namespace {

using Saved = sheettest::SheetTest;

// Decodes a saved part's raw bytes as UTF-8, so the checks can match names such as Zählblatt
// literally.
QString text(const QByteArray& xml) { return QString::fromUtf8(xml); }

// A game report as the reports build it: chartdata, a progress chart, Biodaten.
std::shared_ptr<Workbook> gameReport(Application& app)
{
    // Each call writes the built-in template into a fresh folder and opens it from there, so every
    // report starts from an unchanged template.
    const QString path = testsupport::freshDir() + QStringLiteral("/quma.xlt");
    testsupport::writeFile(path, builtInTemplate());
    auto book = app.workbooks().open(path);
    auto data = book->worksheets().item(QStringLiteral("chartdata"));
    data->range(QStringLiteral("A1")).setValue(QStringLiteral("Anna Alt"));
    data->range(QStringLiteral("B1")).setValue(QStringLiteral("Bernd O'Brien"));
    data->range(QStringLiteral("C1")).setValue(QStringLiteral("DS Anna Alt"));
    data->range(QStringLiteral("D1")).setValue(QStringLiteral("DS Bernd O'Brien"));
    // points[p][i] is player p's score in inning i: column A gets 1, 0, 5 and column B gets 2, 3,
    // 0 in rows 2 to 4.
    const int points[2][3] = {{1, 0, 5}, {2, 3, 0}};
    for (int i = 0; i < 3; ++i)
        for (int p = 0; p < 2; ++p) {
            data->cells(i + 2, p + 1).setValue(points[p][i]);
            // Columns C and D hold each player's running total divided by the inning number in
            // column F. For p = 0 in row 4 that is SUM(A2:A4)/F4 = 6/3 = 2, the cached value the
            // saved file must carry.
            data->cells(i + 2, p + 3).setFormulaR1C1(QStringLiteral("=SUM(R2C%1:R%2C%1)/R%2C6").arg(p + 1).arg(i + 2));
            // Column F numbers the innings 1 to 3; the inner loop writes the same number once for
            // each player.
            data->cells(i + 2, 6).setValue(i + 1);
        }
    // A6 and A7 give the sum 6 and the average 2 of column A, which are checked in A1 form after
    // saving.
    data->cells(6, 1).setFormulaR1C1(QStringLiteral("=SUM(R2C1:R4C1)"));
    data->cells(7, 1).setFormulaR1C1(QStringLiteral("=AVERAGE(R2C1:R4C1)"));
    data->range(QStringLiteral("C:D")).setNumberFormat(QStringLiteral("0.000"));

    auto chart = book->charts().add();
    chart->chartType = xlLineMarkers;
    // The test expects four series from this region, columns A to D, each named by its row 1 cell.
    chart->setSourceData(data->range(QStringLiteral("A1")).currentRegion(), xlColumns);
    // Moving the chart to a sheet of its own is what puts xl/chartsheets/sheet1.xml into the saved
    // file.
    chart->location(xlLocationAsNewSheet);
    chart->setName(QStringLiteral("Spielverlauf"));
    chart->hasTitle = true;
    // The carriage return in the title is saved as a line feed.
    chart->title = QStringLiteral("Turnier\rSpiel vom: 07.03.2004 19:30:00");
    chart->axes(xlCategory).hasTitle = true;
    chart->axes(xlCategory).title = QStringLiteral("Aufnahmen");
    // Colour index 50 on the value axis gridlines must come out as 339966 in the chart part.
    chart->axes(xlValue).majorGridlines = LineFormat{50, xlHairline, xlContinuous};
    chart->legendPosition = xlLegendPositionTop;
    chart->plotAreaColorIndex = xlNone;
    // Orientation 90 is saved as rot -5400000, because DrawingML measures angles in 60000ths of a
    // degree.
    chart->axes(xlCategory).tickLabels.orientation = 90; // upward
    Series& s1 = chart->seriesCollection(1);
    // The leading and trailing spaces of this name are kept verbatim in the chart XML.
    s1.setName(QStringLiteral(" Anna Alt (Gesamt:6 Ds:2,000)  "));
    s1.markerStyle = xlMarkerStyleDiamond;
    s1.markerBackgroundColorIndex = 3;
    // Colour index 3 on the first series' line is saved as FF0000.
    s1.border = LineFormat{3, xlThin, xlContinuous};
    chart->seriesCollection(3).markerStyle = xlMarkerStyleNone;
    chart->seriesCollection(3).border = LineFormat{3, xlMedium, xlContinuous};
    // The trendline on series 2 is saved as a linear trendline whose name keeps its surrounding
    // spaces.
    chart->seriesCollection(2).addTrendline().name = QStringLiteral(" Trend ");

    // The lookup by biodaten finds the sheet that the saved workbook lists as Biodaten, so sheet
    // names match regardless of case.
    auto bio = book->worksheets().item(QStringLiteral("biodaten"));
    bio->range(QStringLiteral("A1")).setValue(QStringLiteral("Anna Alt"));
    // The comment is hidden before its text is set; the saved drawing marks it visibility:hidden.
    bio->range(QStringLiteral("A1")).addComment().setVisible(false);
    bio->range(QStringLiteral("A1")).comment().setText(QStringLiteral("Notiz"));
    bio->activate();
    // Splitting after row 1 and then freezing gives Biodaten a frozen pane with A2 as its top left
    // scrolling cell.
    app.activeWindow().setSplitRow(1);
    app.activeWindow().setFreezePanes(true);
    // Zählblatt is saved with state hidden, like chartdata.
    book->worksheets().item(QStringLiteral("Zählblatt"))->setVisible(false);
    // The chart sheet is activated last, so it is the active sheet when the report is saved.
    chart->activate();
    return book;
}

TEST_F(Saved, GameReportParts)
{
    auto book = gameReport(*app);
    const QString path = reports + QStringLiteral("/report.xlsx");
    book->saveAs(path);
    // readZip gives the archive's parts by their paths. An empty result means the file could not
    // be read as a zip, so no later check could pass.
    const auto parts = testsupport::readZip(path);
    ASSERT_FALSE(parts.isEmpty());

    const QString workbook = text(parts.value(QStringLiteral("xl/workbook.xml")));
    // The chart sheet went before the sheet that was active; two sheets are hidden.
    static const QRegularExpression sheet(
        QStringLiteral("<sheet name=\"([^\"]+)\" sheetId=\"\\d+\"( state=\"hidden\")?"));
    QStringList sheets;
    for (auto it = sheet.globalMatch(workbook); it.hasNext();) {
        const auto m = it.next();
        // Capture 2 includes its leading space, so a hidden sheet reads as its name followed
        // directly by state="hidden".
        sheets << m.captured(1) + m.captured(2);
    }
    EXPECT_EQ(sheets, (QStringList{QStringLiteral("Spielverlauf"), QStringLiteral("Zählblatt state=\"hidden\""),
                                   QStringLiteral("Biodaten"), QStringLiteral("chartdata state=\"hidden\"")}));
    // Exactly 15 defined names must be saved; Höchstserie1 is checked with its absolute A1
    // reference on the quoted sheet name.
    EXPECT_EQ(workbook.count(QStringLiteral("<definedName ")), 15);
    EXPECT_TRUE(
        workbook.contains(QStringLiteral("<definedName name=\"Höchstserie1\">'Zählblatt'!$B$43</definedName>")));

    // Formulas in A1 form with their computed results.
    const QString data = text(parts.value(QStringLiteral("xl/worksheets/sheet3.xml")));
    // chartdata is stored as sheet3.xml because the chart sheet lives under xl/chartsheets, which
    // leaves Zählblatt, Biodaten and chartdata as worksheets 1 to 3. Each formula is saved with
    // absolute A1 references and its cached result, here 6/3 = 2.
    EXPECT_TRUE(data.contains(QStringLiteral("<f>SUM($A$2:$A$4)/$F$4</f><v>2</v>"))) << data.toStdString();
    EXPECT_TRUE(data.contains(QStringLiteral("<f>SUM($A$2:$A$4)</f><v>6</v>")));
    EXPECT_TRUE(data.contains(QStringLiteral("<f>AVERAGE($A$2:$A$4)</f><v>2</v>")));

    // The chart: 4 series from chartdata, named by header cells unless renamed.
    const QString chart = text(parts.value(QStringLiteral("xl/charts/chart1.xml")));
    // There are four series, one for each column A to D of chartdata.
    EXPECT_EQ(chart.count(QStringLiteral("<c:ser>")), 4);
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:f>chartdata!$B$2:$B$4</c:f>")));
    // Series 4 was not renamed, so it keeps header cell D1 as its name reference.
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:f>chartdata!$D$1</c:f>")));
    EXPECT_TRUE(chart.contains(QStringLiteral(" Anna Alt (Gesamt:6 Ds:2,000)  ")));
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:symbol val=\"diamond\"/>")));
    EXPECT_TRUE(chart.contains(QStringLiteral("FF0000"))); // colour index 3
    EXPECT_TRUE(chart.contains(QStringLiteral("339966"))); // colour index 50
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:trendlineType val=\"linear\"/>")));
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:name> Trend </c:name>")));
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:legendPos val=\"t\"/>")));
    EXPECT_TRUE(chart.contains(QStringLiteral("Aufnahmen")));
    EXPECT_TRUE(chart.contains(QStringLiteral("rot=\"-5400000\"")));
    EXPECT_TRUE(chart.contains(QStringLiteral("Turnier\nSpiel vom")));
    // The chart sheet part must exist next to the chart part.
    EXPECT_TRUE(parts.contains(QStringLiteral("xl/chartsheets/sheet1.xml")));

    // The hidden comment on Biodaten!A1 and its frozen first row.
    const QString comments = text(parts.value(QStringLiteral("xl/comments1.xml")));
    EXPECT_TRUE(comments.contains(QStringLiteral("<comment ref=\"A1\"")));
    EXPECT_TRUE(comments.contains(QStringLiteral("Notiz")));
    EXPECT_TRUE(
        text(parts.value(QStringLiteral("xl/drawings/vmlDrawing1.vml"))).contains(QStringLiteral("visibility:hidden")));
    // Biodaten is the second worksheet, hence sheet2.xml.
    const QString bio = text(parts.value(QStringLiteral("xl/worksheets/sheet2.xml")));
    EXPECT_TRUE(bio.contains(
        QStringLiteral("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>")))
        << bio.toStdString();
}

TEST_F(Saved, OverviewFormatsAndPanes)
{
    auto book = app->workbooks().add();
    auto ws = book->worksheets().item(1);
    ws->setName(QStringLiteral("Spieldaten"));
    ws->range(QStringLiteral("A1")).setValue(QStringLiteral("Spieldatum"));
    ws->range(QStringLiteral("K1")).setValue(QStringLiteral("Konzentration"));
    ws->range(QStringLiteral("K2")).setValue(4);
    // With D2 = 7 and E2 = 6 this is INT(1000*6/7)/1000 = INT(857.14…)/1000 = 0.857.
    ws->range(QStringLiteral("B2")).setFormulaR1C1(QStringLiteral("=(INT(1000*R2C5/R2C4))/1000"));
    ws->range(QStringLiteral("B2")).setNumberFormat(QStringLiteral("0.000"));
    ws->range(QStringLiteral("D2")).setValue(7);
    ws->range(QStringLiteral("E2")).setValue(6);
    ws->rows(1).font().setBold(true);
    // Columns K to Z get colour index 10, which styles.xml must hold as FF008000.
    ws->columns(QStringLiteral("K:Z")).font().setColorIndex(10);
    ws->activate();
    app->activeWindow().setSplitRow(1);
    // Row 1 and the ten columns A to J stay fixed, so the saved pane has xSplit 10, ySplit 1 and
    // top left cell K2.
    app->activeWindow().setSplitColumn(10);
    app->activeWindow().setFreezePanes(true);
    EXPECT_DOUBLE_EQ(ws->range(QStringLiteral("B2")).number(), 0.857);

    const QString path = reports + QStringLiteral("/overview.xlsx");
    book->saveAs(path);
    const auto parts = testsupport::readZip(path);
    const QString sheet = text(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<f>(INT(1000*$E$2/$D$2))/1000</f><v>0.857</v>"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("xSplit=\"10\" ySplit=\"1\" topLeftCell=\"K2\"")));
    const QString styles = text(parts.value(QStringLiteral("xl/styles.xml")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"0.000\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<color rgb=\"FF008000\"/>"))); // colour index 10
    EXPECT_TRUE(styles.contains(QStringLiteral("<b/>")));
}

// A viewer that draws a chart from the values it keeps shows a cell holding an error as
// the spreadsheet does: no point there, neither 0 nor the error's text.
TEST_F(Saved, AChartKeepsAGapForACellHoldingAnError)
{
    auto book = app->workbooks().add();
    auto ws = book->worksheets().item(1);
    ws->setName(QStringLiteral("Spieldaten"));
    ws->range(QStringLiteral("A1")).setValue(QStringLiteral("Spieldatum"));
    ws->range(QStringLiteral("B1")).setValue(QStringLiteral("DS"));
    ws->range(QStringLiteral("C1")).setValue(QStringLiteral("Auf"));
    // Column B becomes 6 divided by these innings: 1.5, an error for 6/0, 0.75 and 1.2 at point
    // indices 0 to 3.
    const int innings[] = {4, 0, 8, 5};
    for (int i = 0; i < 4; ++i) {
        const int row = i + 2;
        // For i = 0 this writes the text 01.03.04 into A2.
        ws->cells(row, 1).setValue(QStringLiteral("0%1.03.04").arg(i + 1));
        ws->cells(row, 3).setValue(innings[i]);
        ws->cells(row, 2).setFormulaR1C1(QStringLiteral("=6/R%1C3").arg(row));
    }
    // A category text that is an error too: no label kept for it.
    ws->range(QStringLiteral("A5")).setFormulaR1C1(QStringLiteral("=1/0"));
    // B3 divides by the 0 innings in C3, so it holds an error.
    ASSERT_TRUE(ws->range(QStringLiteral("B3")).value().isError());
    auto chart = book->charts().add();
    chart->chartType = xlLineMarkers;
    // B1:B5 makes one series, with B1's DS as its name and B2 to B5 as its values.
    chart->setSourceData(ws->range(QStringLiteral("B1:B5")), xlColumns);
    ASSERT_EQ(chart->seriesCount(), 1);
    // The categories are A2:A5, saved as Spieldaten!$A$2:$A$5; A5 holds the error from =1/0.
    chart->seriesCollection(1).setXValues(QStringLiteral("=Spieldaten!R2C1:R5C1"));

    const QString path = reports + QStringLiteral("/gaps.xlsx");
    book->saveAs(path);
    // chartCaches reads each cached reference in the chart part together with its points keyed by
    // index.
    const auto caches =
        testsupport::chartCaches(testsupport::readZip(path).value(QStringLiteral("xl/charts/chart1.xml")));
    QMap<QString, QMap<int, QString>> kept;
    for (const testsupport::ChartCache& c : caches)
        kept.insert(c.reference, c.points);
    // Index 1, the error in B3, has no entry at all: neither 0 nor the error's text.
    EXPECT_EQ(
        kept.value(QStringLiteral("Spieldaten!$B$2:$B$5")),
        (QMap<int, QString>{{0, QStringLiteral("1.5")}, {2, QStringLiteral("0.75")}, {3, QStringLiteral("1.2")}}));
    // Only indices 0 to 2 keep labels; index 3 is A5's error.
    EXPECT_EQ(kept.value(QStringLiteral("Spieldaten!$A$2:$A$5")),
              (QMap<int, QString>{
                  {0, QStringLiteral("01.03.04")}, {1, QStringLiteral("02.03.04")}, {2, QStringLiteral("03.03.04")}}));
}

TEST_F(Saved, WrappedTextsGetTheirRowsHeightAndTheScoreSheetPrintsOnePageWide)
{
    const QString path = testsupport::freshDir() + QStringLiteral("/quma.xlt");
    testsupport::writeFile(path, builtInTemplate());
    auto book = app->workbooks().open(path);
    auto bio = book->worksheets().item(QStringLiteral("biodaten"));
    bio->columns(QStringLiteral("E:E")).setColumnWidth(20);
    bio->columns(QStringLiteral("E:E")).setWrapText(true);
    // About 20 characters a line: 45 characters make 3 lines, a line break one more.
    bio->range(QStringLiteral("E2")).setValue(QString(45, QLatin1Char('x')) + QStringLiteral("\nkurz"));
    bio->range(QStringLiteral("E3")).setValue(QStringLiteral("eine Zeile"));

    const QString saved = reports + QStringLiteral("/wrapped.xlsx");
    book->saveAs(saved);
    const auto parts = testsupport::readZip(saved);
    QString bioXml, scoreXml;
    // Parts are found by content rather than by path: Biodaten by its E3 cell or text, and the
    // score sheet as the worksheet set to fit to page.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        const QString xml = text(it.value());
        if (xml.contains(QStringLiteral("eine Zeile")) || xml.contains(QStringLiteral("<c r=\"E3\"")))
            bioXml = xml;
        if (it.key().startsWith(QStringLiteral("xl/worksheets/")) && xml.contains(QStringLiteral("fitToPage")))
            scoreXml = xml;
    }
    ASSERT_FALSE(bioXml.isEmpty());
    EXPECT_TRUE(bioXml.contains(QRegularExpression(QStringLiteral("<row r=\"2\"[^>]* ht=\"60\""))))
        << bioXml.toStdString();
    // A one-line row keeps the default height, so it gets no ht attribute.
    EXPECT_FALSE(bioXml.contains(QRegularExpression(QStringLiteral("<row r=\"3\"[^>]* ht="))));
    // fitToHeight 0 leaves the number of pages down open while the width is fitted. If no
    // worksheet had fitToPage, scoreXml stays empty and this check fails.
    EXPECT_TRUE(scoreXml.contains(QStringLiteral("fitToHeight=\"0\""))) << scoreXml.toStdString();
}

// A failed save is an error told in German throughout; only the system's own text for the
// cause, in brackets, is the system's language.
TEST_F(Saved, FailureIsAnErrorToldInGerman)
{
    auto book = app->workbooks().add();
    // A folder where the file should go is never replaced.
    const QString folder = testsupport::freshDir(QStringLiteral("target.xlsx"));
    // This path lies inside a fresh folder and is never created, so the save has no folder to
    // write its temporary file into.
    const QString missing = testsupport::freshDir() + QStringLiteral("/fehlt");
    const struct {
        QString target;
        QString description;
    } cases[] = {
        {folder, QStringLiteral("%1 konnte nicht gespeichert werden: %1 ist keine gewöhnliche Datei").arg(folder)},
        {missing + QStringLiteral("/bericht.xlsx"),
         QStringLiteral("%1/bericht.xlsx konnte nicht gespeichert werden: Temporäre Datei in %1 kann nicht "
                        "angelegt werden")
                 .arg(missing)
             + testsupport::systemText(ENOENT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // errorOf runs the save and returns the error it raises; both causes use the number
        // ErrApplication.
        const runtime::VbError e = testsupport::errorOf([&] { book->saveAs(c.target); });
        EXPECT_EQ(e.number, ErrApplication);
        EXPECT_EQ(e.description, c.description);
    }
    // After the failed save over it, the target is still a folder.
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A real spreadsheet program opens the file without repairing it: converted headless to PDF.
TEST_F(Saved, OpensInAnOfficeSuite)
{
    // The office program is looked up on PATH; without it the test is skipped instead of failing.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "no office suite installed";
    auto book = gameReport(*app);
    const QString out = testsupport::freshDir();
    const QString path = out + QStringLiteral("/report.xlsx");
    book->saveAs(path);
    QProcess p;
    p.setProgram(office);
    // A fresh user profile folder for each run keeps the conversion apart from any existing
    // profile.
    p.setArguments({QStringLiteral("-env:UserInstallation=file://") + testsupport::freshDir(),
                    QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                    QStringLiteral("--outdir"), out, path});
    p.start();
    // The headless conversion gets up to 240000 ms, which is four minutes.
    ASSERT_TRUE(p.waitForFinished(240000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // A non-empty report.pdf next to the source shows that the file was opened and converted.
    EXPECT_GT(QFileInfo(out + QStringLiteral("/report.pdf")).size(), 0);
}

} // namespace
