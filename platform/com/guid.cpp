/*
 * Converts a Guid to and from its braced text of 32 hex digits: toString zero-pads each field and
 * upper-cases the result, and parse checks the fixed brace and dash positions before reading each
 * field, so text from toString parses back to an equal Guid.
 */
#include "com/guid.h"

namespace com {

QString Guid::toString() const
{
    QString s = QStringLiteral("{%1-%2-%3-%4%5-")
                    .arg(data1, 8, 16, QLatin1Char('0'))
                    .arg(data2, 4, 16, QLatin1Char('0'))
                    .arg(data3, 4, 16, QLatin1Char('0'))
                    .arg(data4[0], 2, 16, QLatin1Char('0'))
                    .arg(data4[1], 2, 16, QLatin1Char('0'));
    for (int i = 2; i < 8; ++i)
        s += QStringLiteral("%1").arg(data4[i], 2, 16, QLatin1Char('0'));
    s += QLatin1Char('}');
    // arg writes lower-case hex: data1 of 0x1a gives 0000001a, then 0000001A.
    return s.toUpper();
}

std::optional<Guid> Guid::parse(QStringView text)
{
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}')
        return std::nullopt;
    for (int i : {9, 14, 19, 24})
        if (text[i] != u'-')
            return std::nullopt;
    auto field = [&](int from, int n, bool& ok) -> uint64_t {
        uint64_t v = 0;
        for (int i = from; i < from + n; ++i) {
            const int d = QChar(text[i]).isDigit()               ? text[i].unicode() - '0'
                          : (text[i] >= u'a' && text[i] <= u'f') ? text[i].unicode() - 'a' + 10
                          : (text[i] >= u'A' && text[i] <= u'F') ? text[i].unicode() - 'A' + 10
                                                                 : -1;
            // QChar::isDigit also accepts non-ASCII digits, whose code minus '0' is not their
            // value; the bound at 127 rejects them.
            if (d < 0 || text[i].unicode() > 127) {
                ok = false;
                return 0;
            }
            v = v * 16 + uint64_t(d);
        }
        return v;
    };
    // ok only turns false; later fields still run, and the result is dropped below.
    bool ok = true;
    Guid g;
    g.data1 = uint32_t(field(1, 8, ok));
    g.data2 = uint16_t(field(10, 4, ok));
    g.data3 = uint16_t(field(15, 4, ok));
    g.data4[0] = uint8_t(field(20, 2, ok));
    g.data4[1] = uint8_t(field(22, 2, ok));
    for (int i = 0; i < 6; ++i)
        g.data4[2 + i] = uint8_t(field(25 + 2 * i, 2, ok));
    if (!ok)
        return std::nullopt;
    return g;
}

} // namespace com
