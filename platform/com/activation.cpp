#include "com/activation.h"

#include "registry/registry.h"

#include <QFileInfo>
#include <QHash>
#include <dlfcn.h>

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
// Loaded modules by path. Never closed: widgets, timers and meta-objects created by a
// module may outlive every object it handed out.
void* loadModule(const QString& path)
{
    static QHash<QString, void*> loaded;
    if (void* h = loaded.value(path))
        return h;
    void* h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (h)
        loaded.insert(path, h);
    return h;
}
} // namespace

HRESULT createInstance(const Guid& clsid, const Guid& iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const QString path = inprocServerPath(clsid);
    // The registry is a user-writable file: only an absolute path to an existing file loads.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return REGDB_E_CLASSNOTREG;
    if (!QFileInfo(path).isFile())
        return CO_E_ERRORINDLL;
    void* module = loadModule(path);
    if (!module)
        return CO_E_ERRORINDLL;
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(module, "DllGetClassObject"));
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    ComPtr<IClassFactoryLite> factory;
    HRESULT h = getClassObject(&clsid, &IID_IClassFactory, factory.putVoid());
    if (failed(h))
        return h;
    if (!factory)
        return E_UNEXPECTED;
    return factory->CreateInstance(nullptr, iid, out);
}

HRESULT invokeByName(IDispatchLite* object, const QString& name, uint16_t flags, DispArgs* args, QVariant* result)
{
    if (!object)
        return E_POINTER;
    DISPID id = 0;
    const HRESULT h = object->GetIDsOfNames(&name, 1, &id);
    if (failed(h))
        return h;
    return object->Invoke(id, flags, args, result);
}

} // namespace com
