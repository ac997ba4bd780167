#pragma once
// frmStatistic: the statistics of the player database in slot 1. The owner (gPlayers(1))
// against all opponents or one, in a date interval or one tournament, of one kind of
// game, table and game play; three buttons start the reports.
//
// A change of the criteria does not requery at once: it marks the selection stale,
// disables the report buttons and restarts the one-shot timer timGetData, so that a burst
// of changes leads to one requery of the persons (and tournament) lists.

#include "core/statistics/reportrun.h"
#include "forms/datacontrol.h"
#include "forms/datagrid.h"
#include "forms/form.h"
#include "forms/statusbar.h"
#include "forms/updown.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace statistics {

class StatisticForm : public forms::Form {
    Q_OBJECT
public:
    StatisticForm();

    // ---- controls ----
    forms::Control<QGroupBox> Frame1{this, "Frame1"};
    forms::Control<QCheckBox> chkAllPersons{this, "chkAllPersons"};
    forms::Control<QRadioButton> optDate{this, "optDate"};
    forms::Control<QRadioButton> optTour{this, "optTour"};
    forms::Control<QListWidget> lstKindOfGame{this, "lstKindOfGame"};
    forms::Control<QListWidget> lstKindOfTable{this, "lstKindOfTable"};
    forms::Control<QListWidget> lstKindOfgamePlay{this, "lstKindOfgamePlay"};
    forms::Control<QGroupBox> fraDateInterval{this, "fraDateInterval"};
    forms::Control<QLabel> lblLast{this, "lblLast"};
    forms::Control<QLineEdit> txtDays{this, "txtDays"};
    forms::Control<forms::UpDown> UpDownDays{this, "UpDownDays"};
    forms::Control<QLabel> lblDays{this, "lblDays"};
    forms::Control<QLabel> lblFrom{this, "lblFrom"};
    forms::Control<QDateEdit> dtpFrom{this, "dtpFrom"};
    forms::Control<QLabel> lblUntil{this, "lblUntil"};
    forms::Control<QDateEdit> dtpUntil{this, "dtpUntil"};
    forms::Control<forms::DataGrid> datgPersons{this, "datgPersons"};
    forms::Control<forms::DataControl> AdodcPersons{this, "AdodcPersons"};
    forms::Control<forms::DataGrid> datgTours{this, "datgTours"};
    forms::Control<forms::DataControl> AdodcTournament{this, "AdodcTournament"};
    forms::Control<forms::DataControl> AdodcKindOfGame{this, "AdodcKindOfGame"};
    forms::Control<forms::DataControl> AdodcKindOfGamePlay{this, "AdodcKindOfGamePlay"};
    forms::Control<forms::DataControl> AdodcKindOfTable{this, "AdodcKindOfTable"};
    forms::Control<forms::DataControl> AdodcDescriptions{this, "AdodcDescriptions"};
    forms::Control<QPushButton> cmdLastGame{this, "cmdLastGame"};
    forms::Control<QPushButton> cmdShowGames{this, "cmdShowGames"};
    forms::Control<QPushButton> cmdOverview{this, "cmdOverview"};
    forms::Control<QPushButton> cmdExit{this, "cmdExit"};
    forms::Control<forms::StatusBar> StatusBar1{this, "StatusBar1"};
    forms::Control<QTimer> timGetData{this, "timGetData"};
    forms::Control<QLabel> Picture1{this, "Picture1"};

    // ---- form-level state ----
    // The report run and what the reports share (its spreadsheet application, games ...).
    core::statistics::ReportRun mRun;
    QString mDateFrom, mDateUntil; // the interval's ends as stored date text
    QString mTournamentID;         // the current tournament row's ID, "" when none
    // Requeries since the form was made (for tests and diagnostics).
    int getDataCount() const { return m_getDataCount; }

    // ---- procedures ----
    // The report run of this mode (0 newest game, 1 every game, 2 overview).
    void ShowGames(int& mode);
    // The day count applied: criteria changed, dtpFrom = dtpUntil - days.
    void SynchDays();

    // ---- event handlers (public so that tests can raise them) ----
    void cmdExit_Click();
    void cmdLastGame_Click();
    void cmdShowGames_Click();
    void cmdOverview_Click();
    void lstKindOfGame_Click();
    void lstKindOfTable_Click();
    void lstKindOfgamePlay_Click();
    void optDate_Click();
    void optTour_Click();
    void chkAllPersons_Click();
    void dtpFrom_Change();
    void dtpUntil_Change();
    void txtDays_Change();
    void UpDownDays_Change();
    void timGetData_Timer();
    void AdodcTournament_MoveComplete();
    void AdodcPersons_MoveComplete();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    void CriteriaChanged();
    void GetData();
    void SelectPerson();
    void restoreListChoice(QListWidget* list, const char* key);
    // The tournament bar as high as its caption needs, the tournament grid above it.
    void placeTournamentGrid();
    void fitPersonsGrid();
    core::statistics::Kinds kinds();
    bool tournamentMode();
    void setReportButtons(bool enabled);

    int m_getDataCount = 0;
    bool m_inDateChange = false;
};

// The default instance.
StatisticForm& frmStatistic();

} // namespace statistics
