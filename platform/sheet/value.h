#pragma once
// Cell values and the spreadsheet's numeric constants.

#include <QColor>
#include <QDateTime>
#include <QString>

namespace sheet {

// The spreadsheet's named constants, with the numbers callers pass.
enum Constant : int {
    xlAutomatic = -4105,
    xlNone = -4142,
    xlR1C1 = -4150,
    xlContinuous = 1,
    xlHairline = 1,
    xlThin = 2,
    xlMedium = -4138,
    xlThick = 4,
    xlDash = -4115,
    xlDot = -4118,
    xlLeft = -4131,
    xlRight = -4152,
    xlCenter = -4108,
    xlTop = -4160,
    xlBottom = -4107,
    xlContext = -5002,
    xlCategory = 1,
    xlValue = 2,
    xlPrimary = 1,
    xlColumns = 2,
    xlRows = 1,
    xlLine = 4,
    xlLineMarkers = 65,
    xlLocationAsNewSheet = 1,
    xlLegendPositionTop = -4160,
    xlLegendPositionBottom = -4107,
    xlLegendPositionLeft = -4131,
    xlLegendPositionRight = -4152,
    xlLegendPositionCorner = 2,
    xlMarkerStyleNone = -4142,
    xlMarkerStyleAutomatic = -4105,
    xlMarkerStyleSquare = 1,
    xlMarkerStyleDiamond = 2,
    xlMarkerStyleTriangle = 3,
    xlMarkerStyleCircle = 8,
    xlLinear = -4132,
};

// The spreadsheet's error numbers raised through the runtime's error type.
enum ErrorNumber : int {
    ErrSubscript = 9,     // no such sheet, name or item
    ErrTypeMismatch = 13, // a value that is no number
    ErrNoObject = 91,     // a call on nothing
    ErrUnsupported = 438, // the selection has no such member
    ErrApplication = 1004 // everything else the spreadsheet refuses
};

enum class CellError { Null, Div0, Value, Ref, Name, Num, NA };

// "#DIV/0!" and its kind.
QString cellErrorText(CellError error);

class Value {
public:
    enum class Type { Empty, Number, Text, Boolean, Error };

    Value() = default;
    Value(double number) : m_type(Type::Number), m_number(number) {}
    Value(int number) : m_type(Type::Number), m_number(number) {}
    Value(const QString& text) : m_type(Type::Text), m_text(text) {}
    Value(CellError error) : m_type(Type::Error), m_error(error) {}
    static Value boolean(bool b);
    // A date as the spreadsheet keeps it: days since 30 December 1899, the time as the fraction.
    static Value dateTime(const QDateTime& dateTime);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isText() const { return m_type == Type::Text; }
    bool isError() const { return m_type == Type::Error; }
    bool isDate() const { return m_date; }
    CellError error() const { return m_error; }

    // As a number the way the old runtime converts: empty is 0, True is -1, a text must be a
    // number as a whole; an error value or any other text raises error 13.
    double toNumber() const;
    // The number itself (0 unless a number or a boolean).
    double number() const { return m_number; }
    // The value as text: numbers with "." and up to 15 significant digits, errors as "#DIV/0!".
    QString toText() const;

    bool operator==(const Value& other) const;

private:
    Type m_type = Type::Empty;
    double m_number = 0;
    QString m_text;
    CellError m_error = CellError::Null;
    bool m_date = false;
};

// Serial day number of a date-time and back (whole seconds).
double dateTimeToSerial(const QDateTime& dateTime);
QDateTime serialToDateTime(double serial);

// A colour index of the spreadsheet's default palette (1..56) as RGB; an invalid colour for
// xlAutomatic, xlNone and indexes outside the palette.
QColor paletteColor(int colorIndex);

// A border weight in points (hairline 0.25, thin 0.75, medium 1.5, thick 2.25).
double borderWeightPoints(int weight);

// The text a cell shows for a value under a number format ("0", "0.000", "0.0", dates, or
// general), with "." as decimal point. Used to estimate column widths.
QString displayText(const Value& value, const QString& numberFormat);

} // namespace sheet
