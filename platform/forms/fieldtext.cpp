/*
 * Turns a field's value into the text a bound widget shows. Whole numbers from 0 to 1023 come from
 * a table built once. Naive date-times with four-digit years are written by hand as "dd.MM.yyyy"
 * or "dd.MM.yyyy hh:mm:ss". Other date-times and dates go to runtime::generalDate. Other values
 * follow their type.
 */
#include "forms/fieldtext.h"

#include "runtime/datetext.h"

#include <QDateTime>
#include <QLocale>
#include <array>

namespace forms {

namespace {

// General date text built by hand: grids show thousands of dates, and Qt's calendar and
// format string cost far more than the digits.
struct Civil {
    qint64 year;
    int month, day, hour, minute, second;
};

// Naive values are kept in Qt::UTC: their count of milliseconds is the wall-clock time.
Civil civilTime(qint64 msecs)
{
    // Integer division truncates toward zero, so negative times are floored by hand: -1 ms gives
    // day -1 and rest 86399999, which is 23:59:59 of the day before.
    qint64 days = msecs / 86400000, rest = msecs % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    const runtime::CivilDate date = runtime::civilFromDays(days);
    const int seconds = int(rest / 1000);
    return Civil{date.year, date.month, date.day, seconds / 3600, seconds / 60 % 60, seconds % 60};
}

QString dateTimeText(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    if (value.timeSpec() != Qt::UTC)
        return runtime::generalDate(value);
    const Civil t = civilTime(value.toMSecsSinceEpoch());
    // The fixed layout has room for four year digits only; other years go to generalDate.
    if (t.year < 1000 || t.year > 9999)
        return runtime::generalDate(value);
    // Midnight shows the date alone in 10 characters; any time of day adds " hh:mm:ss" for 19.
    const bool withTime = t.hour != 0 || t.minute != 0 || t.second != 0;
    QString text(withTime ? 19 : 10, Qt::Uninitialized);
    QChar* out = text.data();
    const auto two = [&out](int n) {
        *out++ = QLatin1Char(char('0' + n / 10));
        *out++ = QLatin1Char(char('0' + n % 10));
    };
    two(t.day);
    *out++ = QLatin1Char('.');
    two(t.month);
    *out++ = QLatin1Char('.');
    // The year is written as two pairs: 2024 gives "20" and then "24".
    two(int(t.year / 100));
    two(int(t.year % 100));
    if (withTime) {
        *out++ = QLatin1Char(' ');
        two(t.hour);
        *out++ = QLatin1Char(':');
        two(t.minute);
        *out++ = QLatin1Char(':');
        two(t.second);
    }
    return text;
}

// Grids show thousands of small numbers (innings, points, keys): their texts are made once.
QString numberText(qlonglong n)
{
    constexpr int Kept = 1024;
    static const std::array<QString, Kept> kept = [] {
        std::array<QString, Kept> texts;
        for (int i = 0; i < Kept; ++i)
            texts[size_t(i)] = QString::number(i);
        return texts;
    }();
    // Negative numbers and numbers of 1024 or more are formatted on each call.
    return n >= 0 && n < Kept ? kept[size_t(n)] : QString::number(n);
}

} // namespace

QString fieldText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType: return QString();
    case QMetaType::QString: return *static_cast<const QString*>(value.constData());
    case QMetaType::Int: return numberText(*static_cast<const int*>(value.constData()));
    case QMetaType::LongLong: return numberText(*static_cast<const qlonglong*>(value.constData()));
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // Gives the shortest text that reads back as the same double, with the default locale's
        // decimal sign and no grouping, so 1234.5 stays 1234.5 or becomes 1234,5.
        return locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case QMetaType::QDateTime: return dateTimeText(*static_cast<const QDateTime*>(value.constData()));
    case QMetaType::QDate: return runtime::generalDate(value.toDate());
    // Any other type that is null shows as empty text.
    default: return value.isNull() ? QString() : value.toString();
    }
}

} // namespace forms
