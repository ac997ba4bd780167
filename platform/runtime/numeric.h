#pragma once
// Numeric conventions of the old runtime.

#include <QLocale>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>

namespace runtime {

// The numeric value of a text: leading blanks skipped, then the longest leading number
// ("." as decimal point, optional exponent, "&H"/"&O" prefixes); anything else gives 0.
// "12abc" -> 12, "abc" -> 0, "1e3" -> 1000, "&H10" -> 16.
double val(QStringView text);

// A whole text as a number: blanks around it, then a number as val() reads it, and
// nothing after it; an empty text is 0. False for any other text. A hex or octal literal
// wider than 32 bits gives infinity (it fits no whole-number type).
bool textToNumber(QStringView text, double* out);

// Whether a value holds a number type (not a text that reads as one).
bool isNumeric(const QVariant& v);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double v);

// Whole-number conversions; a result outside the type raises runtime error 6 (overflow).
int32_t toLong(double v);
// The same for a text: one that is no number (textToNumber) raises error 13 (type mismatch).
int32_t toLong(QStringView text);
int16_t toInteger(double v);

// Int(): the largest whole number not greater than v.
double intFloor(double v);

// "0.000" with the separators of the given locale; ties rounded away from zero.
QString formatAverage(double v, const QLocale& locale = QLocale());

} // namespace runtime
