#pragma once
// How bound widgets show a field's value, one way everywhere: text as it is, date-times
// as general dates (runtime/datetext.h), whole numbers in plain digits, other numbers with
// the locale's decimal sign and no group separators, Yes/No as "Wahr"/"Falsch", Null as "".
// What a user types is taken back by the layer's conversion (ado/values.h: coerceValue),
// which reads all of these.

#include <QString>
#include <QVariant>

namespace forms {

QString fieldText(const QVariant& value);

} // namespace forms
