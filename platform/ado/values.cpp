/*
 * Maps declared column types to field types and converts values into the forms the layer keeps.
 * Date-times go to and from the database as the fixed text "YYYY-MM-DD HH:MM:SS". storedDateTime
 * writes that text, and parseStored, built on storedParts, reads it from UTF-16 or byte strings
 * alike. coerceValue is the entry point for assignments: after a fast path for values already in
 * the field's form, it dispatches by field type to toWholeNumber, toBoolean, toDateTime or toText.
 * These share toNumber for numeric meaning and report failures through raiseError.
 */
#include "ado/values.h"

#include "ado/error.h"
#include "runtime/datetext.h"
#include "runtime/numeric.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ado {

DataType typeFromDeclaration(QStringView declaration, int* definedSize)
{
    // The size comes from the first parenthesised part: "VARCHAR(50)" gives 50, while
    // "DECIMAL(10,2)" and "CHAR(0)" give 0 because their content is not a positive integer.
    if (definedSize) {
        *definedSize = 0;
        const qsizetype open = declaration.indexOf(QLatin1Char('('));
        const qsizetype close = declaration.indexOf(QLatin1Char(')'), open + 1);
        if (open >= 0 && close > open) {
            bool ok = false;
            const int size = declaration.mid(open + 1, close - open - 1).trimmed().toInt(&ok);
            if (ok && size > 0)
                *definedSize = size;
        }
    }
    const QString d = declaration.toString().toUpper();
    const auto has = [&](const char* word) { return d.contains(QLatin1StringView(word)); };
    if (d.isEmpty())
        return adVariant;
    // The checks match substrings, and their order decides overlaps. BIGINT, SMALLINT and TINYINT
    // come before INT, MEMO and LONGTEXT before TEXT, and DATE/TIME before the rest, so "DATETIME"
    // is adDate and "LONGTEXT" is adLongVarWChar. BIT, BYTE and LONG must match the whole
    // declaration.
    if (has("BOOL") || has("YESNO") || d == QLatin1StringView("BIT"))
        return adBoolean;
    if (has("DATE") || has("TIME"))
        return adDate;
    if (has("BIGINT"))
        return adBigInt;
    if (has("SMALLINT"))
        return adSmallInt;
    if (has("TINYINT") || d == QLatin1StringView("BYTE"))
        return adUnsignedTinyInt;
    if (has("INT") || d == QLatin1StringView("LONG") || has("COUNTER") || has("AUTOINCREMENT"))
        return adInteger;
    if (has("MEMO") || has("CLOB") || has("LONGTEXT") || has("NTEXT"))
        return adLongVarWChar;
    if (has("CHAR") || has("TEXT") || has("STRING"))
        return adVarWChar;
    if (has("CURRENCY") || has("MONEY"))
        return adCurrency;
    if (has("SINGLE"))
        return adSingle;
    if (has("REAL") || has("DOUB") || has("FLOA") || has("NUMERIC") || has("DECIMAL"))
        return adDouble;
    return adVariant;
}

bool isWholeNumberType(DataType type)
{
    switch (type) {
    case adSmallInt:
    case adInteger:
    case adTinyInt:
    case adUnsignedTinyInt:
    case adBigInt: return true;
    default: return false;
    }
}

bool isNumberType(DataType type)
{
    return isWholeNumberType(type) || type == adSingle || type == adDouble || type == adCurrency;
}

bool isTextType(DataType type)
{
    switch (type) {
    case adChar:
    case adWChar:
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar: return true;
    default: return false;
    }
}

int storedDateTime(const QDateTime& value, char (&text)[32])
{
    if (!value.isValid())
        return 0;
    int year = 0, month = 0, day = 0;
    // The date and time are used as the QDateTime holds them, with no time-zone conversion.
    value.date().getDate(&year, &month, &day);
    const QTime t = value.time();
    // Years outside 0..9999 do not fit four fixed digits, so snprintf writes them (a negative year
    // with its sign) and its own length is returned.
    if (year < 0 || year > 9999)
        return std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, t.hour(), t.minute(),
                             t.second());
    // Written for every date the layer binds: digit by digit, no format to parse.
    const auto put = [&](int at, int value, int digits) {
        // put writes a number right to left into a fixed width, padding with zeros: put(5, 3, 2)
        // writes "03" at positions 5 and 6.
        for (int i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = char('0' + value % 10);
    };
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    text[10] = ' ';
    put(11, t.hour(), 2);
    text[13] = ':';
    put(14, t.minute(), 2);
    text[16] = ':';
    put(17, t.second(), 2);
    // This path always gives 19 characters plus a terminating NUL.
    text[19] = '\0';
    return 19;
}

QString storedDateTime(const QDateTime& value)
{
    char text[32];
    const int n = storedDateTime(value, text);
    return n > 0 ? QString::fromLatin1(text, n) : QString();
}

namespace {

template <class Char> int digits(const Char* s, int from, int count, int length)
{
    // Gives -1 when the digits would run past the text or any character is not 0-9. Callers read
    // at most four digits, so the value cannot overflow.
    if (from + count > length)
        return -1;
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const auto c = s[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + int(c - '0');
    }
    return v;
}

template <class Char> bool storedParts(const Char* s, int n, DateTimeParts* p)
{
    // YYYY-MM-DD[( |T)HH:MM[:SS[.fff...]]]
    if (n < 10 || s[4] != '-' || s[7] != '-')
        return false;
    // Only lengths 10, 16 and 19, or 19 plus a fraction, get through: lengths 11 to 15 and 17 to
    // 18 fail the length checks below.
    p->year = digits(s, 0, 4, n);
    p->month = digits(s, 5, 2, n);
    p->day = digits(s, 8, 2, n);
    // Here the date is only checked for digits, so month 13 passes; its validity is left to the
    // caller.
    if (p->year < 0 || p->month < 0 || p->day < 0)
        return false;
    p->hour = p->minute = p->second = 0;
    if (n > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || n < 16 || s[13] != ':')
            return false;
        p->hour = digits(s, 11, 2, n);
        p->minute = digits(s, 14, 2, n);
        if (p->hour < 0 || p->minute < 0)
            return false;
        int end = 16;
        if (n > 16) {
            if (s[16] != ':' || n < 19)
                return false;
            p->second = digits(s, 17, 2, n);
            if (p->second < 0)
                return false;
            end = 19;
            if (n > 19) {
                if (s[19] != '.')
                    return false;
                // Fraction digits are checked but dropped, not rounded: "...:59.999" reads as 59
                // seconds.
                for (int i = 20; i < n; ++i)
                    if (s[i] < '0' || s[i] > '9')
                        return false;
            }
        }
        if (end < 19 && n > end)
            return false;
    }
    // Hour, minute and second are range-checked, so "24:00" fails.
    return QTime::isValid(p->hour, p->minute, p->second);
}

template <class Char> QDateTime parseStored(const Char* s, int n)
{
    DateTimeParts p;
    if (!storedParts(s, n, &p))
        return QDateTime();
    const QDate date(p.year, p.month, p.day);
    // storedParts accepts impossible dates such as 2023-02-30; QDate rejects them here.
    if (!date.isValid())
        return QDateTime();
    return runtime::naiveDateTime(date, QTime(p.hour, p.minute, p.second));
}

// The current locale without group separators, so 12345.5 is written as plain digits with the
// locale's decimal point.
QLocale plainLocale()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// The number in a value, for number fields. false: no number meaning.
// *empty: an empty text (assigned as Null).
bool toNumber(const QVariant& v, double* out, bool* empty)
{
    *empty = false;
    switch (v.typeId()) {
    // True counts as -1 and False as 0.
    case QMetaType::Bool: *out = v.toBool() ? -1.0 : 0.0; return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    // Infinite and NaN values have no number meaning.
    case QMetaType::Float: *out = v.toDouble(); return std::isfinite(*out);
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: {
        const QString s = v.toString().trimmed();
        // A blank text is no error here: callers turn it into Null.
        if (s.isEmpty()) {
            *empty = true;
            return true;
        }
        bool ok = false;
        // Text is read in the current locale first, then with "." as decimal point. A text that
        // reads as infinity or NaN is rejected by the finiteness check.
        double d = QLocale().toDouble(s, &ok);
        if (!ok)
            d = QLocale::c().toDouble(s, &ok);
        if (!ok)
            return false;
        *out = d;
        return std::isfinite(d);
    }
    default: return false;
    }
}

QDateTime fromOleDate(double days)
{
    // Days since 30 December 1899; the fraction is the time of day (for negative days too).
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    const qint64 secs = qint64(std::llround(fraction * 86400.0));
    const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    return runtime::naiveDateTime(date).addSecs(secs);
}

QVariant toWholeNumber(const QVariant& v, DataType type)
{
    double d = 0;
    bool empty = false;
    if (!toNumber(v, &d, &empty))
        raiseError(ErrTypeMismatch);
    if (empty)
        return QVariant();
    // Rounding, half to even, comes before the range check: 2.5 becomes 2, 3.5 becomes 4, and
    // 32767.5 becomes 32768, which overflows a SmallInt.
    d = runtime::roundHalfEven(d);
    // Any other type, adInteger among them, gets the 32-bit range.
    double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    switch (type) {
    case adSmallInt:
        lo = -32768;
        hi = 32767;
        break;
    case adTinyInt:
        lo = -128;
        hi = 127;
        break;
    case adUnsignedTinyInt:
        lo = 0;
        hi = 255;
        break;
    case adBigInt:
        lo = -9223372036854775808.0;
        hi = 9223372036854774784.0; // the largest double below 2^63
        break;
    default: break;
    }
    if (d < lo || d > hi)
        raiseError(ErrOverflow, runtime::errorDescription(ErrOverflow));
    // Because hi stays below 2^63, this conversion to qlonglong never goes out of range.
    if (type == adBigInt)
        return QVariant(qlonglong(d));
    return QVariant(int(d));
}

QVariant toDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = runtime::toNaive(v.toDateTime());
        if (!dt.isValid())
            return QVariant();
        const QTime t = dt.time();
        // Milliseconds are cut, not rounded: 10:00:00.900 becomes 10:00:00.
        if (t.msec() == 0)
            return dt;
        return runtime::naiveDateTime(dt.date(), QTime(t.hour(), t.minute(), t.second()));
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(runtime::naiveDateTime(d)) : QVariant();
    }
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        const QDateTime dt = parseDateTimeText(s);
        // A non-empty text that is no date raises an error, while an empty one gives Null.
        if (!dt.isValid())
            raiseError(ErrTypeMismatch);
        return dt;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Infinite, NaN and out-of-range day numbers raise an overflow instead of producing a
        // date.
        if (!std::isfinite(d) || d < -657434.0 || d > 2958465.999999)
            raiseError(ErrOverflow, runtime::errorDescription(ErrOverflow));
        return fromOleDate(d);
    }
    // Types not listed, bool among them, have no date meaning.
    default: raiseError(ErrTypeMismatch);
    }
}

QVariant toBoolean(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        // The words are compared case-insensitively after trimming. Any other text, such as "0" or
        // "-1", is read as a number below, so "yes" raises a type mismatch.
        if (s.compare(QLatin1StringView("Wahr"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1StringView("Falsch"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    double d = 0;
    bool empty = false;
    if (!toNumber(v, &d, &empty))
        raiseError(ErrTypeMismatch);
    if (empty)
        return QVariant();
    // Any non-zero number is True: 0.5 and -1 both give true.
    return d != 0.0;
}

QVariant toText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString: return v;
    // Yes/No becomes the German words here, while criteriaText uses "True"/"False".
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case QMetaType::QDateTime: return runtime::generalDate(v.toDateTime());
    case QMetaType::QDate: return runtime::generalDate(v.toDate());
    case QMetaType::Double:
    // Doubles keep up to 15 significant digits, which drops binary noise such as 0.1 + 0.2 showing
    // as 0.30000000000000004; in a German locale the result would read 0,3.
    case QMetaType::Float: return plainLocale().toString(v.toDouble(), 'g', 15);
    default:
        // Other types use QVariant's own string conversion, so an int 42 gives "42".
        if (v.canConvert<QString>())
            return v.toString();
        raiseError(ErrTypeMismatch);
    }
}

} // namespace

// The view's UTF-16 code units are compared directly with ASCII digits, with no conversion of the
// text.
QDateTime parseStoredDateTime(QStringView text) { return parseStored(text.utf16(), int(text.size())); }

QDateTime parseStoredDateTime(const char* text, int length) { return parseStored(text, length); }

bool parseStoredParts(const char* text, int length, DateTimeParts* parts) { return storedParts(text, length, parts); }

QDateTime parseDateTimeText(QStringView text)
{
    const QStringView t = text.trimmed();
    // The stored forms are tried first, so an ISO text never reaches the German pattern.
    QDateTime dt = parseStoredDateTime(t);
    if (dt.isValid())
        return dt;
    // German dates need a four-digit year and two-digit minutes: "3.10.2024 7:05" gives 2024-10-03
    // 07:05:00, and "3.10.24" is invalid.
    static const QRegularExpression german(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = german.match(t.toString());
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.capturedView(3).toInt(), m.capturedView(2).toInt(), m.capturedView(1).toInt());
    const QTime time(m.capturedView(4).toInt(), m.capturedView(5).toInt(), m.capturedView(6).toInt());
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return runtime::naiveDateTime(date, time);
}

QVariant coerceValue(const QVariant& value, DataType type)
{
    // Null of any kind returns before any conversion, so it never raises.
    if (isNull(value))
        return QVariant();
    // Most assignments already have the field's type.
    switch (value.typeId()) {
    // The fast path keeps the value untouched only when it is already exactly in the field's form:
    // an int for adInteger, text for a text field, or a whole-second UTC QDateTime for a date
    // field. An int for adSmallInt still goes through the range check.
    case QMetaType::Int:
        if (type == adInteger)
            return value;
        break;
    case QMetaType::QString:
        if (isTextType(type))
            return value;
        break;
    case QMetaType::QDateTime: {
        // The QDateTime is read in place from the variant's storage rather than through
        // toDateTime().
        const QDateTime& dt = *static_cast<const QDateTime*>(value.constData());
        // A UTC QDateTime is the naive form described in types.h. Any other, or one with
        // milliseconds, goes through toDateTime to be normalised.
        if ((type == adDate || type == adDBTimeStamp) && dt.isValid() && dt.timeSpec() == Qt::UTC
            && dt.time().msec() == 0)
            return value;
        break;
    }
    default: break;
    }
    if (isWholeNumberType(type))
        return toWholeNumber(value, type);
    switch (type) {
    case adSingle:
    case adDouble:
    case adCurrency: {
        double d = 0;
        bool empty = false;
        if (!toNumber(value, &d, &empty))
            raiseError(ErrTypeMismatch);
        if (empty)
            return QVariant();
        if (type == adSingle) {
            // A magnitude beyond float's largest value is an overflow rather than infinity.
            if (std::fabs(d) > double(std::numeric_limits<float>::max()))
                raiseError(ErrOverflow, runtime::errorDescription(ErrOverflow));
            // Single values are rounded to float precision but kept as double: 0.1 becomes
            // 0.100000001490116.
            d = double(float(d));
        }
        // Double and Currency keep the value as read, without rounding.
        return d;
    }
    case adBoolean: return toBoolean(value);
    case adDate:
    case adDBTimeStamp: return toDateTime(value);
    case adVariant:
    // adVariant and adEmpty fields take any value unchanged.
    case adEmpty: return value;
    default:
        if (isTextType(type))
            return toText(value);
        // Types outside these groups keep the value as given.
        return value;
    }
}

QString criteriaText(const QVariant& value)
{
    if (isNull(value))
        return QString();
    switch (value.typeId()) {
    // Unlike toText, Yes/No is written in English, and doubles always use "." whatever the locale:
    // 2.5 gives "2.5".
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: return runtime::generalDate(value.toDateTime());
    case QMetaType::QDate: return runtime::generalDate(value.toDate());
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 15);
    default: return value.toString();
    }
}

} // namespace ado
