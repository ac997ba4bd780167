#include "forms/fieldtext.h"

#include "runtime/datetext.h"

#include <QDateTime>
#include <QLocale>

namespace forms {

namespace {

// General date text built by hand: grids show thousands of dates, and the format string
// costs far more than the digits.
QString dateTimeText(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999)
        return runtime::generalDate(value);
    const bool withTime = time.hour() != 0 || time.minute() != 0 || time.second() != 0;
    QString text(withTime ? 19 : 10, Qt::Uninitialized);
    QChar* out = text.data();
    const auto two = [&out](int n) {
        *out++ = QLatin1Char(char('0' + n / 10));
        *out++ = QLatin1Char(char('0' + n % 10));
    };
    two(date.day());
    *out++ = QLatin1Char('.');
    two(date.month());
    *out++ = QLatin1Char('.');
    two(date.year() / 100);
    two(date.year() % 100);
    if (withTime) {
        *out++ = QLatin1Char(' ');
        two(time.hour());
        *out++ = QLatin1Char(':');
        two(time.minute());
        *out++ = QLatin1Char(':');
        two(time.second());
    }
    return text;
}

} // namespace

QString fieldText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case QMetaType::QDateTime:
        return dateTimeText(*static_cast<const QDateTime*>(value.constData()));
    case QMetaType::QDate:
        return runtime::generalDate(value.toDate());
    default:
        return value.toString();
    }
}

} // namespace forms
