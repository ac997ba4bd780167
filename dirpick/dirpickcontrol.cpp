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
    if (minimumSize() != side || maximumSize() != side)
        setFixedSize(side);
    if (size() != side)
        resize(side);
}

// ---- DirPickControl ----

DirPickControl::DirPickControl() : m_events(static_cast<_DirPick*>(this), DIID___DirPick)
{
    com::server::objectCreated();
}

DirPickControl::~DirPickControl()
{
    m_events.clear();
    // The control lives and dies with its host: its window goes with it.
    delete m_window.data();
    com::server::objectDestroyed();
}

HRESULT DirPickControl::QueryInterface(const com::Guid& iid, void** out)
{
    if (!out)
        return com::E_POINTER;
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == IID__DirPick)
        *out = static_cast<_DirPick*>(this);
    else if (iid == com::IID_IQtControl)
        *out = static_cast<com::IQtControlLite*>(this);
    else if (iid == com::IID_IConnectionPointContainer)
        *out = static_cast<com::IConnectionPointContainerLite*>(this);
    else {
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    AddRef();
    return com::S_OK;
}

uint32_t DirPickControl::AddRef() { return ++m_refs; }

uint32_t DirPickControl::Release()
{
    const uint32_t n = --m_refs;
    if (n == 0)
        delete this;
    return n;
}

HRESULT DirPickControl::GetTypeInfoCount(uint32_t* count)
{
    if (!count)
        return com::E_POINTER;
    *count = 0;
    return com::S_OK;
}

HRESULT DirPickControl::GetTypeInfo(uint32_t, uint32_t, void** info)
{
    if (info)
        *info = nullptr;
    return com::E_NOTIMPL;
}

HRESULT DirPickControl::GetIDsOfNames(const QString* names, uint32_t count, com::DISPID* ids)
{
    return com::idsOfNames(methodTable(), names, count, ids);
}

HRESULT DirPickControl::Invoke(com::DISPID id, uint16_t flags, com::DispArgs* args, QVariant* result)
{
    return com::invokeFromTable(methodTable(), static_cast<_DirPick*>(this), id, flags, args, result);
}

HRESULT DirPickControl::get_FolderFromDrive(QString* Caption, const QString& InitDir, QVariant* result)
{
    if (!result)
        return com::E_POINTER;
    return com::server::guard([&] {
        QPointer<frmDirPickDrive> form = new frmDirPickDrive(m_window);
        form->setWindowTitle(Caption ? *Caption : QString());
        // A bad InitDir leaves the lists where they are.
        com::server::guard([&] { form->setDrive(InitDir); });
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
        if (m_window)
            m_window->setParent(parent);
        else
            m_window = new ControlWindow(parent);
        *window = m_window;
    });
}

HRESULT DirPickControl::FindConnectionPoint(const com::Guid& iid, com::IConnectionPointLite** out)
{
    if (!out)
        return com::E_POINTER;
    if (iid != DIID___DirPick) {
        *out = nullptr;
        return com::CONNECT_E_NOCONNECTION;
    }
    *out = &m_events;
    m_events.AddRef();
    return com::S_OK;
}

} // namespace dirpick
