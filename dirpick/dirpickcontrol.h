#pragma once
// The DirPick control: no visible behaviour of its own, a 500 x 500 twip square on its
// host form, and two ways of asking the user for a folder.

#include "com/dispatch.h"
#include "com/server.h"
#include "dirpick/dirpick.h"

#include <QPointer>
#include <QWidget>
#include <atomic>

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

class DirPickControl final : public _DirPick, public com::IQtControlLite, public com::IConnectionPointContainerLite {
public:
    using HRESULT = com::HRESULT;

    DirPickControl();

    // IUnknownLite
    HRESULT QueryInterface(const com::Guid& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // IDispatchLite
    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t index, uint32_t lcid, void** info) override;
    HRESULT GetIDsOfNames(const QString* names, uint32_t count, com::DISPID* ids) override;
    HRESULT Invoke(com::DISPID id, uint16_t flags, com::DispArgs* args, QVariant* result) override;

    // _DirPick
    HRESULT get_FolderFromDrive(QString* Caption, const QString& InitDir, QVariant* result) override;
    HRESULT get_Folder(QString* Caption, QString* result) override;

    // IQtControlLite: the window is a child of parent; asked again, the same window moves there.
    HRESULT CreateControlWindow(QWidget* parent, QWidget** window) override;

    // IConnectionPointContainerLite: the event interface, which has no events.
    HRESULT FindConnectionPoint(const com::Guid& iid, com::IConnectionPointLite** out) override;

private:
    ~DirPickControl();

    std::atomic<uint32_t> m_refs{1};
    com::server::ConnectionPoint m_events;
    QPointer<ControlWindow> m_window;
};

const com::MethodTable& methodTable();

} // namespace dirpick
