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

// Date-times are naive local values: no zone, no daylight saving, so that arithmetic on
// them is plain and every stored value reads back as it was (also one that a clock change
// skips). They travel as QDateTime in Qt::UTC, which Qt never converts through the
// system zone; a QDateTime of any other kind is taken by its wall-clock date and time.
QDateTime naiveDateTime(QDate date, QTime time = QTime(0, 0));
QDateTime toNaive(const QDateTime& value);
// The local wall clock now, in whole seconds.
QDateTime naiveNow();

// The proleptic Gregorian date (as QDate counts) of a count of days since 1970-01-01,
// without a QDate: for code that converts many values.
struct CivilDate {
    qint64 year;
    int month;
    int day;
};
CivilDate civilFromDays(qint64 days);

// Case conversion one character at a time, so nothing changes length ("weiß" -> "WEIß").
QString ucase(QStringView text);
QString lcase(QStringView text);

} // namespace runtime
