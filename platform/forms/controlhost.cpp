/*
 * Creates a registered control from its ProgID and embeds its window. The constructor stops at the
 * first failing step and keeps that HRESULT in m_created, which dynamicCall reports while no
 * object exists. Sizes are mirrored both ways: resizeEvent passes the host's size to the window,
 * and eventFilter makes the host follow the window's own resizes.
 */
#include "forms/controlhost.h"

#include "com/activation.h"

#include <QEvent>

namespace forms {

ControlHost::ControlHost(const QString& progId, QWidget* parent) : QWidget(parent)
{
    const std::optional<com::Guid> clsid = com::clsidFromProgId(progId);
    if (!clsid) {
        m_created = com::REGDB_E_CLASSNOTREG;
        return;
    }
    // The object stays held even when a later step fails, so dynamicCall can still reach it while
    // no window is embedded.
    m_created = com::createInstance(*clsid, com::IID_IDispatch, m_object);
    if (com::failed(m_created))
        return;
    com::ComPtr<com::IQtControlLite> control;
    m_created = m_object.queryInterface(com::IID_IQtControl, control);
    if (com::failed(m_created))
        return;
    QWidget* window = nullptr;
    m_created = control->CreateControlWindow(this, &window);
    if (com::failed(m_created))
        return;
    if (!window) {
        m_created = com::E_UNEXPECTED;
        return;
    }
    m_window = window;
    m_window->move(0, 0);
    m_window->show();
    // The host takes the window's size policy and size, so layouts treat it as the control itself.
    setSizePolicy(m_window->sizePolicy());
    resize(m_window->size());
    m_window->installEventFilter(this);
}

ControlHost::~ControlHost()
{
    if (m_window)
        m_window->removeEventFilter(this);
    // The control is released here, before the QWidget base deletes the child window it created.
    m_object.reset();
}

QVariant ControlHost::dynamicCall(const QString& name, const QVariantList& args, com::HRESULT* hr)
{
    com::DISPID id = 0;
    // Without an object, the creation failure is what the caller gets, for example
    // REGDB_E_CLASSNOTREG for an unregistered ProgID.
    const com::HRESULT h = m_object ? m_object->GetIDsOfNames(&name, 1, &id) : m_created;
    if (com::failed(h)) {
        if (hr)
            *hr = h;
        return {};
    }
    return dynamicCall(id, args, hr);
}

QVariant ControlHost::dynamicCall(com::DISPID id, const QVariantList& args, com::HRESULT* hr)
{
    QVariant result;
    com::HRESULT h = m_created;
    if (m_object) {
        com::DispArgs dispArgs;
        dispArgs.reserve(args.size());
        for (const QVariant& v : args)
            dispArgs.push_back({v, false});
        // Both flags together let one call read a property or run a method; a failed call leaves
        // the result invalid.
        h = m_object->Invoke(id, com::DISPATCH_PROPERTYGET | com::DISPATCH_METHOD, &dispArgs, &result);
        if (com::failed(h))
            result = QVariant();
    }
    if (hr)
        *hr = h;
    return result;
}

QSize ControlHost::sizeHint() const { return m_window ? m_window->size() : QWidget::sizeHint(); }

void ControlHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The control decides: it may keep a size of its own, which the host then takes.
    if (!m_window || m_window->size() == size())
        return;
    m_window->resize(size());
    // The control may keep a size of its own, and the host then takes that size.
    if (m_window->size() != size())
        resize(m_window->size());
}

bool ControlHost::eventFilter(QObject* watched, QEvent* event)
{
    // The window resized itself, so the host follows, and updateGeometry tells the layout that
    // sizeHint changed.
    if (watched == m_window && event->type() == QEvent::Resize && m_window->size() != size()) {
        resize(m_window->size());
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace forms
