#pragma once
// The drive-and-directory dialog of FolderFromDrive, and the library state it writes.

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QPushButton;

namespace dirpick {

class DirListBox;

// The folder the last dialog selected; kept by the library between calls.
QString& selectedFolder();

// Message boxes of the library go through this hook so tests can answer them. style is
// the old message box style (64: information icon). An empty function restores the
// default, a box titled like the dialog it belongs to.
using MessageBoxHook = std::function<void(QWidget* parent, const QString& text, int style)>;
void setMessageBoxHook(MessageBoxHook hook);
void messageBox(QWidget* parent, const QString& text, int style);

class frmDirPickDrive : public QDialog {
    Q_OBJECT
public:
    explicit frmDirPickDrive(QWidget* parent = nullptr);

    // Chooses the drive that holds path. Raises 76 when path is no existing folder,
    // 68 when no listed drive holds it.
    void setDrive(const QString& path);

    // Cancel, Escape and the window frame all end here: nothing is selected.
    void reject() override;

    QComboBox* Drive1;
    DirListBox* Dir1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Widens the dialog to the folder names its list shows.
    void fitToFolders();
};

} // namespace dirpick
