// The module's four exported entry points.

#include "com/server.h"
#include "dirpick/dirpick.h"
#include "dirpick/dirpickcontrol.h"

namespace {

com::server::ClassRegistration registration()
{
    using namespace dirpick;
    com::server::ClassRegistration r;
    r.clsid = CLSID_DirPick;
    r.className = QString::fromLatin1(ProgID_DirPick);
    r.progId = QString::fromLatin1(ProgID_DirPick);
    r.libid = LIBID_dir_Pick;
    r.typeLibName = QString::fromLatin1(TypeLibName);
    r.typeLibHelp = QString::fromLatin1(TypeLibHelp);
    r.typeLibVersion = QString::fromLatin1(TypeLibVersion);
    r.control = true;
    r.interfaces = {{IID__DirPick, QStringLiteral("_DirPick")}, {DIID___DirPick, QStringLiteral("__DirPick")}};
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
    if (*clsid != dirpick::CLSID_DirPick)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) com::server::ClassFactory<dirpick::DirPickControl>();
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
