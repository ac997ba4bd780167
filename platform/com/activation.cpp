/*
 * Creates objects of registered classes. The class's module path is read from the registry under
 * CLSID\<clsid>\InprocServer32, the module is loaded through a process-wide cache, and its
 * DllGetClassObject hands out a class factory that creates the instance. clsidFromProgId maps a
 * name to its class through the same registry, and invokeByName makes a late-bound call on any
 * dispatch object.
 */
#include "com/activation.h"

#include "registry/registry.h"
#include "runtime/module.h"

#include <QFileInfo>
#include <QHash>

namespace com {

QString inprocServerPath(const Guid& clsid)
{
    registry::Registry r;
    return r.stringValue(registry::HKEY_CLASSES_ROOT,
                         QStringLiteral("CLSID\\") + clsid.toString() + QStringLiteral("\\InprocServer32"));
}

std::optional<Guid> clsidFromProgId(const QString& progId)
{
    registry::Registry r;
    return Guid::parse(r.stringValue(registry::HKEY_CLASSES_ROOT, progId + QStringLiteral("\\CLSID")));
}

namespace {
// Loaded modules by path, loaded once.
runtime::Module& loadModule(const QString& path)
{
    // The hash lives for the whole process and no entry is ever removed. An entry whose module did
    // not load is replaced by a fresh load attempt on the next call.
    static QHash<QString, runtime::Module> loaded;
    auto found = loaded.find(path);
    if (found == loaded.end() || !found->isLoaded())
        found = loaded.insert(path, runtime::Module::fromPath(path));
    return *found;
}
} // namespace

HRESULT createInstance(const Guid& clsid, const Guid& iid, void** out)
{
    // out is checked and then cleared before any other step, so every later failure leaves the
    // caller with null.
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const QString path = inprocServerPath(clsid);
    // The registry is a user-writable file: only an absolute path to an existing file loads.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return REGDB_E_CLASSNOTREG;
    // An absolute path that does not name an existing file gives CO_E_ERRORINDLL, not
    // REGDB_E_CLASSNOTREG.
    if (!QFileInfo(path).isFile())
        return CO_E_ERRORINDLL;
    runtime::Module& module = loadModule(path);
    if (!module.isLoaded())
        return CO_E_ERRORINDLL;
    const auto getClassObject = module.resolve<DllGetClassObjectFn>("DllGetClassObject");
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    ComPtr<IClassFactoryLite> factory;
    HRESULT h = getClassObject(&clsid, &IID_IClassFactory, factory.putVoid());
    if (failed(h))
        return h;
    // A factory call that succeeded without setting a pointer is answered with E_UNEXPECTED
    // instead of being called.
    if (!factory)
        return E_UNEXPECTED;
    // The first argument is null, so the object is created with no outer object.
    return factory->CreateInstance(nullptr, iid, out);
}

HRESULT invokeByName(IDispatchLite* object, const QString& name, uint16_t flags, DispArgs* args, QVariant* result)
{
    if (!object)
        return E_POINTER;
    DISPID id = 0;
    // Only the member name is looked up, so the arguments are passed by position.
    const HRESULT h = object->GetIDsOfNames(&name, 1, &id);
    if (failed(h))
        return h;
    return object->Invoke(id, flags, args, result);
}

} // namespace com
