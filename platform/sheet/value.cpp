/*
 * Implements the cell value and the helpers for serial dates, palette colours, border weights and
 * the display text used in width estimates. A Value carries a type tag; numbers and booleans share
 * m_number, with booleans stored as 1 or 0. A date is an ordinary number with a flag, counted in
 * days from 30 December 1899 with the time of day as the fraction.
 */
#include "sheet/value.h"

#include "runtime/numeric.h"
#include "runtime/vberror.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sheet {

QString cellErrorText(CellError error)
{
    switch (error) {
    case CellError::Null: return QStringLiteral("#NULL!");
    case CellError::Div0: return QStringLiteral("#DIV/0!");
    case CellError::Value: return QStringLiteral("#VALUE!");
    case CellError::Ref: return QStringLiteral("#REF!");
    case CellError::Name: return QStringLiteral("#NAME?");
    case CellError::Num: return QStringLiteral("#NUM!");
    case CellError::NA: return QStringLiteral("#N/A");
    }
    return {};
}

Value Value::boolean(bool b)
{
    Value v;
    v.m_type = Type::Boolean;
    // Stored as 1 or 0 so that number() gives 1 for true, while toNumber converts it to -1.
    v.m_number = b ? 1 : 0;
    return v;
}

Value Value::dateTime(const QDateTime& dateTime)
{
    Value v(dateTimeToSerial(dateTime));
    v.m_date = true;
    return v;
}

double Value::toNumber() const
{
    switch (m_type) {
    case Type::Empty: return 0;
    case Type::Number: return m_number;
    case Type::Boolean: return m_number != 0 ? -1 : 0;
    case Type::Text: {
        double out = 0;
        // Blank or whitespace-only text raises error 13 rather than giving 0, unlike an empty
        // cell.
        if (!m_text.trimmed().isEmpty() && runtime::textToNumber(m_text, &out))
            return out;
        break;
    }
    case Type::Error: break;
    }
    runtime::raise(ErrTypeMismatch);
}

QString Value::toText() const
{
    switch (m_type) {
    case Type::Empty: return {};
    // With 15 significant digits, 0.1 + 0.2 shows as "0.3" rather than with its binary tail.
    case Type::Number: return QString::number(m_number, 'g', 15);
    case Type::Text: return m_text;
    case Type::Boolean: return m_number != 0 ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case Type::Error: return cellErrorText(m_error);
    }
    return {};
}

bool Value::operator==(const Value& other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Empty: return true;
    case Type::Number:
    // The date flag is not compared, so a date equals a plain number of the same serial. A Number
    // 1 and a Boolean true differ because their types differ.
    case Type::Boolean: return m_number == other.m_number;
    case Type::Text: return m_text == other.m_text;
    case Type::Error: return m_error == other.m_error;
    }
    return false;
}

static const QDateTime& epoch()
{
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0));
    return e;
}

double dateTimeToSerial(const QDateTime& dateTime)
{
    // Example: 31 December 1899 at 12:00 gives 1 day plus 43200 / 86400, that is 1.5.
    const qint64 days = epoch().date().daysTo(dateTime.date());
    return double(days) + double(QTime(0, 0).secsTo(dateTime.time())) / 86400.0;
}

QDateTime serialToDateTime(double serial)
{
    // Flooring keeps the fraction non-negative for serials before the epoch. Example: -0.25 gives
    // day -1 and fraction 0.75, so 29 December 1899 at 18:00. A fraction that rounds to 86400
    // seconds rolls over into the next day.
    const double days = std::floor(serial);
    const int seconds = int(std::lround((serial - days) * 86400.0));
    return QDateTime(epoch().date().addDays(qint64(days)), QTime(0, 0)).addSecs(seconds);
}

QColor paletteColor(int colorIndex)
{
    // The spreadsheet's default 56-colour palette.
    static constexpr std::array<unsigned, 56> palette = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
        0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
        0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
        0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
        0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    // xlAutomatic and xlNone are negative and fall below 1, so they give an invalid colour, as do
    // 0 and 57 upwards.
    if (colorIndex < 1 || colorIndex > int(palette.size()))
        return {};
    return QColor::fromRgb(palette[size_t(colorIndex - 1)]);
}

double borderWeightPoints(int weight)
{
    switch (weight) {
    case xlHairline: return 0.25;
    case xlMedium: return 1.5;
    case xlThick: return 2.25;
    // xlThin and every weight not listed give 0.75 points.
    default: return 0.75;
    }
}

QString displayText(const Value& value, const QString& numberFormat)
{
    if (!value.isNumber())
        return value.toText();
    // Only the section before the first ";" is used, the positive-number part of the format.
    const QStringView format = QStringView(numberFormat).left(numberFormat.indexOf(QLatin1Char(';')));
    // "0", "0.0", "0.00" and so on (a last line break allowed), checked by hand: this runs for
    // every number of a column whose width is estimated.
    if (const QStringView f = format.endsWith(u'\n') ? format.chopped(1) : format; f.startsWith(u'0')) {
        // Example: "0.000" has size 5 and so gives 3 decimals, so 2.5 shows as "2.500". "0." and
        // "0#" fall through to the checks below.
        if (f.size() == 1)
            return QString::number(value.number(), 'f', 0);
        if (f.size() > 2 && f[1] == u'.' && std::all_of(f.begin() + 2, f.end(), [](QChar c) { return c == u'0'; }))
            return QString::number(value.number(), 'f', int(f.size() - 2));
    }
    // A date format shows as long as its pattern, near enough for a width.
    if (format.contains(QLatin1Char('d'), Qt::CaseInsensitive) || format.contains(QLatin1Char('y'), Qt::CaseInsensitive)
        || format.contains(QLatin1String("h:mm"), Qt::CaseInsensitive))
        return QString(format.size(), QLatin1Char('0'));
    // General and every other format show up to 10 significant digits.
    return QString::number(value.number(), 'g', 10);
}

} // namespace sheet
