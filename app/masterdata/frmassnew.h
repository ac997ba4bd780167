#pragma once
// frmAssNew: the new-club dialog of the clubs editor. The user picks the club's seat from
// the venues of the slot-1 database and gives a name and a short name; the row goes into
// the clubs editor's data control, written together with that grid's pending edits.

#include "forms/form.h"
#include "forms/statusbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

namespace ado {
class Recordset;
}

namespace masterdata {

class AssNewForm : public forms::Form {
    Q_OBJECT
public:
    AssNewForm();
    ~AssNewForm() override;

    forms::Control<QLabel> lblAss{this, "lblAss"};
    forms::Control<QListWidget> List1{this, "List1"};
    forms::Control<QLabel> lblName{this, "lblName"};
    forms::Control<QLineEdit> txtName{this, "txtName"};
    forms::Control<QLabel> lblShortName{this, "lblShortName"};
    forms::Control<QLineEdit> txtShortName{this, "txtShortName"};
    forms::Control<QPushButton> cmdCancel{this, "cmdCancel"};
    forms::Control<QPushButton> cmdOK{this, "cmdOK"};
    forms::Control<QPushButton> cmdLoc{this, "cmdLoc"};
    forms::Control<forms::StatusBar> StatusBar1{this, "StatusBar1"};

    // The venues, open while the dialog is loaded.
    std::unique_ptr<ado::Recordset> rsLocations;

    // Whether the last showing wrote a club.
    bool rowAdded() const { return m_added; }

    void FillLocationList();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdLoc_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    bool m_added = false;
};

AssNewForm& frmAssNew();

} // namespace masterdata
