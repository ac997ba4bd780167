#pragma once
// The plumbing that every class a module serves shares: its reference count and the
// module's object count, late binding through the class's method table, and the one
// event interface it offers to connect to. A class derives from DispatchObject with its
// dual interface and implements only that interface's own methods.

#include "com/dispatch.h"
#include "com/server.h"

#include <atomic>

namespace com::server {

template <class Interface> class DispatchObject : public Interface, public IConnectionPointContainerLite {
public:
    // iid: the dual interface; eventIid: the event interface; table: the interface's
    // method table, by name and dispatch identifier.
    DispatchObject(const Guid& iid, const Guid& eventIid, const MethodTable& table)
        : m_events(static_cast<Interface*>(this), eventIid), m_iid(iid), m_eventIid(eventIid), m_table(table)
    {
        objectCreated();
    }

    // IUnknownLite
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == m_iid)
            *out = static_cast<Interface*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainerLite*>(this);
        else if (!(*out = otherInterface(iid)))
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override
    {
        const uint32_t n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }

    // IDispatchLite: no type information, names and calls through the method table.
    HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, uint32_t, void** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(const QString* names, uint32_t count, DISPID* ids) override
    {
        return idsOfNames(m_table, names, count, ids);
    }
    HRESULT Invoke(DISPID id, uint16_t flags, DispArgs* args, QVariant* result) override
    {
        return invokeFromTable(m_table, static_cast<Interface*>(this), id, flags, args, result);
    }

    // IConnectionPointContainerLite
    HRESULT FindConnectionPoint(const Guid& iid, IConnectionPointLite** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid != m_eventIid) {
            *out = nullptr;
            return CONNECT_E_NOCONNECTION;
        }
        *out = &m_events;
        m_events.AddRef();
        return S_OK;
    }

protected:
    // Only the last Release ends an object.
    virtual ~DispatchObject()
    {
        m_events.clear();
        objectDestroyed();
    }

    // A further interface the class offers (already cast to it), or null.
    virtual void* otherInterface(const Guid&) { return nullptr; }

    ConnectionPoint m_events;

private:
    std::atomic<uint32_t> m_refs{1};
    const Guid m_iid;
    const Guid m_eventIid;
    const MethodTable& m_table;
};

} // namespace com::server
