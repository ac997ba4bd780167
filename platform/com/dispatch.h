#pragma once
// Late binding: a method table per interface that maps names and dispatch identifiers
// to the early-bound methods, fills omitted optional arguments from their defaults,
// converts argument types and writes back arguments passed by reference.

#include "com/interfaces.h"
#include "com/types.h"

#include <QString>
#include <QVariant>
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace com {

struct ParamInfo {
    const char* name;
    bool optional = false;
    QVariant defaultValue = {}; // used when an optional argument is omitted
    bool byRef = false;
};

using Thunk = HRESULT (*)(void* object, DispArgs& args, QVariant* result);

struct MethodInfo {
    const char* name;
    DISPID dispid;
    uint16_t kind; // DISPATCH_METHOD or DISPATCH_PROPERTYGET
    std::vector<ParamInfo> params;
    Thunk thunk;
    const char* help = nullptr;
};

using MethodTable = std::vector<MethodInfo>;

// The table's lookups, shared by every dispatch implementation.
const MethodInfo* findMethod(const MethodTable& table, DISPID id);
HRESULT idsOfNames(const MethodTable& table, const QString* names, uint32_t count, DISPID* ids);
// Checks the argument count against the table, fills defaults, calls the thunk.
HRESULT invokeFromTable(const MethodTable& table, void* object, DISPID id, uint16_t flags, DispArgs* args,
                        QVariant* result);

// ---- Conversions between QVariant and the parameter types ----
namespace conv {

bool from(const QVariant& v, QString& out);
bool from(const QVariant& v, int32_t& out);
bool from(const QVariant& v, double& out);
bool from(const QVariant& v, float& out);
bool from(const QVariant& v, VariantBool& out);
bool from(const QVariant& v, OleDate& out);
bool from(const QVariant& v, QVariant& out);
template <class E>
requires std::is_enum_v<E> &&(!std::is_same_v<E, VariantBool>)bool from(const QVariant& v, E& out)
{
    int32_t i = 0;
    if (!from(v, i))
        return false;
    out = static_cast<E>(i);
    return true;
}

QVariant to(const QString& v);
QVariant to(int32_t v);
QVariant to(double v);
QVariant to(float v);
QVariant to(VariantBool v);
QVariant to(OleDate v);
QVariant to(const QVariant& v);
template <class E>
requires std::is_enum_v<E> &&(!std::is_same_v<E, VariantBool>)QVariant to(E v)
{
    return QVariant(static_cast<int32_t>(v));
}

} // namespace conv

// ---- The generic thunk ----
namespace detail {

template <class T> using Stored = std::remove_cvref_t<std::remove_pointer_t<T>>;

template <class T> decltype(auto) pass(Stored<T>& s)
{
    if constexpr (std::is_pointer_v<T>)
        return &s;
    else
        return static_cast<T>(s);
}

template <class> struct MemberTraits;
template <class C, class... A> struct MemberTraits<HRESULT (C::*)(A...)> {
    using Class = C;
    using Args = std::tuple<A...>;
};

template <auto PM, bool HasResult, class Args, std::size_t... I>
HRESULT callThunk(void* object, DispArgs& args, QVariant* result, std::index_sequence<I...>)
{
    using C = typename MemberTraits<decltype(PM)>::Class;
    constexpr std::size_t N = sizeof...(I); // declared parameters, result excluded
    std::tuple<Stored<std::tuple_element_t<I, Args>>...> values{};
    bool ok = true;
    ((ok = ok && conv::from(args[I].value, std::get<I>(values))), ...);
    if (!ok)
        return DISP_E_TYPEMISMATCH;
    HRESULT h;
    if constexpr (HasResult) {
        Stored<std::tuple_element_t<N, Args>> r{};
        h = (static_cast<C*>(object)->*PM)(pass<std::tuple_element_t<I, Args>>(std::get<I>(values))..., &r);
        if (succeeded(h) && result)
            *result = conv::to(r);
    } else {
        h = (static_cast<C*>(object)->*PM)(pass<std::tuple_element_t<I, Args>>(std::get<I>(values))...);
    }
    if (succeeded(h)) {
        // Write back what was passed by reference.
        ((std::is_pointer_v<std::tuple_element_t<I, Args>> && !args[I].missing
              ? void(args[I].value = conv::to(std::get<I>(values)))
              : void()),
         ...);
    }
    return h;
}

} // namespace detail

// thunk<&Iface::method, true>() when the method's last parameter is its result.
template <auto PM, bool HasResult> Thunk thunk()
{
    using Args = typename detail::MemberTraits<decltype(PM)>::Args;
    constexpr std::size_t declared = std::tuple_size_v<Args> - (HasResult ? 1 : 0);
    return [](void* object, DispArgs& args, QVariant* result) -> HRESULT {
        if (args.size() != declared)
            return DISP_E_BADPARAMCOUNT;
        return detail::callThunk<PM, HasResult, Args>(object, args, result, std::make_index_sequence<declared>{});
    };
}

} // namespace com
