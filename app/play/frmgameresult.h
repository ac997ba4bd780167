#pragma once
// frmGameResult, "Spielstand": the inning list the scoreboard opens with Esc. This is
// its first form, with only the two ways out: "Spiel &fortsetzen" goes back to the match
// (also Enter, Esc and the close box), "Spiel &beenden" asks "Spiel beenden?" and on OK
// sets gEndGame and closes. The grid, totals, chart and the other commands follow.

#include "forms/form.h"

#include <QPushButton>

namespace play {

class GameResultForm : public forms::Form {
    Q_OBJECT
public:
    GameResultForm();

    forms::Control<QPushButton> cmdEnd{this, "cmdEnd"};
    forms::Control<QPushButton> cmdContinue{this, "cmdContinue"};

    void cmdEnd_Click();
    void cmdContinue_Click();

protected:
    void createControls() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

public slots:
    void reject() override;
};

// The default instance.
GameResultForm& frmGameResult();

} // namespace play
