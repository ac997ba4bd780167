/*
 * The statistics window, where the user chooses the kinds of game, table and game play, a date
 * interval or a tournament, and optionally one opponent, and then starts one of three reports.
 * Every change of a criterion goes through CriteriaChanged, which disables the report buttons and
 * restarts the single-shot timer; its tick runs GetData, which requeries the tournament or person
 * source. The sources' MoveComplete events then set mTournamentID and gPlayers[2].OwnerID and
 * enable the buttons only when a row is current. The days box, the up-down control and both date
 * pickers keep each other in step. The report buttons hand mRun a host that reads the current
 * selection back from the form.
 */
#include "statistics/frmstatistic.h"

#include "core/statistics/statisticreports.h"

#include "ado/recordset.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/settings.h"
#include "forms/controls.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/twips.h"
#include "shell/formroutines.h"
#include "ui/uiservices.h"

#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

using namespace core::statistics;

namespace statistics {

namespace {

// Layout, in twips of the client area.
constexpr int Margin = 120;
// The selection frame and the date-interval frame share this width, and the persons grid starts
// one margin to the right of it.
constexpr int FrameWidth = 6000;
constexpr int IntervalTop = 3000;
// The tournament bar sits at the bottom of the interval frame: its top is 3000 + 1380 - 375 = 4005
// twips.
constexpr int IntervalHeight = 1380;
constexpr int TourBarHeight = 375;
constexpr int PersonsWidth = 4200;
// Two rows of buttons, at 4500 and 4980. The persons grid is ButtonsTop + 900 - Margin = 5280
// high, so it ends at 5400, 120 above ClientHeight.
constexpr int ButtonsTop = 4500;
constexpr int ClientHeight = 5520;

// Shown in the status panel after each data refresh, in place of the "please wait" text.
const QString HelpText = QStringLiteral("Für Hilfe F1 drücken!");

// Three balls on the cloth.
QPixmap tablePicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor(0x1b, 0x6e, 0x3a));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The radius is a sixth of the height but at least 4 pixels: a label 60 pixels high gives
    // balls with a radius of 10.
    const int r = std::max(4, size.height() / 6);
    // Centres are fractions of the size, so the drawing follows whatever size the label has.
    const std::pair<QColor, QPointF> balls[] = {
        {Qt::white, {size.width() * 0.25, size.height() * 0.6}},
        {QColor(0xf2, 0xd0, 0x24), {size.width() * 0.55, size.height() * 0.35}},
        {QColor(0xc8, 0x1e, 0x1e), {size.width() * 0.78, size.height() * 0.65}},
    };
    for (const auto& [color, centre] : balls) {
        p.setBrush(color);
        p.setPen(Qt::black);
        p.drawEllipse(centre, r, r);
    }
    return pixmap;
}

// True only when the recordset is open and on a record. An empty result or a closed source counts
// as no row, and report buttons, opponent and tournament depend on this.
bool atRow(ado::Recordset* rs) { return rs->State() == ado::adStateOpen && !rs->IsEOF() && !rs->IsBOF(); }

} // namespace

// ---- the form -------------------------------------------------------------------------

StatisticForm::StatisticForm() : Form(QStringLiteral("frmStatistic")) { mRun.factory = sheetReportFactory(); }

// One shared instance, which every caller of frmStatistic reaches.
StatisticForm& frmStatistic() { return forms::defaultInstance<StatisticForm>(); }

void StatisticForm::createControls()
{
    QGroupBox* frame = Frame1.create();
    frame->setTitle(QStringLiteral("Auswahloptionen"));
    // The frame is IntervalTop - Margin - 60 = 2820 high, so it ends at 2940, 60 twips above the
    // interval frame.
    forms::setGeometryTwips(frame, Margin, Margin, FrameWidth, IntervalTop - Margin - 60);

    QRadioButton* date = optDate.create(frame);
    date->setText(QStringLiteral("&Zeitraum"));
    forms::setGeometryTwips(date, 120, 300, 1500, 285);
    // Date mode is the start state; the tournament option stays disabled until the game-play list
    // allows it.
    date->setChecked(true);
    QRadioButton* tour = optTour.create(frame);
    tour->setText(QStringLiteral("&Turnier"));
    forms::setGeometryTwips(tour, 1740, 300, 1500, 285);
    QCheckBox* all = chkAllPersons.create(frame);
    all->setText(QStringLiteral("Alle Gegens&pieler"));
    forms::setGeometryTwips(all, 3480, 300, 2400, 285);

    // Each list comes with its caption, its left edge and the handler its row change raises.
    struct KindList {
        forms::Control<QListWidget>& list;
        const char* label;
        int left;
        void (StatisticForm::*click)();
    };
    const KindList lists[] = {
        {lstKindOfGame, "Spielart", 120, &StatisticForm::lstKindOfGame_Click},
        {lstKindOfTable, "Tisch", 2070, &StatisticForm::lstKindOfTable_Click},
        {lstKindOfgamePlay, "Spiel ist", 4020, &StatisticForm::lstKindOfgamePlay_Click},
    };
    // Captions sit at 660 and lists at 945, each list 1860 wide, 1950 apart.
    for (const KindList& k : lists) {
        forms::placeLabel(new QLabel(frame), QString::fromUtf8(k.label), k.left, 660, 1860);
        QListWidget* list = k.list.create(frame);
        forms::setGeometryTwips(list, k.left, 945, 1860, 1800);
        // Setting the position by code raises the click, as a user's choice does.
        connect(list, &QListWidget::currentRowChanged, this, [this, click = k.click] { (this->*click)(); });
    }

    QGroupBox* interval = fraDateInterval.create();
    forms::setGeometryTwips(interval, Margin, IntervalTop, FrameWidth, IntervalHeight);
    forms::placeLabel(lblLast.create(interval), QStringLiteral("letzten"), 120, 345, 780);
    QLineEdit* days = txtDays.create(interval);
    forms::setGeometryTwips(days, 960, 300, 660, 315);
    forms::UpDown* upDown = UpDownDays.create(interval);
    forms::setGeometryTwips(upDown, 1620, 300, 255, 315);
    // The range of 0 to 999 matches the 999 days back that Form_Load allows the date pickers.
    upDown->SetRange(0, 999);
    forms::placeLabel(lblDays.create(interval), QStringLiteral("Tage"), 1980, 345, 780);
    forms::placeLabel(lblFrom.create(interval), QStringLiteral("Von"), 120, 825, 420);
    QDateEdit* from = dtpFrom.create(interval);
    forms::setGeometryTwips(from, 600, 780, 1800, 315);
    forms::placeLabel(lblUntil.create(interval), QStringLiteral("bis"), 2640, 825, 420);
    QDateEdit* until = dtpUntil.create(interval);
    forms::setGeometryTwips(until, 3120, 780, 1800, 315);
    for (QDateEdit* picker : {from, until}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }

    // Hidden until tournament mode; CriteriaChanged and GetData show it.
    forms::DataGrid* tours = datgTours.create();
    tours->setVisible(false);
    forms::DataControl* tourSource = AdodcTournament.create();
    // Only a first position: placeTournamentGrid moves the bar once its caption height is known.
    forms::setGeometryTwips(tourSource, Margin, IntervalTop + IntervalHeight - TourBarHeight, FrameWidth,
                            TourBarHeight);
    tourSource->setVisible(false);

    forms::DataGrid* persons = datgPersons.create();
    forms::setGeometryTwips(persons, Margin + FrameWidth + Margin, Margin, PersonsWidth, ButtonsTop + 900 - Margin);
    // Read-only, and a click picks the whole row, so a row stands for one opponent.
    persons->SetAllowUpdate(false);
    persons->setSelectionBehavior(QAbstractItemView::SelectRows);
    forms::DataControl* personSource = AdodcPersons.create();
    personSource->setVisible(false);
    persons->SetDataSource(personSource);

    // These sources are never shown; they only fill the three lists.
    for (auto* source : {&AdodcKindOfGame, &AdodcKindOfGamePlay, &AdodcKindOfTable, &AdodcDescriptions})
        source->create()->setVisible(false);

    struct Button {
        forms::Control<QPushButton>& button;
        const char* text;
        int left, top;
        void (StatisticForm::*click)();
    };
    // Two columns 2280 apart and two rows 480 apart, each button 2160 by 420.
    const Button buttons[] = {
        {cmdLastGame, "&Letztes Spiel anzeigen", Margin, ButtonsTop, &StatisticForm::cmdLastGame_Click},
        {cmdShowGames, "&Alle Spiele anzeigen", Margin + 2280, ButtonsTop, &StatisticForm::cmdShowGames_Click},
        {cmdOverview, "&Gesamtstatistik", Margin, ButtonsTop + 480, &StatisticForm::cmdOverview_Click},
        {cmdExit, "&Schliessen", Margin + 2280, ButtonsTop + 480, &StatisticForm::cmdExit_Click},
    };
    for (const Button& b : buttons) {
        QPushButton* button = b.button.create();
        button->setText(QString::fromUtf8(b.text));
        forms::setGeometryTwips(button, b.left, b.top, 2160, 420);
        connect(button, &QPushButton::clicked, this, b.click);
    }
    QLabel* picture = Picture1.create();
    // The picture fills the rest of the button row, from 4680 to the frame's right edge, 1440
    // wide.
    forms::setGeometryTwips(picture, Margin + 4560, ButtonsTop, FrameWidth - 4560, 900);
    // Drawn once at the size the label has now; a later resize of the label does not redraw it.
    picture->setPixmap(tablePicture(picture->size()));

    QTimer* timer = timGetData.create();
    // Single-shot: each start restarts the countdown, so a burst of changes leads to one requery.
    timer->setSingleShot(true);

    StatusBar1.create()->addCommonPanels();

    // Both radio buttons raise toggled on each switch; only the one turned on calls its handler,
    // so one switch gives one call.
    connect(date, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optDate_Click();
    });
    connect(tour, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optTour_Click();
    });
    connect(all, &QCheckBox::toggled, this, &StatisticForm::chkAllPersons_Click);
    connect(from, &QDateEdit::dateChanged, this, &StatisticForm::dtpFrom_Change);
    connect(until, &QDateEdit::dateChanged, this, &StatisticForm::dtpUntil_Change);
    connect(days, &QLineEdit::textChanged, this, &StatisticForm::txtDays_Change);
    connect(upDown, &forms::UpDown::Change, this, &StatisticForm::UpDownDays_Change);
    connect(timer, &QTimer::timeout, this, &StatisticForm::timGetData_Timer);
    connect(tourSource, &forms::DataControl::MoveComplete, this, &StatisticForm::AdodcTournament_MoveComplete);
    connect(personSource, &forms::DataControl::MoveComplete, this, &StatisticForm::AdodcPersons_MoveComplete);
    // A grid's own message on a data error only in debug mode.
    for (forms::DataGrid* grid : {persons, tours})
        connect(grid, &forms::DataGrid::Error, this, [](int, const QString&, int* response) {
            if (!core::program::gDebug)
                *response = 0;
        });

    // The client area is 120 + 6000 + 120 = 6240 twips wide, and the status bar is added to the
    // height.
    forms::resizeTwips(this, Margin + FrameWidth + Margin, ClientHeight + StatusBar1.peek()->heightTwips());
}

// ---- lifecycle ------------------------------------------------------------------------

void StatisticForm::Form_Load()
{
    runtime::Steps steps;
    steps([&] {
        // The first query comes 100 ms after loading; timGetData_Timer later sets the configured
        // delay.
        timGetData->setInterval(100);
        timGetData->start();
    });
    // Read once, so the end date and both pickers' ranges share the same day.
    const QDate today = forms::ui().now().date();
    steps([&] { dtpUntil->setDate(today); });
    steps([&] { setCaption(core::program::gDb1Name); });
    steps([&] { core::program::GetDBOwner(1); });

    // One connection string for all six sources, taken from the current database name.
    const QString connection = core::program::connectionStringFor(core::program::gDb1Name);
    const std::pair<forms::DataControl*, const char*> lookups[] = {
        {AdodcKindOfGame, "T_KindsOfGames"},
        {AdodcKindOfGamePlay, "T_KindOfGamePlay"},
        {AdodcKindOfTable, "T_KindOfTables"},
        {AdodcDescriptions, "T_Descriptions"},
    };
    // Each lookup table is loaded in its own step, so one failing table does not leave the others
    // empty.
    for (const auto& [source, table] : lookups) {
        steps([&] {
            source->SetConnectionString(connection);
            source->SetMode(ado::adModeRead);
            source->SetLockType(ado::adLockReadOnly);
            source->SetRecordSource(QString::fromLatin1(table));
            source->Refresh();
        });
    }
    // The two query sources get client-side static read-only cursors here; their SQL is set later
    // by GetData and AdodcTournament_MoveComplete.
    steps([&] {
        for (forms::DataControl* source : {AdodcTournament.get(), AdodcPersons.get()}) {
            source->SetConnectionString(connection);
            source->SetMode(ado::adModeRead);
            source->SetCursorLocation(ado::adUseClient);
            source->SetCursorType(ado::adOpenStatic);
            source->SetLockType(ado::adLockReadOnly);
            source->SetCommandType(ado::adCmdText);
        }
    });
    // Checking the box raises chkAllPersons_Click, which hides the persons grid and sizes the form
    // to the frames alone.
    steps([&] { chkAllPersons->setChecked(true); });
    // Disabled until SelectPerson finds a current opponent.
    steps([&] { setReportButtons(false); });

    // The lists are filled before their positions are restored, so that the saved rows exist.
    steps([&] { forms::fillList(lstKindOfGame, AdodcKindOfGame, QStringLiteral("KindOfGame")); });
    steps([&] { forms::fillList(lstKindOfTable, AdodcKindOfTable, QStringLiteral("KindOfTable")); });
    steps([&] { forms::fillList(lstKindOfgamePlay, AdodcKindOfGamePlay, QStringLiteral("KindOfGamePlay")); });

    // Restoring a row raises that list's click. Game play comes first, so the tournament option is
    // enabled or disabled before the other lists raise CriteriaChanged.
    steps([&] { restoreListChoice(lstKindOfgamePlay, core::program::user::lstKindOfgamePlay.key); });
    steps([&] { restoreListChoice(lstKindOfGame, core::program::user::lstKindOfGame.key); });
    steps([&] { restoreListChoice(lstKindOfTable, core::program::user::lstKindOfTable.key); });

    steps([&] {
        const int days = runtime::toLong(runtime::val(core::program::getSetting(core::program::user::LastDays)));
        // Compared before SetValue, which raises UpDownDays_Change only when the count differs.
        const bool changes = UpDownDays->Value() != days;
        UpDownDays->SetValue(days);
        // A count the control holds already raises no change, yet the box must show it.
        if (!changes)
            UpDownDays_Change();
    });

    // Both pickers cover today and the 999 days before it, the same span the up-down control
    // allows.
    steps([&] {
        for (QDateEdit* picker : {dtpFrom.get(), dtpUntil.get()})
            picker->setDateRange(today.addDays(-999), today);
    });

    // The bar is placed last, once the tournament source has its connection.
    steps([&] { placeTournamentGrid(); });
}

void StatisticForm::placeTournamentGrid()
{
    const QRect frame = forms::geometryTwips(fraDateInterval);
    // The bar grows upwards when the tournament's caption needs a second line.
    const int bar = std::max(TourBarHeight, runtime::pixelsToTwips(AdodcTournament->heightForCaption(), Qt::Vertical));
    forms::setGeometryTwips(AdodcTournament, frame.left(), frame.top() + frame.height() - bar, frame.width(), bar);
    forms::setGeometryTwips(datgTours, frame.left(), frame.top(), frame.width(), frame.height() - bar - 5);
    // No row shows cut: the grid ends below its last whole row.
    datgTours->resize(datgTours->width(), forms::heightForWholeRows(datgTours, datgTours->height()));
}

void StatisticForm::fitPersonsGrid()
{
    // The grid shows its columns side by side; it grows, and the form with it, when the
    // names need more than its width.
    const QRect grid = forms::geometryTwips(datgPersons);
    // The width all columns need side by side, turned into twips.
    const int needed = runtime::pixelsToTwips(forms::widthForColumns(datgPersons));
    // Never past the screen (the form keeps a border's width right of the grid); the grid
    // scrolls beyond.
    const int border = runtime::pixelsToTwips(frameGeometry().width() - geometry().width());
    const int room = runtime::pixelsToTwips(forms::availableClientSize(this).width()) - grid.left() - border;
    // Worked cases with room for 8000: needed 5000 gives 5000, needed 3000 gives 4200, needed 9000
    // gives 8000. When room is below 4200, the grid stays 4200.
    const int width = std::max(PersonsWidth, std::min(needed, room));
    // An unchanged width leaves the grid and the form as they are.
    if (width == grid.width())
        return;
    forms::setGeometryTwips(datgPersons, grid.left(), grid.top(), width, grid.height());
    // Only a visible grid widens the form; when the box is checked, the grid stays hidden and the
    // form keeps its width.
    if (!chkAllPersons->isChecked())
        chkAllPersons_Click();
}

void StatisticForm::Form_Unload(int& cancel)
{
    // Every step runs even when an earlier one fails, so the day count is saved and the grids are
    // detached regardless.
    Q_UNUSED(cancel)
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    // The reports install no add-in anywhere: nothing for the next start to delete.
    steps([] { core::program::saveSetting(core::program::user::XlaDelete, QString()); });
    // Ends the report run's Excel instance with the window.
    steps([&] { mRun.mExcel.reset(); });
    // Form_Load restores this count on the next opening.
    steps([&] { core::program::saveSetting(core::program::user::LastDays, QString::number(UpDownDays->Value())); });
    steps([&] {
        // The grids let go of their sources before the window goes.
        datgPersons->SetDataSource(nullptr);
        datgTours->SetDataSource(nullptr);
    });
}

void StatisticForm::restoreListChoice(QListWidget* list, const char* key)
{
    // Without a saved value, "0" selects the first row.
    const int index = runtime::toLong(runtime::val(
        core::program::getSetting(QStringLiteral("Settings"), QString::fromLatin1(key), QStringLiteral("0"))));
    // A position the list does not have leaves it without a selection.
    list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
}

// ---- buttons --------------------------------------------------------------------------

void StatisticForm::cmdExit_Click() { Unload(); }

// Each button passes a mode of its own, so that a run that changes it does not change
// the next click.
void StatisticForm::cmdLastGame_Click()
{
    // The mode is passed by reference, so ShowGames may change this local copy.
    int mode = 0;
    ShowGames(mode);
}

void StatisticForm::cmdShowGames_Click()
{
    int mode = 1;
    ShowGames(mode);
}

void StatisticForm::cmdOverview_Click()
{
    int mode = 2;
    ShowGames(mode);
}

void StatisticForm::setReportButtons(bool enabled)
{
    for (QPushButton* button : {cmdLastGame.get(), cmdShowGames.get(), cmdOverview.get()})
        button->setEnabled(enabled);
}

void StatisticForm::ShowGames(int& mode)
{
    // Adapts the form to the report run: mRun calls back into it for busy state, status text and
    // the current selection.
    struct Host : ReportHost {
        StatisticForm& f;
        explicit Host(StatisticForm& form) : f(form) {}
        void setBusy(bool busy) override { shell::SetFormBusy(f, busy); }
        void setStatus(const QString& text) override { f.StatusBar1->panel(1)->setText(text); }
        // An opponent can be offered only when the persons source is on a row.
        bool opponentsOffered() override { return atRow(f.AdodcPersons->Recordset()); }
        GamesSelection selection(int mode) override
        {
            GamesSelection s;
            s.mode = mode;
            s.tournamentMode = f.tournamentMode();
            s.ownerId = core::program::gPlayers[1].OwnerID;
            s.tournamentId = f.mTournamentID;
            s.from = f.dtpFrom->date();
            s.until = f.dtpUntil->date();
            s.kinds = f.kinds();
            // In date mode the form's interval bounds are refreshed from the pickers before the
            // report uses them.
            if (!s.tournamentMode) {
                f.mDateFrom = intervalStart(s.from);
                f.mDateUntil = intervalEnd(s.until);
            }
            // An opponent is named only when "all opponents" is unchecked, taken from the persons
            // grid's current row.
            if (!f.chkAllPersons->isChecked())
                s.opponentId = f.AdodcPersons->Recordset()->Fields(QStringLiteral("PersonalID")).Value().toString();
            return s;
        }
    } host(*this);
    // The host lives only for this call.
    mRun.ShowGames(mode, host);
}

// ---- selection ------------------------------------------------------------------------

Kinds StatisticForm::kinds()
{
    // List rows count from zero, so row 2 gives 3; a list with no selection gives -1 + 1 = 0.
    return {lstKindOfGame->currentRow() + 1, lstKindOfTable->currentRow() + 1, lstKindOfgamePlay->currentRow() + 1};
}

// The option decides, not what shows: a form that is not on the screen shows nothing.
bool StatisticForm::tournamentMode() { return optTour->isChecked(); }

void StatisticForm::lstKindOfGame_Click() { CriteriaChanged(); }

void StatisticForm::lstKindOfTable_Click() { CriteriaChanged(); }

void StatisticForm::optDate_Click() { CriteriaChanged(); }

void StatisticForm::lstKindOfgamePlay_Click()
{
    runtime::Steps steps;
    steps([&] {
        // Tournaments are played only as the second kind of game play.
        if (lstKindOfgamePlay->currentRow() == 1) {
            optTour->setEnabled(true);
            forms::setTag(optTour, QString());
        } else {
            optTour->setEnabled(false);
            forms::setTag(optTour, QStringLiteral("X"));
            // Switching to date mode raises optDate_Click as well; the timer restart in
            // CriteriaChanged merges both changes into one requery.
            optDate->setChecked(true);
        }
    });
    steps([&] { CriteriaChanged(); });
}

void StatisticForm::optTour_Click()
{
    runtime::Steps steps;
    // CriteriaChanged shows the grid and bar for tournament mode; the grid stays disabled and the
    // bar hidden until GetData refills them.
    steps([&] { datgTours->setEnabled(false); });
    steps([&] { CriteriaChanged(); });
    steps([&] { AdodcTournament->setVisible(false); });
}

void StatisticForm::chkAllPersons_Click()
{
    runtime::Steps steps;
    steps([&] {
        const QRect frame = forms::geometryTwips(fraDateInterval);
        // The frames alone need 6000 + 2 × 120 = 6240 twips.
        int width = 2 * frame.left() + frame.width();
        const int height = forms::geometryTwips(this).height();
        if (chkAllPersons->isChecked()) {
            datgPersons->setVisible(false);
        } else {
            datgPersons->setVisible(true);
            const int border = runtime::pixelsToTwips(frameGeometry().width() - geometry().width());
            // The visible grid adds its own width and the window border.
            width += forms::geometryTwips(datgPersons).width() + border;
        }
        // A fixed size: the user cannot resize the window, and the height stays as it is.
        setFixedSize(runtime::twipsToPixels(width, Qt::Horizontal), runtime::twipsToPixels(height, Qt::Vertical));
        shell::FitFormToScreen(*this);
    });
}

void StatisticForm::dtpFrom_Change()
{
    // Every step runs even when an earlier one fails.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([&] {
        if (dtpUntil->date() < dtpFrom->date()) {
            // Blocked so that moving the end date does not raise dtpUntil_Change in turn.
            const QSignalBlocker quiet(dtpUntil.get());
            dtpUntil->setDate(dtpFrom->date());
        }
    });
    // From 1 March to 10 March gives 9. The up-down change then calls SynchDays, which sets the
    // start to the same date, so the chain stops there.
    steps([&] { UpDownDays->SetValue(int(dtpFrom->date().daysTo(dtpUntil->date()))); });
}

void StatisticForm::dtpUntil_Change()
{
    runtime::Steps steps;
    steps([&] {
        if (dtpUntil->date() < dtpFrom->date()) {
            // Blocked so that moving the start date does not raise dtpFrom_Change in turn.
            const QSignalBlocker quiet(dtpFrom.get());
            dtpFrom->setDate(dtpUntil->date());
        }
    });
    // The count of days is kept and the start follows the end: with 30 days and an end of 15 May,
    // the start becomes 15 April.
    steps([&] { SynchDays(); });
}

void StatisticForm::txtDays_Change()
{
    runtime::Steps steps;
    steps([&] {
        const QString text = txtDays->text();
        double number = 0;
        // Empty or non-numeric text is replaced by the whole number val reads from it.
        if (text.trimmed().isEmpty() || !runtime::textToNumber(text, &number)) {
            // Setting the text raises this handler again, with a number.
            txtDays->setText(QString::number(runtime::toLong(runtime::val(text))));
            return;
        }
        // A count outside the range is refused: the box keeps what was typed.
        UpDownDays->SetValue(runtime::toLong(number));
    });
}

void StatisticForm::UpDownDays_Change()
{
    runtime::Steps steps;
    steps([&] {
        const QString text = QString::number(UpDownDays->Value());
        // Only a differing text is written, so the count the user has just typed does not raise
        // the box's handler again.
        if (txtDays->text() != text)
            txtDays->setText(text);
    });
    steps([&] { SynchDays(); });
}

void StatisticForm::SynchDays()
{
    runtime::Steps steps;
    // Criteria first, then the start date. dtpFrom_Change then sets the same count again, which
    // raises no further change.
    steps([&] { CriteriaChanged(); });
    steps([&] { dtpFrom->setDate(dtpUntil->date().addDays(-UpDownDays->Value())); });
}

void StatisticForm::CriteriaChanged()
{
    runtime::Steps steps;
    steps([&] {
        // The tournament grid and its bar follow the option, and the interval frame shows only in
        // date mode.
        const bool tour = tournamentMode();
        datgTours->setVisible(tour);
        AdodcTournament->setVisible(tour);
        fraDateInterval->setVisible(optDate->isChecked());
    });
    steps([&] { setReportButtons(false); });
    steps([&] { StatusBar1->panel(1)->setText(QStringLiteral("Auswahlkriterien wurden geändert! Bitte warten...")); });
    // Restarts the countdown, so the requery waits until changes pause.
    steps([&] { timGetData->start(); });
}

void StatisticForm::timGetData_Timer()
{
    runtime::Steps steps;
    // Stopped first, so SelectPerson, which ignores rows while the timer runs, accepts the rows
    // GetData brings.
    steps([&] { timGetData->stop(); });
    steps([&] { GetData(); });
    steps([&] { StatusBar1->panel(1)->setText(HelpText); });
    // After the first tick, requeries wait for the configured delay instead of 100 ms.
    steps([&] { timGetData->setInterval(core::program::delayTimeSelectData()); });
}

void StatisticForm::GetData()
{
    ++m_getDataCount;
    runtime::Steps steps;
    steps([&] { StatusBar1->panel(1)->setText(QStringLiteral("Daten werden aktualisiert...")); });
    // Tournament mode requeries the tournaments; the persons follow from
    // AdodcTournament_MoveComplete. Date mode requeries the persons directly.
    if (tournamentMode()) {
        steps([&] {
            const BoundQuery q = tournamentsQuery(kinds());
            AdodcTournament->SetRecordSource(q.sql);
            AdodcTournament->SetParameters(q.parameters);
            AdodcTournament->Refresh();
        });
        steps([&] {
            AdodcTournament->setVisible(true);
            datgTours->setEnabled(true);
            datgTours->SetDataSource(AdodcTournament);
        });
        steps([&] {
            // Only columns 2 to 4 show, and they are locked against editing.
            for (int i = 0; i < datgTours->ColumnCount(); ++i) {
                const bool shown = i >= 2 && i <= 4;
                datgTours->Columns(i).SetVisible(shown);
                if (shown)
                    datgTours->Columns(i).SetLocked(true);
            }
        });
    } else {
        steps([&] {
            const QDate from = dtpFrom->date(), until = dtpUntil->date();
            // Kept for the reports, from the same dates the query uses.
            mDateFrom = intervalStart(from);
            mDateUntil = intervalEnd(until);
            const BoundQuery q = personsByDateQuery(core::program::gPlayers[1].OwnerID, from, until, kinds());
            AdodcPersons->SetRecordSource(q.sql);
            AdodcPersons->SetParameters(q.parameters);
            AdodcPersons->Refresh();
        });
        steps([&] { datgPersons->Columns(0).SetVisible(false); });
    }
    // The new names may need a wider grid.
    steps([&] { fitPersonsGrid(); });
    steps([&] {
        // Focus goes to the days box only when it can take it; in tournament mode its frame is
        // hidden.
        if (txtDays->isEnabled() && txtDays->isVisibleTo(this))
            txtDays->setFocus();
    });
}

void StatisticForm::AdodcTournament_MoveComplete()
{
    runtime::Steps steps;
    steps([&] {
        ado::Recordset* rs = AdodcTournament->Recordset();
        // Without a current tournament, the caption is cleared and the id is emptied, so the
        // persons query below runs with an empty id.
        if (!atRow(rs)) {
            AdodcTournament->SetCaption(tournamentCaption(std::nullopt));
            mTournamentID.clear();
            return;
        }
        mTournamentID = rs->Fields(QStringLiteral("TournamentID")).Value().toString();
        AdodcTournament->SetCaption(tournamentCaption(tournamentRow(*rs)));
    });
    // The caption may have changed the bar's height.
    steps([&] { placeTournamentGrid(); });
    steps([&] { datgTours->viewport()->update(); });
    steps([&] {
        // The persons shown are those of the current tournament.
        const BoundQuery q = tournamentPersonsQuery(core::program::gPlayers[1].OwnerID, mTournamentID);
        AdodcPersons->SetRecordSource(q.sql);
        AdodcPersons->SetParameters(q.parameters);
        AdodcPersons->Refresh();
    });
    steps([&] { datgPersons->Columns(0).SetVisible(false); });
    steps([&] { fitPersonsGrid(); });
}

void StatisticForm::AdodcPersons_MoveComplete() { SelectPerson(); }

void StatisticForm::SelectPerson()
{
    runtime::Steps steps;
    steps([&] {
        // A requery is pending: the rows are stale.
        if (timGetData->isActive())
            return;
        ado::Recordset* rs = AdodcPersons->Recordset();
        if (!atRow(rs)) {
            setReportButtons(false);
            // With no row, no opponent id is left over from an earlier selection.
            core::program::gPlayers[2].OwnerID.clear();
            return;
        }
        setReportButtons(true);
        core::program::gPlayers[2].OwnerID = rs->Fields(QStringLiteral("PersonalID")).Value().toString();
    });
}

} // namespace statistics
