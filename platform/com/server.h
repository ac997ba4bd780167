#pragma once
// What a module needs to serve its classes: object and lock counts for can-unload,
// a class factory, the guard that turns an error into an HRESULT, a connection point
// for events, and writing and removing the registration keys.

#include "com/interfaces.h"

#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <map>
#include <new>

#include "runtime/vberror.h"

namespace com::server {

// Counts of this module (each module links its own copy of this library).
void objectCreated();
void objectDestroyed();
void lockServer(bool lock);
bool canUnloadNow();
int liveObjects();

// Runs f; a runtime error becomes its HRESULT, anything else E_FAIL. Nothing escapes.
template <class F> HRESULT guard(F&& f) noexcept
{
    try {
        f();
        return S_OK;
    } catch (const runtime::VbError& e) {
        return fromRuntimeError(e.number);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// Creates T (which starts with one reference) and hands out the interface asked for.
template <class T> class ClassFactory final : public IClassFactoryLite {
public:
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactoryLite*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override
    {
        const uint32_t n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT CreateInstance(IUnknownLite* outer, const Guid& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        T* object = nullptr;
        const HRESULT made = guard([&] { object = new T(); });
        if (failed(made))
            return made;
        const HRESULT h = object->QueryInterface(iid, out);
        object->Release();
        return h;
    }
    HRESULT LockServer(bool lock) override
    {
        lockServer(lock);
        return S_OK;
    }

private:
    std::atomic<uint32_t> m_refs{1};
};

// One outgoing interface with its advised sinks.
class ConnectionPoint final : public IConnectionPointLite {
public:
    ConnectionPoint(IUnknownLite* owner, const Guid& iid) : m_owner(owner), m_iid(iid) {}
    ~ConnectionPoint();

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    // Lives inside its owner: references go to the owner.
    uint32_t AddRef() override { return m_owner->AddRef(); }
    uint32_t Release() override { return m_owner->Release(); }
    HRESULT GetConnectionInterface(Guid* iid) override;
    HRESULT Advise(IUnknownLite* sink, uint32_t* cookie) override;
    HRESULT Unadvise(uint32_t cookie) override;

    // Calls every sink; by-reference changes of one sink are not seen by the next.
    void fire(DISPID id, const DispArgs& args);
    void clear();

private:
    IUnknownLite* m_owner;
    Guid m_iid;
    std::map<uint32_t, IDispatchLite*> m_sinks;
    uint32_t m_nextCookie = 1;
};

struct ClassRegistration {
    Guid clsid;
    QString className; // default value of the CLSID key
    QString progId;
    Guid libid;
    QString typeLibName;
    QString typeLibHelp;
    QString typeLibVersion;
    bool control = false;
    QList<QPair<Guid, QString>> interfaces; // identifier and name
};

// The type library a module's class belongs to.
struct TypeLibrary {
    Guid libid;
    const char* name;
    const char* help;
    const char* version;
};

// The registration of a module's one class, named by its program identifier, with its
// dual and its event interface.
ClassRegistration classRegistration(const Guid& clsid, const char* progId, const TypeLibrary& library,
                                    QPair<Guid, QString> dual, QPair<Guid, QString> events, bool control = false);

// The absolute path of the module that holds this copy of the library.
QString thisModulePath();

// Writes the keys under HKEY_CLASSES_ROOT; the module path must be absolute.
HRESULT registerClass(const ClassRegistration& reg, const QString& modulePath);
// Removes exactly the keys registerClass writes.
HRESULT unregisterClass(const ClassRegistration& reg);

// The bodies of a module's entry points (see QUMA_COM_MODULE).
template <class T> HRESULT getClassObject(const Guid& served, const Guid* clsid, const Guid* iid, void** out) noexcept
{
    if (!clsid || !iid || !out)
        return E_POINTER;
    *out = nullptr;
    if (*clsid != served)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) ClassFactory<T>();
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT h = factory->QueryInterface(*iid, out);
    factory->Release();
    return h;
}
HRESULT registerServer(ClassRegistration (*registration)()) noexcept;
HRESULT unregisterServer(ClassRegistration (*registration)()) noexcept;

} // namespace com::server

// Defines the four entry points a module exports, for one class T with the given class
// identifier and a function returning its registration. Everything else stays hidden.
#define QUMA_COM_MODULE(T, clsidValue, registrationFn)                                                                 \
    extern "C" {                                                                                                       \
    __attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const com::Guid* clsid,                      \
                                                                          const com::Guid* iid, void** out)            \
    {                                                                                                                  \
        return com::server::getClassObject<T>(clsidValue, clsid, iid, out);                                            \
    }                                                                                                                  \
    __attribute__((visibility("default"))) com::HRESULT DllCanUnloadNow()                                              \
    {                                                                                                                  \
        return com::server::canUnloadNow() ? com::S_OK : com::S_FALSE;                                                 \
    }                                                                                                                  \
    __attribute__((visibility("default"))) com::HRESULT DllRegisterServer()                                            \
    {                                                                                                                  \
        return com::server::registerServer(registrationFn);                                                            \
    }                                                                                                                  \
    __attribute__((visibility("default"))) com::HRESULT DllUnregisterServer()                                          \
    {                                                                                                                  \
        return com::server::unregisterServer(registrationFn);                                                          \
    }                                                                                                                  \
    }
