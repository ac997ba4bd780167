#pragma once
// frmDBdata: the data menu. When it loads, the user chooses a player database, which is
// opened in slot 1; its path becomes the caption. Without one the menu says so and
// closes. Slot 1 stays open when the menu closes, until the next connect or close of
// slot 1.

#include "forms/form.h"

#include <QPushButton>

namespace masterdata {

class DBdataForm : public forms::Form {
    Q_OBJECT
public:
    DBdataForm();

    // The editors of the master data, each working on the database in slot 1.
    forms::Control<QPushButton> cmdClubs{this, "cmdClubs"};
    forms::Control<QPushButton> cmdGames{this, "cmdGames"};
    forms::Control<QPushButton> cmdLocations{this, "cmdLocations"};
    forms::Control<QPushButton> cmdPersons{this, "cmdPersons"};
    forms::Control<QPushButton> cmdTournaments{this, "cmdTournaments"};

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;

private:
    void openEditor();

    bool m_connected = false; // this load opened a database
};

// The default instance.
DBdataForm& frmDBdata();

} // namespace masterdata
