#include "clsutilix.h"

#include "methodtable.h"
#include "stopwatch.h"

namespace utilix {

clsUtilix::clsUtilix() : m_events(static_cast<_clsUtilix*>(this), DIID___clsUtilix) { com::server::objectCreated(); }

clsUtilix::~clsUtilix()
{
    m_events.clear();
    // The stopwatch window is shared by all instances; any instance's end closes it.
    stopwatch::unloadWindow();
    com::server::objectDestroyed();
}

HRESULT clsUtilix::QueryInterface(const com::Guid& iid, void** out)
{
    if (!out)
        return com::E_POINTER;
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == IID__clsUtilix)
        *out = static_cast<_clsUtilix*>(this);
    else if (iid == com::IID_IConnectionPointContainer)
        *out = static_cast<com::IConnectionPointContainerLite*>(this);
    else {
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    AddRef();
    return com::S_OK;
}

uint32_t clsUtilix::AddRef() { return ++m_refs; }

uint32_t clsUtilix::Release()
{
    const uint32_t n = --m_refs;
    if (n == 0)
        delete this;
    return n;
}

HRESULT clsUtilix::GetTypeInfoCount(uint32_t* count)
{
    if (!count)
        return com::E_POINTER;
    *count = 0;
    return com::S_OK;
}

HRESULT clsUtilix::GetTypeInfo(uint32_t, uint32_t, void** info)
{
    if (info)
        *info = nullptr;
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::GetIDsOfNames(const QString* names, uint32_t count, com::DISPID* ids)
{
    return com::idsOfNames(methodTable(), names, count, ids);
}

HRESULT clsUtilix::Invoke(com::DISPID id, uint16_t flags, com::DispArgs* args, QVariant* result)
{
    return com::invokeFromTable(methodTable(), static_cast<_clsUtilix*>(this), id, flags, args, result);
}

HRESULT clsUtilix::FindConnectionPoint(const com::Guid& iid, com::IConnectionPointLite** out)
{
    if (!out)
        return com::E_POINTER;
    if (iid != DIID___clsUtilix) {
        *out = nullptr;
        return com::CONNECT_E_NOCONNECTION;
    }
    *out = &m_events;
    m_events.AddRef();
    return com::S_OK;
}

} // namespace utilix
