// The inning list through its window, with scripted dialogs: the grid over the running
// match, its entry checks, totals and chart, deleting the last inning, the ways back to
// the match and to its end, the ratings switch and saving the position.

#include "play/frmgame.h"
#include "play/frmgameresult.h"
#include "play/inningchart.h"
#include "runtime/module.h"
#include "setup/frmplayers.h"
#include "situations/frmsituation.h"
#include "support/modal.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"
#include "support/textfit.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/match/scores.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "runtime/twips.h"
#include "ui/scriptedui.h"

#include <QChartView>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QStringList>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "support/printers.h"

using core::program::rsCurrentGame;
using play::frmGame;
using play::frmGameResult;
using play::GameResultForm;

namespace {

// Checks the inning list form over the shared current-game recordset, with the default locale set
// to German so every average the form formats uses a decimal comma. Row holds one inning's points
// for each player, and rows() appends such innings to rsCurrentGame. show() opens the list
// modelessly, startEdit() and enter() work the grid's cell editor, and shown(), fresh() and
// expectShown() compare the totals, high scores and averages on screen with values computed from
// the plain innings. Paths through a modal window use whenModal scripts, and the chart is
// inspected through its QChartView and its named QLineSeries. TearDown releases every form the
// tests touch before it resets the recordsets, the second connection and the globals.
struct Row {
    int player1, player2;
};

// The fixture starts each test with a new, empty match, both players named and player 1 at the
// table.
class InningList : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The German locale is set first, so every number the form formats matches expectations
        // such as "3,333". The ini file lives in the state folder, which is where the ratings
        // switch test reads its setting back.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        installMaster();
        core::program::gIniFile = core::program::statePath(QStringLiteral("quma.ini"));
        core::program::gCurrentGameFile = path(QStringLiteral("rsCurrentGame.dat"));
        core::program::gPlayers[1].FirstName = QStringLiteral("Hans");
        core::program::gPlayers[1].LastName = QStringLiteral("Meier");
        core::program::gPlayers[2].FirstName = QStringLiteral("Eva");
        core::program::gPlayers[2].LastName = QStringLiteral("Müller");
        core::match::NewCurrentGame();
        frmGame().mPlayerAtTable = 1;
    }
    void TearDown() override
    {
        // Forms are released and deferred deletes flushed before the recordset is reset and the
        // second connection closed. Restoring the C locale keeps the German formatting out of
        // later tests in the same process.
        frmGameResult().release();
        frmGame().release();
        situations::frmSituation().release();
        setup::frmPlayers().release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rsCurrentGame.reset();
        core::program::gConn2().Close();
        core::program::gEndGame = false;
        core::program::gDebug = false;
        core::program::gDb1Name.clear();
        core::program::gDB2Path.clear();
        core::program::gCurrentGameFile.clear();
        core::program::gIniFile.clear();
        core::program::gPlayers[1] = {};
        core::program::gPlayers[2] = {};
        QLocale::setDefault(QLocale::c());
    }

    // Receptions is read from RecordCount right after each AddNew, so each appended inning gets
    // the next number.
    static void rows(const std::vector<Row>& innings)
    {
        for (const Row& r : innings) {
            rsCurrentGame->AddNew();
            rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(rsCurrentGame->RecordCount());
            rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(r.player1);
            rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(r.player2);
            rsCurrentGame->Update();
        }
    }
    // The list shown modelessly, so that a test can work its grid.
    static GameResultForm& show()
    {
        GameResultForm& f = frmGameResult();
        f.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        return f;
    }
    // A player's points in a row (from 1), read without moving the recordset.
    static int value(int row, int player) { return rsCurrentGame->ValueAt(row, player).toInt(); }

    // Gives the grid focus and makes the cell current before edit(), then looks for the editor as
    // that cell's index widget. When no QLineEdit opens, it records a failed expectation and
    // returns null.
    static QLineEdit* startEdit(int row, int column)
    {
        forms::DataGrid* grid = frmGameResult().DataGrid1;
        const QModelIndex index = grid->model()->index(row, column);
        grid->setFocus();
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        EXPECT_TRUE(editor) << "no editor in " << row << "," << column;
        return editor;
    }
    // Types into a cell (rows from 0) and presses Enter, as the operator does.
    static void enter(int row, int column, const QString& text)
    {
        QLineEdit* editor = startEdit(row, column);
        ASSERT_TRUE(editor);
        editor->selectAll();
        // Delete after selecting all empties the cell, so the typed text replaces the old value.
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        // The QPointer becomes null if Return makes the grid delete the editor, so the wait below
        // ends when the editor is either deleted or hidden.
        const QPointer<QLineEdit> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); })) << "the editor stayed open";
    }
    static int currentRow() { return frmGameResult().DataGrid1->currentIndex().row(); }

    struct Shown {
        QString total1, total2, high1, high2, average1, average2;
    };
    static Shown shown()
    {
        GameResultForm& f = frmGameResult();
        return {f.lblTotal1->text(),     f.lblTotal2->text(),   f.txtHighScore1->text(),
                f.txtHighScore2->text(), f.lblAverage1->text(), f.lblAverage2->text()};
    }
    // The same numbers computed from the plain innings, as the list must show them.
    static Shown fresh(const std::vector<Row>& innings, int playerAtTable)
    {
        int t1 = 0, t2 = 0, h1 = 0, h2 = 0;
        for (const Row& r : innings) {
            t1 += r.player1;
            t2 += r.player2;
            h1 = std::max(h1, r.player1);
            h2 = std::max(h2, r.player2);
        }
        const int n = int(innings.size());
        // While player 1 is at the table and there is more than one inning, player 2 has not
        // played the last inning, so his divisor drops by one. Example: the innings
        // {3,2},{0,5},{7,0} with player 1 at the table give 10/3 = 3,333 and 7/2 = 3,500.
        const int n2 = playerAtTable == 1 && n > 1 ? n - 1 : n;
        return {QString::number(t1),
                QString::number(t2),
                QString::number(h1),
                QString::number(h2),
                core::match::averageText(float(double(t1) / n)),
                core::match::averageText(float(double(t2) / n2))};
    }
    static void expectShown(const Shown& expected)
    {
        const Shown s = shown();
        EXPECT_EQ(s.total1, expected.total1);
        EXPECT_EQ(s.total2, expected.total2);
        EXPECT_EQ(s.high1, expected.high1);
        EXPECT_EQ(s.high2, expected.high2);
        EXPECT_EQ(s.average1, expected.average1);
        EXPECT_EQ(s.average2, expected.average2);
    }
    // Finds a line series by object name in the chart view under MSChart1. It returns null when
    // there is no view or no series of that name, and chartPoints then reports -1 so a count check
    // fails visibly.
    static QLineSeries* series(const char* name)
    {
        auto* view = frmGameResult().MSChart1->findChild<QChartView*>();
        return view ? view->chart()->findChild<QLineSeries*>(QString::fromLatin1(name)) : nullptr;
    }
    static int chartPoints(const char* name)
    {
        QLineSeries* s = series(name);
        return s ? int(s->count()) : -1;
    }
};

} // namespace

TEST_F(InningList, TheListShowsTheMatchWithCaptionsTotalsAndChart)
{
    rows({{3, 2}, {0, 5}, {7, 0}});
    // The cursor starts on the first inning. After Unload it stands on the last one (3), and the
    // chart recordset is gone.
    rsCurrentGame->MoveFirst();
    GameResultForm& f = show();
    EXPECT_EQ(f.Caption(), QStringLiteral("Spielstand"));
    forms::DataGrid& grid = *f.DataGrid1;
    EXPECT_EQ(grid.Columns(0).Caption(), QStringLiteral("Aufnahmen"));
    EXPECT_EQ(grid.Columns(1).Caption(), QStringLiteral("Meier(1)"));
    EXPECT_EQ(grid.Columns(2).Caption(), QStringLiteral("Müller(2)"));
    EXPECT_TRUE(grid.Columns(0).Locked());
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid.Columns(0).Alignment(), forms::dbgCenter);
    EXPECT_GE(grid.Columns(0).Width(), 800 - 15); // whole pixels; wider where the caption needs it
    EXPECT_EQ(grid.model()->rowCount(), 3);       // no add row
    EXPECT_EQ(f.fraPlayer1->title(), QStringLiteral("Hans Meier"));
    EXPECT_EQ(f.fraPlayer2->title(), QStringLiteral("Eva Müller"));
    // The worked example: player 2's average over the innings he has completed.
    expectShown({"10", "7", "7", "5", "3,333", "3,500"});
    // The bold frame marks the player at the table, here player 1.
    EXPECT_TRUE(f.fraPlayer1->font().bold());
    EXPECT_FALSE(f.fraPlayer2->font().bold());
    // The chart from its own recordset: a line and a mean per player.
    ASSERT_TRUE(f.rsChart());
    EXPECT_EQ(f.rsChart()->RecordCount(), 3);
    EXPECT_EQ(chartPoints("Player1"), 3);
    EXPECT_EQ(chartPoints("Player2"), 3);
    ASSERT_TRUE(series("Mean1"));
    // Mean1 is drawn at player 1's average, 10 points over 3 innings.
    EXPECT_DOUBLE_EQ(series("Mean1")->at(0).y(), 10.0 / 3);
    EXPECT_EQ(series("Player1")->name(), QStringLiteral("Meier(1)"));
    // The x values count innings from 1, so the point at index 1 is inning 2, with player 2's 5
    // points.
    EXPECT_EQ(series("Player2")->at(1), QPointF(2, 5));
    // The scoreboard hides the pointer; the list shows it.
    EXPECT_TRUE(ui->pointerVisible());
    f.Unload();
    EXPECT_EQ(rsCurrentGame->AbsolutePosition(), 3);
    EXPECT_FALSE(f.rsChart());
}

TEST_F(InningList, TheDateColumnsShowOnlyInDebugMode)
{
    rows({{1, 2}});
    for (bool debug : {false, true}) {
        core::program::gDebug = debug;
        GameResultForm& f = show();
        // Columns 3 and 4 are the two date columns. gDebug is set before each show, and each pass
        // unloads the form so the next one is laid out again.
        EXPECT_EQ(f.DataGrid1->Columns(3).Visible(), debug) << debug;
        EXPECT_EQ(f.DataGrid1->Columns(4).Visible(), debug) << debug;
        EXPECT_TRUE(f.DataGrid1->Columns(1).Visible());
        f.Unload();
    }
}

TEST_F(InningList, EveryColumnTakesItsShareOfTheGridAndShowsItsCaptionAndValues)
{
    // 999 in both player columns makes the cells' widest text three digits long.
    rows({{999, 999}, {12, 7}});
    rsCurrentGame->MoveFirst();
    // Both date fields get values so the debug columns have text whose width can be checked.
    rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(QDateTime(QDate(2026, 12, 13), QTime(14, 30, 5)));
    rsCurrentGame->Fields(QStringLiteral("DateTime2")).SetValue(QDateTime(QDate(2026, 12, 13), QTime(14, 31, 15)));
    rsCurrentGame->Update();
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug mode" : "normal");
        core::program::gDebug = debug;
        GameResultForm& f = show();
        forms::DataGrid* grid = f.DataGrid1;
        QHeaderView* header = grid->horizontalHeader();
        // The grid takes its final size (and its scroll bars) in posted layout events.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const int view = runtime::pixelsToTwips(grid->viewport()->width());
            return debug ? grid->Columns(1).Width() >= int(view / 3.3) - 15
                         : std::abs(grid->Columns(1).Width() - (view - grid->Columns(0).Width()) / 2) <= 15;
        }));
        const int view = runtime::pixelsToTwips(grid->viewport()->width());
        ASSERT_GT(grid->viewport()->width(), 200);
        const QFontMetrics cells(grid->font());
        const QFontMetrics captions(header->font());
        // A cell's text needs its advance plus the focus frame margin and one pixel on each side.
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        const int headerMargins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            SCOPED_TRACE(c);
            if (!grid->Columns(c).Visible())
                continue;
            const int width = grid->columnWidth(c);
            if (!debug) {
                // The inning column at least 800 twips, the players' halves of the rest.
                const int first = grid->Columns(0).Width();
                if (c == 0)
                    EXPECT_GE(first, 800 - 15);
                else
                    EXPECT_NEAR(grid->Columns(c).Width(), (view - first) / 2, 15);
            } else {
                EXPECT_GE(grid->Columns(c).Width(), int(view / 3.3) - 15);
            }
            EXPECT_GE(width, captions.horizontalAdvance(grid->Columns(c).Caption()) + headerMargins);
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                const QString text = grid->model()->index(row, c).data().toString();
                EXPECT_GE(width, cells.horizontalAdvance(text) + margins) << text.toStdString();
            }
        }
        // Only in normal mode do the three columns fill the viewport exactly, within 2 pixels of
        // rounding.
        if (!debug) {
            EXPECT_NEAR(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2), grid->viewport()->width(),
                        2);
        }
        f.Unload();
    }
}

// With long names the three columns stay inside the grid, which cannot scroll sideways:
// a caption that does not fit is shortened and shows the whole name as its tooltip, and
// so do the frames' titles, which take no room from the grid, and the chart's legend.
TEST_F(InningList, LongNamesKeepEveryColumnAndItsPointsInsideTheGrid)
{
    struct Case {
        const char *first1, *last1, *first2, *last2;
    };
    const Case cases[] = {
        {"Hans", "Meier", "Eva", "Müller"},
        {"Hans", "Meier", "Hans-Jürgen", "Müller-Lüdenscheidt"},
        {"Maximilian-Alexander", "Schwarzenberger-Hohenlohe", "Hans-Joachim Maximilian",
         "Müller-Lüdenscheidt von Überall"},
    };
    // The third inning gives player 2 a 999 after a 0, so both player columns carry three-digit
    // values in every name case.
    rows({{999, 999}, {12, 7}, {0, 999}});
    int shortNamesGrid = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last2);
        core::program::gPlayers[1].FirstName = QString::fromUtf8(c.first1);
        core::program::gPlayers[1].LastName = QString::fromUtf8(c.last1);
        core::program::gPlayers[2].FirstName = QString::fromUtf8(c.first2);
        core::program::gPlayers[2].LastName = QString::fromUtf8(c.last2);
        GameResultForm& f = show();
        forms::DataGrid* grid = f.DataGrid1;
        QHeaderView* header = grid->horizontalHeader();
        const int view = grid->viewport()->width();
        // A column lies wholly inside the viewport when its left edge is not scrolled off and its
        // right edge does not pass the viewport width.
        const auto inside = [&](int column) {
            const int left = header->sectionViewportPosition(column);
            return left >= 0 && left + header->sectionSize(column) <= grid->viewport()->width();
        };
        // The widths follow the grid's size, which it takes in posted layout events.
        EXPECT_TRUE(QTest::qWaitFor([&] { return inside(0) && inside(1) && inside(2); }));
        // The grid width is recorded in the first case, which has short names. The longer names
        // must leave it unchanged.
        if (!shortNamesGrid)
            shortNamesGrid = grid->width();
        EXPECT_EQ(grid->width(), shortNamesGrid) << "the frames took room from the grid";
        const QFontMetrics cells(grid->font());
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(column);
            EXPECT_TRUE(inside(column)) << header->sectionViewportPosition(column) << " + "
                                        << header->sectionSize(column) << " in " << view;
            const QString caption = grid->Columns(column).Caption();
            // The header shows the caption whole, or shortened with "…" and whole as its tooltip.
            const QString shown = grid->model()->headerData(column, Qt::Horizontal).toString();
            // A shortened header ends in U+2026. Without that character it must be a prefix of the
            // caption, and its tooltip must carry the whole caption.
            if (shown != caption) {
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
                EXPECT_TRUE(caption.startsWith(shown.chopped(1))) << shown.toStdString();
                EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), caption);
            }
            EXPECT_TRUE(testsupport::allTextsFit(header));
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                const QModelIndex index = grid->model()->index(row, column);
                const QRect cell = grid->visualRect(index);
                EXPECT_TRUE(grid->viewport()->rect().contains(cell)) << row;
                EXPECT_GE(cell.width(), cells.horizontalAdvance(index.data().toString()) + margins) << row;
            }
        }
        EXPECT_EQ(grid->Columns(1).Caption(), QString::fromUtf8(c.last1) + QStringLiteral("(1)"));
        EXPECT_EQ(grid->Columns(2).Caption(), QString::fromUtf8(c.last2) + QStringLiteral("(2)"));
        // The chart's legend shows each name whole, or shortened with its marker and text
        // carrying the whole name as their tooltip.
        auto* chart = f.MSChart1->findChild<QChartView*>();
        ASSERT_TRUE(chart);
        for (int p = 1; p <= 2; ++p) {
            const QString caption = core::program::gPlayers[p].LastName + QStringLiteral("(%1)").arg(p);
            const QGraphicsTextItem* label = nullptr;
            for (QGraphicsItem* item : chart->scene()->items()) {
                const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
                const QString shown = text ? text->toPlainText() : QString();
                // The chart legend shortens with three dots instead. A text item counts as the
                // label if it equals the caption, or if it ends in "..." and the part before is a
                // prefix of the caption. The size check keeps a bare "..." from matching.
                if (shown == caption
                    || (shown.endsWith(QStringLiteral("...")) && caption.startsWith(shown.chopped(3))
                        && shown.size() > 3))
                    label = text;
            }
            ASSERT_TRUE(label) << "legend of " << caption.toStdString();
            if (label->toPlainText() == caption)
                continue;
            EXPECT_EQ(label->toolTip(), caption);
            ASSERT_TRUE(label->parentItem());
            // The marker is found among the label's siblings by carrying the same whole-name
            // tooltip.
            int marked = 0;
            for (const QGraphicsItem* beside : label->parentItem()->childItems())
                if (beside != label && beside->toolTip() == caption)
                    ++marked;
            EXPECT_GE(marked, 1) << "the marker of " << caption.toStdString();
        }
        // A frame's title fits it, or shows the whole name as its tooltip.
        for (int p = 1; p <= 2; ++p) {
            QGroupBox* frame = p == 1 ? f.fraPlayer1.get() : f.fraPlayer2.get();
            const QString name =
                core::program::gPlayers[p].FirstName + QLatin1Char(' ') + core::program::gPlayers[p].LastName;
            EXPECT_TRUE(testsupport::allTextsFit(frame));
            if (frame->title() != name)
                EXPECT_EQ(frame->toolTip(), name) << p;
        }
        f.Unload();
    }
}

TEST_F(InningList, InvalidEntriesAreRefusedAndTheOldValueStays)
{
    rows({{3, 2}, {0, 5}, {7, 0}});
    GameResultForm& f = show();
    // The refused entries are non-digits, a negative number, one above 999, decimals with either
    // separator, an empty cell and a number with a thousands separator.
    for (const char* entry : {"x", "-1", "1000", "2.5", "2,5", "", "1.000"}) {
        SCOPED_TRACE(entry);
        ui->clearCalls();
        enter(0, 1, QString::fromUtf8(entry));
        ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
        EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].text, QStringLiteral("Ungültiger Wert!"));
        EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 48);
        EXPECT_TRUE(f.mInvalid);
        // value() counts rows from 1, so this reads the first inning's player 1 points, still 3.
        EXPECT_EQ(value(1, 1), 3);
        EXPECT_EQ(f.DataGrid1->model()->index(0, 1).data().toString(), QStringLiteral("3"));
        EXPECT_EQ(currentRow(), 0);
        expectShown({"10", "7", "7", "5", "3,333", "3,500"});
    }
    // The largest value is taken: the cursor goes one row down, the totals follow at once.
    ui->clearCalls();
    enter(0, 1, QStringLiteral("999"));
    EXPECT_TRUE(ui->calls(forms::UiCall::MsgBox).isEmpty());
    EXPECT_FALSE(f.mInvalid);
    EXPECT_EQ(value(1, 1), 999);
    // An accepted entry moves the cursor one row down.
    EXPECT_EQ(currentRow(), 1);
    // Player 1's total becomes 999 + 0 + 7 = 1006. Player 1 is still at the table, so player 2's
    // divisor stays at 2.
    expectShown(fresh({{999, 2}, {0, 5}, {7, 0}}, 1));
    // The chart follows the entry at once, without reloading the form.
    EXPECT_EQ(series("Player1")->at(0), QPointF(1, 999));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(InningList, OnlyPlayer2sPointsInTheLastInningHandHimTheTable)
{
    struct Case {
        int row, column; // grid cell, rows from 0
        int atTable;     // afterwards
    };
    // Only row 2 (the last inning) in column 2 (player 2) hands him the table. An earlier row of
    // his, or player 1's last inning, leaves player 1 at the table.
    const Case cases[] = {{2, 2, 2}, {1, 2, 1}, {2, 1, 1}, {0, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        core::match::NewCurrentGame();
        rows({{3, 2}, {0, 5}, {7, 0}});
        // The player at the table is reset because the previous case may have handed the table to
        // player 2.
        frmGame().mPlayerAtTable = 1;
        show();
        enter(c.row, c.column, QStringLiteral("4"));
        EXPECT_EQ(frmGame().mPlayerAtTable, c.atTable);
        std::vector<Row> innings = {{3, 2}, {0, 5}, {7, 0}};
        (c.column == 1 ? innings[c.row].player1 : innings[c.row].player2) = 4;
        // Once he is at the table, his running inning counts in his average.
        expectShown(fresh(innings, c.atTable));
        EXPECT_EQ(frmGameResult().fraPlayer2->font().bold(), c.atTable == 2);
        frmGameResult().Unload();
    }
    // mPlayerAtTable is read and written on frmGame() without the scoreboard ever being loaded.
    EXPECT_FALSE(frmGame().loaded());
}

TEST_F(InningList, TheLastInningIsDeletedOnlyWhenThereIsAnotherAndTheTableStays)
{
    rows({{3, 2}});
    GameResultForm& f = show();
    // A match with only one inning refuses the deletion with an information message and keeps its
    // record.
    f.cmdDeleteLastReception->click();
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Letzte Aufnahme kann nicht gelöscht werden!")});
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 64);
    EXPECT_EQ(rsCurrentGame->RecordCount(), 1);

    rows({{6, 4}, {2, 0}});
    // DisplayResult refreshes the open list so it shows the two innings just added.
    f.DisplayResult();
    // Player 2 is set at the table to show that deleting innings does not change who is at the
    // table.
    frmGame().mPlayerAtTable = 2;
    ui->clearCalls();
    // The queued No answers the confirmation, and nothing is deleted.
    ui->queueMsgBox(forms::vbNo);
    f.cmdDeleteLastReception->click();
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Letzte Aufnahme löschen?")});
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 292);
    EXPECT_EQ(rsCurrentGame->RecordCount(), 3);

    // Two confirmed deletions take the match from 3 innings to 2 and then to 1. The second one is
    // allowed because another inning still remains before it.
    for (int left : {2, 1}) {
        ui->queueMsgBox(forms::vbYes);
        f.cmdDeleteLastReception->click();
        ASSERT_EQ(rsCurrentGame->RecordCount(), left);
        EXPECT_EQ(f.DataGrid1->model()->rowCount(), left);
        EXPECT_EQ(f.rsChart()->RecordCount(), left);
        EXPECT_EQ(chartPoints("Player1"), left);
        EXPECT_EQ(frmGame().mPlayerAtTable, 2);
        const std::vector<Row> all = {{3, 2}, {6, 4}, {2, 0}};
        // With player 2 at the table, both averages divide by the number of innings left.
        expectShown(fresh(std::vector<Row>(all.begin(), all.begin() + left), 2));
    }
    EXPECT_TRUE(f.isVisible());
    // Every queued answer has been used, so no confirmation was skipped.
    EXPECT_EQ(ui->pendingAnswers(), 0);
}

TEST_F(InningList, EndingAsksAndContinuingLeavesTheEndFlag)
{
    rows({{3, 2}, {1, 0}});
    GameResultForm& f = show();
    // Cancelling the question keeps the list open and leaves gEndGame false.
    ui->queueMsgBox(forms::vbCancel);
    f.cmdEnd->click();
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Spiel beenden?")});
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 289);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(core::program::gEndGame);
    ui->queueMsgBox(forms::vbOK);
    f.cmdEnd->click();
    EXPECT_FALSE(f.loaded());
    EXPECT_TRUE(core::program::gEndGame);
}

TEST_F(InningList, EnterEscAndTheCloseBoxGoBackToTheMatch)
{
    rows({{3, 2}, {1, 0}});
    enum Way { Enter, Esc, CloseBox, Button };
    for (Way way : {Enter, Esc, CloseBox, Button}) {
        SCOPED_TRACE(int(way));
        // The cursor is moved to the first inning in each pass. However the list is closed, it
        // must end on the last inning (2).
        rsCurrentGame->MoveFirst();
        bool closed = false;
        testsupport::whenModal([&](QWidget*) {
            GameResultForm& f = frmGameResult();
            // The continue button has the focus when the list opens.
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.focusWidget() == f.cmdContinue; }));
            switch (way) {
            case Enter: QTest::keyClick(f.focusWidget(), Qt::Key_Return); break;
            case Esc: QTest::keyClick(f.focusWidget(), Qt::Key_Escape); break;
            case CloseBox: f.close(); break;
            case Button: f.cmdContinue->click(); break;
            }
            // closed is read inside the script, straight after the action.
            closed = !f.loaded();
        });
        frmGameResult().Show(forms::vbModal);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(core::program::gEndGame);
        EXPECT_EQ(rsCurrentGame->AbsolutePosition(), 2);
    }
}

TEST_F(InningList, EscInACellEditCancelsOnlyTheEdit)
{
    rows({{3, 2}, {1, 0}});
    GameResultForm& f = show();
    QLineEdit* editor = startEdit(0, 2);
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("9"));
    const QPointer<QLineEdit> open(editor);
    // Escape inside the editor cancels the typed 9 and leaves the list open, with no message.
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); }));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(value(1, 2), 2);
    EXPECT_TRUE(ui->messages().isEmpty());
}

TEST_F(InningList, TheRatingsSwitchIsStoredAtOnce)
{
    rows({{3, 2}});
    GameResultForm& f = show();
    EXPECT_FALSE(f.chkShowConditions->isChecked());
    f.chkShowConditions->click();
    // The setting is written on every click: "-1" when checked, "0" when unchecked.
    EXPECT_EQ(core::program::getSetting(core::program::user::ShowConditions), QStringLiteral("-1"));
    f.chkShowConditions->click();
    EXPECT_EQ(core::program::getSetting(core::program::user::ShowConditions), QStringLiteral("0"));
    EXPECT_TRUE(f.isVisible());

    // The setting is written directly and the list is reopened, to show that the checkbox is read
    // from it when the form loads.
    core::program::saveSetting(core::program::user::ShowConditions, QStringLiteral("-1"));
    f.Unload();
    EXPECT_TRUE(show().chkShowConditions->isChecked());
}

TEST_F(InningList, SavingThePositionOpensTheLibraryForBothPlayers)
{
    rows({{3, 2}});
    // Each player gets a player database in the test folder. Hans's record is inserted so the
    // players form can find him as its owner.
    core::program::gDb1Name = playerDatabase(QStringLiteral("hans.quma"));
    // Hans Meier's own: the players form, loaded by the read below, connects it as slot 1.
    testsupport::SqliteDb hans(core::program::gDb1Name);
    hans.mustExec(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = 'MeierHans01011970'"));
    hans.mustExec(QStringLiteral("INSERT INTO T_Persons (PersonalID, FirstName, LastName) "
                                 "VALUES ('MeierHans01011970', 'Hans', 'Meier')"));
    core::program::gDB2Path = playerDatabase(QStringLiteral("eva.quma"));
    // The second connection is opened on player 2's database before the players form is touched,
    // and TearDown closes it.
    core::program::gConn2().Open(core::program::connectionStringFor(core::program::gDB2Path));
    // The table kind chosen in row 1 of the players form is what checks optTable(1) in the
    // library.
    setup::frmPlayers().lstKindOfTable->setCurrentRow(1);
    GameResultForm& f = show();

    bool seen = false;
    testsupport::whenModal([&](QWidget*) {
        situations::SituationForm& s = situations::frmSituation();
        seen = true;
        EXPECT_EQ(s.Caption(), QStringLiteral("Stellung speichern"));
        EXPECT_EQ(s.cmdClose(1)->text(), QStringLiteral("Meier"));
        EXPECT_EQ(s.cmdClose(2)->text(), QStringLiteral("Müller"));
        EXPECT_TRUE(s.optTable(1)->isChecked());
        // The library keeps the folder of its database.
        EXPECT_EQ(s.DBPath, QFileInfo(core::program::gDb1Name).absolutePath());
        EXPECT_EQ(s.DBPath2, core::program::gDB2Path);
        EXPECT_EQ(s.ConnString, core::program::connectionStringFor(core::program::gDb1Name));
        EXPECT_TRUE(s.Rs2 && s.Rs2->State() == ado::adStateOpen);
        EXPECT_TRUE(s.fraSave->isVisible());
        // "Änderungen speichern?" No: the position of this opening goes again.
        ui->queueMsgBox(forms::vbNo);
        // Button 0 closes the library. The queued No answers its question, and control returns to
        // the still-visible list.
        s.cmdClose(0)->click();
    });
    f.mnuSaveSituation->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(f.isVisible());
    // Saving a position adds no inning to the match.
    EXPECT_EQ(rsCurrentGame->RecordCount(), 1);
}

TEST_F(InningList, ACorrectionFromTheScoreboardsListReachesTheScoreboard)
{
    setup::frmPlayers().ensureLoaded();
    // The players form is loaded and its GameStartTime is taken from the scripted clock before the
    // scoreboard loads.
    setup::frmPlayers().GameStartTime = ui->now();
    rows({{3, 2}, {0, 5}, {7, 0}});
    play::GameForm& game = frmGame();
    game.ensureLoaded();
    testsupport::whenModal([](QWidget*) {
        enter(2, 2, QStringLiteral("6"));
        frmGameResult().cmdContinue->click();
    });
    // Escape on the scoreboard opens its inning list modally. The script changes player 2's last
    // inning from 0 to 6 and continues.
    QTest::keyClick(&game, Qt::Key_Escape);
    EXPECT_FALSE(frmGameResult().loaded());
    EXPECT_EQ(game.mPlayerAtTable, 2);
    // Player 2's total is now 2 + 5 + 6 = 13. Now that he is at the table, all three innings
    // count, giving 13/3 = 4,333.
    EXPECT_EQ(game.lblScore2->text(), QStringLiteral("13"));
    EXPECT_EQ(game.lblAverage2->text(), QStringLiteral("4,333"));
    EXPECT_EQ(rsCurrentGame->AbsolutePosition(), 3);
}

TEST_F(InningList, TheCloseBoxWritesACellBeingEditedFirst)
{
    struct Case {
        const char* entry;
        int stored;  // player 2's points in the first row afterwards
        bool closes; // a refused entry keeps the list open
    };
    const Case cases[] = {{"8", 8, true}, {"x", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        core::match::NewCurrentGame();
        rows({{3, 2}, {1, 0}});
        GameResultForm& f = show();
        QLineEdit* editor = startEdit(0, 2);
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(c.entry));
        // Closing with an edit open first writes the cell. A valid 8 is stored and the list
        // closes; a refused x keeps the old 2 and leaves the list loaded.
        f.close();
        EXPECT_EQ(value(1, 2), c.stored);
        EXPECT_EQ(f.loaded(), !c.closes);
        EXPECT_FALSE(core::program::gEndGame);
        if (f.loaded())
            f.Unload();
    }
}

TEST(InningChartModule, TheFactoryComesFromAModuleThatExportsIt)
{
    struct Case {
        QString path;
        bool found;
    };
    // The cases are a missing file, the master database (not a library), the sound module (which
    // lacks the factory) and the chart module, which is the only one that provides it.
    const Case cases[] = {
        {QStringLiteral("/nonexistent/libquma_inningchart.so"), false},
        {QStringLiteral(QUMA_MASTER_DB), false}, // not a library
        {QStringLiteral(SOUND_MODULE), false},   // without the factory
        {QStringLiteral(INNINGCHART_MODULE), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const play::inningchart::CreateViewFunction create =
            play::inningchart::loadFactory(runtime::Module::fromPath(c.path));
        EXPECT_EQ(create != nullptr, c.found);
        if (create) {
            QWidget parent;
            // view is declared after parent, so it is destroyed first, while its widget's parent
            // still exists.
            std::unique_ptr<play::inningchart::View> view(create(&parent));
            ASSERT_TRUE(view);
            EXPECT_EQ(view->widget()->parentWidget(), &parent);
        }
    }
}
