#pragma once
// Cell areas, their addresses in both notations, and the formulas the reports write:
// numbers, absolute R1C1 references and areas, SUM, AVERAGE, MAX, INT, + - * / and
// parentheses.

#include "sheet/value.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

namespace sheet {

inline constexpr int MaxRows = 1048576;
inline constexpr int MaxColumns = 16384;

// A rectangle of cells, 1-based and inclusive.
struct Area {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;

    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
    bool wholeColumns() const { return top == 1 && bottom == MaxRows; }
    bool wholeRows() const { return left == 1 && right == MaxColumns; }
    bool contains(int row, int column) const
    {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool operator==(const Area&) const = default;
};

// "A" for 1, "Z" for 26, "AA" for 27.
QString columnLetters(int column);
// "$E$2", "$A$2:$A$15", "$C:$D", "$1:$1"; without the dollars when not absolute.
QString a1Address(const Area& area, bool absolute = true);
// "R2C5", "R2C1:R15C1", "C3:C4", "R1".
QString r1c1Address(const Area& area);
// An A1 address ("B3", "$A$2:A15", "C:D", "1:1"); nothing for any other text.
std::optional<Area> parseA1(QStringView text);
// An absolute R1C1 address ("R2C5", "R2C1:R15C1"); nothing for any other text.
std::optional<Area> parseR1C1(QStringView text);
// A sheet name as a formula names it: quoted unless it is plain ASCII letters, digits and "_".
QString quotedSheetName(const QString& name);

// What a formula reads: single cells and the values in an area (blanks left out).
class CellReader {
public:
    virtual ~CellReader() = default;
    virtual Value cell(int row, int column) = 0;
    virtual void forEachValue(const Area& area, const std::function<void(const Value&)>& visit) = 0;
    // SUM, AVERAGE or MAX of one area; a reader may keep the result while nothing changes.
    virtual Value aggregate(const QString& function, const Area& area, const std::function<Value()>& compute)
    {
        return compute();
    }
};

class Formula {
public:
    // Raises error 1004 for a text outside the supported shapes.
    static Formula fromR1C1(const QString& text);

    const QString& r1c1() const { return m_text; }
    // The same formula with A1 references ("=SUM($A$2:$A$5)/$F$5").
    QString toA1() const;
    // The areas the formula reads.
    std::vector<Area> references() const;
    Value evaluate(CellReader& reader) const;

    struct Token {
        enum Kind { Number, Ref, Function, Operator, Open, Close, Comma } kind;
        QString text; // function names upper case, operators and numbers as written; none for references
        double number = 0;
        Area area;
    };

private:
    QString m_text;
    std::vector<Token> m_tokens;
};

} // namespace sheet
