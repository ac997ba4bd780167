#pragma once
// The value types of the old automation calls, as C++ types.

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <cstdint>

namespace com {

// VARIANT_BOOL: True is -1. A distinct type because callers may pass other values
// (1, say), which some methods treat differently from True.
enum VariantBool : int16_t { VARIANT_FALSE = 0, VARIANT_TRUE = -1 };
constexpr VariantBool toVariantBool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// An OLE date: days since 30 December 1899, the fraction being the time of day.
struct OleDate {
    double value = 0.0;

    friend constexpr bool operator==(OleDate, OleDate) = default;

    static OleDate fromDate(QDate d);
    static OleDate fromDateTime(const QDateTime& dt); // naive local value
    QDate date() const;
    QDateTime dateTime() const; // naive local value, whole seconds
};

// The zero date, 30 December 1899.
QDate zeroDate();

} // namespace com
