#pragma once
// Creating objects of registered classes: the class's module is found through the
// registry, loaded once and never unloaded, and asked for its class factory.

#include "com/comptr.h"
#include "com/interfaces.h"

#include <QString>
#include <optional>

namespace com {

// REGDB_E_CLASSNOTREG when the class or its module path is not registered (or the
// path is not absolute), CO_E_ERRORINDLL when the module cannot be loaded or lacks
// its entry point; otherwise what the class factory answers.
HRESULT createInstance(const Guid& clsid, const Guid& iid, void** out);

template <class T> HRESULT createInstance(const Guid& clsid, const Guid& iid, ComPtr<T>& out)
{
    return createInstance(clsid, iid, out.putVoid());
}

std::optional<Guid> clsidFromProgId(const QString& progId);

// The registered module path of a class, empty when none.
QString inprocServerPath(const Guid& clsid);

// Late-bound call by name: looks the name up and invokes it.
HRESULT invokeByName(IDispatchLite* object, const QString& name, uint16_t flags, DispArgs* args, QVariant* result);

} // namespace com
