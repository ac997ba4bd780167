/*
 * Defines the signed 32-bit result code with named values, where a set top bit means failure, and
 * helpers to test a code and to carry a runtime error number inside one.
 */
#pragma once
// Result codes of every call across a module boundary.

#include <cstdint>

namespace com {

using HRESULT = int32_t;
using DISPID = int32_t;

// Reinterprets an unsigned constant as signed, so a code with the top bit set is negative:
// hr(0x80004005) falls below zero and failed() reports it, while S_FALSE, being 1, succeeds.
constexpr HRESULT hr(uint32_t v) { return static_cast<HRESULT>(v); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = hr(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = hr(0x80004002);
inline constexpr HRESULT E_POINTER = hr(0x80004003);
inline constexpr HRESULT E_FAIL = hr(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = hr(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = hr(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = hr(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = hr(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hr(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = hr(0x80040154);
inline constexpr HRESULT CO_E_ERRORINDLL = hr(0x800401F9);
inline constexpr HRESULT SELFREG_E_CLASS = hr(0x80040201);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = hr(0x80040200);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = hr(0x80040202);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = hr(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = hr(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = hr(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = hr(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = hr(0x80020006);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = hr(0x8002000E);

constexpr bool succeeded(HRESULT h) { return h >= 0; }
constexpr bool failed(HRESULT h) { return h < 0; }

// A runtime error of the old runtime travels as facility "control": 0x800A0000 | number.
constexpr HRESULT fromRuntimeError(int number) { return hr(0x800A0000u | (uint32_t(number) & 0xFFFFu)); }
// Only the upper half is compared: fromRuntimeError(5) gives 0x800A0005, which passes, and
// runtimeErrorNumber returns 5; a number above 0xFFFF loses its high bits, 70000 coming back as
// 4464.
constexpr bool isRuntimeError(HRESULT h) { return (uint32_t(h) & 0xFFFF0000u) == 0x800A0000u; }
constexpr int runtimeErrorNumber(HRESULT h) { return int(uint32_t(h) & 0xFFFFu); }

} // namespace com
