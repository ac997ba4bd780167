#pragma once
// The sheets of a workbook: a worksheet, its cells and their formatting, and the ranges,
// fonts and comments the reports write through.

#include "sheet/cellstore.h"
#include "sheet/formula.h"
#include "sheet/value.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sheet {

class Application;
class Workbook;

// Cell formatting; an unset member leaves what is underneath.
struct Format {
    std::optional<QString> numberFormat;
    std::optional<bool> bold;
    std::optional<int> fontColorIndex;
    std::optional<int> horizontalAlignment;
    std::optional<int> verticalAlignment;
    std::optional<bool> wrapText;
    std::optional<int> orientation;
    std::optional<int> indentLevel;
    std::optional<bool> shrinkToFit;
    std::optional<int> readingOrder;
    std::optional<bool> border; // a thin box

    void overlay(const Format& top);
    bool isEmpty() const;
    bool operator==(const Format&) const = default;
};

struct Comment {
    QString text;
    bool visible = false;
};

struct PageSetup {
    QString leftHeader, centerHeader, rightHeader;
    QString leftFooter, centerFooter, rightFooter;
    // Printed scaled to this many pages across (0: not scaled).
    int fitToPagesWide = 0;
};

// ---- sheets ------------------------------------------------------------------------------

class SheetBase : public std::enable_shared_from_this<SheetBase> {
public:
    enum class Kind { Worksheet, Chart };
    virtual ~SheetBase() = default;

    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    // Refused (1004) when empty, longer than 31 characters, with one of []:*?/\ or already
    // used by another sheet of the workbook (without regard to case).
    void setName(const QString& name);
    bool visible() const { return m_visible; }
    // Hiding the last visible sheet is refused; hiding the active sheet activates a visible one.
    void setVisible(bool visible);
    void activate();
    void select() { activate(); }
    std::shared_ptr<Workbook> workbook() const { return m_workbook.lock(); }

protected:
    SheetBase(Kind kind, const std::shared_ptr<Workbook>& workbook, const QString& name);

private:
    friend class Workbook;
    Kind m_kind;
    std::weak_ptr<Workbook> m_workbook;
    QString m_name;
    bool m_visible = true;
};

class Range;

class Worksheet : public SheetBase, public CellReader {
public:
    Worksheet(const std::shared_ptr<Workbook>& workbook, const QString& name);

    Range cells(int row, int column);
    // An A1 address ("A1", "E2:E15", "C:D", "1:1") or a defined name of a cell on this sheet.
    Range range(const QString& address);
    Range rows(int row);
    Range columns(const QString& letters); // "K:Z", "E"
    PageSetup& pageSetup() { return m_pageSetup; }
    // Values are computed when read, so there is nothing to do.
    void calculate() {}

    // Frozen panes of this sheet's window: rows above and columns left of the split.
    int splitRow() const { return m_splitRow; }
    int splitColumn() const { return m_splitColumn; }
    bool freezePanes() const { return m_freeze; }

    // The rectangle from A1 to the last row and column that hold anything; nothing when empty.
    std::optional<Area> usedArea() const;

    struct Cell {
        Value value;
        std::shared_ptr<const Formula> formula;
        // In formats(); a sheet has a handful of formats, shared by its many cells.
        int format = 0;
        std::unique_ptr<Comment> comment;
        bool hasContent() const { return formula || !value.isEmpty(); }
    };
    // Every stored cell; for the file writer.
    const CellStore<Cell>& storedCells() const { return m_cells; }
    // The formats of the stored cells, the empty format first.
    const std::vector<Format>& formats() const { return m_formats; }
    static quint64 cellKey(int row, int column) { return (quint64(row) << 16) | quint64(column); }
    const std::map<int, Format>& rowFormats() const { return m_rowFormats; }
    const std::map<int, Format>& columnFormats() const { return m_columnFormats; }
    const std::map<int, double>& columnWidths() const { return m_columnWidths; }

    // The value of a cell, formulas computed.
    Value cell(int row, int column) override;
    void forEachValue(const Area& area, const std::function<void(const Value&)>& visit) override;
    Value aggregate(const QString& function, const Area& area, const std::function<Value()>& compute) override;

private:
    friend class Range;
    friend void applyTemplate(Workbook&, const QByteArray&);
    friend class Font;
    friend class CommentRef;
    friend class Application;
    friend class Workbook;

    const Cell* find(int row, int column) const;
    Cell& touch(int row, int column);
    void changed();
    bool hasContent(int row, int column) const;
    void applyFormat(const Area& area, const Format& format);
    Format effectiveFormat(int row, int column) const;
    // The index of `format` in formats(), added when new.
    int formatIndex(const Format& format);

    CellStore<Cell> m_cells;
    std::vector<Format> m_formats{Format{}};
    std::map<int, Format> m_rowFormats, m_columnFormats;
    std::map<int, double> m_columnWidths;
    int m_maxRow = 0, m_maxColumn = 0;
    PageSetup m_pageSetup;
    int m_splitRow = 0, m_splitColumn = 0;
    bool m_freeze = false;
    // Computed values, valid until the next change of the sheet.
    QHash<quint64, Value> m_computed;
    std::map<std::pair<QString, std::array<int, 4>>, Value> m_aggregates;
    QHash<quint64, bool> m_computing;
    // The formula set last: a column filled cell by cell repeats its text.
    std::shared_ptr<const Formula> m_lastFormula;
};

// A handle on a comment; its members raise error 91 when the cell has none.
class CommentRef {
public:
    CommentRef(std::shared_ptr<Worksheet> sheet, int row, int column);
    bool exists() const;
    QString text() const;
    void setText(const QString& text);
    bool visible() const;
    void setVisible(bool visible);

private:
    Comment& comment() const;
    std::shared_ptr<Worksheet> m_sheet;
    int m_row, m_column;
};

class Font;

// A rectangle of one worksheet. Reading a member of a bigger range reads its top-left cell;
// setting one sets every cell of it (whole rows and columns become the default of new cells).
class Range {
public:
    Range(std::shared_ptr<Worksheet> sheet, const Area& area);

    Worksheet& worksheet() const { return *m_sheet; }
    std::shared_ptr<Worksheet> worksheetPtr() const { return m_sheet; }
    const Area& area() const { return m_area; }
    int row() const { return m_area.top; }
    int column() const { return m_area.left; }
    int rowCount() const { return m_area.rows(); }
    int columnCount() const { return m_area.columns(); }

    Value value() const;
    void setValue(const Value& value);
    // The value as a number: raises error 13 for an error value or a text that is no number.
    double number() const { return value().toNumber(); }
    // A cell holding a formula or a value.
    bool hasContent() const;

    // The formula, or the value as text for a cell without one.
    QString formulaR1C1() const;
    // Raises 1004 for a formula outside the supported shapes; a text without "=" is a value.
    void setFormulaR1C1(const QString& formula);

    QString numberFormat() const;
    void setNumberFormat(const QString& format);
    Font font() const;
    // The formatting of the top-left cell, inherited rows and columns included.
    Format format() const;
    void setHorizontalAlignment(int alignment);
    void setVerticalAlignment(int alignment);
    void setWrapText(bool wrap);
    void setOrientation(int degrees);
    void setAddIndent(bool) {}
    void setIndentLevel(int level);
    void setShrinkToFit(bool shrink);
    void setReadingOrder(int order);
    // Merged cells are not modelled; unmerging is what the reports ask and is a no-op.
    void setMergeCells(bool merge);
    double columnWidth() const;
    void setColumnWidth(double width);

    Range entireColumn() const;
    Range entireRow() const;
    // Width of each column from the text its cells show under their number formats.
    void autoFit();
    Range offset(int rows, int columns) const;
    // The rectangle around this range bounded by empty rows and columns.
    Range currentRegion() const;
    // "$A$1" style, or with xlR1C1 "R1C1" style; absolute either way.
    QString address(int referenceStyle = 1) const;
    void select();

    void clearComments();
    // Raises 1004 when the cell already has one.
    CommentRef addComment(const QString& text = QString());
    CommentRef comment() const;

private:
    void applyFormat(const Format& format);
    std::shared_ptr<Worksheet> m_sheet;
    Area m_area;
};

class Font {
public:
    explicit Font(Range range) : m_range(std::move(range)) {}
    bool bold() const;
    void setBold(bool bold);
    int colorIndex() const;
    void setColorIndex(int index);

private:
    Range m_range;
};

} // namespace sheet
