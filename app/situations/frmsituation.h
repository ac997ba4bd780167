#pragma once
// frmSituation: the situation library. A caller sets the public members, then shows it
// modally; the members are read when it loads.
//
// Save-for mode: with Rs2 set (a recordset on "T_Situation" of the slot-2 database) the
// save frame shows its buttons cmdClose(0) (both players), cmdClose(1) (player 1) and
// cmdClose(2) (player 2), whose captions the caller sets; a click stores the choice and
// unloads the form.

#include "ado/connection.h"
#include "ado/recordset.h"
#include "forms/form.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace situations {

class SituationForm : public forms::Form {
    Q_OBJECT
public:
    SituationForm();

    // The player database whose positions are shown: its connection string; empty for
    // the library's own database quma_ss.mdb in the state folder.
    QString ConnString;
    // That database's path; its folder holds the pictures and attached files.
    QString DBPath;
    // The slot-2 database, in save-for mode.
    QString DBPath2;
    // Set: save-for mode (see above).
    QPointer<ado::Recordset> Rs2;

    // The table kinds; the caller checks one to preselect the table of the match.
    forms::ControlArray<QRadioButton> optTable{this, "optTable"};
    forms::Control<QGroupBox> fraSave{this, "fraSave"};
    forms::ControlArray<QPushButton> cmdClose{this, "cmdClose"};

    // The database the library works on while it is loaded.
    ado::Connection& connection() { return m_connection; }

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    ado::Connection m_connection; // a plain member: it outlives the window
};

// The default instance.
SituationForm& frmSituation();

} // namespace situations
