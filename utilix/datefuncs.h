#pragma once
// Date helpers of the utility class: week number, leap year, "smart" dates, Easter,
// month names and the time-zone bias.

#include "com/types.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace utilix::datefuncs {

// 1 plus the number of Mondays after 1 January up to and including the date: the week
// that holds 1 January is week 1 whatever its weekday (not the ISO week).
int32_t getWeekNumber(QDate date);

// The Gregorian rule.
bool IsLapYear(int32_t year);

// A date text in the current locale's short or long format (or yyyy-MM-dd), else six
// digits read as ddmmyy with the century 19 for years 36-99 and 20 otherwise; anything
// else gives the zero date (30 December 1899).
com::OleDate getDate(const QString& ddmmyy);

// Easter Sunday by Gauss's rule (M = 24, N = 5). A year the date type cannot hold (outside
// 100..9999, negative ones included) raises runtime error 6.
QDate getEasterSunday(int32_t year);

// The English name when english is set (the number's absolute value modulo 12, 0 being
// December); otherwise the current locale's name, the number counted on like months of
// a date (13 is January, 0 December).
QString getMonthText(int32_t monthInd, bool english = false);

// The standard-time bias of the system's time zone in minutes, UTC minus local time
// (Central Europe: -60 all year; daylight saving time is not part of it).
int32_t getLocalGMTtimeOffset();

} // namespace utilix::datefuncs
