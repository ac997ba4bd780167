#include "core/match/limitinputs.h"

#include "runtime/numeric.h"

#include <cmath>

namespace core::match {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// The number at the start of the text: blanks, sign, digits, one ".", exponent. Unlike the
// general numeric value, a blank ends the number ("1 2" is 1), there are no "&H" literals,
// and a number too large for a double is infinite rather than 0.
double leadingNumber(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    qsizetype i = begin;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype intStart = i;
    i = skipDigits(text, i);
    bool digits = i > intStart;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fracStart = ++i;
        i = skipDigits(text, i);
        digits = digits || i > fracStart;
    }
    if (!digits)
        return 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype expEnd = skipDigits(text, j);
        if (expEnd > j)
            i = expEnd;
    }
    // Out of range gives +-infinity or 0 (not ok), which is the value meant here.
    bool ok = false;
    return text.sliced(begin, i - begin).toString().toDouble(&ok);
}

} // namespace

int limitValue(QStringView text)
{
    const double v = std::fabs(runtime::intFloor(leadingNumber(text)));
    return v < MaxLimitInput ? int(v) : MaxLimitInput;
}

QString normalisedLimitText(QStringView text) { return QString::number(limitValue(text)); }

SoundControlStates soundControlStates(bool soundDevice, bool timeWarningWavExists, bool timeEndWavExists,
                                      bool soundChecked)
{
    return {soundDevice && timeWarningWavExists, soundChecked && timeEndWavExists};
}

} // namespace core::match
