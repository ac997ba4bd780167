#pragma once
// The dialog that creates a player's personal database: a copy of the master under a
// name built from the person's data, with the person written as its owner.

#include "forms/controlhost.h"
#include "forms/form.h"
#include "forms/statusbar.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace shell {

// What the new database's folder lies on.
struct VolumeState {
    bool ready = false;   // mounted and readable
    qint64 bytesFree = 0; // available to this user
};
using VolumeCheck = std::function<VolumeState(const QString& folder)>;

// The volume of a folder: QStorageInfo unless a check was installed.
VolumeState volumeOf(const QString& folder);
// Installs a check in place of QStorageInfo (tests); an empty function restores it.
void setVolumeCheck(VolumeCheck check);

class NewDBForm : public forms::Form {
    Q_OBJECT
public:
    NewDBForm();

    forms::Control<QGroupBox> Frame1{this, "Frame1"};
    forms::Control<QLabel> lblFirstName{this, "lblFirstName"};
    forms::Control<QLineEdit> txtFirstName{this, "txtFirstName"};
    forms::Control<QLabel> lblLastName{this, "lblLastName"};
    forms::Control<QLineEdit> txtLastName{this, "txtLastName"};
    forms::Control<QLabel> lblBirthday{this, "lblBirthday"};
    forms::Control<QDateEdit> dtBirthday{this, "dtBirthday"};
    forms::Control<QLabel> lblAddInfo{this, "lblAddInfo"};
    forms::Control<QLineEdit> txtAddInfo{this, "txtAddInfo"};
    forms::Control<QLabel> lblInfo{this, "lblInfo"};
    forms::Control<forms::ControlHost> DirPick1{this, "DirPick1"};
    forms::Control<QGroupBox> Frame2{this, "Frame2"};
    forms::Control<QLabel> lblEmail{this, "lblEmail"};
    forms::Control<QLineEdit> txtEmail{this, "txtEmail"};
    forms::Control<QLabel> lblPhoneHome{this, "lblPhoneHome"};
    forms::Control<QLineEdit> txtPhoneHome{this, "txtPhoneHome"};
    forms::Control<QLabel> lblPhoneOffice{this, "lblPhoneOffice"};
    forms::Control<QLineEdit> txtPhoneOffice{this, "txtPhoneOffice"};
    forms::Control<QLabel> lblMobilPhone{this, "lblMobilPhone"};
    forms::Control<QLineEdit> txtMobilPhone{this, "txtMobilPhone"};
    forms::Control<QLabel> lblAddress{this, "lblAddress"};
    forms::Control<QLineEdit> txtAddress{this, "txtAddress"};
    forms::Control<QPushButton> cmdOK{this, "cmdOK"};
    forms::Control<QPushButton> cmdExit{this, "cmdExit"};
    // Panels: the help hint, the time, the date (QLabels "Panel1" to "Panel3").
    forms::Control<forms::StatusBar> StatusBar1{this, "StatusBar1"};

    void cmdOK_Click();
    void cmdExit_Click();

protected:
    void createControls() override;
    void Form_Load() override;

private:
    void txtName_Change(QLineEdit* box);
    void trimName(QLineEdit* box);
    void txtAddInfo_Change();
    void ValidateInput();

    // The folder the user accepts, "" when the choice was cancelled.
    QString chooseFolder();
    // Copies the master into folder and writes the owner; reports what fails.
    void createDatabase(const QString& folder);
    void writeOwner(const QString& personalId, const QString& firstName, const QString& lastName);

    bool m_changing = false;
};

NewDBForm& frmNewDB();

} // namespace shell
