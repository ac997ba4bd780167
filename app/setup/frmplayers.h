#pragma once
// frmPlayers, "Spieldaten:": where a match is put together. The two player databases
// (slot 1 is player 1, who begins), the kinds of game, table and game play, a tournament
// for tournament play, the limits and the sound switch, the pre-game ratings, and a
// restored or replayed ("virtual") match. "S&tart" runs the match.
//
// Other windows read its controls directly (the scoreboard the limits and the sound
// switch, the tournament editor the kind lists while the form is loaded); a read of an
// unloaded form loads it hidden.

#include "core/match/matchdriver.h"
#include "forms/datacontrol.h"
#include "forms/form.h"
#include "forms/statusbar.h"
#include "setup/ratinglist.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

class QMenuBar;

namespace core::program {
struct SettingKey;
}

namespace setup {

class PlayersForm : public forms::Form {
    Q_OBJECT

    // What the match driver asks of this form and the windows it opens.
    class DriverHost : public core::match::MatchDriverHost {
    public:
        explicit DriverHost(PlayersForm& form) : m_form(form) {}
        std::optional<core::match::VirtualMatchInput> virtualMatch() override;
        void setFormBusy(bool busy) override;
        core::match::MatchKinds matchKinds() override;
        void showKinds(const core::match::MatchKinds& kinds) override;
        void showScoreboard() override;
        void showGameEnd() override;
        bool storeMatch() override;
        void setControlStates() override;

    private:
        PlayersForm& m_form;
    };
    DriverHost m_host{*this};
    core::match::MatchDriver m_driver{m_host};

public:
    PlayersForm();

    // ---- members read and written by other windows ----
    // They are the match driver's own, so the form and the driver never disagree.
    QDateTime& GameStartTime = m_driver.GameStartTime;  // the scoreboard reads it when it loads
    QDateTime& GameEndTime = m_driver.GameEndTime;      // end of the match
    bool& RestoreRequested = m_driver.RestoreRequested; // the next start restores the backup

    // ---- controls ----
    forms::ControlArray<QPushButton> cmdPlayer{this, "cmdPlayer"};
    forms::Control<QLabel> lblPlayer1{this, "lblPlayer1"};
    forms::Control<QLabel> lblPlayer2{this, "lblPlayer2"};
    forms::Control<QPushButton> cmdExchangePlayers{this, "cmdExchangePlayers"};
    forms::Control<QListWidget> lstKindOfGame{this, "lstKindOfGame"};
    forms::Control<QListWidget> lstKindOfTable{this, "lstKindOfTable"};
    forms::Control<QListWidget> lstKindOfgamePlay{this, "lstKindOfgamePlay"};
    forms::Control<forms::DataControl> AdodcKindOfGame{this, "AdodcKindOfGame"};
    forms::Control<forms::DataControl> AdodcKindOfTable{this, "AdodcKindOfTable"};
    forms::Control<forms::DataControl> AdodcKindOfGamePlay{this, "AdodcKindOfGamePlay"};
    forms::Control<forms::DataControl> AdodcDescriptions{this, "AdodcDescriptions"};
    forms::Control<QGroupBox> fraTournament{this, "fraTournament"};
    forms::Control<forms::DataControl> AdodcTournament{this, "AdodcTournament"};
    forms::Control<QPushButton> cmdNewTournament{this, "cmdNewTournament"};
    forms::Control<QLabel> lblTimeLimit{this, "lblTimeLimit"};
    forms::Control<QLineEdit> mskTimeLimit{this, "mskTimeLimit"};
    forms::Control<QLabel> lblTimeWarning{this, "lblTimeWarning"};
    forms::Control<QLineEdit> mskTimeWarning{this, "mskTimeWarning"};
    forms::Control<QCheckBox> chkSound{this, "chkSound"};
    forms::Control<RatingList> ListView1{this, "ListView1"};
    forms::Control<RatingList> ListView2{this, "ListView2"};
    forms::Control<QLabel> lblInfo{this, "lblInfo"};
    forms::Control<QTimer> Timer1{this, "Timer1"};
    forms::Control<QTimer> Timer2{this, "Timer2"};
    forms::Control<QGroupBox> fraVirtualGame{this, "fraVirtualGame"};
    forms::Control<QDateEdit> dtpStartDate{this, "dtpStartDate"};
    forms::Control<QTimeEdit> dtpStartTime{this, "dtpStartTime"};
    forms::Control<QDateEdit> dtpEndDate{this, "dtpEndDate"};
    forms::Control<QTimeEdit> dtpEndTime{this, "dtpEndTime"};
    forms::Control<QLabel> lblReceptions{this, "lblReceptions"};
    forms::Control<QLineEdit> mskReceptions{this, "mskReceptions"};
    forms::Control<QPushButton> cmdStart{this, "cmdStart"};
    forms::Control<QPushButton> cmdStatistic{this, "cmdStatistic"};
    forms::Control<QPushButton> cmdCancel{this, "cmdCancel"};
    forms::Control<forms::StatusBar> StatusBar1{this, "StatusBar1"};
    forms::Control<QAction> mnuGame{this, "mnuGame"};
    forms::Control<QAction> mnuRestoreGame{this, "mnuRestoreGame"};
    forms::Control<QAction> mnuT1{this, "mnuT1"};
    forms::Control<QAction> mnuVirtualGame{this, "mnuVirtualGame"};
    forms::Control<QAction> mnuColors{this, "mnuColors"};

    // ---- procedures other windows call ----
    // Connects the database at path into slot index (1 or 2) and brings the form up to
    // date; an empty path connects nothing but still refreshes the form.
    void PlayerDBConnect(const QString& path, int index);
    // The enabling rules of the buttons, menus and the tournament frame, and the sound
    // rules, which a busy phase undoes.
    void SetControlStates();
    // Reloads the tournament list from database 1 for the chosen kinds (tournament play only).
    void getTourData();
    // The tournament with this id from database 1 into database 2 in its newest form.
    void SynchTournament(const QString& tournamentId);
    void SynchDBs();
    void SynchPlayers();
    // Recomputes GameStartTime and GameEndTime from the pickers; an end before the start
    // moves to the start.
    void CheckGameTimes();

    // ---- what a match is made of ----
    bool virtualMatch();
    // The kinds' IDs (list position + 1; 0 when nothing is chosen).
    int kindOfGameId();
    int kindOfTableId();
    int kindOfGamePlayId();
    // The chosen tournament for tournament play; "" for none.
    QString tournamentId();
    // The pre-game ratings of player 1 or 2, in the order of core::match::preGameAttributes(),
    // each 0 (not rated) to 5.
    QList<int> preGameRatings(int player);
    // The innings of a virtual match.
    int virtualInnings();
    // The start and end entered for a virtual match.
    QDateTime virtualStart();
    QDateTime virtualEnd();

    // ---- event handlers (public so that tests can raise them) ----
    void Form_Load() override;
    void Form_Activate() override;
    void cmdPlayer_Click(int index);
    void cmdExchangePlayers_Click();
    void cmdCancel_Click();
    void cmdStart_Click();
    void cmdStatistic_Click();
    void cmdNewTournament_Click();
    void lstKindOfGame_Click();
    void lstKindOfTable_Click();
    void lstKindOfgamePlay_Click();
    void mskReceptions_Change();
    void mskTimeLimit_Change();
    void mskTimeWarning_Change();
    void chkSound_Click();
    void ListView1_ItemClick(QTreeWidgetItem* item);
    void ListView2_ItemClick(QTreeWidgetItem* item);
    void mnuRestoreGame_Click();
    void mnuVirtualGame_Click();
    void mnuColors_Click();

protected:
    void createControls() override;
    void Form_Unload(int& cancel) override;

private:
    // Shows a player's name beside the player's button.
    void setPlayerCaption(QLabel* label, const QString& text);
    // Gives both names the lines they need.
    void layoutNames();
    // The one place a match runs: the match driver, with this form as its host; restore
    // runs the interrupted match of the backup file.
    void runMatch(bool restore);

    void createMenus(QMenuBar* bar);
    void normaliseLimit(QLineEdit* box);
    void saveListChoices();
    void restoreListChoice(QListWidget* list, const core::program::SettingKey& key);
    void showDescription(QTreeWidgetItem* item);
    void updateTournamentCaption();
    bool tournamentOffered();
    // Moves the tournament list to this tournament; false when it is not there.
    bool findTournament(const QString& id);
    // The form's height with or without the virtual-match frame.
    void fitHeight(bool withVirtualFrame);
    // While the tournament frame is hidden, the controls below it move up into its room.
    void placeBelowTournament();

    bool m_soundDevice = false;
    // How far a name of more than two lines pushed the rows below it down, in twips.
    int m_nameRowGrowth = 0;
    // The tournament frame's room is closed (the controls below it stand higher).
    bool m_tournamentRoomClosed = false;
};

// The default instance.
PlayersForm& frmPlayers();

// Shows the players form modally from a load of its own. A form that another window's
// read loaded hidden is unloaded first: its slots and names are what that load found,
// and the databases in the slots may have changed since.
void showPlayersForm();

} // namespace setup
