#pragma once
// The DirPick control: no visible behaviour of its own, a 500 x 500 twip square on its
// host form, and two ways of asking the user for a folder.

#include "com/dispatchobject.h"
#include "dirpick/dirpick.h"

#include <QPointer>
#include <QWidget>

namespace dirpick {

// The control's window on the host form. It keeps itself 500 twips square.
class ControlWindow : public QWidget {
    Q_OBJECT
public:
    explicit ControlWindow(QWidget* parent);
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void keepSquare();
};

class DirPickControl final : public com::server::DispatchObject<_DirPick>, public com::IQtControlLite {
public:
    using HRESULT = com::HRESULT;

    DirPickControl();

    // The references of the window interface are the object's.
    HRESULT QueryInterface(const com::Guid& iid, void** out) override
    {
        return DispatchObject::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return DispatchObject::AddRef(); }
    uint32_t Release() override { return DispatchObject::Release(); }

    // _DirPick
    HRESULT get_FolderFromDrive(QString* Caption, const QString& InitDir, QVariant* result) override;
    HRESULT get_Folder(QString* Caption, QString* result) override;

    // IQtControlLite: the window is a child of parent; asked again, the same window moves there.
    HRESULT CreateControlWindow(QWidget* parent, QWidget** window) override;

private:
    ~DirPickControl() override;
    void* otherInterface(const com::Guid& iid) override;

    QPointer<ControlWindow> m_window;
};

const com::MethodTable& methodTable();

} // namespace dirpick
