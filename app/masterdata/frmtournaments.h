#pragma once
// frmTournaments: the tournament editor of the slot-1 database. Its grid and fields come
// with the master-data editors; for now it only shows and closes, and so stores nothing.

#include "forms/form.h"

#include <QPushButton>

namespace masterdata {

class TournamentsForm : public forms::Form {
    Q_OBJECT
public:
    TournamentsForm();

    forms::Control<QPushButton> cmdExit{this, "cmdExit"};

protected:
    void createControls() override;
};

// The default instance.
TournamentsForm& frmTournaments();

} // namespace masterdata
