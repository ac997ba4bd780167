/*
 * Sets up a match before the scoreboard opens. It opens one player database into each of slots 1
 * and 2, takes the kinds of game, table and play from the read-only master database, and offers a
 * tournament, time limits, sound, pre-game ratings and a replayed ("virtual") match with its times
 * and innings. After nearly every change SetControlStates collects the form's state into
 * ControlInputs and applies what controlStates and soundControlStates return, which also shows or
 * hides the tournament frame. Layout is in twips: the name row's growth and the tournament frame's
 * hidden state move controls, and fitHeight recomputes the fixed window size from both. Start and
 * restore go to m_driver, which asks the form for kinds, ratings and storage through DriverHost.
 */
#include "setup/frmplayers.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/match/limitinputs.h"
#include "core/match/playerchoice.h"
#include "core/match/storematch.h"
#include "core/match/synchronise.h"
#include "core/match/virtualmatch.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "forms/appearance.h"
#include "forms/controls.h"
#include "forms/namerow.h"
#include "masterdata/frmtournaments.h"
#include "play/frmcolors.h"
#include "play/frmgame.h"
#include "play/frmgameend.h"
#include "runtime/errorpolicy.h"
#include "runtime/twips.h"
#include "shell/formroutines.h"
#include "statistics/showstatistic.h"
#include "ui/uiservices.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

using namespace core::match;

namespace setup {

namespace {

using core::program::gConn1;
using core::program::gConn2;

// Layout, in twips of the client area.
constexpr int FormWidth = 8160;
// The form ends here while the replay frame is hidden: fitHeight starts from this height and adds
// VirtualFrameHeight plus 100 twips only when the frame shows.
constexpr int VirtualFrameTop = 7020;
constexpr int VirtualFrameHeight = 1260;
constexpr int ListHeight = 1335;
// The tournament frame's top, and the top of the limits' row below it.
constexpr int TournamentTop = 2640;
// LimitsTop - TournamentTop = 885 twips is the room the tournament frame takes: while the frame is
// hidden, everything from its top down moves up by 885 and the form shrinks by as much.
constexpr int LimitsTop = 3525;
// The lists' captions, below the players' names.
constexpr int NameRowBottom = 930;

// The caption both name labels start with, before a database is chosen.
const QString NotChosen = QStringLiteral("nicht ausgewählt");

// A slot counts as chosen only while its connection reports adStateOpen.
bool isOpen(ado::Connection& connection) { return connection.State() == ado::adStateOpen; }

// The players form's captions are 1400 twips wide unless said otherwise.
QLabel* caption(QLabel* label, const QString& text, int left, int top, int width = 1400)
{
    // Every caption on this form is placed through placeLabel, so its text, place and width are
    // set in one call.
    return forms::placeLabel(label, text, left, top, width);
}

} // namespace

// The form's object name, also used by the default instance below.
PlayersForm::PlayersForm() : Form(QStringLiteral("frmPlayers")) {}

// The one instance that the other windows and showPlayersForm share.
PlayersForm& frmPlayers() { return forms::defaultInstance<PlayersForm>(); }

void showPlayersForm()
{
    // A form that is loaded but not visible is unloaded first, so that Show does not reuse the
    // loaded but hidden form's state.
    PlayersForm& form = frmPlayers();
    if (form.loaded() && !form.isVisible())
        form.Unload();
    form.Show(forms::vbModal);
}

// ---- design ---------------------------------------------------------------------------

void PlayersForm::setPlayerCaption(QLabel* label, const QString& text)
{
    // The name's length decides how many lines it takes, so the row is laid out again after every
    // new text.
    label->setText(text);
    layoutNames();
}

void PlayersForm::layoutNames()
{
    // A name too long for its line takes a second one, still above the lists' captions. A
    // name that needs more lines gets them, and everything below moves down to make room.
    const int moved =
        forms::layoutNameRow({lblPlayer1, lblPlayer2}, {465, 285, 420, 480, NameRowBottom}, {StatusBar1.peek()});
    // moved is the growth in twips beyond the row's design height; fitHeight adds it to the form's
    // height, so the size is recomputed only when the growth changes.
    if (moved == m_nameRowGrowth)
        return;
    m_nameRowGrowth = moved;
    // The replay frame keeps its state: the height includes it only while the menu item is
    // checked.
    fitHeight(mnuVirtualGame->isChecked());
}

void PlayersForm::createControls()
{
    setCaption(QStringLiteral("Spieldaten:"));
    // The controls start at their design places.
    m_nameRowGrowth = 0;
    // The tournament frame is created at its place with its room open; it is hidden below, and the
    // first placeBelowTournament then closes the room.
    m_tournamentRoomClosed = false;

    auto* bar = new QMenuBar(this);
    createMenus(bar);
    // The menu bar is placed by hand across the form's full width.
    forms::setGeometryTwips(bar, 0, 0, FormWidth, 330);

    for (int i : {1, 2}) {
        QPushButton* choose = cmdPlayer.create(i);
        choose->setText(QStringLiteral("Spieler &%1").arg(i));
        forms::setGeometryTwips(choose, i == 1 ? 120 : 4380, 420, 1335, 375);
        // The index is captured so that both buttons share one handler and open the database for
        // their own slot.
        connect(choose, &QPushButton::clicked, this, [this, i] { cmdPlayer_Click(i); });
    }
    for (auto [label, left] : {std::pair{&lblPlayer1, 1560}, std::pair{&lblPlayer2, 5820}}) {
        QLabel* l = label->create();
        l->setText(NotChosen);
        forms::setFontBold(l, true);
        // Wrapping lets a long name take more lines, which layoutNames measures and makes room
        // for.
        l->setWordWrap(true);
        forms::setGeometryTwips(l, left, 465, 2160, 285);
    }
    QPushButton* exchange = cmdExchangePlayers.create();
    exchange->setText(QStringLiteral("<=>"));
    forms::setGeometryTwips(exchange, 3780, 420, 540, 375);
    connect(exchange, &QPushButton::clicked, this, &PlayersForm::cmdExchangePlayers_Click);

    struct KindList {
        forms::Control<QListWidget>& list;
        const char* label;
        int left;
        void (PlayersForm::*click)();
    };
    // Each list with its caption and click handler; the same loop creates all three at the same
    // height below the name row.
    const KindList lists[] = {
        {lstKindOfGame, "Spielart", 120, &PlayersForm::lstKindOfGame_Click},
        {lstKindOfTable, "Tisch", 2820, &PlayersForm::lstKindOfTable_Click},
        {lstKindOfgamePlay, "Spiel ist:", 5520, &PlayersForm::lstKindOfgamePlay_Click},
    };
    for (const KindList& k : lists) {
        caption(new QLabel(this), QString::fromUtf8(k.label), k.left, NameRowBottom);
        QListWidget* list = k.list.create();
        forms::setGeometryTwips(list, k.left, 1215, 2520, ListHeight);
        // Setting the position by code raises the click, as a user's choice does.
        connect(list, &QListWidget::currentRowChanged, this, [this, click = k.click] { (this->*click)(); });
    }

    // Data controls that only feed the lists and the description label.
    for (auto* source : {&AdodcKindOfGame, &AdodcKindOfTable, &AdodcKindOfGamePlay, &AdodcDescriptions})
        source->create()->setVisible(false);

    QGroupBox* tournament = fraTournament.create();
    tournament->setTitle(QStringLiteral("Turnier auswählen:"));
    forms::setGeometryTwips(tournament, 120, TournamentTop, FormWidth - 240, 780);
    // The tournament navigator sits inside the frame, so its coordinates are relative to the
    // frame.
    forms::DataControl* tours = AdodcTournament.create(tournament);
    forms::setGeometryTwips(tours, 120, 300, 5880, 375);
    // Moving to another tournament refreshes the navigator's caption with the tournament's name
    // and class.
    connect(tours, &forms::DataControl::MoveComplete, this, [this] { updateTournamentCaption(); });
    QPushButton* editTours = cmdNewTournament.create(tournament);
    editTours->setText(QStringLiteral("&Bearbeiten"));
    forms::setGeometryTwips(editTours, 6120, 300, 1560, 375);
    connect(editTours, &QPushButton::clicked, this, &PlayersForm::cmdNewTournament_Click);
    // Hidden until SetControlStates finds tournaments to offer; placeBelowTournament then moves
    // the controls below into the frame's room.
    tournament->setVisible(false);

    caption(lblTimeLimit.create(), QStringLiteral("Zeitlimit (sek.)"), 120, 3570);
    QLineEdit* limit = mskTimeLimit.create();
    forms::setGeometryTwips(limit, 1560, 3525, 900, 315);
    caption(lblTimeWarning.create(), QStringLiteral("Warnton (sek.)"), 2820, 3570);
    QLineEdit* warning = mskTimeWarning.create();
    forms::setGeometryTwips(warning, 4260, 3525, 900, 315);
    QCheckBox* sound = chkSound.create();
    sound->setText(QStringLiteral("Ton"));
    // The third state marks the box while Form_Load probes the sound device; afterwards the box is
    // only checked or unchecked.
    sound->setTristate(true);
    forms::setGeometryTwips(sound, 5520, 3525, 1200, 315);

    for (auto* list : {&ListView1, &ListView2}) {
        RatingList* l = list->create();
        // Both rating lists have the same size; Form_Load fills them with the same attributes.
        forms::setGeometryTwips(l, list == &ListView1 ? 120 : 4200, 3960, 3840, 1515);
    }
    QLabel* info = lblInfo.create();
    // Replaced by the first attribute's description when the form loads, and by the clicked
    // attribute's afterwards.
    info->setText(QStringLiteral("Label1"));
    info->setWordWrap(true);
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    forms::setGeometryTwips(info, 120, 5550, FormWidth - 240, 720);
    // Form_Load sets both timers to 50 ms and gives them to the rating lists for their edits.
    for (auto* timer : {&Timer1, &Timer2})
        timer->create();

    struct Button {
        forms::Control<QPushButton>& button;
        const char* text;
        int left;
        void (PlayersForm::*click)();
    };
    const Button buttons[] = {
        {cmdStart, "S&tart", 120, &PlayersForm::cmdStart_Click},
        {cmdStatistic, "Statist&ik", 3180, &PlayersForm::cmdStatistic_Click},
        {cmdCancel, "&Schliessen", 6240, &PlayersForm::cmdCancel_Click},
    };
    for (const Button& b : buttons) {
        QPushButton* button = b.button.create();
        button->setText(QString::fromUtf8(b.text));
        forms::setGeometryTwips(button, b.left, 6420, 1800, 420);
        // The member function pointer is connected directly; each button calls its handler without
        // arguments.
        connect(button, &QPushButton::clicked, this, b.click);
    }

    QGroupBox* frame = fraVirtualGame.create();
    frame->setTitle(QStringLiteral("Spielnachspielen"));
    // Below the form's first height, so it is outside the window until fitHeight makes room for
    // it.
    forms::setGeometryTwips(frame, 120, VirtualFrameTop, FormWidth - 240, VirtualFrameHeight);
    caption(new QLabel(frame), QStringLiteral("Spielstart"), 120, 375, 1000);
    caption(new QLabel(frame), QStringLiteral("Spielende"), 120, 795, 1000);
    QDateEdit* startDate = dtpStartDate.create(frame);
    QTimeEdit* startTime = dtpStartTime.create(frame);
    QDateEdit* endDate = dtpEndDate.create(frame);
    QTimeEdit* endTime = dtpEndTime.create(frame);
    forms::setGeometryTwips(startDate, 1200, 330, 1500, 315);
    forms::setGeometryTwips(startTime, 2820, 330, 1200, 315);
    forms::setGeometryTwips(endDate, 1200, 750, 1500, 315);
    forms::setGeometryTwips(endTime, 2820, 750, 1200, 315);
    for (QDateEdit* date : {startDate, endDate}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // Any change of a date or a time recomputes GameStartTime and GameEndTime and keeps the
        // end from coming before the start.
        connect(date, &QDateEdit::dateChanged, this, &PlayersForm::CheckGameTimes);
    }
    for (QTimeEdit* time : {startTime, endTime}) {
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        connect(time, &QTimeEdit::timeChanged, this, &PlayersForm::CheckGameTimes);
    }
    caption(lblReceptions.create(frame), QStringLiteral("Aufnahmen"), 4380, 375, 1100);
    QLineEdit* receptions = mskReceptions.create(frame);
    forms::setGeometryTwips(receptions, 5520, 330, 900, 315);
    frame->setVisible(false);

    // The three edits share normaliseLimit; its own setText raises textChanged once more, and the
    // handler stops there because the text is then unchanged.
    connect(receptions, &QLineEdit::textChanged, this, &PlayersForm::mskReceptions_Change);
    connect(limit, &QLineEdit::textChanged, this, &PlayersForm::mskTimeLimit_Change);
    connect(warning, &QLineEdit::textChanged, this, &PlayersForm::mskTimeWarning_Change);
    // stateChanged also fires when code sets the state, as Form_Load does twice.
    connect(sound, &QCheckBox::stateChanged, this, &PlayersForm::chkSound_Click);
    connect(ListView1.peek(), &forms::ListView::ItemClick, this, &PlayersForm::ListView1_ItemClick);
    connect(ListView2.peek(), &forms::ListView::ItemClick, this, &PlayersForm::ListView2_ItemClick);

    StatusBar1.create()->addCommonPanels();
    // The first size has no replay frame; Form_Load replaces it with a fixed size through
    // fitHeight.
    forms::resizeTwips(this, FormWidth, VirtualFrameTop + StatusBar1.peek()->heightTwips());
}

void PlayersForm::createMenus(QMenuBar* bar)
{
    QMenu* game = bar->addMenu(QStringLiteral("S&piel"));
    // The menu's own action becomes mnuGame, so it can be reached like the other menu controls.
    mnuGame.adopt(game->menuAction());
    QAction* restore = mnuRestoreGame.create();
    restore->setText(QStringLiteral("&wiederherstellen"));
    QAction* separator = mnuT1.create();
    separator->setSeparator(true);
    QAction* virtualGame = mnuVirtualGame.create();
    virtualGame->setText(QStringLiteral("&nachspielen"));
    virtualGame->setCheckable(true);
    // Restore and replay are kept apart by a separator; mnuVirtualGame_Click disables restore
    // while replay is on.
    game->addActions({restore, separator, virtualGame});
    QAction* colors = mnuColors.create();
    colors->setText(QStringLiteral("Farbeinstellungen"));
    bar->addAction(colors);

    connect(restore, &QAction::triggered, this, &PlayersForm::mnuRestoreGame_Click);
    // The menu has switched its check when the handler runs.
    connect(virtualGame, &QAction::triggered, this, &PlayersForm::mnuVirtualGame_Click);
    connect(colors, &QAction::triggered, this, &PlayersForm::mnuColors_Click);
}

// ---- lifecycle ------------------------------------------------------------------------

void PlayersForm::Form_Load()
{
    // Each step runs under the error policy of runtime::Steps. The backup path comes first because
    // SetControlStates checks whether that file exists in order to offer restoring.
    runtime::Steps steps;
    steps([] { core::program::gCurrentGameFile = core::program::statePath(QStringLiteral("rsCurrentGame.dat")); });
    steps([&] {
        mskReceptions->setText(QStringLiteral("0"));
        mskTimeLimit->setText(QStringLiteral("0"));
        mskTimeWarning->setText(QStringLiteral("0"));
    });
    // Runs before the lists are filled, so every kind reads row -1 here.
    steps([&] { SetControlStates(); });
    steps([&] { cmdExchangePlayers->setEnabled(false); });

    const QString master = core::program::resourcePath(QStringLiteral("quma.mdb"));
    // Four read-only sources on the same master file, one table each; the lists and the
    // description label are filled from them.
    const std::pair<forms::DataControl*, const char*> sources[] = {
        {AdodcKindOfGame, "T_KindsOfGames"},
        {AdodcKindOfGamePlay, "T_KindOfGamePlay"},
        {AdodcKindOfTable, "T_KindOfTables"},
        {AdodcDescriptions, "T_Descriptions"},
    };
    for (const auto& [source, table] : sources) {
        steps([&] {
            source->SetConnectionString(core::program::connectionStringFor(master));
            source->SetMode(ado::adModeRead);
            source->SetLockType(ado::adLockReadOnly);
            source->SetRecordSource(QString::fromLatin1(table));
            source->Refresh();
        });
    }

    steps([&] {
        for (QTimer* timer : {Timer1.get(), Timer2.get()}) {
            timer->stop();
            timer->setInterval(50);
        }
        // Both lists get the same value column width, a fifth of the first list's width.
        const int valueWidth = forms::geometryTwips(ListView1).width() / 5;
        ListView1->setUpRatings(preGameAttributes(), valueWidth);
        // The second list takes the first list's attributes, so both players rate the same
        // attributes in the same order, as preGameRatings and storeMatch read them.
        ListView2->setUpRatings(ListView1->attributes(), valueWidth);
        ListView1->setEditTimer(Timer1);
        ListView2->setEditTimer(Timer2);
    });
    // The label is bound to the first attribute until a row is clicked.
    steps([&] { showDescription(ListView1->topLevelItem(0)); });

    // The replay menu starts unchecked, so the height leaves out its frame.
    steps([&] { fitHeight(false); });

    steps([&] {
        const QDateTime now = forms::ui().now();
        for (QDateEdit* date : {dtpStartDate.get(), dtpEndDate.get()})
            date->setDate(now.date());
        for (QTimeEdit* time : {dtpStartTime.get(), dtpEndTime.get()})
            time->setTime(now.time());
        // Setting the dates first raises CheckGameTimes with now for both ends; the maximum then
        // keeps both dates from being later than today.
        dtpEndDate->setMaximumDate(now.date());
        dtpStartDate->setMaximumDate(now.date());
    });

    // Each list is filled from its source's column of the same name.
    steps([&] { forms::fillList(lstKindOfGame, AdodcKindOfGame, QStringLiteral("KindOfGame")); });
    steps([&] { forms::fillList(lstKindOfTable, AdodcKindOfTable, QStringLiteral("KindOfTable")); });
    steps([&] { forms::fillList(lstKindOfgamePlay, AdodcKindOfGamePlay, QStringLiteral("KindOfGamePlay")); });

    // Restored in the order game, table, play: each setCurrentRow raises its list's click, and
    // getTourData loads tournaments only once the play kind is the tournament one, so the last
    // restore loads them.
    steps([&] { restoreListChoice(lstKindOfGame, core::program::user::lstKindOfGame); });
    steps([&] { restoreListChoice(lstKindOfTable, core::program::user::lstKindOfTable); });
    steps([&] { restoreListChoice(lstKindOfgamePlay, core::program::user::lstKindOfgamePlay); });

    steps([&] {
        // The database last used for slot 1 is opened again, but only if that file still exists.
        if (!core::program::gDb1Name.isEmpty() && QFileInfo(core::program::gDb1Name).isFile())
            PlayerDBConnect(core::program::gDb1Name, 1);
    });

    steps([&] {
        // Shown as undecided while silentSoundCheck runs.
        chkSound->setCheckState(Qt::PartiallyChecked);
        m_soundDevice = forms::ui().silentSoundCheck() != 0;
        const bool usable = m_soundDevice && QFileInfo::exists(core::program::gWavTimeWarning);
        // Sound is offered only with a working device and an existing warning sound file;
        // otherwise the box is unchecked and disabled.
        chkSound->setCheckState(usable ? Qt::Checked : Qt::Unchecked);
        chkSound->setEnabled(usable);
    });
}

// Files and connections may have changed while another window was open, so the states are worked
// out again.
void PlayersForm::Form_Activate() { SetControlStates(); }

// cancel is never set, so unloading always goes on; both slots are closed before the list choices
// are saved.
void PlayersForm::Form_Unload(int& cancel)
{
    runtime::Steps steps;
    steps([&] { shell::SetFormBusy(*this, true); });
    steps([] { core::program::CloseDB(1); });
    steps([] { core::program::CloseDB(2); });
    steps([&] { saveListChoices(); });
}

void PlayersForm::cmdCancel_Click() { Unload(); }

void PlayersForm::restoreListChoice(QListWidget* list, const core::program::SettingKey& key)
{
    // Setting the row raises the list's click, so a restored choice reloads tournaments and
    // control states as a user's choice does.
    list->setCurrentRow(savedListChoice(key, list->currentRow(), list->count()));
}

void PlayersForm::saveListChoices()
{
    // Stored as row numbers in text, which restoreListChoice reads back for the same keys.
    const std::pair<const core::program::SettingKey*, QListWidget*> choices[] = {
        {&core::program::user::lstKindOfGame, lstKindOfGame},
        {&core::program::user::lstKindOfgamePlay, lstKindOfgamePlay},
        {&core::program::user::lstKindOfTable, lstKindOfTable},
    };
    for (const auto& [key, list] : choices)
        core::program::saveSetting(*key, QString::number(list->currentRow()));
}

void PlayersForm::placeBelowTournament()
{
    // m_tournamentRoomClosed remembers whether the room is closed, so this runs only when
    // visibility changes; calling it twice never shifts twice.
    const bool close = fraTournament->isHidden();
    if (close == m_tournamentRoomClosed)
        return;
    m_tournamentRoomClosed = close;
    // Example: hiding the frame gives 2640 - 3525 = -885, so the limits row moves from 3525 up to
    // 2640, the frame's own top; showing it gives +885.
    const int shift = close ? TournamentTop - LimitsTop : LimitsTop - TournamentTop;
    const QRect frame = forms::geometryTwips(fraTournament);
    // Everything below the frame but the status bar, which docks itself.
    for (QWidget* w : fraTournament->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = forms::geometryTwips(w);
        if (w != fraTournament.peek() && w != StatusBar1.peek() && r.top() >= frame.top())
            forms::setGeometryTwips(w, r.left(), r.top() + shift, r.width(), r.height());
    }
    fitHeight(mnuVirtualGame->isChecked());
}

// Example without name growth and with the tournament room closed: frameTop = 7020 - 885 = 6135,
// and with the replay frame the height is 6135 + 1260 + 100 + the status bar.
void PlayersForm::fitHeight(bool withVirtualFrame)
{
    const int bar = StatusBar1->heightTwips();
    const int frameTop = VirtualFrameTop + m_nameRowGrowth - (m_tournamentRoomClosed ? LimitsTop - TournamentTop : 0);
    const int height = withVirtualFrame ? frameTop + VirtualFrameHeight + 100 + bar : frameTop + bar;
    // A fixed size: the user cannot resize the form, and the layout never has to follow.
    setFixedSize(runtime::twipsToPixels(FormWidth, Qt::Horizontal), runtime::twipsToPixels(height, Qt::Vertical));
}

// ---- control states -------------------------------------------------------------------

void PlayersForm::SetControlStates()
{
    runtime::Steps steps;
    steps([&] {
        // All the inputs are read first and the rules are applied in one call, so every control
        // follows from the same picture of the form.
        ControlInputs in;
        in.slot1Open = isOpen(gConn1());
        in.slot2Open = isOpen(gConn2());
        in.kindOfGame = lstKindOfGame->currentRow();
        in.kindOfTable = lstKindOfTable->currentRow();
        in.kindOfGamePlay = lstKindOfgamePlay->currentRow();
        in.virtualMatch = mnuVirtualGame->isChecked();
        in.backupExists = QFileInfo::exists(core::program::gCurrentGameFile);
        in.tournamentRows = tournamentOffered();
        const ControlStates s = controlStates(in);
        cmdStatistic->setEnabled(s.statistic);
        cmdStart->setEnabled(s.start);
        cmdExchangePlayers->setEnabled(s.exchange);
        mnuRestoreGame->setEnabled(s.restore);
        // The frame's visibility is set before placeBelowTournament, which reads it to open or
        // close the room.
        fraTournament->setVisible(s.tournamentVisible);
        placeBelowTournament();
    });
    // A busy phase enables every control; the sound rules hold after it all the same.
    steps([&] {
        // The sound rules need the device, both sound files and the box's current check.
        const SoundControlStates sound =
            soundControlStates(m_soundDevice, QFileInfo::exists(core::program::gWavTimeWarning),
                               QFileInfo::exists(core::program::gWavTimeEnd), chkSound->checkState() == Qt::Checked);
        chkSound->setEnabled(sound.soundEnabled);
        mskTimeWarning->setEnabled(sound.timeWarningEnabled);
        lblTimeWarning->setVisible(sound.timeWarningEnabled);
    });
}

void PlayersForm::lstKindOfGame_Click()
{
    // Each kind takes part in the tournament filter or decides whether tournaments are offered, so
    // any click reloads them before the states are worked out.
    getTourData();
    SetControlStates();
}

void PlayersForm::lstKindOfTable_Click()
{
    getTourData();
    SetControlStates();
}

void PlayersForm::lstKindOfgamePlay_Click()
{
    getTourData();
    SetControlStates();
}

// ---- limits and sound -----------------------------------------------------------------

void PlayersForm::normaliseLimit(QLineEdit* box)
{
    // normalisedLimitText returns the edit's text in its permitted form; the box is set only when
    // that text differs.
    const QString text = normalisedLimitText(box->text());
    // An equal text raises no further change.
    if (text != box->text())
        box->setText(text);
}

void PlayersForm::mskReceptions_Change() { normaliseLimit(mskReceptions); }
void PlayersForm::mskTimeLimit_Change() { normaliseLimit(mskTimeLimit); }
void PlayersForm::mskTimeWarning_Change() { normaliseLimit(mskTimeWarning); }

void PlayersForm::chkSound_Click()
{
    runtime::Steps steps;
    steps([&] {
        // The warning field is usable only with sound checked and the end sound file present;
        // SetControlStates applies the full rules again on the next refresh.
        const bool usable = chkSound->checkState() == Qt::Checked && QFileInfo::exists(core::program::gWavTimeEnd);
        mskTimeWarning->setEnabled(usable);
        lblTimeWarning->setVisible(usable);
    });
}

// ---- the two databases ----------------------------------------------------------------

void PlayersForm::PlayerDBConnect(const QString& path, int index)
{
    runtime::Steps steps;
    // The path keeps its spelling: file names are case-sensitive here.
    steps([&] { shell::SetFormBusy(*this, true); });
    // An empty path is a cancelled choice and an index other than 1 or 2 is ignored; both skip the
    // connecting but still run the checks below.
    if (!path.isEmpty() && (index == 1 || index == 2)) {
        QString& slotPath = index == 1 ? core::program::gDB1Path : core::program::gDB2Path;
        QLabel* label = index == 1 ? lblPlayer1.get() : lblPlayer2.get();
        // Cleared before connecting, so a failed connection leaves the slot's path empty.
        slotPath.clear();
        bool connected = false;
        steps([&] { connected = core::program::DBConnect(index, path); });
        if (connected) {
            steps([&] { core::program::GetDBOwner(index); });
            steps([&] { setPlayerCaption(label, slotCaption(index)); });
            // Set before getTourData, whose query opens the file named by gDB1Path.
            slotPath = path;
            if (index == 1)
                steps([&] { getTourData(); });
        }
        // The button's tooltip shows the slot's file, or nothing when the connection failed.
        steps([&] { cmdPlayer(index)->setToolTip(slotPath); });
        steps([&] { core::program::UpdateLookupTables(index == 1 ? gConn1() : gConn2()); });
    }

    // Only two open slots can hold one database: a form without a database, or a cancelled
    // choice, has nothing to refuse.
    steps([&] {
        if (sameDatabase(gConn1(), gConn2())) {
            forms::ui().msgBox(QStringLiteral("Kann nicht gleiche Datenbanken verwenden!"), forms::vbInformation);
            // Slot 2 gives way and slot 1 keeps the database.
            core::program::CloseDB(2);
            // The slot holds nothing now, and its path says so.
            core::program::gDB2Path.clear();
            setPlayerCaption(lblPlayer2, QStringLiteral("Spieler 2"));
            cmdPlayer(2)->setToolTip(QString());
        }
    });
    steps([&] {
        // Players are synchronised only while both slots are open.
        if (isOpen(gConn1()) && isOpen(gConn2()))
            SynchDBs();
    });
    steps([&] { shell::SetFormBusy(*this, false); });
    // Outside the steps, so the states are refreshed even when a step fails.
    SetControlStates();
}

void PlayersForm::cmdPlayer_Click(int index)
{
    QString path;
    runtime::Steps steps;
    // An empty path from a cancelled dialog leaves the slot as it was.
    steps([&] { path = core::program::ChooseDBFile(this, index); });
    PlayerDBConnect(path, index);
}

void PlayersForm::cmdExchangePlayers_Click()
{
    runtime::Steps steps;
    QString keptId;
    steps([&] { shell::SetFormBusy(*this, true); });
    if (isOpen(gConn1()) && isOpen(gConn2())) {
        steps([&] {
            ado::Recordset* rs = AdodcTournament->Recordset();
            // The chosen tournament is passed to SynchTournament before the swap, while slot 1
            // still holds the database its row came from.
            if (fraTournament->isVisibleTo(this) && rs->State() == ado::adStateOpen && !rs->IsBOF() && !rs->IsEOF()) {
                keptId = rs->Fields(QStringLiteral("TournamentID")).Value().toString();
                SynchTournament(keptId);
            }
        });
        const QString old1 = core::program::gDB1Path;
        const QString old2 = core::program::gDB2Path;
        steps([] { core::program::CloseDB(1); });
        steps([] { core::program::CloseDB(2); });
        bool reopened1 = false;
        bool reopened2 = false;
        // Each database reopens in the other slot; a failure in one still lets the other open.
        steps([&] { reopened1 = core::program::DBConnect(1, old2); });
        steps([&] { reopened2 = core::program::DBConnect(2, old1); });
        // A database that did not open again leaves its slot empty, and its path says so
        // (DBConnect has told why).
        core::program::gDB2Path = reopened2 ? old1 : QString();
        // Slot 1's path is taken from gDb1Name, slot 2's from the path it held before.
        core::program::gDB1Path = reopened1 ? core::program::gDb1Name : QString();
        for (int slot : {1, 2}) {
            if (!(slot == 1 ? reopened1 : reopened2))
                steps([&] { cmdPlayer(slot)->setToolTip(QString()); });
        }
        // Owners and captions are read again for both slots, so each name label shows the owner of
        // the database it now holds.
        steps([&] { core::program::GetDBOwner(1); });
        steps([&] { setPlayerCaption(lblPlayer1, slotCaption(1)); });
        steps([&] { core::program::GetDBOwner(2); });
        steps([&] { setPlayerCaption(lblPlayer2, slotCaption(2)); });
    }
    steps([&] {
        if (fraTournament->isVisibleTo(this)) {
            // Tournaments are reloaded from slot 1's new database, and the kept tournament is
            // chosen again if it is among them.
            getTourData();
            if (!keptId.isEmpty())
                findTournament(keptId);
        }
    });
    steps([&] { shell::SetFormBusy(*this, false); });
    SetControlStates();
}

void PlayersForm::SynchDBs() { SynchPlayers(); }

void PlayersForm::SynchPlayers()
{
    // Index 1 and 2 of gPlayers stand for the two slots.
    const QString owner1 = core::program::gPlayers[1].OwnerID;
    const QString owner2 = core::program::gPlayers[2].OwnerID;
    // An owner not known has no row to copy; its label says so and no match starts.
    if (owner1.isEmpty() || owner2.isEmpty())
        return;
    bool copied = false;
    // AlwaysSkip lets this function itself report a failure: the caught error is read from
    // lastError below.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([&] { copied = core::match::SynchPlayers(gConn1(), gConn2(), owner1, owner2); });
    if (copied)
        return;
    // A match would name a person the other database lacks: it cannot start until the
    // databases are chosen again.
    QString text = QStringLiteral("Die Spieler konnten nicht in beide Datenbanken übernommen werden!");
    // Example: with an error caught, the message is the error text, a line break, and then the
    // fixed sentence.
    if (steps.lastError())
        text = runtime::errorText(*steps.lastError()) + QStringLiteral("\r\n") + text;
    forms::ui().msgBox(text, forms::vbExclamation);
}

void PlayersForm::SynchTournament(const QString& tournamentId)
{
    runtime::Steps steps;
    steps([&] { core::match::SynchTournament(gConn1(), gConn2(), tournamentId); });
}

// ---- tournaments ----------------------------------------------------------------------

void PlayersForm::getTourData()
{
    runtime::Steps steps;
    steps([&] {
        // Only with slot 1 open and the play kind whose id (row + 1) is TournamentPlayId;
        // otherwise the navigator keeps whatever it held.
        if (!isOpen(gConn1()) || lstKindOfgamePlay->currentRow() + 1 != TournamentPlayId)
            return;
        forms::DataControl* tours = AdodcTournament;
        tours->SetConnectionString(core::program::connectionStringFor(core::program::gDB1Path));
        tours->SetLockType(ado::adLockReadOnly);
        tours->SetRecordSource(tournamentQuery());
        tours->Refresh();
        // The kinds pick the rows in memory, so no value goes into the query.
        tours->Recordset()->SetFilter(
            tournamentFilter(lstKindOfTable->currentRow() + 1, lstKindOfGame->currentRow() + 1));
    });
    // Runs even when nothing was loaded, so the caption matches the current row or is empty.
    updateTournamentCaption();
}

bool PlayersForm::tournamentOffered()
{
    ado::Recordset* rs = AdodcTournament->Recordset();
    // An open recordset with at least one row after the kinds' filter.
    return rs->State() == ado::adStateOpen && rs->RecordCount() > 0;
}

bool PlayersForm::findTournament(const QString& id)
{
    ado::Recordset* rs = AdodcTournament->Recordset();
    if (rs->State() != ado::adStateOpen)
        return false;
    // Find searches forward from the current row, so it starts from the first; an empty set has no
    // row to move to.
    if (rs->RecordCount() > 0)
        rs->MoveFirst();
    rs->Find(tournamentCriterion(id));
    // False when the recordset is closed or the id is not among the filtered rows.
    return !rs->IsEOF();
}

void PlayersForm::updateTournamentCaption()
{
    // An error reading the row leaves the caption empty and interrupts nothing.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    QString text;
    steps([&] {
        ado::Recordset* rs = AdodcTournament->Recordset();
        if (rs->State() == ado::adStateOpen && !rs->IsBOF() && !rs->IsEOF()) {
            text = rs->Fields(QStringLiteral("TourName")).Value().toString();
            const QString classText = rs->Fields(QStringLiteral("ClassName")).Value().toString();
            // Example: the name "Cup" with class "A" reads "Cup (A)"; without a class, just "Cup".
            if (!classText.isEmpty())
                text += QStringLiteral(" (") + classText + u')';
        }
    });
    steps([&] { AdodcTournament->SetCaption(text); });
}

void PlayersForm::cmdNewTournament_Click()
{
    runtime::Steps steps;
    QString keptId;
    // The current tournament is kept, because reloading after the edit window starts again at the
    // first row.
    steps([&] {
        ado::Recordset* rs = AdodcTournament->Recordset();
        if (rs->State() == ado::adStateOpen && !rs->IsBOF() && !rs->IsEOF())
            keptId = rs->Fields(QStringLiteral("TournamentID")).Value().toString();
    });
    // Modal, so the reload below sees the edits.
    steps([] { masterdata::frmTournaments().Show(forms::vbModal); });
    steps([&] { getTourData(); });
    steps([&] {
        // A tournament that is gone leaves the last one chosen.
        if (!findTournament(keptId) && AdodcTournament->Recordset()->RecordCount() > 0)
            AdodcTournament->Recordset()->MoveLast();
    });
    SetControlStates();
}

// ---- pre-game ratings -----------------------------------------------------------------

void PlayersForm::ListView1_ItemClick(QTreeWidgetItem* item) { showDescription(item); }
void PlayersForm::ListView2_ItemClick(QTreeWidgetItem* item) { showDescription(item); }

void PlayersForm::showDescription(QTreeWidgetItem* item)
{
    runtime::Steps steps;
    // The clicked row's second column is the attribute whose description the T_Descriptions
    // recordset provides.
    steps([&] { lblInfo->setText(ratingDescription(*AdodcDescriptions->Recordset(), item->text(1))); });
}

// ---- other windows --------------------------------------------------------------------

void PlayersForm::cmdStatistic_Click()
{
    runtime::Steps steps;
    // The choices are saved first, so the statistics find them in the settings.
    steps([&] { saveListChoices(); });
    steps([&] { statistics::ShowStatistic(this); });
    steps([&] {
        // The statistics put their opponent into entry 2.
        if (isOpen(gConn2())) {
            core::program::GetDBOwner(2);
            setPlayerCaption(lblPlayer2, slotCaption(2));
        }
    });
    // They read slot 1's owner again: the label shows what the entry holds now.
    steps([&] { setPlayerCaption(lblPlayer1, slotCaption(1)); });
}

void PlayersForm::mnuColors_Click()
{
    runtime::Steps steps;
    // Modal: the colours are set before the form goes on.
    steps([] { play::frmColors().Show(forms::vbModal); });
}

// ---- restored and virtual matches -----------------------------------------------------

void PlayersForm::cmdStart_Click() { runMatch(false); }

void PlayersForm::mnuRestoreGame_Click() { runMatch(true); }

void PlayersForm::runMatch(bool restore)
{
    // Both paths run in the driver; it calls back through DriverHost for what it needs from the
    // form.
    if (restore)
        m_driver.restore();
    else
        m_driver.run();
}

// ---- the match driver's host ----------------------------------------------------------

std::optional<core::match::VirtualMatchInput> PlayersForm::DriverHost::virtualMatch()
{
    PlayersForm& f = m_form;
    // No replay unless the menu item is checked.
    if (!f.mnuVirtualGame->isChecked())
        return std::nullopt;
    // The innings go as raw text; the driver checks the input.
    return core::match::VirtualMatchInput{f.dtpStartDate->date(), f.dtpStartTime->time(), f.dtpEndDate->date(),
                                          f.dtpEndTime->time(), f.mskReceptions->text()};
}

void PlayersForm::DriverHost::setFormBusy(bool busy) { shell::SetFormBusy(m_form, busy); }

core::match::MatchKinds PlayersForm::DriverHost::matchKinds()
{
    PlayersForm& f = m_form;
    // Ids are rows + 1; the tournament id is empty while its frame is hidden.
    return {f.kindOfGamePlayId(), f.kindOfGameId(), f.kindOfTableId(), f.tournamentId()};
}

void PlayersForm::DriverHost::showKinds(const core::match::MatchKinds& kinds)
{
    PlayersForm& f = m_form;
    // In the order the form restores its choices; each raises its list's click, which
    // reloads the tournaments for the kinds.
    const std::pair<QListWidget*, int> lists[] = {{f.lstKindOfGame, kinds.kindOfGameId},
                                                  {f.lstKindOfTable, kinds.tableId},
                                                  {f.lstKindOfgamePlay, kinds.kindOfGamePlayId}};
    for (const auto& [list, id] : lists) {
        // An id outside the list leaves that list's choice as it was.
        if (id >= 1 && id <= list->count())
            list->setCurrentRow(id - 1);
    }
    // Searched after the lists, whose clicks have reloaded tournaments for the new kinds.
    if (!kinds.tournamentId.isEmpty())
        f.findTournament(kinds.tournamentId);
}

void PlayersForm::DriverHost::showScoreboard() { play::showScoreboard(); }

void PlayersForm::DriverHost::showGameEnd() { play::showGameEnd(); }

bool PlayersForm::DriverHost::storeMatch()
{
    PlayersForm& f = m_form;
    core::match::MatchSetup setup;
    // The match is stored as it was begun: a restored one as its backup says.
    static_cast<core::match::MatchKinds&>(setup) = core::match::CurrentGameKinds().value_or(matchKinds());
    for (auto [list, ratings] :
         {std::pair{f.ListView1.get(), &setup.ratings1}, std::pair{f.ListView2.get(), &setup.ratings2}}) {
        const QStringList attributes = list->attributes();
        const QStringList values = list->values();
        // value(i) gives an empty value where the list has fewer values than attributes.
        for (qsizetype i = 0; i < attributes.size(); ++i)
            ratings->append({attributes[i], values.value(i)});
    }
    // Both come from CheckGameTimes, which runs on every date or time change.
    setup.gameStartTime = f.GameStartTime;
    setup.gameEndTime = f.GameEndTime;

    const core::match::StoreResult result = core::match::storeMatch(setup);
    if (result.outcome != core::match::StoreOutcome::Stored) {
        // Closes both slots; the backup stays for a restore with the databases chosen anew.
        f.Unload();
        return false;
    }
    if (!result.backupPresent)
        f.mnuRestoreGame->setEnabled(false);
    return true;
}

void PlayersForm::DriverHost::setControlStates() { m_form.SetControlStates(); }

void PlayersForm::mnuVirtualGame_Click()
{
    runtime::Steps steps;
    steps([&] {
        const bool on = mnuVirtualGame->isChecked();
        mnuRestoreGame->setEnabled(!on);
        // fitHeight comes first, so the window has room when the frame shows.
        fitHeight(on);
        fraVirtualGame->setVisible(on);
    });
    SetControlStates();
}

void PlayersForm::CheckGameTimes()
{
    runtime::Steps steps;
    steps([&] {
        GameStartTime = pickedDateTime(dtpStartDate->date(), dtpStartTime->time());
        GameEndTime = pickedDateTime(dtpEndDate->date(), dtpEndTime->time());
        // The end is set to the start; each setter raises its change signal and runs this again,
        // so the two times are recomputed from the corrected end.
        if (GameStartTime > GameEndTime) {
            dtpEndDate->setDate(dtpStartDate->date());
            dtpEndTime->setTime(dtpStartTime->time());
        }
    });
}

// ---- what a match is made of ----------------------------------------------------------

bool PlayersForm::virtualMatch() { return mnuVirtualGame->isChecked(); }
// A list without a choice has row -1, which gives id 0.
int PlayersForm::kindOfGameId() { return lstKindOfGame->currentRow() + 1; }
int PlayersForm::kindOfTableId() { return lstKindOfTable->currentRow() + 1; }
int PlayersForm::kindOfGamePlayId() { return lstKindOfgamePlay->currentRow() + 1; }

QString PlayersForm::tournamentId()
{
    ado::Recordset* rs = AdodcTournament->Recordset();
    if (!fraTournament->isVisibleTo(this) || rs->State() != ado::adStateOpen || rs->IsBOF() || rs->IsEOF())
        return QString();
    return rs->Fields(QStringLiteral("TournamentID")).Value().toString();
}

QList<int> PlayersForm::preGameRatings(int player)
{
    RatingList* list = player == 1 ? ListView1.get() : ListView2.get();
    QList<int> out;
    for (const QString& value : list->values())
        out.append(ratingValue(value).value_or(0));
    return out;
}

// The replay's innings through limitValue, read from the same text normaliseLimit keeps in shape.
int PlayersForm::virtualInnings() { return limitValue(mskReceptions->text()); }
QDateTime PlayersForm::virtualStart() { return pickedDateTime(dtpStartDate->date(), dtpStartTime->time()); }
QDateTime PlayersForm::virtualEnd() { return pickedDateTime(dtpEndDate->date(), dtpEndTime->time()); }

} // namespace setup
