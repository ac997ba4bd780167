#pragma once
// A place on a form for a control that lives in a loaded module. The control is created
// from its ProgID through the registry, its window is embedded here and the host takes
// the window's size; the control is called late bound, by name or dispatch identifier.

#include "com/comptr.h"
#include "com/interfaces.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace forms {

class ControlHost : public QWidget {
    Q_OBJECT
public:
    explicit ControlHost(const QString& progId, QWidget* parent = nullptr);
    // Releases the control while the application still runs.
    ~ControlHost() override;

    // S_OK when the control was created and placed, else why not (REGDB_E_CLASSNOTREG
    // for a ProgID that is not registered).
    com::HRESULT creationResult() const { return m_created; }
    com::IDispatchLite* object() const { return m_object.get(); }
    QWidget* controlWindow() const { return m_window; }

    // A property get or method call; an argument list shorter than the member's leaves
    // the rest omitted. On failure the result is invalid and hr tells why.
    QVariant dynamicCall(const QString& name, const QVariantList& args = {}, com::HRESULT* hr = nullptr);
    QVariant dynamicCall(com::DISPID id, const QVariantList& args = {}, com::HRESULT* hr = nullptr);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    com::ComPtr<com::IDispatchLite> m_object;
    QPointer<QWidget> m_window;
    com::HRESULT m_created = com::E_UNEXPECTED;
};

} // namespace forms
