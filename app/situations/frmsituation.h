#pragma once
// frmSituation: the library of ball positions ("Stellungen") of one database. It shows
// the positions of one table kind at a time, newest first; the user browses them, adds,
// stores and deletes positions, places the balls by sliders or by dragging them, and
// keeps with each position a note, a snapshot picture and two attached files, which lie
// beside the database.
//
// A caller sets the public members, then shows the window modally; the members are read
// when it loads, and they keep their values from one opening to the next.
//
// Save-for mode: with Rs2 set and open (a recordset on "T_Situation" of the slot-2
// database) the save frame shows its buttons cmdClose(0) (both players), cmdClose(1)
// (player 1) and cmdClose(2) (player 2), whose captions the caller sets; a click stores
// the choice in SaveFor and unloads the form. The caller selects the match's table with
// optTable(i) after the load; the new position is added for that table when the window
// shows. Closing asks "Änderungen speichern?": Yes keeps the position in the databases
// SaveFor names (player 2's copy gets copies of the files under its own names), No
// deletes it. Nothing but the position added in this opening is stored, copied or
// deleted.

#include "core/situations/situationcopy.h"
#include "situations/tableview.h"

#include "ado/recordset.h"
#include "forms/boundcontrols.h"
#include "forms/datacontrol.h"
#include "forms/form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

namespace situations {

class SituationForm : public forms::Form {
    Q_OBJECT
public:
    SituationForm();

    // Set: save-for mode (see above).
    QPointer<ado::Recordset> Rs2;
    // The path of the shown database as the caller passes it; the load replaces it by the
    // path's folder.
    QString DBPath;
    // The slot-2 database, in save-for mode.
    QString DBPath2;
    // The connection string of the shown database; empty for the library's own
    // quma_ss.mdb in the state folder.
    QString ConnString;
    // Save-for mode's target: 0 both players, 1 player 1, 2 player 2; 0 at every load.
    int SaveFor = 0;

    forms::Control<QGroupBox> fraData{this, "fraData"};
    forms::Control<QToolButton> cmdBack{this, "cmdBack"};
    forms::Control<QToolButton> cmdForward{this, "cmdForward"};
    forms::Control<QPushButton> cmdDelete{this, "cmdDelete"};
    forms::Control<QPushButton> cmdUpdate{this, "cmdUpdate"};
    forms::Control<QPushButton> cmdAdd{this, "cmdAdd"};
    forms::Control<forms::DataControl> Adodc1{this, "Adodc1"};
    forms::Control<QGroupBox> fraTable{this, "fraTable"};
    forms::ControlArray<QRadioButton> optTable{this, "optTable"};
    forms::Control<QTabWidget> SSTab1{this, "SSTab1"};
    // Tab "1-Stellung"
    forms::Control<TablePicture> picTable{this, "picTable"};
    forms::Control<GameArea> picGameArea{this, "picGameArea"};
    forms::ControlArray<BallImage> picBall{this, "picBall"};
    forms::Control<QSlider> slidWhiteX{this, "slidWhiteX"};
    forms::Control<QSlider> slidWhiteY{this, "slidWhiteY"};
    forms::Control<QSlider> slidYellowX{this, "slidYellowX"};
    forms::Control<QSlider> slidYellowY{this, "slidYellowY"};
    forms::Control<QSlider> slidRedX{this, "slidRedX"};
    forms::Control<QSlider> slidRedY{this, "slidRedY"};
    forms::Control<forms::BoundLabel> lblWX{this, "lblWX"};
    forms::Control<forms::BoundLabel> lblWY{this, "lblWY"};
    forms::Control<forms::BoundLabel> lblYX{this, "lblYX"};
    forms::Control<forms::BoundLabel> lblYY{this, "lblYY"};
    forms::Control<forms::BoundLabel> lblRX{this, "lblRX"};
    forms::Control<forms::BoundLabel> lblRY{this, "lblRY"};
    // Tab "2-Lösung"
    forms::Control<QLabel> imgSituation{this, "imgSituation"};
    forms::Control<QPushButton> cmdEditPicture{this, "cmdEditPicture"};
    forms::Control<QPushButton> cmdExtEditor{this, "cmdExtEditor"};
    forms::Control<QLabel> lblEditPic{this, "lblEditPic"};
    // Tab "3-Zusatzinfo"
    forms::Control<forms::BoundLineEdit> txtNote{this, "txtNote"};
    forms::Control<QPushButton> cmdViewVideo{this, "cmdViewVideo"};
    forms::Control<QPushButton> cmdAddVideo{this, "cmdAddVideo"};
    forms::Control<QPushButton> cmdViewDoc{this, "cmdViewDoc"};
    forms::Control<QPushButton> cmdAddDoc{this, "cmdAddDoc"};
    forms::Control<QGroupBox> fraSave{this, "fraSave"};
    forms::ControlArray<QPushButton> cmdClose{this, "cmdClose"};
    forms::Control<QPushButton> cmdExit{this, "cmdExit"};
    forms::Control<QLabel> lblMail{this, "lblMail"};

    // ---- handlers, public so that callers and tests can press them ----
    void ShowPosition();
    void cmdBack_Click();
    void cmdForward_Click();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void SSTab1_Click();
    void cmdExit_Click();
    void cmdClose_Click(int index);
    void lblMail_Click();
    void optTable_Click(int index);
    void slidWhiteX_Scroll();
    void slidWhiteY_Scroll();
    void slidYellowX_Scroll();
    void slidYellowY_Scroll();
    void slidRedX_Scroll();
    void slidRedY_Scroll();
    // A ball pressed at (x, y) twips of its own.
    void picBall_MouseDown(int index, double x, double y);
    // A dragged ball released at (x, y) twips of the playing area, where it may drop.
    void dropBall(int index, double x, double y);
    void SaveSituationPicture();
    void ShowSituationPicture();
    void imgSituation_DblClick();
    void AddAttachment(int kind);
    void OpenAttachment(const QString& fileName);
    void UpdateAttachmentButtons();
    void cmdEditPicture_Click();
    void cmdExtEditor_Click();

    // ---- state, for the callers' and tests' eyes ----
    bool dirty() const { return mDirty; }
    int tableKind() const { return mTableKind; }
    QString picturePath() const { return mPicturePath; }
    // The database whose positions are shown, while loaded.
    QString databaseFile() const { return m_databaseFile; }
    // The position added in save-for mode in this opening; 0 for none.
    qint64 addedSituation() const { return m_saveForCopy.added(); }

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Adodc1_WillMove();
    void Adodc1_MoveComplete();
    // The balls and their sliders, shown only with a stored position.
    void showsPosition(bool shown);
    // After an add that failed: the new row dropped, the row shown before (1-based, 0 for
    // none) shown again.
    void dropUnstoredRow(int from);
    // Refresh of the data control, with the move events a refresh has.
    void refreshData();
    ado::Recordset& rs();
    bool hasCurrentRow();
    void slider(int ball, bool horizontal);
    QSlider* sliderOf(int ball, bool horizontal);
    int askSaveChanges();
    // Before browsing to another record: the edits of this one stored or dropped as the
    // user answers; false when he cancels.
    bool leaveEditedRecord();
    // Save-for mode: the position of this opening, in both databases as SaveFor says.
    void addForSaving();
    void closeSaveFor(int answer);
    void setBusy(bool busy);

    int mTableKind = 0;
    bool mDirty = false;
    bool mDirtyBeforeMove = false;
    QString mPicturePath;
    double mStep = 0;
    int mGrabX = 0;
    int mGrabY = 0;
    bool mRevertTable = false;
    QString m_databaseFile;
    bool m_busy = false;
    bool m_saveForAddPending = false;
    core::situations::SaveForCopy m_saveForCopy;
};

// The default instance.
SituationForm& frmSituation();

} // namespace situations
