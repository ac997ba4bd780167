/*
 * Implements the folder dialog behind FolderFromDrive: a drive combo box filled from
 * drives::volumes, a DirListBox, and OK and Cancel buttons. The chosen folder lives in a
 * function-local static returned by selectedFolder. Form_Load and every Dir1 change write the
 * list's path there, and reject clears it, so after the dialog closes it holds the folder on OK
 * and is empty on cancel. Changing the drive moves Dir1 to that root; on failure it reports the
 * error through messageBox and returns to the first entry. Message boxes go through a replaceable
 * hook.
 */
#include "frmdirpickdrive.h"

#include "dirlistbox.h"
#include "drives.h"
#include "forms/form.h"
#include "runtime/filenames.h"
#include "runtime/vberror.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace dirpick {

namespace {

MessageBoxHook& hook()
{
    static MessageBoxHook h;
    return h;
}

constexpr int vbInformation = 64;

// The folder's path without links, as file-name text; empty when it is no folder.
QString canonicalFolder(const QString& path)
{
    const QByteArray raw = runtime::fileNameFromText(path);
    struct stat st {};
    // stat follows links, so a link to a folder passes the test; realpath then gives the target
    // path, which the unique_ptr releases with free.
    if (::stat(raw.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QString();
    const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(raw.constData(), nullptr), ::free);
    return resolved ? runtime::fileNameToText(resolved.get()) : QString();
}

} // namespace

QString& selectedFolder()
{
    static QString folder;
    return folder;
}

void setMessageBoxHook(MessageBoxHook h) { hook() = std::move(h); }

void messageBox(QWidget* parent, const QString& text, int style)
{
    if (hook()) {
        hook()(parent, text, style);
        return;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Only the icon bits of the style count: 64 and 65 both give the information icon, and any
    // other value in those bits shows no icon.
    switch (style & 0x70) {
    case 16: icon = QMessageBox::Critical; break;
    case 32: icon = QMessageBox::Question; break;
    case 48: icon = QMessageBox::Warning; break;
    case 64: icon = QMessageBox::Information; break;
    default: break;
    }
    QMessageBox box(icon, parent ? parent->windowTitle() : QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

frmDirPickDrive::frmDirPickDrive(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDirPickDrive"));
    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new DirListBox(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Drive1, 0, 0);
    grid->addWidget(Dir1, 1, 0, 3, 1);
    grid->addWidget(cmdOK, 0, 1);
    grid->addWidget(cmdCancel, 1, 1);
    grid->setRowStretch(3, 1);
    resize(380, 280);

    // Both lists start at the current directory, as the old controls did.
    const QStringList roots = drives::volumes();
    for (const QString& root : roots)
        Drive1->addItem(root, root);
    const QString cwd = runtime::currentFolderText();
    // The working folder is resolved before matching, so a link into another volume selects the
    // volume the folder really lies on. No match selects index 0, which is "/" because volumes
    // puts it first.
    const int drive = Drive1->findData(drives::volumeOf(canonicalFolder(cwd), roots));
    Drive1->setCurrentIndex(drive < 0 ? 0 : drive);
    // A working folder the list cannot show raises a VbError, and the list then starts at "/".
    try {
        Dir1->setPath(cwd);
    } catch (const runtime::VbError&) {
        Dir1->setPath(QStringLiteral("/"));
    }

    // The slots are connected only after the start values are set, so filling and selecting the
    // drive above runs no Drive1_Change.
    connect(Drive1, &QComboBox::currentIndexChanged, this, &frmDirPickDrive::Drive1_Change);
    connect(Dir1, &DirListBox::changed, this, &frmDirPickDrive::Dir1_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmDirPickDrive::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDirPickDrive::cmdCancel_Click);
    fitToFolders();
    // Form_Load runs last, so selectedFolder starts as the path the list finally holds.
    Form_Load();
}

void frmDirPickDrive::setDrive(const QString& path)
{
    // An empty path is refused as not found without calling stat.
    const QString canonical = path.isEmpty() ? QString() : canonicalFolder(path);
    if (canonical.isEmpty())
        runtime::raise(runtime::ErrPathNotFound);
    QStringList roots;
    // The roots are read back from the combo box's item data, so only drives it lists can match.
    for (int i = 0; i < Drive1->count(); ++i)
        roots.append(Drive1->itemData(i).toString());
    const int drive = Drive1->findData(drives::volumeOf(canonical, roots));
    if (drive < 0)
        runtime::raise(runtime::ErrDeviceUnavailable);
    // Changing the index fires Drive1_Change, which moves Dir1 to that drive's root; setting the
    // index it already has fires nothing.
    Drive1->setCurrentIndex(drive);
}

void frmDirPickDrive::Form_Load() { selectedFolder() = Dir1->path(); }

void frmDirPickDrive::Drive1_Change()
{
    const QString root = Drive1->currentData().toString();
    try {
        Dir1->setPath(root);
    } catch (const runtime::VbError&) {
        // A volume that has gone is unavailable; one that is there but cannot be read is not ready.
        const int error = QFileInfo::exists(root) ? runtime::ErrDiskNotReady : runtime::ErrDeviceUnavailable;
        messageBox(this, runtime::errorDescription(error), vbInformation);
        // "/" is always readable; going back to it cannot fail again.
        if (Drive1->currentIndex() != 0)
            Drive1->setCurrentIndex(0);
    }
}

void frmDirPickDrive::Dir1_Change()
{
    // Each move in the list updates the shared selection, so OK needs nothing more than accept.
    selectedFolder() = Dir1->path();
    fitToFolders();
}

void frmDirPickDrive::fitToFolders()
{
    // The list is as wide as its longest folder name, never narrower than before, and the
    // dialog no wider than the screen.
    const int list =
        Dir1->sizeHintForColumn(0) + 2 * Dir1->frameWidth() + Dir1->verticalScrollBar()->sizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    const int beside = cmdCancel->sizeHint().width() + layout()->spacing() + margins.left() + margins.right();
    const int room = forms::availableClientSize(this).width() - beside;
    // Example: a list that wants 500 pixels, where the screen leaves 400 beside the buttons, gets
    // 400, unless its minimum was already larger.
    Dir1->setMinimumWidth(std::max(Dir1->minimumWidth(), std::min(list, room)));
    // expandedTo only grows the dialog to its new minimum and never shrinks a size the user chose.
    resize(size().expandedTo(minimumSizeHint()));
}

void frmDirPickDrive::cmdOK_Click() { accept(); }

void frmDirPickDrive::cmdCancel_Click() { reject(); }

void frmDirPickDrive::reject()
{
    // Clearing before the base reject means every way of cancelling leaves no selection behind.
    selectedFolder().clear();
    QDialog::reject();
}

} // namespace dirpick
