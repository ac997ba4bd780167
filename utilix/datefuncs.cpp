/*
 * Date helpers behind clsUtilix. getDate first tries the locale's short and long date formats,
 * loosened to accept one-digit days and months plus a four-digit variant of any two-digit year,
 * then ISO, then plain six-digit ddmmyy. The remaining functions compute results directly from the
 * year or month number.
 */
#include "datefuncs.h"

#include "runtime/numeric.h"
#include "runtime/vberror.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>
#include <cstdlib>

namespace utilix::datefuncs {

namespace {

// Single-letter day and month fields accept one or two digits ("1.1.2000").
QString relaxed(QString format)
{
    format.replace(QLatin1String("dd"), QLatin1String("d"));
    // MMMM and MMM are parked as control characters so the MM-to-M replacement cannot cut them:
    // "dd MMMM yyyy" becomes "d MMMM yyyy", and "dd.MM.yy" becomes "d.M.yy".
    format.replace(QLatin1String("MMMM"), QLatin1String("\x01"));
    format.replace(QLatin1String("MMM"), QLatin1String("\x02"));
    format.replace(QLatin1String("MM"), QLatin1String("M"));
    format.replace(QLatin1Char('\x02'), QLatin1String("MMM"));
    format.replace(QLatin1Char('\x01'), QLatin1String("MMMM"));
    return format;
}

bool hasTwoDigitYear(const QString& format)
{
    // A "yyyy" format also contains "yy", so the second test keeps four-digit formats out.
    return format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
}

// Reads the text as a date of the current locale. Two-digit years fall into 1930-2029.
QDate localeDate(const QString& text)
{
    const QLocale locale;
    QStringList formats;
    // The short format is tried before the long one, and the first format that gives a valid date
    // wins.
    for (const QString& f : {locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat)}) {
        const QString r = relaxed(f);
        formats << r;
        // Also accepts a full year typed into a two-digit format, so "1.2.2003" parses under
        // "d.M.yy".
        if (hasTwoDigitYear(r)) {
            QString fourDigits = r;
            fourDigits.replace(QLatin1String("yy"), QLatin1String("yyyy"));
            formats << fourDigits;
        }
    }
    for (const QString& f : std::as_const(formats)) {
        QDate d = locale.toDate(text, f);
        if (!d.isValid())
            continue;
        // A parsed year before 1930 gains a century: a two-digit "05" read as 1905 becomes 2005,
        // and "45" stays 1945.
        if (hasTwoDigitYear(f) && d.year() < 1930)
            d = d.addYears(100);
        return d;
    }
    // If no locale format fits, the text is read as an ISO date such as "2000-01-31".
    return QDate::fromString(text, Qt::ISODate);
}

bool isDigits(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    // An empty text is not digits.
    return !text.isEmpty();
}

} // namespace

int32_t getWeekNumber(QDate date)
{
    const QDate jan1(date.year(), 1, 1);
    // Days since the Monday on or before 1 January, in whole weeks.
    const qint64 fromMonday = jan1.daysTo(date) + (jan1.dayOfWeek() - 1);
    return int32_t(fromMonday / 7) + 1;
}

// Example: 1900 is not a leap year, but 2000 is.
bool IsLapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

com::OleDate getDate(const QString& ddmmyy)
{
    // A bare number is never a date of the locale, only possibly ddmmyy.
    const QString text = ddmmyy.trimmed();
    if (!isDigits(text)) {
        const QDate d = localeDate(text);
        if (d.isValid())
            return com::OleDate::fromDate(d);
    }
    // This check uses the text as given, not the trimmed one, so exactly six digits are needed.
    if (ddmmyy.size() != 6 || !isDigits(ddmmyy))
        return {};
    const int day = ddmmyy.left(2).toInt();
    const int month = ddmmyy.mid(2, 2).toInt();
    const int yy = ddmmyy.right(2).toInt();
    // A two-digit year above 35 is in the 1900s: "311299" gives 31 December 1999, and "010135"
    // gives 1 January 2035.
    const int century = yy > 35 ? 19 : 20;
    const QDate d(century * 100 + yy, month, day);
    // Numbers that are not a real date, such as "310299", give an empty OleDate.
    return d.isValid() ? com::OleDate::fromDate(d) : com::OleDate{};
}

QDate getEasterSunday(int32_t year)
{
    const int y = runtime::toInteger(year);
    // The date type holds the years 100 to 9999 only.
    if (y < 100 || y > 9999)
        runtime::raise(runtime::ErrOverflow);
    // Worked example for 2024: a=10, b=0, c=1, d=214%30=4, e=33%7=5, s=31, so 31 March.
    const int a = y % 19;
    const int b = y % 4;
    const int c = y % 7;
    const int d = (19 * a + 24) % 30;
    const int e = (2 * b + 4 * c + 6 * d + 5) % 7;
    const int s = 22 + d + e;
    if (s <= 31)
        return QDate(y, 3, s);
    // s=56 means d=28 and e=6; when a>10 this moves 25 April back to 18 April.
    if (s == 56 && d == 28 && a > 10)
        return QDate(y, 4, 18);
    // s=57 means d=29 and e=6; this moves 26 April back to 19 April.
    if (s == 57)
        return QDate(y, 4, 19);
    return QDate(y, 4, s - 31);
}

QString getMonthText(int32_t monthInd, bool english)
{
    if (english) {
        static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
        // Uses the absolute value modulo 12, with 0 meaning December: 13 gives January, 0 gives
        // December, and -2 gives February.
        const int m = int(std::llabs(qint64(monthInd)) % 12);
        return QString::fromLatin1(names[m == 0 ? 11 : m - 1]);
    }
    // Wraps into 1..12 keeping the sign: 0 gives month 12, 13 gives 1, and -1 gives 11.
    const int m = int(((qint64(monthInd) - 1) % 12 + 12) % 12) + 1;
    return QLocale().monthName(m, QLocale::LongFormat);
}

int32_t getLocalGMTtimeOffset()
{
    // The standard offset leaves out daylight saving, so summer time does not change the result.
    const int seconds = QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc());
    // Seconds east of UTC become minutes with the sign flipped: UTC+1 gives 3600 seconds, which
    // returns -60.
    return -seconds / 60;
}

} // namespace utilix::datefuncs
