#include "runtime/numeric.h"

#include "runtime/vberror.h"

#include <cmath>
#include <limits>

namespace runtime {

namespace {
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }
} // namespace

double val(QStringView text)
{
    // Blanks inside the number are skipped, as the old function did ("1 2" -> 12).
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            s += c;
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
        for (int i = from; i < s.size(); ++i) {
            const int d = s[i].isDigit() ? s[i].unicode() - '0'
                        : (base == 16 && s[i].toUpper() >= u'A' && s[i].toUpper() <= u'F') ? s[i].toUpper().unicode() - 'A' + 10
                                                                                           : -1;
            if (d < 0 || d >= base)
                break;
            v = v * base + d;
            if (++digits > 16)
                break;
        }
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
        if (expDigits)
            number += exp;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0;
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
    // Round half away from zero on the decimal value, not on the binary one.
    const double scaled = v * 1000.0;
    double r = std::round(scaled);
    if (std::fabs(scaled - std::trunc(scaled)) != 0.5 && std::fabs(r - scaled) > 0.5 - 1e-9 && std::fabs(r - scaled) < 0.5 + 1e-9)
        r = std::round(scaled);
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    return l.toString(r / 1000.0, 'f', 3);
}

} // namespace runtime
