// The module's four exported entry points.

#include "com/server.h"
#include "utilix/clsutilix.h"
#include "utilix/utilix.h"

namespace {

com::server::ClassRegistration registration()
{
    using namespace utilix;
    com::server::ClassRegistration r;
    r.clsid = CLSID_clsUtilix;
    r.className = QString::fromLatin1(ProgID_clsUtilix);
    r.progId = QString::fromLatin1(ProgID_clsUtilix);
    r.libid = LIBID_Utilix;
    r.typeLibName = QString::fromLatin1(TypeLibName);
    r.typeLibHelp = QString::fromLatin1(TypeLibHelp);
    r.typeLibVersion = QString::fromLatin1(TypeLibVersion);
    r.interfaces = {{IID__clsUtilix, QStringLiteral("_clsUtilix")}, {DIID___clsUtilix, QStringLiteral("__clsUtilix")}};
    return r;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const com::Guid* clsid, const com::Guid* iid,
                                                                       void** out)
{
    if (!clsid || !iid || !out)
        return com::E_POINTER;
    *out = nullptr;
    if (*clsid != utilix::CLSID_clsUtilix)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) com::server::ClassFactory<utilix::clsUtilix>();
    if (!factory)
        return com::E_OUTOFMEMORY;
    const com::HRESULT h = factory->QueryInterface(*iid, out);
    factory->Release();
    return h;
}

__attribute__((visibility("default"))) com::HRESULT DllCanUnloadNow()
{
    return com::server::canUnloadNow() ? com::S_OK : com::S_FALSE;
}

__attribute__((visibility("default"))) com::HRESULT DllRegisterServer()
{
    com::HRESULT h = com::E_FAIL;
    const com::HRESULT guarded =
        com::server::guard([&] { h = com::server::registerClass(registration(), com::server::thisModulePath()); });
    return com::failed(guarded) ? guarded : h;
}

__attribute__((visibility("default"))) com::HRESULT DllUnregisterServer()
{
    com::HRESULT h = com::E_FAIL;
    const com::HRESULT guarded = com::server::guard([&] { h = com::server::unregisterClass(registration()); });
    return com::failed(guarded) ? guarded : h;
}

} // extern "C"
