#pragma once
// Field types and values: how declared column types map to field types, the stored text
// form of date-times, and the conversion of an assigned value to a field's type.

#include "ado/types.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace ado {

// The field type of a declared column type (as sqlite3_column_decltype gives it):
// TEXT/VARCHAR/CHAR -> adVarWChar, MEMO/CLOB/LONGTEXT -> adLongVarWChar,
// INTEGER/INT/LONG -> adInteger, SMALLINT -> adSmallInt, TINYINT/BYTE -> adUnsignedTinyInt,
// BIGINT -> adBigInt, REAL/DOUBLE/FLOAT/NUMERIC -> adDouble, SINGLE -> adSingle,
// CURRENCY/MONEY -> adCurrency, DATETIME/DATE/TIME/TIMESTAMP -> adDate,
// BOOLEAN/BOOL/YESNO/BIT -> adBoolean; anything else adVariant.
// A size in parentheses ("VARCHAR(50)") goes to *definedSize, else 0.
DataType typeFromDeclaration(QStringView declaration, int* definedSize = nullptr);

bool isWholeNumberType(DataType type);
bool isNumberType(DataType type); // whole and floating point
bool isTextType(DataType type);

// The stored form of a date-time: local time "YYYY-MM-DD HH:MM:SS" (whole seconds).
QString storedDateTime(const QDateTime& value);
// The same into a buffer, for binding: the length written, 0 for an invalid value.
int storedDateTime(const QDateTime& value, char (&text)[32]);
// Reads a stored date-time ("YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]", also with "T");
// an invalid QDateTime when the text is not one.
QDateTime parseStoredDateTime(QStringView text);
QDateTime parseStoredDateTime(const char* text, int length);
// The parts of a stored date-time, for readers that build many; false when the text is not
// one (the time is checked, the date is left to the caller).
struct DateTimeParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
bool parseStoredParts(const char* text, int length, DateTimeParts* parts);

// A date-time typed by a user or written by old code: the stored forms, German
// "d.M.yyyy[ H:mm[:ss]]". Invalid when it is neither.
QDateTime parseDateTimeText(QStringView text);

// Converts a value assigned to a field into the field's type: numbers from text (current
// locale, then "." as decimal point) and from Yes/No (True = -1), rounded half to even for
// whole-number fields; Yes/No from numbers (non-zero = True) and "Wahr"/"Falsch"/"True"/
// "False"; date-times from QDate, texts and day numbers; texts from anything. Null stays
// Null, and an empty text assigned to a number, date or Yes/No field becomes Null.
// Raises 13 (Typen unverträglich) when the value has no such meaning and 6 (Überlauf) when
// a whole number does not fit the field.
QVariant coerceValue(const QVariant& value, DataType type);

// The text form of a value, as the criteria of Find and Filter compare it: numbers in
// plain digits with "." as decimal point, date-times as general dates, Yes/No as
// "True"/"False", Null as an empty text.
QString criteriaText(const QVariant& value);

// True for an invalid or null QVariant.
inline bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

} // namespace ado
