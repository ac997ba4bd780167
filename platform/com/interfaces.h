#pragma once
// The object model shared by the program and the two modules it loads.
//
// The interfaces are pure virtual with no virtual destructor and no overloads, so with
// the Itanium C++ ABI their vtable order is their declaration order: a caller built
// apart from a module still finds each method in its slot. Nothing thrown and no RTTI
// crosses these calls; every method answers an HRESULT.

#include "com/guid.h"
#include "com/hresult.h"

#include <QString>
#include <QVariant>
#include <vector>

class QWidget;

namespace com {

class IUnknownLite {
public:
    virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknownLite() = default;
};

class IClassFactoryLite : public IUnknownLite {
public:
    virtual HRESULT CreateInstance(IUnknownLite* outer, const Guid& iid, void** out) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactoryLite() = default;
};

// One argument of a late-bound call. A missing optional argument is marked, not empty:
// Empty is a value a caller may pass.
struct DispArg {
    QVariant value;
    bool missing = false;
};
using DispArgs = std::vector<DispArg>; // in declaration order

enum DispatchFlags : uint16_t {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
};

class IDispatchLite : public IUnknownLite {
public:
    virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, uint32_t lcid, void** info) = 0;
    // Names compare without regard to case.
    virtual HRESULT GetIDsOfNames(const QString* names, uint32_t count, DISPID* ids) = 0;
    // Arguments passed by reference are written back into args.
    virtual HRESULT Invoke(DISPID id, uint16_t flags, DispArgs* args, QVariant* result) = 0;

protected:
    ~IDispatchLite() = default;
};

class IConnectionPointLite : public IUnknownLite {
public:
    virtual HRESULT GetConnectionInterface(Guid* iid) = 0;
    // The sink must answer IDispatchLite.
    virtual HRESULT Advise(IUnknownLite* sink, uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(uint32_t cookie) = 0;

protected:
    ~IConnectionPointLite() = default;
};

class IConnectionPointContainerLite : public IUnknownLite {
public:
    virtual HRESULT FindConnectionPoint(const Guid& iid, IConnectionPointLite** out) = 0;

protected:
    ~IConnectionPointContainerLite() = default;
};

// A visual control gives its widget to the host form that places it. Host and module
// use the same Qt libraries, so the widget pointer is valid on both sides.
class IQtControlLite : public IUnknownLite {
public:
    virtual HRESULT CreateControlWindow(QWidget* parent, QWidget** window) = 0;

protected:
    ~IQtControlLite() = default;
};

// The four entry points a module exports.
using DllGetClassObjectFn = HRESULT (*)(const Guid* clsid, const Guid* iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

} // namespace com
