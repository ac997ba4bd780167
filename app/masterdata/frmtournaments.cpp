/*
 * The tournament editor of the slot-1 database: AdodcTournament reads tournamentsStatement and
 * drives the read-only grid together with the bound fields (name, dates, HP, HZ and three combos),
 * while the combos take their lists from the classes table of the same database and from the game
 * and table kinds in the program's quma.mdb. The grid only chooses rows; edits go through the
 * bound fields, and writePendingRow writes the row being edited before a new row, a delete or a
 * close. UpdateTourControls hides the grid, fields and delete button when there is no current row.
 * FormatDatGrid leaves only columns 2 to 4 visible and locked and sets m_gridFitsColumns, which
 * fitGridToColumns waits for before sizing the grid. Rnd and Wait are set in the constructor and
 * used only by cmdAdd_Click.
 */
#include "masterdata/frmtournaments.h"

#include "setup/frmplayers.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/masterdata/masterdata.h"
#include "core/match/playerchoice.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "forms/controls.h"
#include "runtime/datetext.h"
#include "runtime/errorpolicy.h"
#include "runtime/vberror.h"
#include "shell/formroutines.h"
#include "ui/uiservices.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

using namespace core::masterdata;

namespace masterdata {

namespace {

// Shown instead of the database's own message when a refused delete turns out to concern a
// tournament that has games.
const QString GamesLinked = QStringLiteral("Kann nicht gelöscht werden da Spiele dazu gespielt wurden!");

// Values a new row starts with; NewHP and NewHZ are also the boxes' first texts and the fallbacks
// of normaliseAmount.
constexpr int NewClassId = 5;
constexpr int NewHP = 60;
constexpr int NewHZ = 40;
constexpr int NameLength = 15;
constexpr int BusyAfterNew = 1000; // ms: two tournaments never get keys of one second

// The grid: key and stamp hidden, name and dates shown read-only, the rest hidden.
constexpr int FirstShown = 2;
constexpr int LastShown = 4;

void waitProcessingEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // User input is not handled during the pause but held until it ends; other events, such as
    // painting, still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TournamentsForm::TournamentsForm() : Form(QStringLiteral("frmTournaments"))
{
    // A double from 0 up to but not including 1, passed to newTournamentId.
    Rnd = [] { return QRandomGenerator::global()->generateDouble(); };
    Wait = waitProcessingEvents;
}

TournamentsForm& frmTournaments() { return forms::defaultInstance<TournamentsForm>(); }

void TournamentsForm::createControls()
{
    forms::DataGrid* grid = DataGrid1.create();
    for (forms::Control<forms::DataControl>* source :
         {&AdodcTournament, &AdodcClasses, &AdodcKindOfGame, &AdodcKindOfTable})
        source->create()->setVisible(false);

    QFrame* data = fraData.create();
    auto* fields = new QGridLayout(data);
    const auto label = [&](forms::Control<QLabel>& control, const char* text) {
        QLabel* l = control.create(data);
        l->setText(QString::fromUtf8(text));
        return l;
    };
    label(lblTourName, "Turniername");
    forms::BoundLineEdit* name = txtTourName.create(data);
    name->SetMaxLength(NameLength);
    label(lblStartDate, "Spielstart");
    forms::BoundDateEdit* start = dtpStartDate.create(data);
    label(lblEndDate, "Spielende");
    forms::BoundDateEdit* end = dtpEndDate.create(data);
    for (forms::BoundDateEdit* picker : {start, end})
        picker->setCalendarPopup(true);
    label(lblKindOfGame, "Spielart");
    forms::DataCombo* kindOfGame = datcoKindOfGame.create(data);
    label(lblKindOfTable, "Tisch");
    forms::DataCombo* kindOfTable = datcoKindOfTable.create(data);
    label(lblClasses, "Spielklasse");
    forms::DataCombo* classes = datcoClasses.create(data);
    forms::BoundLineEdit* hp = txtHP.create(data);
    hp->setText(QString::number(NewHP));
    QLabel* hpLabel = label(lblHP, "Distanz");
    forms::BoundLineEdit* hz = txtHZ.create(data);
    hz->setText(QString::number(NewHZ));
    QLabel* hzLabel = label(lblHZ, "HAZ");
    const QString innings = QStringLiteral("HöchstAufnahmenZahl");
    hz->setToolTip(innings);
    hzLabel->setToolTip(innings);

    int row = 0;
    for (const auto& [caption, field] : {std::pair<QWidget*, QWidget*>{lblTourName.peek(), name},
                                         {lblStartDate.peek(), start},
                                         {lblEndDate.peek(), end},
                                         {lblKindOfGame.peek(), kindOfGame},
                                         {lblKindOfTable.peek(), kindOfTable},
                                         {lblClasses.peek(), classes}}) {
        // Each caption sits above its field across both columns; the six pairs fill rows 0 to 11,
        // so HP lands in row 12, HZ in 13 and the stretch in row 14.
        fields->addWidget(caption, row, 0, 1, 2);
        fields->addWidget(field, row + 1, 0, 1, 2);
        row += 2;
    }
    // The two small boxes carry their labels to the right.
    for (const auto& [box, caption] : {std::pair<QWidget*, QWidget*>{hp, hpLabel}, {hz, hzLabel}}) {
        // 735 by 285 twips, with the width then fixed so the layout does not stretch the box.
        forms::resizeTwips(box, 735, 285);
        box->setFixedWidth(box->width());
        fields->addWidget(box, row, 0);
        fields->addWidget(caption, row, 1);
        ++row;
    }
    fields->setRowStretch(row, 1);

    QFrame* buttons = fraBut.create();
    auto* commands = new QVBoxLayout(buttons);
    for (const auto& [control, text] : {std::pair<forms::Control<QPushButton>*, const char*>{&cmdAdd, "&Neu"},
                                        {&cmdDelete, "&Löschen"},
                                        {&cmdExit, "&Schliessen"}}) {
        QPushButton* button = control->create(buttons);
        button->setText(QString::fromUtf8(text));
        button->setAutoDefault(false);
        commands->addWidget(button);
    }
    commands->addStretch(1);

    forms::StatusBar* status = StatusBar1.create();
    status->addCommonPanels();

    // What an empty table hides keeps its place, as in a window of fixed positions.
    for (QWidget* w :
         {static_cast<QWidget*>(grid), static_cast<QWidget*>(data), static_cast<QWidget*>(cmdDelete.peek())}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
    }

    auto* areas = new QHBoxLayout;
    areas->addWidget(grid, 1);
    areas->addWidget(data);
    areas->addWidget(buttons);
    auto* main = new QVBoxLayout(this);
    main->addLayout(areas, 1);
    for (forms::Control<forms::DataControl>* source :
         {&AdodcTournament, &AdodcClasses, &AdodcKindOfGame, &AdodcKindOfTable})
        main->addWidget(source->peek());
    main->addWidget(status);
    forms::resizeTwips(this, 9000, 5000);

    QWidget* order[] = {name, start, end,           kindOfGame,       kindOfTable,    classes,
                        hp,   hz,    cmdAdd.peek(), cmdDelete.peek(), cmdExit.peek(), grid};
    // Tab goes through the fields in order, then the buttons, and ends at the grid.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The bindings; the data controls get their sources at load.
    forms::DataControl* tours = AdodcTournament.peek();
    grid->SetDataSource(tours);
    // The grid cannot add, delete or change rows; the buttons and the bound fields do that.
    grid->SetAllowAddNew(false);
    grid->SetAllowDelete(false);
    grid->SetAllowUpdate(false);
    const std::pair<QWidget*, const char*> bound[] = {
        {name, "TourName"}, {start, "StartTime"}, {end, "EndTime"}, {hp, "HP"}, {hz, "HZ"}};
    // qobject_cast picks the binding calls that match the widget's type; the dates are bound as
    // date edits.
    for (const auto& [widget, field] : bound) {
        if (auto* line = qobject_cast<forms::BoundLineEdit*>(widget)) {
            line->SetDataSource(tours);
            line->SetDataField(QLatin1String(field));
        } else if (auto* date = qobject_cast<forms::BoundDateEdit*>(widget)) {
            date->SetDataSource(tours);
            date->SetDataField(QLatin1String(field));
        }
    }
    const struct {
        forms::DataCombo* combo;
        forms::DataControl* rows;
        const char* listField;
        const char* key;
    } combos[] = {{kindOfGame, AdodcKindOfGame.peek(), "KindOfGame", "KindOfGameID"},
                  {kindOfTable, AdodcKindOfTable.peek(), "KindOfTable", "TableID"},
                  {classes, AdodcClasses.peek(), "ClassName", "ClassID"}};
    for (const auto& c : combos) {
        c.combo->SetRowSource(c.rows);
        c.combo->SetListField(QLatin1String(c.listField));
        c.combo->SetBoundColumn(QLatin1String(c.key));
        c.combo->SetDataSource(tours);
        // Each combo shows its list field and writes the chosen row's key into the tournament
        // field of the same name.
        c.combo->SetDataField(QLatin1String(c.key));
    }

    // A change of either date goes through SyncTourDates, which writes the start and, when it
    // changes, the end.
    connect(start, &QDateEdit::dateChanged, this, &TournamentsForm::SyncTourDates);
    connect(end, &QDateEdit::dateChanged, this, &TournamentsForm::SyncTourDates);
    // textEdited fires only for the user's typing and for the emit in normaliseAmount, not for
    // setText, so the first texts above are not normalised.
    connect(hp, &QLineEdit::textEdited, this, [this, hp] { normaliseAmount(hp, NewHP); });
    connect(hz, &QLineEdit::textEdited, this, [this, hz] { normaliseAmount(hz, NewHZ); });
    connect(grid, &forms::DataGrid::Error, this, [](int, const QString& description, int* response) {
        *response = 0;
        // The grid only chooses rows: what it reports is a changed row the database refused
        // as the user left it. That is said; the edit stays on screen.
        forms::ui().msgBox(description);
    });
    // A column widens to a name being typed or read; the grid widens with it.
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &TournamentsForm::fitGridToColumns);
    // A change of the row header's geometry moves the columns as well, so the grid is fitted
    // again.
    connect(grid->verticalHeader(), &QHeaderView::geometriesChanged, this, &TournamentsForm::fitGridToColumns);
    connect(tours, &forms::DataControl::WillMove, this, &TournamentsForm::UpdateTourControls);
    // After a move or a requery, the controls follow whether a current row exists.
    connect(tours, &forms::DataControl::RecordsetChangeComplete, this, &TournamentsForm::UpdateTourControls);
    connect(tours, &forms::DataControl::RecordChangeComplete, this,
            &TournamentsForm::AdodcTournament_RecordChangeComplete);
    connect(cmdAdd.peek(), &QPushButton::clicked, this, &TournamentsForm::cmdAdd_Click);
    connect(cmdDelete.peek(), &QPushButton::clicked, this, &TournamentsForm::cmdDelete_Click);
    connect(cmdExit.peek(), &QPushButton::clicked, this, &TournamentsForm::cmdExit_Click);
}

void TournamentsForm::Form_Load()
{
    // Both flags start false on each load; the grid is not fitted until FormatDatGrid has run.
    m_busy = false;
    m_gridFitsColumns = false;
    runtime::Steps steps;
    steps([&] {
        setCaption(core::program::gDb1Name);
        const QDate today = forms::ui().now().date();
        for (forms::BoundDateEdit* picker : {dtpStartDate.get(), dtpEndDate.get()}) {
            // Blocked, so setting today's date does not run SyncTourDates and write into a
            // recordset that is not open yet.
            const QSignalBlocker blocker(picker);
            picker->setDate(today);
        }
    });
    const QString master = core::program::resourcePath(QStringLiteral("quma.mdb"));
    for (const auto& [source, table] : {std::pair<forms::DataControl*, const char*>{AdodcKindOfGame, "T_KindsOfGames"},
                                        {AdodcKindOfTable, "T_KindOfTables"}}) {
        steps([&] {
            source->SetConnectionString(core::program::connectionStringFor(master));
            source->SetMode(ado::adModeRead);
            source->SetCursorType(ado::adOpenStatic);
            source->SetLockType(ado::adLockReadOnly);
            source->SetRecordSource(QString::fromLatin1(table));
            source->Refresh();
        });
    }
    // gDb1Name serves as the path of the player database, for the tournaments and for the classes.
    const QString player = core::program::connectionStringFor(core::program::gDb1Name);
    steps([&] {
        forms::DataControl* tours = AdodcTournament;
        tours->SetConnectionString(player);
        // A client-side cursor gives RecordCount and AbsolutePosition, which Form_Load and
        // cmdDelete_Click use.
        tours->SetCursorLocation(ado::adUseClient);
        tours->SetCursorType(ado::adOpenStatic);
        tours->SetLockType(ado::adLockOptimistic);
        tours->SetCommandType(ado::adCmdText);
        tours->SetRecordSource(tournamentsStatement());
        tours->Refresh();
    });
    steps([&] {
        forms::DataControl* classes = AdodcClasses;
        classes->SetConnectionString(player);
        classes->SetCursorLocation(ado::adUseClient);
        classes->SetCursorType(ado::adOpenStatic);
        classes->SetLockType(ado::adLockReadOnly);
        classes->SetCommandType(ado::adCmdTable);
        classes->SetRecordSource(QStringLiteral("T_TournamentClasses"));
        classes->Refresh();
    });
    steps([&] {
        // The widths follow the grid's width: give it the one it shows with.
        layout()->activate();
        forms::DataGrid* grid = DataGrid1;
        // Each column gets 0.9 / 3 of the grid's width in twips, truncated: a grid 6000 twips wide
        // gives columns of 1800.
        const int width = int(float(forms::geometryTwips(grid).width()) * 0.9f / 3.0f);
        for (int i = 0; i < grid->ColumnCount(); ++i)
            grid->Columns(i).SetWidth(width);
    });
    steps([&] {
        ado::Recordset* rs = AdodcTournament->Recordset();
        // An empty table leaves the grid unformatted, and m_gridFitsColumns false, until
        // cmdAdd_Click formats it.
        if (rs->RecordCount() > 0) {
            rs->MoveFirst();
            FormatDatGrid();
        }
    });
    steps([&] { UpdateTourControls(); });
}

void TournamentsForm::FormatDatGrid()
{
    runtime::Steps steps;
    forms::DataGrid* grid = DataGrid1;
    // ReBind builds the columns again from the recordset, so visibility and locking have to be set
    // after it.
    steps([&] { grid->ReBind(); });
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        steps([&] {
            const forms::GridColumn column = grid->Columns(i);
            // Columns 2 to 4 are shown and locked against typing; all others are hidden.
            const bool shown = i >= FirstShown && i <= LastShown;
            column.SetVisible(shown);
            if (shown)
                column.SetLocked(true);
        });
    }
    // Measured with every name the table holds, not only those in view.
    for (int i = FirstShown; i <= LastShown && i < grid->ColumnCount(); ++i)
        steps([&] { forms::widenColumnToTexts(grid, i); });
    // Set even when a step above failed, so the grid is still fitted to whatever columns it has.
    m_gridFitsColumns = true;
    steps([&] { fitGridToColumns(); });
}

void TournamentsForm::fitGridToColumns()
{
    // Before FormatDatGrid the grid shows every field, at widths it never shows with; while
    // the window unloads, it has no grid to fit.
    forms::DataGrid* grid = DataGrid1.peek();
    // Until FormatDatGrid has run, the grid is not fitted at all.
    if (!m_gridFitsColumns || !grid)
        return;
    // The window is as wide as the shown columns need side by side.
    grid->setMinimumWidth(forms::widthForColumns(grid, true));
}

void TournamentsForm::UpdateTourControls()
{
    runtime::Steps steps;
    steps([&] {
        ado::Recordset* rs = AdodcTournament->Recordset();
        // A row is current only when the recordset is open and neither before its first row nor
        // after its last; an empty table fails this.
        const bool onRow = rs->State() == ado::adStateOpen && !rs->IsEOF() && !rs->IsBOF();
        cmdDelete->setVisible(onRow);
        fraData->setVisible(onRow);
        DataGrid1->setVisible(onRow);
    });
}

void TournamentsForm::SyncTourDates()
{
    runtime::Steps steps;
    steps([&] {
        ado::Recordset* rs = AdodcTournament->Recordset();
        const QDate start = dtpStartDate->date();
        // The start date is always written; endAfterDateChange decides whether the end date is
        // written as well, and with no value the end stays as it is.
        rs->Fields(QStringLiteral("StartTime")).SetValue(runtime::naiveDateTime(start));
        if (const std::optional<QDate> end = endAfterDateChange(start, dtpEndDate->date()))
            rs->Fields(QStringLiteral("EndTime")).SetValue(runtime::naiveDateTime(*end));
    });
}

void TournamentsForm::normaliseAmount(forms::BoundLineEdit* box, int fallback)
{
    // Each text the box gets is a change of its own, which settles within a few rounds
    // ("2.5" -> "2,5" -> "2"); the box shows where it settled.
    QString text = box->text();
    // At most eight rounds; the loop stops early as soon as a round returns its own input.
    for (int round = 0; round < 8; ++round) {
        const QString next = normalisedAmountText(text, fallback);
        if (next == text)
            break;
        text = next;
    }
    // The emitted textEdited below reaches this slot again; once the text has settled it stops
    // here, so there is no loop.
    if (text == box->text())
        return;
    box->setText(text);
    // Stored as the user's own input would be.
    emit box->textEdited(text);
}

void TournamentsForm::AdodcTournament_RecordChangeComplete(ado::EventReason reason)
{
    // Only the first change of a row stamps LastModified; later changes to the same row keep that
    // stamp.
    if (reason != ado::adRsnFirstChange)
        return;
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)(
        [&] { AdodcTournament->Recordset()->Fields(QStringLiteral("LastModified")).SetValue(forms::ui().now()); });
}

bool TournamentsForm::writePendingRow()
{
    forms::DataControl* tours = AdodcTournament.peek();
    // No data control means no pending row.
    if (!tours)
        return true;
    ado::Recordset* rs = tours->Recordset();
    try {
        // Update is called only for a row being edited or added.
        if (rs->State() == ado::adStateOpen && rs->EditMode() != ado::adEditNone)
            rs->Update();
        return true;
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(e.description);
        // Callers stop on false, so the refused row stays on screen as the user left it.
        return false;
    }
}

void TournamentsForm::cmdAdd_Click()
{
    // The row being edited is written before the new one starts; if it cannot be, it
    // stays as the user left it.
    if (!writePendingRow())
        return;
    runtime::Steps steps;
    int tableId = 0, kindOfGameId = 0;
    steps([&] {
        // The players form's choices, so that it lists the new tournament. Reading a form that
        // is not loaded would load it and connect slot 1 behind the start screen's back; the
        // choices it saved are the ones it shows when it loads.
        setup::PlayersForm& players = setup::frmPlayers();
        // List rows count from 0 and IDs from 1, so row 0 gives ID 1.
        if (players.loaded()) {
            tableId = players.lstKindOfTable->currentRow() + 1;
            kindOfGameId = players.lstKindOfGame->currentRow() + 1;
        } else {
            // Its lists are filled from the master's tables that these data controls read.
            const auto saved = [](const core::program::SettingKey& key, forms::DataControl* rows) {
                const ado::Recordset* rs = rows->Recordset();
                const int count = rs->State() == ado::adStateOpen ? int(rs->RecordCount()) : 0;
                // When savedListChoice returns the fallback of -1, the ID becomes 0.
                return core::match::savedListChoice(key, -1, count) + 1;
            };
            tableId = saved(core::program::user::lstKindOfTable, AdodcKindOfTable);
            kindOfGameId = saved(core::program::user::lstKindOfGame, AdodcKindOfGame);
        }
    });
    ado::Recordset* rs = AdodcTournament->Recordset();
    // If AddNew fails, no field is set and the controls are not updated.
    if (!steps([&] { rs->AddNew(); }))
        return;
    const QDateTime now = forms::ui().now();
    steps([&] {
        // Both dates are set to midnight of today.
        const QDateTime today = runtime::naiveDateTime(now.date());
        rs->Fields(QStringLiteral("StartTime")).SetValue(today);
        rs->Fields(QStringLiteral("EndTime")).SetValue(today);
    });
    steps([&] { rs->Fields(QStringLiteral("ClassID")).SetValue(NewClassId); });
    steps([&] {
        rs->Fields(QStringLiteral("TableID")).SetValue(tableId);
        rs->Fields(QStringLiteral("KindOfGameID")).SetValue(kindOfGameId);
    });
    steps([&] {
        rs->Fields(QStringLiteral("HP")).SetValue(NewHP);
        rs->Fields(QStringLiteral("HZ")).SetValue(NewHZ);
    });
    // The key comes from the current time and a random number; the pause below keeps two new rows
    // from sharing the same second.
    steps([&] { rs->Fields(QStringLiteral("TournamentID")).SetValue(newTournamentId(now, Rnd())); });
    steps([&] { rs->Fields(QStringLiteral("LastModified")).SetValue(now); });
    // Formatting here also covers a table that was empty at load and was never formatted.
    steps([&] { FormatDatGrid(); });
    steps([&] {
        m_busy = true;
        shell::SetFormBusy(*this, true);
        Wait(BusyAfterNew);
        shell::SetFormBusy(*this, false);
        m_busy = false;
    });
    // Cleared again, in case the step above failed before it could clear it.
    m_busy = false;
    steps([&] { UpdateTourControls(); });
}

void TournamentsForm::cmdDelete_Click()
{
    // Deleting the row keeps its position: the row that takes the deleted row's place becomes
    // current.
    ado::Recordset* rs = AdodcTournament->Recordset();
    // A changed row is written first, so that a refused delete loses none of its edits; a
    // row still being added is only dropped.
    if (rs->State() == ado::adStateOpen && rs->EditMode() == ado::adEditInProgress && !writePendingRow())
        return;
    shell::SetFormBusy(*this, true);
    QString id;
    try {
        // A row still being added has no stored key, so no games check can be made for it.
        if (rs->EditMode() != ado::adEditAdd)
            id = rs->Fields(QStringLiteral("TournamentID")).Value().toString();
        // The position is clamped to the new count: deleting row 5 of 5 leaves row 4 current, and
        // deleting row 2 of 5 makes the former row 3, now row 2, current.
        const int position = rs->AbsolutePosition();
        rs->Delete(ado::adAffectCurrent);
        fraBut->setEnabled(true);
        // On with the row that took the deleted one's place.
        const int count = rs->RecordCount();
        // With no rows left the recordset is requeried, and UpdateTourControls then hides the grid
        // and the fields.
        if (count == 0)
            rs->Requery();
        else
            rs->SetAbsolutePosition(std::clamp(position, 1, count));
        DataGrid1->Refresh();
    } catch (const runtime::VbError& e) {
        runtime::Steps cleanUp(runtime::ErrorPolicy::AlwaysSkip);
        bool gamesLinked = false;
        // The games are checked only for a row with a stored key, through the tournament control's
        // own connection.
        cleanUp([&] { gamesLinked = !id.isEmpty() && tournamentHasGames(*AdodcTournament->Connection(), id); });
        // The table is read again and the grid formatted again, so the screen shows what the
        // database kept.
        cleanUp([&] { AdodcTournament->Refresh(); });
        cleanUp([&] { FormatDatGrid(); });
        // In debug mode the database's own message is shown even when games are linked.
        if (gamesLinked && !runtime::debugMode())
            forms::ui().msgBox(GamesLinked, forms::vbInformation);
        else
            forms::ui().msgBox(e.description);
        cleanUp([&] { fraBut->setEnabled(true); });
        shell::SetFormBusy(*this, false);
        UpdateTourControls();
        return;
    }
    shell::SetFormBusy(*this, false);
    UpdateTourControls();
}

void TournamentsForm::cmdExit_Click() { Unload(); }

// Closing is refused during the pause after a new row and whenever the pending row cannot be
// written.
void TournamentsForm::Form_QueryUnload(int& cancel, int)
{
    // Nothing closes during the pause after "&Neu"; the new row must be written first.
    if (m_busy || !writePendingRow())
        cancel = 1;
}

} // namespace masterdata
