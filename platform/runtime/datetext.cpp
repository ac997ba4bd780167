/*
 * Converts dates and text the way the old runtime did: general date text, naive date-times carried
 * in Qt::UTC so Qt never shifts them, case mapping one code point at a time, and day counts turned
 * into calendar dates without QDate. The date-time form of generalDate hands midnight values to
 * the date-only form, so both share one date pattern.
 */
#include "runtime/datetext.h"

#include <QChar>

namespace runtime {

QString generalDate(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    const QTime t = dateTime.time();
    // Milliseconds are not checked, so 00:00:00.500 also prints as the date alone.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return generalDate(dateTime.date());
    return dateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QDateTime naiveDateTime(QDate date, QTime time) { return QDateTime(date, time, Qt::UTC); }

QDateTime toNaive(const QDateTime& value)
{
    if (!value.isValid() || value.timeSpec() == Qt::UTC)
        return value;
    // Rebuilt from the wall-clock fields rather than converted with toUTC(): a local 14:30 stays
    // 14:30.
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

QDateTime naiveNow()
{
    const QDateTime local = QDateTime::currentDateTime();
    const QTime t = local.time();
    // Rebuilding the QTime from hour, minute and second drops the milliseconds.
    return QDateTime(local.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

QString generalDate(QDate date)
{
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

namespace {
template <typename Map> QString mapCodePoints(QStringView text, Map map)
{
    // QString::toUpper applies full case mappings ("ß" -> "SS"); the old runtime mapped
    // each character on its own, which is the simple mapping.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A lone surrogate is passed to the mapping as it stands.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const auto mapped = QChar::fromUcs4(map(c));
        out.append(QStringView(mapped));
    }
    return out;
}
} // namespace

QString ucase(QStringView text)
{
    return mapCodePoints(text, [](char32_t c) { return QChar::toUpper(c); });
}

QString lcase(QStringView text)
{
    return mapCodePoints(text, [](char32_t c) { return QChar::toLower(c); });
}

CivilDate civilFromDays(qint64 days)
{
    // H. Hinnant's civil_from_days.
    const qint64 z = days + 719468;
    // Subtracting before the division rounds a negative z down rather than toward zero, so days
    // before the epoch land in the earlier era.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    // For days = 0: z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, month 1, giving
    // 1970-01-01.
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, int(doy - (153 * mp + 2) / 5 + 1)};
}

} // namespace runtime
