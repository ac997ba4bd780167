#pragma once
// frmTournaments: the tournament editor of the slot-1 database. The grid on the left only
// chooses the current tournament; its fields are edited in the bound controls beside it.
// The data controls open their own connections to the file gDb1Name and to the master.
//
// A changed or new row is written when another row becomes current, and at the latest
// when the window closes: the players form relies on finding it there. A write that fails
// is said with the database's description, and the window stays with the edit on screen.

#include "forms/boundcontrols.h"
#include "forms/datacombo.h"
#include "forms/datacontrol.h"
#include "forms/datagrid.h"
#include "forms/form.h"
#include "forms/statusbar.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace masterdata {

class TournamentsForm : public forms::Form {
    Q_OBJECT
public:
    TournamentsForm();

    forms::Control<forms::DataGrid> DataGrid1{this, "DataGrid1"};
    forms::Control<forms::DataControl> AdodcTournament{this, "AdodcTournament"};
    forms::Control<forms::DataControl> AdodcClasses{this, "AdodcClasses"};
    forms::Control<forms::DataControl> AdodcKindOfGame{this, "AdodcKindOfGame"};
    forms::Control<forms::DataControl> AdodcKindOfTable{this, "AdodcKindOfTable"};
    forms::Control<QFrame> fraData{this, "fraData"};
    forms::Control<QLabel> lblTourName{this, "lblTourName"};
    forms::Control<forms::BoundLineEdit> txtTourName{this, "txtTourName"};
    forms::Control<QLabel> lblStartDate{this, "lblStartDate"};
    forms::Control<forms::BoundDateEdit> dtpStartDate{this, "dtpStartDate"};
    forms::Control<QLabel> lblEndDate{this, "lblEndDate"};
    forms::Control<forms::BoundDateEdit> dtpEndDate{this, "dtpEndDate"};
    forms::Control<QLabel> lblKindOfGame{this, "lblKindOfGame"};
    forms::Control<forms::DataCombo> datcoKindOfGame{this, "datcoKindOfGame"};
    forms::Control<QLabel> lblKindOfTable{this, "lblKindOfTable"};
    forms::Control<forms::DataCombo> datcoKindOfTable{this, "datcoKindOfTable"};
    forms::Control<QLabel> lblClasses{this, "lblClasses"};
    forms::Control<forms::DataCombo> datcoClasses{this, "datcoClasses"};
    forms::Control<forms::BoundLineEdit> txtHP{this, "txtHP"};
    forms::Control<QLabel> lblHP{this, "lblHP"};
    forms::Control<forms::BoundLineEdit> txtHZ{this, "txtHZ"};
    forms::Control<QLabel> lblHZ{this, "lblHZ"};
    forms::Control<QFrame> fraBut{this, "fraBut"};
    forms::Control<QPushButton> cmdAdd{this, "cmdAdd"};
    forms::Control<QPushButton> cmdDelete{this, "cmdDelete"};
    forms::Control<QPushButton> cmdExit{this, "cmdExit"};
    forms::Control<forms::StatusBar> StatusBar1{this, "StatusBar1"};

    // The random source of new keys (a number in [0, 1)) and the pause after "&Neu";
    // tests replace them.
    std::function<double()> Rnd;
    std::function<void(int milliseconds)> Wait;

    // Binds the grid anew and shows only the name and the two dates, read-only.
    void FormatDatGrid();

    // ---- event handlers (public so that tests can raise them) ----
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdExit_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void UpdateTourControls();
    void SyncTourDates();
    void normaliseAmount(forms::BoundLineEdit* box, int fallback);
    void AdodcTournament_RecordChangeComplete(ado::EventReason reason);
    // Writes the row being edited; false when the database refused it (said to the user).
    bool writePendingRow();
    // The grid's least width: its shown columns side by side.
    void fitGridToColumns();

    bool m_busy = false;            // the pause after "&Neu" runs
    bool m_gridFitsColumns = false; // FormatDatGrid has chosen the columns shown
};

// The default instance.
TournamentsForm& frmTournaments();

} // namespace masterdata
