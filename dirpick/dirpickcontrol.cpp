/*
 * Provides a control with two property getters that let the user pick a folder: FolderFromDrive
 * through a modal drive-and-directory form, Folder through a modal folder chooser starting in the
 * home directory. The method table maps each name and dispatch id to its getter, with Caption
 * passed by reference and InitDir by value. The control's window is made by CreateControlWindow,
 * reparented on later calls, held square at 500 twips and used as parent of both dialogs; the
 * destructor deletes it. Each getter's work runs inside com::server::guard, whose result is
 * returned as the HRESULT.
 */
#include "dirpickcontrol.h"

#include "forms/folderdialog.h"

#include "com/dispatch.h"
#include "dirlistbox.h"
#include "frmdirpickdrive.h"
#include "runtime/twips.h"

#include <QDir>

namespace dirpick {

using com::HRESULT;

namespace {
constexpr int SideTwips = 500;

com::ParamInfo optional(const char* name, bool byRef) { return {name, true, QString(), byRef}; }
} // namespace

const com::MethodTable& methodTable()
{
    using com::thunk;
    static const com::MethodTable table = {
        {"FolderFromDrive",
         DISPID_FolderFromDrive,
         com::DISPATCH_PROPERTYGET,
         {optional("Caption", true), optional("InitDir", false)},
         thunk<&_DirPick::get_FolderFromDrive, true>()},
        {"Folder",
         DISPID_Folder,
         com::DISPATCH_PROPERTYGET,
         {optional("Caption", true)},
         thunk<&_DirPick::get_Folder, true>()},
    };
    return table;
}

// ---- ControlWindow ----

ControlWindow::ControlWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DirPick"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    keepSquare();
}

// Reporting the current size keeps layouts from asking for any other size than the fixed square.
QSize ControlWindow::sizeHint() const { return size(); }

void ControlWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    keepSquare();
}

void ControlWindow::keepSquare()
{
    QSize side;
    const HRESULT h = com::server::guard([&] {
        side =
            QSize(runtime::twipsToPixels(SideTwips, Qt::Horizontal), runtime::twipsToPixels(SideTwips, Qt::Vertical));
    });
    // Without a screen there is no size to keep.
    if (com::failed(h))
        return;
    // Both changes happen only when needed: resize raises another resizeEvent, which calls
    // keepSquare again, and the checks end that loop once the size equals the square.
    if (minimumSize() != side || maximumSize() != side)
        setFixedSize(side);
    if (size() != side)
        resize(side);
}

// ---- DirPickControl ----

DirPickControl::DirPickControl() : DispatchObject(IID__DirPick, DIID___DirPick, methodTable()) {}

// The control lives and dies with its host: its window goes with it.
DirPickControl::~DirPickControl() { delete m_window.data(); }

void* DirPickControl::otherInterface(const com::Guid& iid)
{
    // Only IQtControl is answered here; any other interface id gives null.
    return iid == com::IID_IQtControl ? static_cast<com::IQtControlLite*>(this) : nullptr;
}

HRESULT DirPickControl::get_FolderFromDrive(QString* Caption, const QString& InitDir, QVariant* result)
{
    if (!result)
        return com::E_POINTER;
    return com::server::guard([&] {
        // QPointer turns null if the form is deleted while exec runs, and deleting a null pointer
        // does nothing.
        QPointer<frmDirPickDrive> form = new frmDirPickDrive(m_window);
        form->setWindowTitle(Caption ? *Caption : QString());
        // A bad InitDir leaves the lists where they are.
        com::server::guard([&] { form->setDrive(InitDir); });
        // Each setter has its own guard, so a failure of one neither stops the other nor keeps the
        // form from opening.
        com::server::guard([&] { form->Dir1->setPath(InitDir); });
        form->exec();
        delete form.data();
        *result = QVariant(selectedFolder());
    });
}

HRESULT DirPickControl::get_Folder(QString* Caption, QString* result)
{
    if (!result)
        return com::E_POINTER;
    return com::server::guard(
        [&] { *result = forms::chooseFolderModal(m_window, Caption ? *Caption : QString(), QDir::homePath()); });
}

HRESULT DirPickControl::CreateControlWindow(QWidget* parent, QWidget** window)
{
    if (!window)
        return com::E_POINTER;
    *window = nullptr;
    return com::server::guard([&] {
        // A window made by an earlier call is reused under the new parent rather than a second one
        // created.
        if (m_window)
            m_window->setParent(parent);
        else
            m_window = new ControlWindow(parent);
        *window = m_window;
    });
}

} // namespace dirpick
