/*
 * Serves a module's class: atomic counts of live objects and server locks decide whether the
 * module may unload, ConnectionPoint keeps advised sinks and calls each on fire, and registerClass
 * and unregisterClass write and remove its keys under HKEY_CLASSES_ROOT. registerServer and
 * unregisterServer run those inside guard, with thisModulePath giving the path written into the
 * keys.
 */
#include "com/server.h"

#include "registry/registry.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace com::server {

namespace {
std::atomic<int> g_objects{0};
std::atomic<int> g_locks{0};
} // namespace

void objectCreated() { ++g_objects; }
void objectDestroyed() { --g_objects; }
void lockServer(bool lock) { lock ? ++g_locks : --g_locks; }
// Locks are compared with <= 0, so an unlock without a matching lock does not keep the module
// loaded.
bool canUnloadNow() { return g_objects.load() == 0 && g_locks.load() <= 0; }
int liveObjects() { return g_objects.load(); }

ConnectionPoint::~ConnectionPoint() { clear(); }

HRESULT ConnectionPoint::QueryInterface(const Guid& iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        *out = static_cast<IConnectionPointLite*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT ConnectionPoint::GetConnectionInterface(Guid* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknownLite* sink, uint32_t* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    void* p = nullptr;
    // The sink is asked first for the event interface, then for IDispatchLite; the reference the
    // successful query added is the one the map holds until Unadvise or clear releases it.
    if (failed(sink->QueryInterface(m_iid, &p)) || !p) {
        if (failed(sink->QueryInterface(IID_IDispatch, &p)) || !p)
            return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = m_nextCookie++;
    m_sinks[*cookie] = static_cast<IDispatchLite*>(p);
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(uint32_t cookie)
{
    auto it = m_sinks.find(cookie);
    if (it == m_sinks.end())
        return CONNECT_E_NOCONNECTION;
    IDispatchLite* sink = it->second;
    // The entry goes before the release, so code that the release runs and that calls back into
    // this point no longer finds the sink.
    m_sinks.erase(it);
    sink->Release();
    return S_OK;
}

void ConnectionPoint::fire(DISPID id, const DispArgs& args)
{
    // A sink may unadvise while it runs: walk a copy, holding each sink alive.
    const auto sinks = m_sinks;
    for (const auto& [cookie, sink] : sinks) {
        // Skips a sink an earlier sink's call unadvised; one advised during fire is not in the
        // copy and waits for the next fire.
        if (!m_sinks.count(cookie))
            continue;
        sink->AddRef();
        // Each sink gets a fresh copy; Invoke's result and return code are ignored.
        DispArgs copy = args;
        QVariant ignored;
        sink->Invoke(id, DISPATCH_METHOD, &copy, &ignored);
        sink->Release();
    }
}

void ConnectionPoint::clear()
{
    auto sinks = std::move(m_sinks);
    // Emptied explicitly, since a moved-from map is only valid, not necessarily empty; a sink
    // released below that calls back finds no sinks.
    m_sinks.clear();
    for (auto& [cookie, sink] : sinks)
        sink->Release();
}

QString thisModulePath()
{
    Dl_info info{};
    // dladdr on a function of this library reports the shared object holding it; an empty result
    // makes registerClass refuse.
    if (!dladdr(reinterpret_cast<void*>(&thisModulePath), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

namespace {
QString clsidKey(const Guid& clsid) { return QStringLiteral("CLSID\\") + clsid.toString(); }
} // namespace

HRESULT registerClass(const ClassRegistration& reg, const QString& modulePath)
{
    using namespace registry;
    if (modulePath.isEmpty() || !QFileInfo(modulePath).isAbsolute())
        return SELFREG_E_CLASS;
    Registry r;
    const auto HKCR = HKEY_CLASSES_ROOT;
    bool ok = true;
    // Once ok is false the && skips every later call, so writing stops at the first failure and
    // the rollback below removes what was written.
    auto key = [&](const QString& path) { ok = ok && r.createKey(HKCR, path) == ERROR_SUCCESS; };
    auto sz = [&](const QString& path, const QString& name, const QString& value) {
        key(path);
        ok = ok && r.setValue(HKCR, path, name, REG_SZ, szData(value)) == ERROR_SUCCESS;
    };
    const QString base = clsidKey(reg.clsid);
    const QString lib = reg.libid.toString();
    sz(base, QString(), reg.className);
    sz(base + QStringLiteral("\\InprocServer32"), QString(), modulePath);
    sz(base + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"), QStringLiteral("Apartment"));
    sz(base + QStringLiteral("\\ProgID"), QString(), reg.progId);
    sz(base + QStringLiteral("\\TypeLib"), QString(), lib);
    sz(base + QStringLiteral("\\VERSION"), QString(), reg.typeLibVersion);
    if (reg.control)
        key(base + QStringLiteral("\\Control"));
    sz(reg.progId, QString(), reg.className);
    sz(reg.progId + QStringLiteral("\\CLSID"), QString(), reg.clsid.toString());
    for (const auto& [iid, name] : reg.interfaces) {
        const QString ik = QStringLiteral("Interface\\") + iid.toString();
        sz(ik, QString(), name);
        sz(ik + QStringLiteral("\\TypeLib"), QString(), lib);
        sz(ik + QStringLiteral("\\TypeLib"), QStringLiteral("Version"), reg.typeLibVersion);
    }
    const QString tk = QStringLiteral("TypeLib\\") + lib + QLatin1Char('\\') + reg.typeLibVersion;
    sz(tk, QString(), reg.typeLibHelp);
    sz(tk + QStringLiteral("\\0\\linux"), QString(), modulePath);
    if (!ok) {
        unregisterClass(reg);
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT unregisterClass(const ClassRegistration& reg)
{
    using namespace registry;
    Registry r;
    const auto HKCR = HKEY_CLASSES_ROOT;
    r.deleteKey(HKCR, clsidKey(reg.clsid));
    r.deleteKey(HKCR, reg.progId);
    for (const auto& [iid, name] : reg.interfaces)
        r.deleteKey(HKCR, QStringLiteral("Interface\\") + iid.toString());
    const QString lib = QStringLiteral("TypeLib\\") + reg.libid.toString();
    r.deleteKey(HKCR, lib + QLatin1Char('\\') + reg.typeLibVersion);
    // The library key goes too once no version is left under it.
    QString sub;
    // enumKey at index 0 answering no more items means no version subkey is left; another version
    // of the library keeps the key.
    if (r.keyExists(HKCR, lib) && r.enumKey(HKCR, lib, 0, &sub) == ERROR_NO_MORE_ITEMS)
        r.deleteKey(HKCR, lib);
    return S_OK;
}

ClassRegistration classRegistration(const Guid& clsid, const char* progId, const TypeLibrary& library,
                                    QPair<Guid, QString> dual, QPair<Guid, QString> events, bool control)
{
    ClassRegistration r;
    r.clsid = clsid;
    r.className = QString::fromLatin1(progId);
    r.progId = r.className;
    r.libid = library.libid;
    r.typeLibName = QString::fromLatin1(library.name);
    r.typeLibHelp = QString::fromLatin1(library.help);
    r.typeLibVersion = QString::fromLatin1(library.version);
    r.control = control;
    r.interfaces = {std::move(dual), std::move(events)};
    return r;
}

HRESULT registerServer(ClassRegistration (*registration)()) noexcept
{
    HRESULT h = E_FAIL;
    // registration() runs inside the guard as well; h, starting at E_FAIL, is returned only when
    // nothing was thrown.
    const HRESULT guarded = guard([&] { h = registerClass(registration(), thisModulePath()); });
    return failed(guarded) ? guarded : h;
}

HRESULT unregisterServer(ClassRegistration (*registration)()) noexcept
{
    HRESULT h = E_FAIL;
    const HRESULT guarded = guard([&] { h = unregisterClass(registration()); });
    return failed(guarded) ? guarded : h;
}

} // namespace com::server
