#pragma once
// Numeric conventions of the old runtime.

#include <QLocale>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace runtime {

// The numeric value of a text: leading blanks skipped, then the longest leading number
// ("." as decimal point, optional exponent, "&H"/"&O" prefixes); anything else gives 0.
// "12abc" -> 12, "abc" -> 0, "1e3" -> 1000, "&H10" -> 16.
double val(QStringView text);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double v);

// Whole-number conversions; a result outside the type raises runtime error 6 (overflow).
int32_t toLong(double v);
int16_t toInteger(double v);

// Int(): the largest whole number not greater than v.
double intFloor(double v);

// "0.000" with the separators of the given locale; ties rounded away from zero.
QString formatAverage(double v, const QLocale& locale = QLocale());

} // namespace runtime
