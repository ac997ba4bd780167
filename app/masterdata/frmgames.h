#pragma once
// frmGames: the stored games of the slot-1 database, each with a check box that says
// whether the game counts for the statistics. The flags are written when the window
// closes, after a question.

#include "forms/form.h"
#include "forms/listview.h"
#include "forms/statusbar.h"

#include <memory>

namespace ado {
class Recordset;
}

namespace masterdata {

class GamesForm : public forms::Form {
    Q_OBJECT
public:
    GamesForm();
    ~GamesForm() override;

    forms::Control<forms::ListView> ListView1{this, "ListView1"};
    forms::Control<forms::StatusBar> StatusBar1{this, "StatusBar1"};

    // The games, open while the window is loaded.
    std::unique_ptr<ado::Recordset> rsGames;

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;

private:
    // Columns as wide as their texts need, the window wide enough for them.
    void fitColumns();
    void ListView1_ColumnClick(int column);

    bool m_changed = false;
};

GamesForm& frmGames();

} // namespace masterdata
