#pragma once
// frmColors, "Farbeneinstellung": a miniature scoreboard whose nine labels bear the
// scoreboard's names. A click on a label picks its text colour, a click on the background
// the background colour; the choice shows at once and is stored as an old colour number
// in the per-user store (Settings/<label>_Color, Settings/BackColor), where the
// scoreboard's LoadColors finds it. Cancel changes nothing.

#include "forms/form.h"

#include <QLabel>

namespace play {

class ColorsForm : public forms::Form {
    Q_OBJECT
public:
    ColorsForm();

    forms::Control<QLabel> lblPlayer1{this, "lblPlayer1"};
    forms::Control<QLabel> lblPlayer2{this, "lblPlayer2"};
    forms::Control<QLabel> lblScore1{this, "lblScore1"};
    forms::Control<QLabel> lblScore2{this, "lblScore2"};
    forms::Control<QLabel> lblCounter1{this, "lblCounter1"};
    forms::Control<QLabel> lblCounter2{this, "lblCounter2"};
    forms::Control<QLabel> lblAverage1{this, "lblAverage1"};
    forms::Control<QLabel> lblAverage2{this, "lblAverage2"};
    forms::Control<QLabel> lblReception{this, "lblReception"};

    // The colour dialog preset with the label's text colour; a choice is applied and stored.
    void PickLabelColor(QLabel* label);
    // The same for the background.
    void Form_Click();

protected:
    void createControls() override;
    void Form_Load() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<QLabel*> labels();
    // A press and a release of the left button on the same place make a click.
    QObject* m_pressed = nullptr;
};

// The default instance.
ColorsForm& frmColors();

} // namespace play
