#pragma once
// An in-process spreadsheet: application, workbooks, worksheets, ranges, charts. Members
// carry the spreadsheet's own names; collections are small proxies (workbooks(),
// worksheets(), charts()). Every failure raises the runtime's error type (runtime::VbError)
// with the spreadsheet's numbers (sheet/value.h). Workbooks live in memory until the
// application saves them as .xlsx (save()) and hands the files to the desktop (handOver(),
// sheet/handover.h); releasing the application discards what was not saved.

#include "sheet/cellstore.h"
#include "sheet/formula.h"
#include "sheet/value.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sheet {

class Application;
class Workbook;
class Worksheet;
class Chart;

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

struct DefinedName {
    QString name;
    QString sheet;
    Area area;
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

// ---- charts ------------------------------------------------------------------------------

struct LineFormat {
    int colorIndex = xlAutomatic;
    int weight = xlThin;
    int lineStyle = xlContinuous;
};

struct TickLabels {
    QString numberFormat;
    int alignment = xlCenter;
    int offset = 100;
    int readingOrder = xlContext;
    int orientation = 0; // degrees, upward positive
};

class Axis {
public:
    explicit Axis(Chart* chart, int type) : m_chart(chart), m_type(type) {}
    int type() const { return m_type; }
    void select();

    bool hasTitle = false;
    QString title; // AxisTitle.Characters.Text
    bool hasMajorGridlines = false;
    bool hasMinorGridlines = false;
    LineFormat majorGridlines;
    TickLabels tickLabels;
    std::optional<double> minimumScale;

private:
    Chart* m_chart;
    int m_type;
};

struct Trendline {
    int type = xlLinear;
    QString name;
    LineFormat border;
};

class Series {
public:
    // The name set, else the text of the header cell, else "Datenreihe<n>".
    QString name() const;
    void setName(const QString& name);
    // A name set by setName rather than read from the header cell.
    bool hasOwnName() const { return m_name.has_value(); }
    // "=Sheet!R2C1:R11C1"; empty while the categories are the inning numbers.
    QString xValues() const;
    // Takes the same form; 1004 for anything else.
    void setXValues(const QString& reference);

    Trendline& addTrendline(int type = xlLinear);
    // 1-based; 9 when there is none.
    Trendline& trendline(int index);
    const std::vector<Trendline>& trendlines() const { return m_trendlines; }

    int markerBackgroundColorIndex = xlAutomatic;
    int markerForegroundColorIndex = xlAutomatic;
    int markerStyle = xlMarkerStyleAutomatic;
    int markerSize = 5;
    bool smooth = false;
    bool shadow = false;
    LineFormat border;

    // Where the data comes from.
    std::weak_ptr<Worksheet> sheet;
    Area values;
    std::optional<std::pair<int, int>> nameCell;
    std::weak_ptr<Worksheet> categorySheet;
    std::optional<Area> categories;

private:
    friend class Chart;
    int m_index = 0;
    std::optional<QString> m_name;
    std::vector<Trendline> m_trendlines;
};

class Chart : public SheetBase {
public:
    Chart(const std::shared_ptr<Workbook>& workbook, const QString& name);

    int chartType = xlLineMarkers;
    // One series per column (or row) of the source; a whole-column source is cut to the rows
    // in use. A first row of texts names the series, a first column of texts gives the
    // categories.
    void setSourceData(const Range& source, int plotBy = xlColumns);
    // The chart is a chart sheet already.
    void location(int where) {}

    bool hasTitle = false;
    QString title; // ChartTitle.Characters.Text
    bool hasLegend = true;
    int legendPosition = xlLegendPositionRight;
    bool hasDataTable = false;
    int plotAreaColorIndex = xlAutomatic; // PlotArea.Interior.ColorIndex

    // xlCategory or xlValue of the primary group; 9 for anything else.
    Axis& axes(int type, int group = xlPrimary);
    int seriesCount() const { return int(m_series.size()); }
    // 1-based; 9 when there is none.
    Series& seriesCollection(int index);
    // ChartArea.Select: activates the chart and selects its area.
    void selectChartArea();

private:
    std::array<Axis, 2> m_axes;
    std::vector<std::unique_ptr<Series>> m_series;
};

// ---- workbook and application ------------------------------------------------------------

class Workbook : public std::enable_shared_from_this<Workbook> {
public:
    Workbook(const std::shared_ptr<Application>& application, const QString& name);

    QString name() const { return m_name; }
    std::shared_ptr<Application> application() const { return m_application.lock(); }

    class Worksheets {
    public:
        explicit Worksheets(Workbook& book) : m_book(book) {}
        int count() const;
        // Before the active sheet; becomes active.
        std::shared_ptr<Worksheet> add();
        std::shared_ptr<Worksheet> item(int index) const;           // 1-based
        std::shared_ptr<Worksheet> item(const QString& name) const; // without regard to case
        std::shared_ptr<Worksheet> operator()(int index) const { return item(index); }
        std::shared_ptr<Worksheet> operator()(const QString& name) const { return item(name); }

    private:
        Workbook& m_book;
    };
    Worksheets worksheets() { return Worksheets(*this); }

    class Charts {
    public:
        explicit Charts(Workbook& book) : m_book(book) {}
        // A chart sheet before the active sheet; becomes active.
        std::shared_ptr<Chart> add();

    private:
        Workbook& m_book;
    };
    Charts charts() { return Charts(*this); }

    // Worksheets and chart sheets in tab order.
    const std::vector<std::shared_ptr<SheetBase>>& sheets() const { return m_sheets; }
    std::shared_ptr<SheetBase> sheet(const QString& name) const;
    std::shared_ptr<SheetBase> activeSheet() const;
    void activate();

    // Workbook-level names, matched without regard to case.
    void addName(const QString& name, const QString& sheet, const Area& area);
    std::optional<DefinedName> definedName(const QString& name) const;
    const std::vector<DefinedName>& definedNames() const { return m_names; }

    // The built-in macros a workbook made from the template carries.
    bool hasMacro(const QString& name) const;
    void addMacro(const QString& name) { m_macros.append(name); }

    // Writes the workbook as .xlsx, replacing the file safely; raises 1004 on failure.
    void saveAs(const QString& path);
    // Leaves the application without saving.
    void close();

private:
    friend class SheetBase;
    friend class Application;
    friend void applyTemplate(Workbook&, const QByteArray&);
    QString nextSheetName(const QString& stem) const;
    void insertSheet(const std::shared_ptr<SheetBase>& sheet);

    std::weak_ptr<Application> m_application;
    QString m_name;
    std::vector<std::shared_ptr<SheetBase>> m_sheets;
    std::weak_ptr<SheetBase> m_active;
    std::vector<DefinedName> m_names;
    QStringList m_macros;
};

// What Application::selection() holds: an axis (after Axis::select), the chart area or a range.
class Selection {
public:
    Selection() = default;
    Selection(std::shared_ptr<Chart> chart, int axisType) : m_chart(std::move(chart)), m_axisType(axisType) {}
    bool isAxis() const { return m_chart && m_axisType != 0; }
    // The axis's tick labels; 438 when the selection is no axis.
    TickLabels& tickLabels() const;

private:
    std::shared_ptr<Chart> m_chart;
    int m_axisType = 0;
};

class Application : public std::enable_shared_from_this<Application> {
public:
    static std::shared_ptr<Application> create();
    // Releasing the application discards the workbooks: nothing is saved or opened.
    ~Application();

    // Above 9, so callers release the application after every run.
    QString version() const { return QStringLiteral("16.0"); }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // There is no add-in folder.
    QString startupPath() const { return QString(); }

    class Workbooks {
    public:
        explicit Workbooks(Application& app) : m_app(app) {}
        // A workbook from a template description (sheet/templatefile.h); 1004 when the file
        // cannot be read or is no template.
        std::shared_ptr<Workbook> open(const QString& path);
        // A workbook with three empty sheets.
        std::shared_ptr<Workbook> add();
        int count() const { return int(m_app.m_workbooks.size()); }
        std::shared_ptr<Workbook> item(int index) const;
        std::shared_ptr<Workbook> item(const QString& name) const;

    private:
        Application& m_app;
    };
    Workbooks workbooks() { return Workbooks(*this); }

    // The window of the active sheet.
    class Window {
    public:
        explicit Window(Application& app) : m_app(app) {}
        void setSplitRow(int rows);
        void setSplitColumn(int columns);
        void setFreezePanes(bool freeze);

    private:
        Worksheet& sheet() const;
        Application& m_app;
    };
    Window activeWindow() { return Window(*this); }

    std::shared_ptr<Workbook> activeWorkbook() const { return m_active.lock(); }
    std::shared_ptr<SheetBase> activeSheet() const;
    // Null when the active sheet is no chart.
    std::shared_ptr<Chart> activeChart() const;
    Selection selection() const { return m_selection; }
    void setSelection(Selection selection) { m_selection = std::move(selection); }

    // "<workbook>!<macro>" or "<macro>" of the active workbook; only built-in macros that the
    // workbook carries run. 1004 otherwise.
    void run(const QString& macro);

    // Where released workbooks are saved: $XDG_DATA_HOME/quma/Berichte unless set.
    QString reportsFolder() const;
    void setReportsFolder(const QString& folder) { m_reportsFolder = folder; }
    // Saves each open workbook not saved yet into the reports folder under a new name and
    // returns the files written. Raises 1004 when the folder cannot be made or a workbook
    // cannot be written; the other workbooks are saved all the same, and the first failure
    // is raised.
    QStringList save();
    // Opens each file saved since the last hand-over with the desktop's default application.
    // Returns those files.
    QStringList handOver();

private:
    Application() = default;
    friend class Workbook;
    friend class SheetBase;
    QString nextBookName(const QString& stem);

    std::vector<std::shared_ptr<Workbook>> m_workbooks;
    std::weak_ptr<Workbook> m_active;
    Selection m_selection;
    bool m_visible = false;
    std::vector<std::weak_ptr<Workbook>> m_saved; // saved workbooks; a workbook is saved once
    QStringList m_toHandOver;
    QString m_reportsFolder;
    QHash<QString, int> m_bookCounters;
};

// The built-in macro of template workbooks: starts the value axis of the active chart at 0
// and puts its legend at the top. 91 when no chart is active.
void FormatGameChart(Application& application);

} // namespace sheet
