/*
 * The stored games of the slot-1 database, read through gamesStatement into a client-side batch
 * recordset, each shown as one list row with its Statistic flag as the check state. Form_Load
 * fills and sorts the list, Form_Activate refits the columns or closes a window with no games, and
 * ticking any box marks the list as changed. Form_QueryUnload asks whether to keep the changes,
 * collects the GID and check state of every row and passes them with the recordset to
 * writeStatisticFlags. Form_Unload closes the recordset.
 */
#include "masterdata/frmgames.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/masterdata/masterdata.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "forms/controls.h"
#include "forms/fieldtext.h"
#include "runtime/errorpolicy.h"
#include "runtime/twips.h"
#include "runtime/vberror.h"
#include "shell/formroutines.h"
#include "ui/uiservices.h"

#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>

using namespace core::masterdata;

namespace masterdata {

namespace {
// Column 0 holds only the check box; the GID text in column 1 is both the initial sort key and the
// key the flags are written under.
constexpr int GidColumn = 1;
}

GamesForm::GamesForm() : Form(QStringLiteral("frmGames")) {}

GamesForm::~GamesForm() = default;

GamesForm& frmGames() { return forms::defaultInstance<GamesForm>(); }

void GamesForm::createControls()
{
    forms::ListView* list = ListView1.create();
    list->setRootIsDecorated(false);
    list->setCheckboxes(true);
    forms::StatusBar* status = StatusBar1.create();
    status->addCommonPanels();
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(list, 1);
    main->addWidget(status);
    forms::resizeTwips(this, 9600, 5400);

    // Every tick counts as a change, even one that sets a box back; ticks made by the fill in
    // Form_Load are blocked, so they do not count.
    connect(list, &forms::ListView::ItemCheck, this, [this] { m_changed = true; });
    connect(list, &forms::ListView::ColumnClick, this, &GamesForm::ListView1_ColumnClick);
}

void GamesForm::Form_Load()
{
    runtime::Steps steps;
    steps([&] { setCaption(core::program::gDb1Name); });
    steps([&] {
        rsGames = std::make_unique<ado::Recordset>();
        // A client-side cursor knows its RecordCount, which Form_Activate needs to tell an empty
        // result.
        rsGames->SetCursorLocation(ado::adUseClient);
        rsGames->Open(gamesStatement(), &core::program::gConn1(), ado::adOpenDynamic, ado::adLockBatchOptimistic,
                      ado::adCmdText);
    });
    forms::ListView* list = ListView1;
    steps([&] {
        // Widths are in twips; fitColumns later widens those that are too narrow for their texts.
        const std::pair<const char*, int> columns[] = {{"Ges.Statistik", 1200}, {"GID", 680},    {"Startzeit", 1670},
                                                       {"Spielart", 1000},      {"Tisch", 1000}, {"Spiel", 1000},
                                                       {"Gegenspieler", 1000}};
        for (const auto& [header, width] : columns)
            list->addColumn(QString::fromUtf8(header), width);
    });
    steps([&] {
        // The layout is run first, so the list has its real width before the last column is fitted
        // to it.
        layout()->activate();
        shell::AdjustRightColumn(list, 1000);
    });
    steps([&] {
        // If Open failed the list stays empty, and Form_Activate then says there are no games.
        if (!rsGames || rsGames->State() != ado::adStateOpen)
            return;
        const QSignalBlocker blocker(list);
        for (; !rsGames->IsEOF(); rsGames->MoveNext()) {
            const auto text = [&](const char* name) {
                return forms::fieldText(rsGames->Fields(QLatin1String(name)).Value());
            };
            QTreeWidgetItem* item = list->addItem(
                QStringList{QString(), text("GameID"), text("StartTime"), text("KindOfGamePlay"), text("KindOfTable"),
                            text("KindOfGame"), text("FirstName") + QLatin1Char(' ') + text("LastName")});
            const QVariant statistic = rsGames->Fields(QStringLiteral("Statistic")).Value();
            // A Null flag shows as unchecked.
            item->setCheckState(0, !statistic.isNull() && statistic.toBool() ? Qt::Checked : Qt::Unchecked);
        }
    });
    steps([&] { fitColumns(); });
    steps([&] {
        list->setSortKey(GidColumn);
        list->setSortOrder(Qt::AscendingOrder);
        list->setSorted(true);
    });
    // Whatever an earlier showing changed is not asked about again.
    m_changed = false;
}

void GamesForm::fitColumns()
{
    // The widths above hold the headers and dates in some fonts only: a column whose texts
    // need more takes it, and the window widens so that the opponent keeps the rest.
    forms::ListView* list = ListView1;
    const int last = list->columnCount() - 1;
    // The last column is left out: it gets what the others leave.
    for (int column = 0; column < last; ++column)
        forms::widenColumnToTexts(list, column);
    const int minimumLast = runtime::twipsToPixels(1000);
    const int lastNeeds = std::max(minimumLast, static_cast<QAbstractItemView*>(list)->sizeHintForColumn(last));
    // Spare width after the last column's needs; with a 600-pixel viewport, the last column
    // starting at 520 and needing 120, spare is -40 and the window grows by 40 pixels.
    const int spare = list->viewport()->width() - list->header()->sectionPosition(last) - lastNeeds;
    if (spare < 0)
        resize(width() - spare, height());
    layout()->activate();
    shell::AdjustRightColumn(list, 1000);
}

void GamesForm::Form_Activate()
{
    bool empty = true;
    // A check that throws leaves empty true, so the window then counts as having no games.
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)(
        [&] { empty = !rsGames || rsGames->State() != ado::adStateOpen || rsGames->RecordCount() == 0; });
    if (!empty) {
        // A hidden list learns its client width only when it shows.
        runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] { fitColumns(); });
        return;
    }
    forms::ui().msgBox(QStringLiteral("keine Spiele vorhanden"));
    // A form cannot end its own show from inside the activation.
    QTimer::singleShot(0, this, [this] { Unload(); });
}

void GamesForm::ListView1_ColumnClick(int column)
{
    forms::ListView* list = ListView1;
    list->setSortKey(column);
    // One click toggles the order, even when it moves the sort to another column: with the list
    // sorted by GID ascending, a click on Startzeit sorts that column descending.
    list->setSortOrder(list->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    list->setSorted(true);
}

void GamesForm::Form_QueryUnload(int&, int)
{
    if (!m_changed)
        return;
    // No is the default button, so a plain Enter keeps the database as it is.
    if (forms::ui().msgBox(QStringLiteral("Änderungen übernehmen?"),
                           forms::vbYesNo + forms::vbQuestion + forms::vbDefaultButton2)
        != forms::vbYes)
        return;
    forms::ListView* list = ListView1;
    // Pairs are collected in the list's current sort order, with the GID read back from its column
    // text.
    QList<std::pair<int, bool>> flags;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        flags.append({item->text(GidColumn).toInt(), item->checkState(0) == Qt::Checked});
    }
    // The window closes whatever happens; a write that fails is said, not swallowed.
    try {
        if (rsGames)
            writeStatisticFlags(*rsGames, flags);
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(e.description);
    }
}

void GamesForm::Form_Unload(int&)
{
    if (rsGames) {
        // A failing Close is ignored; the pointer is reset anyway, so the next load starts fresh.
        runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] { rsGames->Close(); });
        rsGames.reset();
    }
}

} // namespace masterdata
