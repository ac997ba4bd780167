#pragma once
// frmDBdata: the data menu. When it loads, the user chooses a player database, which is
// opened in slot 1; its path becomes the caption. Without one the menu says so and
// closes. Each button shows one editor of that database. Slot 1 stays open when the menu
// closes, until the next connect or close of slot 1.

#include "forms/form.h"
#include "forms/statusbar.h"

#include <QGroupBox>
#include <QPushButton>

namespace masterdata {

class DBdataForm : public forms::Form {
    Q_OBJECT
public:
    DBdataForm();

    forms::Control<QGroupBox> Frame1{this, "Frame1"};
    forms::Control<QPushButton> cmdPersons{this, "cmdPersons"};
    forms::Control<QPushButton> cmdGames{this, "cmdGames"};
    forms::Control<QPushButton> cmdLocation{this, "cmdLocation"};
    forms::Control<QPushButton> cmdTours{this, "cmdTours"};
    forms::Control<QPushButton> cmdAss{this, "cmdAss"};
    // Never shown: the menu offers no export.
    forms::Control<QPushButton> cmdExport{this, "cmdExport"};
    forms::Control<QPushButton> cmdExit{this, "cmdExit"};
    forms::Control<forms::StatusBar> StatusBar1{this, "StatusBar1"};

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;

private:
    // Shows the editor modally while slot 1 is open.
    void openEditor(forms::Form& editor);

    bool m_connected = false; // this load opened a database
};

// The default instance.
DBdataForm& frmDBdata();

} // namespace masterdata
