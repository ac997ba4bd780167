#pragma once
// frmGameEnd, "Spielende": after a match that is to be stored, each player rates ten
// conditions from 1 to 5 and may write a note. "&Speichern" leaves the ratings in
// rsConditions, one row per player (player 1 first), for the match driver to store with
// the match; "&Nicht speichern" closes rsCurrentGame, so the match is not stored and its
// backup stays for a restore. The window's close box does nothing: one of the two
// buttons decides.
//
// rsConditions is made anew at every load. A rating nobody edits stays "0".

#include "forms/datacontrol.h"
#include "forms/form.h"
#include "forms/statusbar.h"
#include "setup/ratinglist.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace play {

class GameEndForm : public forms::Form {
    Q_OBJECT
public:
    GameEndForm();

    forms::Control<setup::RatingList> ListView1{this, "ListView1"};
    forms::Control<setup::RatingList> ListView2{this, "ListView2"};
    forms::Control<QLabel> lblPlayer1{this, "lblPlayer1"};
    forms::Control<QLabel> lblPlayer2{this, "lblPlayer2"};
    forms::Control<QLineEdit> Text1{this, "Text1"};
    forms::Control<QLineEdit> Text2{this, "Text2"};
    forms::Control<QLabel> lblInfo{this, "lblInfo"};
    forms::Control<forms::DataControl> AdodcDescriptions{this, "AdodcDescriptions"};
    forms::Control<QTimer> Timer1{this, "Timer1"};
    forms::Control<QTimer> Timer2{this, "Timer2"};
    forms::Control<QPushButton> cmdOK{this, "cmdOK"};
    forms::Control<QPushButton> cmdCancel{this, "cmdCancel"};
    forms::Control<forms::StatusBar> StatusBar1{this, "StatusBar1"};

    // ---- event handlers (public so that tests can raise them) ----
    void Form_Load() override;
    void Form_Activate() override;
    void ListView1_ItemClick(QTreeWidgetItem* item);
    void ListView2_ItemClick(QTreeWidgetItem* item);
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void createControls() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    // ListView1_GotFocus, ListView2_GotFocus: the list's timer opens its edit.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDescription(QTreeWidgetItem* item);
};

// The default instance.
GameEndForm& frmGameEnd();

// What the match driver's host calls: frmGameEnd modally, until one of its buttons.
void showGameEnd();

} // namespace play
