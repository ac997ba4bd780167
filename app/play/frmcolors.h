#pragma once
// frmColors: the scoreboard colours, "Farbeneinstellung". Its miniature scoreboard comes
// with the scoreboard; for now the dialog only shows and closes.

#include "forms/form.h"

#include <QPushButton>

namespace play {

class ColorsForm : public forms::Form {
    Q_OBJECT
public:
    ColorsForm();

    forms::Control<QPushButton> cmdClose{this, "cmdClose"};

protected:
    void createControls() override;
};

// The default instance.
ColorsForm& frmColors();

} // namespace play
