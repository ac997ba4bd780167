/*
 * Shows the running match's inning list for review and correction. A grid is bound to
 * rsCurrentGame; both players' totals, high series and averages are computed from it, and a chart
 * draws each player's points per inning with a line at that player's mean. An edit to a points
 * cell is checked by inningPoints. An accepted edit may hand the table to player 2, backs the
 * match up and redraws the totals and chart. The column widths are refitted whenever the grid's
 * viewport resizes. The end, continue, delete and save-position commands and every close request
 * first commit a pending cell edit, and a refused entry keeps the list open.
 */
#include "play/frmgameresult.h"

#include "play/frmgame.h"
#include "play/inningchart.h"
#include "setup/frmplayers.h"
#include "situations/frmsituation.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/match/inninglist.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/settings.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/twips.h"
#include "ui/uiservices.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QVBoxLayout>
#include <algorithm>

namespace play {

namespace {

using core::program::rsCurrentGame;

// The least width the inning column asks for before it gives way to the players' columns; see
// setColumnWidths.
constexpr int ReceptionsWidth = 800; // twips
// Indexed by player number, with slot 0 unused: player 1 is drawn in blue, player 2 in red.
const QColor LineColor[3] = {QColor(), QColor(0, 0, 192), QColor(192, 0, 0)};

// A null pointer and a closed recordset both count as no match.
bool matchOpen() { return rsCurrentGame && rsCurrentGame->State() == ado::adStateOpen; }

QString playerColumnCaption(int player)
{
    // Gives "LastName(2)" for player 2. The grid column and the chart line both use it, so their
    // captions match.
    return core::program::gPlayers[player].LastName + QStringLiteral("(%1)").arg(player);
}

} // namespace

GameResultForm::GameResultForm() : Form(QStringLiteral("frmGameResult")) {}

GameResultForm::~GameResultForm() = default;

// ---- design ---------------------------------------------------------------------------

void GameResultForm::createControls()
{
    setCaption(QStringLiteral("Spielstand"));
    // 11400 by 7800 twips, converted per axis.
    resize(runtime::twipsToPixels(11400), runtime::twipsToPixels(7800, Qt::Vertical));

    auto* bar = new QMenuBar(this);
    QAction* save = mnuSaveSituation.create();
    save->setText(QStringLiteral("&Stellung speichern..."));
    bar->addAction(save);
    connect(save, &QAction::triggered, this, [this] { mnuSaveSituation_Click(); });

    auto* layout = new QHBoxLayout(this);
    layout->setMenuBar(bar);

    auto* left = new QVBoxLayout;
    forms::DataGrid* grid = DataGrid1.create();
    // The viewport is watched, not the grid: its size is what changes when a scroll bar appears or
    // goes.
    grid->viewport()->installEventFilter(this);
    left->addWidget(grid, 1);
    QPushButton* del = cmdDeleteLastReception.create();
    del->setText(QStringLiteral("&Letzte Aufnahme löschen"));
    left->addWidget(del);
    // The left side gets two parts of the width to the right side's three.
    layout->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    QGroupBox* game = fraGame.create();
    auto* players = new QHBoxLayout(game);
    struct Frame {
        forms::Control<forms::ShortTitleFrame>* frame;
        forms::Control<QLabel>* total;
        forms::Control<QLabel>* high;
        forms::Control<QLabel>* average;
    };
    for (const Frame& f : {Frame{&fraPlayer1, &lblTotal1, &txtHighScore1, &lblAverage1},
                           Frame{&fraPlayer2, &lblTotal2, &txtHighScore2, &lblAverage2}}) {
        QGroupBox* box = f.frame->create(game);
        auto* rows = new QFormLayout(box);
        rows->addRow(QStringLiteral("Punkte:"), f.total->create(box));
        rows->addRow(QStringLiteral("Höchstserie:"), f.high->create(box));
        rows->addRow(QStringLiteral("Durchschnitt:"), f.average->create(box));
        players->addWidget(box);
    }
    right->addWidget(game);

    QWidget* chartHost = MSChart1.create();
    chartHost->setMinimumHeight(runtime::twipsToPixels(3000, Qt::Vertical));
    auto* chartLayout = new QVBoxLayout(chartHost);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    // When createView returns null, no chart widget is added and drawChart returns at once.
    m_chart.reset(inningchart::createView(chartHost));
    if (m_chart)
        chartLayout->addWidget(m_chart->widget());
    right->addWidget(chartHost, 1);

    auto* buttons = new QHBoxLayout;
    QCheckBox* conditions = chkShowConditions.create();
    conditions->setText(QStringLiteral("Spielerbewertung"));
    buttons->addWidget(conditions);
    buttons->addStretch(1);
    QPushButton* end = cmdEnd.create();
    end->setText(QStringLiteral("Spiel &beenden"));
    // Only Continue is the default button, so Enter goes back to the match; End and Delete never
    // become default through focus.
    end->setAutoDefault(false);
    QPushButton* cont = cmdContinue.create();
    cont->setText(QStringLiteral("Spiel &fortsetzen"));
    cont->setDefault(true);
    del->setAutoDefault(false);
    buttons->addWidget(end);
    buttons->addWidget(cont);
    right->addLayout(buttons);
    layout->addLayout(right, 3);

    connect(end, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    connect(cont, &QPushButton::clicked, this, [this] { cmdContinue_Click(); });
    connect(del, &QPushButton::clicked, this, [this] { cmdDeleteLastReception_Click(); });
    // A click (or Space) by the user, not the state set at load.
    connect(conditions, &QCheckBox::clicked, this, [this] { chkShowConditions_Click(); });
    // These two grid signals drive the backup and the redraw after a cell edit; see the grid
    // handlers below.
    connect(grid, &forms::DataGrid::AfterColUpdate, this, [this](int col) { DataGrid1_AfterColUpdate(col); });
    connect(grid, &forms::DataGrid::AfterColEdit, this, [this](int col) { DataGrid1_AfterColEdit(col); });
}

// ---- lifecycle ------------------------------------------------------------------------

void GameResultForm::Form_Load()
{
    using core::program::gPlayers;
    runtime::Steps steps;
    // Reset at every load, so a refused entry from an earlier showing cannot block the redraw.
    mInvalid = false;
    // The scoreboard hides the pointer.
    steps([] { forms::ui().mouseCursor(true); });
    steps([this] {
        for (int p = 1; p <= 2; ++p) {
            forms::ShortTitleFrame* frame = p == 1 ? fraPlayer1.get() : fraPlayer2.get();
            frame->setFullTitle(gPlayers[p].FirstName + QLatin1Char(' ') + gPlayers[p].LastName);
            (p == 1 ? txtHighScore1 : txtHighScore2)->setText(QString::number(gPlayers[p].HighSeries));
        }
    });
    steps([this] {
        // Any non-zero stored value, such as the "-1" the checkbox writes, ticks the box.
        // setChecked does not emit clicked, so nothing is written back here.
        if (runtime::val(core::program::getSetting(core::program::user::ShowConditions)) != 0)
            chkShowConditions->setChecked(true);
    });
    steps([this] {
        forms::DataGrid& grid = *DataGrid1;
        grid.setRecordset(rsCurrentGame.get());
        grid.SetAllowAddNew(false);
        grid.SetAllowDelete(false);
        grid.setMoveDownAfterCommit(true);
        // Column 0 holds the inning numbers and cannot be edited; columns 1 and 2 are the players'
        // points.
        grid.Columns(0).SetLocked(true);
        grid.Columns(0).SetCaption(QStringLiteral("Aufnahmen"));
        grid.Columns(0).SetAlignment(forms::dbgCenter);
        for (int p = 1; p <= 2; ++p) {
            grid.Columns(p).SetCaption(playerColumnCaption(p));
            // Only the two points columns are validated; the result also goes into mInvalid for
            // AfterColEdit.
            grid.Columns(p).SetValidator([this](const QVariant& text) { return DataGrid1_Validate(text); });
        }
        if (!core::program::gDebug) {
            grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Columns 3 and 4 are shown only in debug mode.
            grid.Columns(3).SetVisible(false);
            grid.Columns(4).SetVisible(false);
            grid.SetAllowRowSizing(false);
            grid.verticalHeader()->setVisible(false);
        }
    });
    // The widths come first, then the totals and chart that DisplayResult draws.
    steps([this] { Form_Resize(); });
    DisplayResult();
}

// Focus on Continue, so Enter returns to the match.
void GameResultForm::Form_Activate() { cmdContinue->setFocus(); }

void GameResultForm::Form_QueryUnload(int& cancel, int)
{
    // A cell still being edited is written first; a refused entry keeps the list open.
    if (!commitEdit())
        cancel = 1;
}

void GameResultForm::Form_Unload(int&)
{
    // The scoreboard goes on at the running inning.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([] {
        // MoveLast runs only when the match is open and has at least one row.
        if (matchOpen() && rsCurrentGame->RecordCount() > 0)
            rsCurrentGame->MoveLast();
    });
    steps([this] {
        // The grid is unbound and the chart data dropped, so neither keeps pointing into the match
        // after the dialog goes.
        if (DataGrid1.peek())
            DataGrid1.peek()->setRecordset(nullptr);
        if (m_chart)
            m_chart->clear();
        m_chart.reset();
        m_rsChart.reset();
    });
}

void GameResultForm::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    // Before load the grid is not bound yet; Form_Resize checks that as well.
    if (loaded())
        Form_Resize();
}

bool GameResultForm::eventFilter(QObject* watched, QEvent* event)
{
    // The column widths follow the grid's width once it has it, not the form's. While the
    // window shows, the grid settles its scroll bars after the event: once more then.
    if (event->type() == QEvent::Resize && DataGrid1.peek() && watched == DataGrid1.peek()->viewport()) {
        Form_Resize();
        // Only one queued pass is pending at a time, however many resizes arrive before the event
        // loop runs it.
        if (!m_widthsPending) {
            m_widthsPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_widthsPending = false;
                    Form_Resize();
                },
                Qt::QueuedConnection);
        }
    }
    return Form::eventFilter(watched, event);
}

void GameResultForm::Form_Resize()
{
    forms::DataGrid* grid = DataGrid1.peek();
    // Nothing to size while the grid shows no match (before the load binds it, after the
    // unload), or while the widths are being set.
    if (!grid || grid->ColumnCount() < 3 || m_sizingColumns)
        return;
    // Setting widths resizes the viewport, whose event calls back into this method; the flag stops
    // that recursion.
    m_sizingColumns = true;
    // New widths may show or hide a scroll bar, which changes the grid's width again.
    for (int pass = 0; pass < 3; ++pass) {
        const int before = grid->viewport()->width();
        setColumnWidths(runtime::pixelsToTwips(before));
        if (grid->viewport()->width() == before)
            break;
    }
    m_sizingColumns = false;
}

void GameResultForm::setColumnWidths(int gridWidth)
{
    forms::DataGrid* grid = DataGrid1.peek();
    // What a column's values need, and with its whole caption, in twips.
    auto forValues = [grid](int c) {
        // Called through QAbstractItemView, where sizeHintForColumn is public.
        const QAbstractItemView* view = grid;
        return runtime::pixelsToTwips(view->sizeHintForColumn(c));
    };
    auto needed = [&](int c) { return std::max(forValues(c), runtime::pixelsToTwips(grid->captionWidth(c))); };
    if (core::program::gDebug) {
        // A date needs more than a third; the grid scrolls sideways here.
        for (int c = 0; c < grid->ColumnCount(); ++c)
            grid->Columns(c).SetWidth(std::max(int(gridWidth / 3.3), needed(c)));
        return;
    }
    // The grid cannot scroll sideways: all three columns stay in view, and the players'
    // points before the whole "Aufnahmen", which needs more than 800 twips in most fonts.
    const int points = std::max(forValues(1), forValues(2));
    // With a 4000-twip grid, points 900, values 600 and needed(0) 1100: min(1100, 4000 - 1800) =
    // 1100, so first is 1100. With a 2400-twip grid and values 500, min(1100, 600) = 600, so first
    // is 600.
    const int first = std::max(forValues(0), std::min(std::max(ReceptionsWidth, needed(0)), gridWidth - 2 * points));
    grid->Columns(0).SetWidth(first);
    // Read back from the column itself, and clamped at 0 when the inning column is wider than the
    // grid: (4000 - 1100) / 2 = 1450 each.
    const int half = std::max(0, (gridWidth - grid->Columns(0).Width()) / 2);
    grid->Columns(1).SetWidth(half);
    grid->Columns(2).SetWidth(half);
}

// ---- totals and chart -----------------------------------------------------------------

void GameResultForm::DisplayResult()
{
    runtime::Steps steps;
    steps([this] {
        if (!matchOpen())
            return;
        const int atTable = frmGame().mPlayerAtTable;
        // The player at the table is passed in, so the totals can take his running inning into
        // account.
        const core::match::InningListTotals t =
            core::match::inningListTotals(*rsCurrentGame, core::program::gPlayers, atTable);
        lblTotal1->setText(t.total[1]);
        lblTotal2->setText(t.total[2]);
        txtHighScore1->setText(t.highSeries[1]);
        txtHighScore2->setText(t.highSeries[2]);
        lblAverage1->setText(t.average[1]);
        lblAverage2->setText(t.average[2]);
        // The frame of the player at the table is marked.
        for (int p = 1; p <= 2; ++p) {
            QGroupBox* frame = p == 1 ? fraPlayer1.get() : fraPlayer2.get();
            QFont font = frame->font();
            // The player at the table has the bold frame; the other frame is set back to normal.
            font.setBold(p == atTable);
            frame->setFont(font);
        }
    });
    steps([this] {
        if (!matchOpen())
            return;
        // Rebuilt at every redraw; the assignment releases the previous chart recordset.
        m_rsChart = core::match::chartRecordset(*rsCurrentGame);
        drawChart();
    });
}

void GameResultForm::drawChart()
{
    if (!m_chart)
        return;
    // No chart data means no match: the chart is emptied rather than left showing an older match.
    if (!m_rsChart) {
        m_chart->clear();
        return;
    }
    inningchart::Data data;
    data.x.title = QStringLiteral("Aufnahmen");
    data.y.title = QStringLiteral("Punkte");
    int innings = 0;
    double highest = 0;
    for (int p = 1; p <= 2; ++p) {
        const core::match::ChartLine points =
            core::match::chartLine(*m_rsChart, p == 1 ? QStringLiteral("Player1") : QStringLiteral("Player2"));
        inningchart::Line line;
        line.name = QStringLiteral("Player%1").arg(p);
        line.caption = playerColumnCaption(p);
        line.color = LineColor[p];
        for (qsizetype i = 0; i < points.points.size(); ++i) {
            // The x axis counts innings from 1, so point i is drawn at inning i + 1.
            line.points.append(QPointF(double(i + 1), points.points[i]));
            highest = std::max(highest, points.points[i]);
        }
        innings = std::max(innings, int(points.points.size()));
        // The mean of the innings, drawn across the chart.
        line.meanName = QStringLiteral("Mean%1").arg(p);
        if (!points.points.isEmpty())
            line.mean = {QPointF(1, points.mean),
                         QPointF(double(std::max<qsizetype>(2, points.points.size())), points.mean)};
        data.lines.append(line);
    }
    // Ticks on whole innings only, at most about ten of them.
    const int last = std::max(2, innings);
    data.x.min = 1;
    data.x.max = last;
    data.x.tickAnchor = 1;
    // This is ceil((last - 1) / 10): 25 innings give (24 + 9) / 10 = 3, so ticks fall at 1, 4, …
    // 25.
    data.x.tickInterval = std::max(1, (last - 1 + 9) / 10);
    data.y.min = 0;
    // At least 5, and one above the highest point, so that point never sits on the top edge.
    data.y.max = std::max(5.0, highest + 1);
    data.y.niceNumbers = true;
    m_chart->show(data);
}

// ---- the grid -------------------------------------------------------------------------

bool GameResultForm::DataGrid1_Validate(const QVariant& text)
{
    // The result is kept in mInvalid, so AfterColEdit skips the redraw after a refused entry.
    mInvalid = !core::match::inningPoints(text.toString()).has_value();
    return !mInvalid;
}

void GameResultForm::DataGrid1_AfterColUpdate(int ColIndex)
{
    runtime::Steps steps;
    steps([ColIndex] {
        // Player 2's points in the last inning: player 1's turn there is over.
        if (core::match::handsTableToPlayer2(ColIndex, rsCurrentGame->AbsolutePosition(), rsCurrentGame->RecordCount()))
            frmGame().mPlayerAtTable = 2;
    });
    // A restore finds every correction, and the turn it may have handed over.
    core::match::SaveGameBackup(frmGame().mPlayerAtTable);
}

void GameResultForm::DataGrid1_AfterColEdit(int)
{
    // The grid itself moves the cursor one row down after an accepted entry.
    if (!mInvalid)
        DisplayResult();
}

bool GameResultForm::commitEdit()
{
    forms::DataGrid* grid = DataGrid1.peek();
    // Without a grid there is nothing to commit, which counts as success.
    return !grid || grid->commitPendingEdit();
}

// ---- commands -------------------------------------------------------------------------

void GameResultForm::cmdEnd_Click()
{
    if (!commitEdit())
        return;
    // The second button, Cancel, is the default, so Enter alone never ends the match.
    if (forms::ui().msgBox(QStringLiteral("Spiel beenden?"),
                           forms::vbOKCancel + forms::vbQuestion + forms::vbDefaultButton2)
        != forms::vbOK)
        return;
    // The flag is set before Unload, so it is already in place when the caller resumes after this
    // modal list.
    core::program::gEndGame = true;
    Unload();
}

void GameResultForm::cmdContinue_Click()
{
    if (!commitEdit())
        return;
    Unload();
}

// Esc outside a cell edit (the editor takes Esc itself) goes back to the match.
void GameResultForm::reject() { cmdContinue_Click(); }

void GameResultForm::cmdDeleteLastReception_Click()
{
    if (!commitEdit())
        return;
    runtime::Steps steps;
    steps([this] {
        forms::UiServices& ui = forms::ui();
        // One inning always stays, so deleting can never empty the list.
        if (rsCurrentGame->RecordCount() == 1) {
            ui.msgBox(QStringLiteral("Letzte Aufnahme kann nicht gelöscht werden!"), forms::vbInformation);
            return;
        }
        if (ui.msgBox(QStringLiteral("Letzte Aufnahme löschen?"),
                      forms::vbYesNo + forms::vbQuestion + forms::vbDefaultButton2)
            != forms::vbYes)
            return;
        rsCurrentGame->MoveLast();
        rsCurrentGame->Delete(ado::adAffectCurrent);
        // After the delete, the cursor goes to the new last inning, where the match continues.
        rsCurrentGame->MoveLast();
        // The backup loses the deleted inning at once, so a restore cannot bring it back.
        core::match::SaveGameBackup(frmGame().mPlayerAtTable);
        DataGrid1->Refresh();
        DisplayResult();
    });
}

void GameResultForm::chkShowConditions_Click()
{
    runtime::Steps steps;
    steps([this] {
        // Stored as "-1" or "0", the strings Form_Load reads back with val.
        core::program::saveSetting(core::program::user::ShowConditions,
                                   chkShowConditions->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
    });
}

void GameResultForm::mnuSaveSituation_Click()
{
    if (!commitEdit())
        return;
    using core::program::gPlayers;
    using situations::frmSituation;
    // The position is a convenience: nothing here may disturb the match.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    // rs2 is owned here; frmSituation holds only its raw pointer, which stays valid until this
    // method returns, after the modal dialog has closed and been released.
    auto rs2 = std::make_unique<ado::Recordset>();
    steps([] { frmSituation().DBPath2 = core::program::gDB2Path; });
    steps([] { frmSituation().DBPath = core::program::gDb1Name; });
    steps([] { frmSituation().ConnString = core::program::connectionStringFor(core::program::gDb1Name); });
    steps([&rs2] {
        rs2->Open(QStringLiteral("T_Situation"), &core::program::gConn2(), ado::adOpenDynamic,
                  ado::adLockBatchOptimistic, ado::adCmdUnspecified);
        frmSituation().Rs2 = rs2.get();
    });
    // The kind of table selected in the players form picks the matching table option.
    steps([] { frmSituation().optTable(setup::frmPlayers().lstKindOfTable->currentRow())->setChecked(true); });
    steps([] { frmSituation().cmdClose(1)->setText(gPlayers[1].LastName); });
    steps([] { frmSituation().cmdClose(2)->setText(gPlayers[2].LastName); });
    steps([] { frmSituation().setCaption(QStringLiteral("Stellung speichern")); });
    steps([] { frmSituation().Show(forms::vbModal); });
    // Releases the situation form once its modal showing has ended, before rs2 goes out of scope.
    steps([] { frmSituation().release(); });
}

GameResultForm& frmGameResult() { return forms::defaultInstance<GameResultForm>(); }

} // namespace play
