#pragma once
// Date and text conventions of the old runtime.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace runtime {

// General date text: "dd.MM.yyyy HH:mm:ss", the time left out when it is 00:00:00.
// An invalid date gives "".
QString generalDate(const QDateTime& dateTime);
QString generalDate(QDate date);

// Case conversion one character at a time, so nothing changes length ("weiß" -> "WEIß").
QString ucase(QStringView text);
QString lcase(QStringView text);

} // namespace runtime
