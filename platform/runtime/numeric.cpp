#include "runtime/numeric.h"

#include "runtime/vberror.h"

#include <cmath>
#include <limits>

namespace runtime {

namespace {
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }
} // namespace

namespace {
// The number at the start of s (no blanks inside): its value, and in *end where it stops
// (0 when there is none). *wide tells a hex or octal literal of more than 32 bits, whose
// value is then its low 32 bits.
double leadingNumber(const QString& s, qsizetype* end, bool* wide)
{
    *end = 0;
    *wide = false;
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        int from = 2;
        if (base == 0 && s[1].isDigit()) {
            base = 8; // "&17" is octal too
            from = 1;
        }
        if (base == 0)
            return 0;
        qint64 v = 0;
        int digits = 0;
        int i = from;
        for (; i < s.size(); ++i) {
            const int d = s[i].isDigit() ? s[i].unicode() - '0'
                          : (base == 16 && s[i].toUpper() >= u'A' && s[i].toUpper() <= u'F')
                              ? s[i].toUpper().unicode() - 'A' + 10
                              : -1;
            if (d < 0 || d >= base)
                break;
            v = v * base + d;
            if (++digits > 16)
                break;
        }
        if (digits == 0)
            return 0;
        *end = i;
        *wide = v > 0xFFFFFFFFll;
        // Hex and octal literals of up to 16 bits are Integers, up to 32 bits Longs: both signed.
        if (v <= 0xFFFF && digits <= (base == 16 ? 4 : 6))
            return double(int16_t(uint16_t(v)));
        return double(int32_t(uint32_t(v)));
    }
    int i = 0;
    const int n = int(s.size());
    QString number;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        number += s[i++];
    bool digits = false;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        number += s[i++];
        digits = true;
    }
    if (i < n && s[i] == u'.') {
        number += s[i++];
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            number += s[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        QString exp = QStringLiteral("e");
        int j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            exp += s[j++];
        bool expDigits = false;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128) {
            exp += s[j++];
            expDigits = true;
        }
        if (expDigits) {
            number += exp;
            i = j;
        }
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (!ok)
        return 0;
    *end = i;
    return v;
}
} // namespace

double val(QStringView text)
{
    // Blanks inside the number are skipped, as the old function did ("1 2" -> 12).
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            s += c;
    qsizetype end = 0;
    bool wide = false;
    return leadingNumber(s, &end, &wide);
}

bool textToNumber(QStringView text, double* out)
{
    const QString s = text.trimmed().toString();
    if (s.isEmpty()) {
        *out = 0;
        return true;
    }
    qsizetype end = 0;
    bool wide = false;
    const double v = leadingNumber(s, &end, &wide);
    if (end != s.size())
        return false;
    // A literal too wide for 32 bits does not fit a Long.
    *out = wide ? std::numeric_limits<double>::infinity() : v;
    return true;
}

int32_t toLong(QStringView text)
{
    double v = 0;
    if (!textToNumber(text, &v))
        raise(ErrTypeMismatch);
    return toLong(v);
}

bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

double roundHalfEven(double v)
{
    if (!std::isfinite(v))
        return v;
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff < 0.5)
        return f;
    if (diff > 0.5)
        return f + 1;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

int32_t toLong(double v)
{
    const double r = roundHalfEven(v);
    if (!(r >= double(std::numeric_limits<int32_t>::min()) && r <= double(std::numeric_limits<int32_t>::max())))
        raise(ErrOverflow);
    return int32_t(r);
}

int16_t toInteger(double v)
{
    const double r = roundHalfEven(v);
    if (!(r >= double(std::numeric_limits<int16_t>::min()) && r <= double(std::numeric_limits<int16_t>::max())))
        raise(ErrOverflow);
    return int16_t(r);
}

double intFloor(double v) { return std::floor(v); }

QString formatAverage(double v, const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    if (!std::isfinite(v))
        return l.toString(v);
    // Round the decimal value the double stands for (its shortest decimal form), not its
    // binary value: 1.2345 is stored as 1.23449999..., yet shows as "1.235".
    QString digits = QString::number(std::fabs(v), 'f', QLocale::FloatingPointShortest);
    qsizetype point = digits.indexOf(u'.');
    if (point < 0) {
        point = digits.size();
        digits += u'.';
    }
    digits += QStringLiteral("0000");
    const bool up = digits[point + 4] >= u'5';
    digits.truncate(point + 4);
    if (up) {
        // Add one unit in the last place, carrying to the left (0.9995 -> 1.000).
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == u'.')
                continue;
            if (digits[i] == u'9') {
                digits[i] = u'0';
                continue;
            }
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
        if (i < 0)
            digits.prepend(u'1');
    }
    const double rounded = QLocale::c().toDouble(digits);
    // The nearest double of a three-decimal number prints back as that number; a
    // result of zero is shown without a sign.
    return l.toString(rounded == 0 ? 0.0 : std::copysign(rounded, v), 'f', 3);
}

} // namespace runtime
