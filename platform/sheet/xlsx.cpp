// Saving a workbook as .xlsx through libxlsxwriter.

#include "runtime/atomicfile.h"
#include "runtime/vberror.h"
#include "sheet/sheet.h"
#include "xlsxlibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace sheet {

namespace {

// Every libxlsxwriter call in this file goes through the function table returned by
// xlsxlib::functions(); this shorthand keeps the call sites short.
const xlsxlib::Functions& lxw() { return xlsxlib::functions(); }

// Turns a palette index into the library's 0xRRGGBB colour. QColor::rgb() carries alpha in its top
// byte, and the 0xFFFFFF mask drops it. An index without a valid palette colour is written as
// black.
lxw_color_t rgb(int colorIndex)
{
    const QColor c = paletteColor(colorIndex);
    return c.isValid() ? lxw_color_t(c.rgb() & 0xFFFFFF) : lxw_color_t(LXW_COLOR_BLACK);
}

// Only left, right and center have a library counterpart. Any other constant gives LXW_ALIGN_NONE,
// so no horizontal alignment is set.
uint8_t horizontal(int alignment)
{
    switch (alignment) {
    case xlLeft: return LXW_ALIGN_LEFT;
    case xlRight: return LXW_ALIGN_RIGHT;
    case xlCenter: return LXW_ALIGN_CENTER;
    default: return LXW_ALIGN_NONE;
    }
}

// xlCenter appears in both this mapping and horizontal(), so which function the caller picks
// decides whether it centres across or up and down.
uint8_t vertical(int alignment)
{
    switch (alignment) {
    case xlTop: return LXW_ALIGN_VERTICAL_TOP;
    case xlCenter: return LXW_ALIGN_VERTICAL_CENTER;
    case xlBottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    default: return LXW_ALIGN_NONE;
    }
}

// Dash and dot get their own chart dash types. Every other line style, continuous included, is
// drawn solid.
uint8_t dash(int lineStyle)
{
    switch (lineStyle) {
    case xlDash: return LXW_CHART_LINE_DASH_DASH;
    case xlDot: return LXW_CHART_LINE_DASH_ROUND_DOT;
    default: return LXW_CHART_LINE_DASH_SOLID;
    }
}

// Unrecognised styles fall to LXW_CHART_MARKER_AUTOMATIC, which leaves the marker shape to the
// library; writeChart handles line charts with automatic markers before this is reached.
uint8_t marker(int style)
{
    switch (style) {
    case xlMarkerStyleNone: return LXW_CHART_MARKER_NONE;
    case xlMarkerStyleDiamond: return LXW_CHART_MARKER_DIAMOND;
    case xlMarkerStyleSquare: return LXW_CHART_MARKER_SQUARE;
    case xlMarkerStyleTriangle: return LXW_CHART_MARKER_TRIANGLE;
    case xlMarkerStyleCircle: return LXW_CHART_MARKER_CIRCLE;
    default: return LXW_CHART_MARKER_AUTOMATIC;
    }
}

// The corner position is written as top-right. Right and any unrecognised position give a
// right-hand legend. Whether a legend is shown at all is decided in writeChart.
uint8_t legend(int position)
{
    switch (position) {
    case xlLegendPositionTop: return LXW_CHART_LEGEND_TOP;
    case xlLegendPositionBottom: return LXW_CHART_LEGEND_BOTTOM;
    case xlLegendPositionLeft: return LXW_CHART_LEGEND_LEFT;
    case xlLegendPositionCorner: return LXW_CHART_LEGEND_TOP_RIGHT;
    default: return LXW_CHART_LEGEND_RIGHT;
    }
}

// libxlsxwriter keeps pointers to the texts it is given until the file is closed.
class Writer {
public:
    // One Writer serves one save. It owns the texts, formats, lines, fills and fonts handed to the
    // library, so it must live until workbook_close has run.
    explicit Writer(lxw_workbook* wb) : m_wb(wb) {}

    // The bytes are kept in a std::list, whose elements never move, so every pointer returned
    // stays valid while later texts are added, until the Writer is destroyed.
    const char* text(const QString& s)
    {
        m_texts.push_back(s.toUtf8());
        return m_texts.back().constData();
    }

    // An empty Format returns null, so the cell keeps the library's default. Otherwise each
    // distinct Format gets exactly one library format: the one returned last is checked first,
    // then all earlier ones in order, and only an unseen Format creates a new one.
    lxw_format* format(const Format& f)
    {
        if (f.isEmpty())
            return nullptr;
        // A book has a handful of formats, and neighbouring cells mostly share one.
        if (m_lastFormat < m_formats.size() && m_formats[m_lastFormat].first == f)
            return m_formats[m_lastFormat].second;
        for (size_t i = 0; i < m_formats.size(); ++i)
            if (m_formats[i].first == f) {
                m_lastFormat = i;
                return m_formats[i].second;
            }
        // Only members that are set and differ from the default are applied; unset ones leave the
        // library default. For example, Format{bold=true, horizontalAlignment=xlCenter} gives a
        // bold, centred format with no number format call.
        lxw_format* x = lxw().workbook_add_format(m_wb);
        // "General" is the library's default number format, so it is not written.
        if (f.numberFormat && *f.numberFormat != u"General")
            lxw().format_set_num_format(x, text(*f.numberFormat));
        if (f.bold.value_or(false))
            lxw().format_set_bold(x);
        if (f.fontColorIndex && *f.fontColorIndex != xlAutomatic)
            lxw().format_set_font_color(x, rgb(*f.fontColorIndex));
        if (f.horizontalAlignment)
            lxw().format_set_align(x, horizontal(*f.horizontalAlignment));
        // format_set_align also takes the LXW_ALIGN_VERTICAL_* values, so one format can carry
        // both a horizontal and a vertical alignment.
        if (f.verticalAlignment)
            lxw().format_set_align(x, vertical(*f.verticalAlignment));
        if (f.wrapText.value_or(false))
            lxw().format_set_text_wrap(x);
        if (f.orientation && *f.orientation != 0)
            lxw().format_set_rotation(x, int16_t(*f.orientation));
        // Levels above 15 are clamped before the narrowing cast to uint8_t, so 20 becomes 15. Zero
        // and negative levels write no indent.
        if (f.indentLevel && *f.indentLevel > 0)
            lxw().format_set_indent(x, uint8_t(std::min(*f.indentLevel, 15)));
        if (f.shrinkToFit.value_or(false))
            lxw().format_set_shrink(x);
        // An unset optional compares unequal to both constants, so a format without a reading
        // order writes none. xlLeft maps to 1 and xlRight to 2.
        if (f.readingOrder == xlLeft)
            lxw().format_set_reading_order(x, 1);
        else if (f.readingOrder == xlRight)
            lxw().format_set_reading_order(x, 2);
        if (f.border.value_or(false))
            lxw().format_set_border(x, LXW_BORDER_THIN);
        // The new entry becomes the last one returned, so the next cell with the same Format finds
        // it without a search.
        m_lastFormat = m_formats.size();
        m_formats.emplace_back(f, x);
        return x;
    }

    // The zeroed line is owned by m_lines. xlNone switches the line off. Otherwise the colour is
    // set only for a non-automatic index, the weight constant becomes points through
    // borderWeightPoints, and the style becomes a dash type.
    lxw_chart_line* line(const LineFormat& l)
    {
        auto p = std::make_unique<lxw_chart_line>();
        *p = lxw_chart_line{};
        if (l.lineStyle == xlNone) {
            p->none = LXW_TRUE;
        } else {
            if (l.colorIndex != xlAutomatic)
                p->color = rgb(l.colorIndex);
            p->width = float(borderWeightPoints(l.weight));
            p->dash_type = dash(l.lineStyle);
        }
        m_lines.push_back(std::move(p));
        return m_lines.back().get();
    }

    // xlNone gives no fill; any other index becomes a palette colour through rgb(). The callers
    // skip xlAutomatic before calling.
    lxw_chart_fill* fill(int colorIndex)
    {
        auto p = std::make_unique<lxw_chart_fill>();
        *p = lxw_chart_fill{};
        if (colorIndex == xlNone)
            p->none = LXW_TRUE;
        else
            p->color = rgb(colorIndex);
        m_fills.push_back(std::move(p));
        return m_fills.back().get();
    }

    // Only the rotation is set. writeAxis passes the orientation already negated.
    lxw_chart_font* font(int rotation)
    {
        auto p = std::make_unique<lxw_chart_font>();
        *p = lxw_chart_font{};
        p->rotation = rotation;
        m_fonts.push_back(std::move(p));
        return m_fonts.back().get();
    }

private:
    lxw_workbook* m_wb;
    std::list<QByteArray> m_texts;
    // Each distinct Format paired with the library format made for it, in creation order.
    // m_lastFormat starts at 0 while this list is empty, and format() checks the size before using
    // it.
    std::vector<std::pair<Format, lxw_format*>> m_formats;
    size_t m_lastFormat = 0;
    std::vector<std::unique_ptr<lxw_chart_line>> m_lines;
    std::vector<std::unique_ptr<lxw_chart_fill>> m_fills;
    std::vector<std::unique_ptr<lxw_chart_font>> m_fonts;
};

// Prefixes each non-empty part with its section code and skips empty ones. Left "A" and right "B"
// give "&LA&RB"; three empty parts give an empty text, which writeWorksheet does not write.
QString headerText(const QString& left, const QString& center, const QString& right)
{
    QString t;
    if (!left.isEmpty())
        t += QStringLiteral("&L") + left;
    if (!center.isEmpty())
        t += QStringLiteral("&C") + center;
    if (!right.isEmpty())
        t += QStringLiteral("&R") + right;
    return t;
}

// Rows whose wrapped texts need more than one line get the height of their longest text; a
// spreadsheet program shows the heights a file gives. Lines are estimated from the column
// width, about one character per width unit.
std::map<int, double> wrappedRowHeights(Worksheet& sheet)
{
    // Each row keeps the largest line count among its cells. For example, in a column of width 10,
    // a 23-character text needs ceil(23/10) = 3 lines, so its row gets 3 × LXW_DEF_ROW_HEIGHT.
    std::map<int, double> heights;
    sheet.storedCells().forEach([&](int row, int column, const Worksheet::Cell& cell) {
        // Only plain texts in cells whose format wraps are measured. Formula results are skipped,
        // and the format is found through the cell's index into formats().
        if (!sheet.formats()[size_t(cell.format)].wrapText.value_or(false) || cell.formula
            || cell.value.type() != Value::Type::Text)
            return;
        const auto width = sheet.columnWidths().find(column);
        // A column without a set width uses the library's default width. A width below 1 counts as
        // 1, so a zero width cannot divide by zero.
        const double perLine = std::max(1.0, width == sheet.columnWidths().end() ? LXW_DEF_COL_WIDTH : width->second);
        int lines = 0;
        // Every line of an explicit break counts at least once, an empty one included: "ab\n\ncd"
        // at width 10 gives 3 lines.
        for (const QString& line : cell.value.toText().split(QLatin1Char('\n')))
            lines += std::max(1, int(std::ceil(line.size() / perLine)));
        // A single line adds nothing, so such a row keeps its default height.
        if (lines > 1)
            heights[row] = std::max(heights[row], lines * LXW_DEF_ROW_HEIGHT);
    });
    return heights;
}

// The sheet's rows and columns are 1-based and the library's 0-based, hence every -1. A column
// with a format takes its width from columnWidths() or the default. A width without a format is
// written in the second loop, so each column is set once.
void writeWorksheet(Writer& w, lxw_worksheet* ws, Worksheet& sheet)
{
    for (const auto& [column, f] : sheet.columnFormats()) {
        const auto width = sheet.columnWidths().find(column);
        lxw().worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1),
                                   width == sheet.columnWidths().end() ? LXW_DEF_COL_WIDTH : width->second,
                                   w.format(f));
    }
    for (const auto& [column, width] : sheet.columnWidths())
        if (!sheet.columnFormats().count(column))
            lxw().worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
    // Rows follow the same pattern as columns: formatted rows take their wrapped height or the
    // default, and rows with only a height come second.
    const std::map<int, double> heights = wrappedRowHeights(sheet);
    for (const auto& [row, f] : sheet.rowFormats()) {
        const auto height = heights.find(row);
        lxw().worksheet_set_row(ws, lxw_row_t(row - 1), height == heights.end() ? LXW_DEF_ROW_HEIGHT : height->second,
                                w.format(f));
    }
    for (const auto& [row, height] : heights)
        if (!sheet.rowFormats().count(row))
            lxw().worksheet_set_row(ws, lxw_row_t(row - 1), height, nullptr);

    // Cells go to the library row by row, which it stores fastest.
    // Cells filled with one formula share it; its A1 text is made once.
    QHash<const Formula*, QByteArray> sharedA1;
    QByteArray a1;
    // Made when a cell first uses them: the sheet may keep formats that no cell has any more.
    std::vector<std::optional<lxw_format*>> formats(sheet.formats().size());
    sheet.storedCells().forEach([&](int row, int column, const Worksheet::Cell& cell) {
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(column - 1);
        std::optional<lxw_format*>& known = formats[size_t(cell.format)];
        if (!known)
            known = w.format(sheet.formats()[size_t(cell.format)]);
        lxw_format* f = *known;
        // The comment is attached before the value is written at the same cell.
        if (cell.comment) {
            lxw_comment_options options{};
            options.visible = cell.comment->visible ? LXW_COMMENT_DISPLAY_VISIBLE : LXW_COMMENT_DISPLAY_HIDDEN;
            lxw().worksheet_write_comment_opt(ws, r, c, cell.comment->text.toUtf8().constData(), &options);
        }
        if (cell.formula) {
            // The formula's computed value is written along with it as the cached result.
            const Value v = sheet.cell(row, column);
            // A use count of 1 means no other holder shares this Formula, so its A1 text is made
            // on the spot and not kept. A shared one is converted once and then looked up by its
            // pointer.
            if (cell.formula.use_count() == 1) {
                a1 = cell.formula->toA1().toUtf8();
            } else {
                auto known = sharedA1.find(cell.formula.get());
                if (known == sharedA1.end())
                    known = sharedA1.insert(cell.formula.get(), cell.formula->toA1().toUtf8());
                a1 = *known;
            }
            // Numbers, booleans and empty results go as the numeric form of the value; texts and
            // errors go as their text.
            if (v.isNumber() || v.type() == Value::Type::Boolean || v.isEmpty())
                lxw().worksheet_write_formula_num(ws, r, c, a1.constData(), f, v.number());
            else
                lxw().worksheet_write_formula_str(ws, r, c, a1.constData(), f, v.toText().toUtf8().constData());
        } else {
            const Value& v = cell.value;
            switch (v.type()) {
            case Value::Type::Number: lxw().worksheet_write_number(ws, r, c, v.number(), f); break;
            // A boolean is passed as a flag: any non-zero number() is true.
            case Value::Type::Boolean: lxw().worksheet_write_boolean(ws, r, c, v.number() != 0, f); break;
            case Value::Type::Text:
                // An empty text is written as a blank, which keeps the cell's format.
                if (v.toText().isEmpty())
                    lxw().worksheet_write_blank(ws, r, c, f);
                else
                    lxw().worksheet_write_string(ws, r, c, v.toText().left(32767).toUtf8().constData(), f);
                break;
            // Error values go as their text, for example #DIV/0!, not as error cells.
            case Value::Type::Error: lxw().worksheet_write_string(ws, r, c, v.toText().toUtf8().constData(), f); break;
            case Value::Type::Empty: lxw().worksheet_write_blank(ws, r, c, f); break;
            }
        }
    });

    const PageSetup& p = sheet.pageSetup();
    const QString header = headerText(p.leftHeader, p.centerHeader, p.rightHeader);
    const QString footer = headerText(p.leftFooter, p.centerFooter, p.rightFooter);
    // Header and footer are cut to 255 characters before conversion.
    if (!header.isEmpty())
        lxw().worksheet_set_header(ws, header.left(255).toUtf8().constData());
    if (!footer.isEmpty())
        lxw().worksheet_set_footer(ws, footer.left(255).toUtf8().constData());
    // Only the width is fixed; 0 is passed for the height.
    if (p.fitToPagesWide > 0)
        lxw().worksheet_fit_to_pages(ws, uint16_t(p.fitToPagesWide), 0);
    // Panes are frozen only when flagged and at least one split is non-zero. The counts pass
    // unchanged because they name the first unfrozen row and column 0-based: splitRow 1 freezes
    // row 1.
    if (sheet.freezePanes() && (sheet.splitRow() > 0 || sheet.splitColumn() > 0))
        lxw().worksheet_freeze_panes(ws, lxw_row_t(sheet.splitRow()), lxw_col_t(sheet.splitColumn()));
}

// Gridline visibility is always set, so hidden grids are written explicitly, but only the major
// grid gets a line format. The minimum scale is written only when one is set.
void writeAxis(Writer& w, lxw_chart_axis* axis, const Axis& a)
{
    if (a.hasTitle)
        lxw().chart_axis_set_name(axis, w.text(a.title));
    lxw().chart_axis_major_gridlines_set_visible(axis, a.hasMajorGridlines);
    if (a.hasMajorGridlines)
        lxw().chart_axis_major_gridlines_set_line(axis, w.line(a.majorGridlines));
    lxw().chart_axis_minor_gridlines_set_visible(axis, a.hasMinorGridlines);
    if (!a.tickLabels.numberFormat.isEmpty())
        lxw().chart_axis_set_num_format(axis, w.text(a.tickLabels.numberFormat));
    // An upward label orientation of 45 is written as -45.
    if (a.tickLabels.orientation != 0)
        // The file counts clockwise, the spreadsheet upward (counter-clockwise).
        lxw().chart_axis_set_num_font(axis, w.font(-a.tickLabels.orientation));
    if (a.tickLabels.alignment == xlLeft)
        lxw().chart_axis_set_label_align(axis, LXW_CHART_AXIS_LABEL_ALIGN_LEFT);
    else if (a.tickLabels.alignment == xlRight)
        lxw().chart_axis_set_label_align(axis, LXW_CHART_AXIS_LABEL_ALIGN_RIGHT);
    if (a.minimumScale)
        lxw().chart_axis_set_min(axis, *a.minimumScale);
}

// The values a chart keeps of its data, for viewers that draw from them rather than from
// the cells. The library would take them from the cells it was given, where a formula
// counts as 0 (flat lines in such a viewer); they are the cells' values here instead. A
// cell holding an error (#DIV/0!) has no value to draw: it is a gap, as in the
// spreadsheet, not a point at 0. Like the library, only a single row or column is kept.
void cacheRange(lxw_series_range* range, Worksheet& sheet, const Area& area)
{
    // Gives up when the library range is missing, or when the area spans several rows and several
    // columns.
    if (!range || (area.top != area.bottom && area.left != area.right))
        return;
    range->ignore_cache = LXW_TRUE; // so marked, the library neither fills nor replaces it
    // count counts only points that were linked, so num_data_points matches the list.
    uint16_t count = 0;
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column) {
            // The library frees the points and their texts with free().
            auto* point = static_cast<lxw_series_data_point*>(std::calloc(1, sizeof(lxw_series_data_point)));
            if (!point)
                break;
            const Value v = sheet.cell(row, column);
            // Empty, error and empty-text cells are gaps. A column holding 3, #DIV/0!, 5 caches a
            // number, a no-data point and a number.
            if (v.isEmpty() || v.isError() || (v.isText() && v.toText().isEmpty())) {
                point->no_data = LXW_TRUE;
            } else if (v.isText()) {
                point->is_string = LXW_TRUE;
                // strdup allocates with malloc, so the library can release the copy with free().
                point->string = ::strdup(v.toText().toUtf8().constData());
                // A single text point marks the whole cache as holding strings.
                range->has_string_cache = LXW_TRUE;
            } else {
                point->number = v.number();
            }
            STAILQ_INSERT_TAIL(range->data_cache, point, list_pointers);
            ++count;
        }
    range->num_data_points = count;
}

// Each series whose sheet still exists is added with its value range and a cache of the computed
// values; a series whose sheet is gone is skipped. Categories are written only when both their
// sheet and their area are set.
void writeChart(Writer& w, lxw_workbook* wb, lxw_chartsheet* cs, Chart& chart)
{
    // Both chart types the reports use are line charts; markers are per series.
    lxw_chart* c = lxw().workbook_add_chart(wb, LXW_CHART_LINE);
    for (int i = 1; i <= chart.seriesCount(); ++i) {
        Series& s = chart.seriesCollection(i);
        auto sheet = s.sheet.lock();
        if (!sheet)
            continue;
        lxw_chart_series* x = lxw().chart_add_series(c, nullptr, nullptr);
        const char* sheetName = w.text(sheet->name());
        lxw().chart_series_set_values(x, sheetName, lxw_row_t(s.values.top - 1), lxw_col_t(s.values.left - 1),
                                      lxw_row_t(s.values.bottom - 1), lxw_col_t(s.values.right - 1));
        cacheRange(x->values, *sheet, s.values);
        if (auto cat = s.categorySheet.lock(); cat && s.categories) {
            lxw().chart_series_set_categories(x, w.text(cat->name()), lxw_row_t(s.categories->top - 1),
                                              lxw_col_t(s.categories->left - 1), lxw_row_t(s.categories->bottom - 1),
                                              lxw_col_t(s.categories->right - 1));
            cacheRange(x->categories, *cat, *s.categories);
        }
        // A name given to the series directly takes precedence over its name cell. The name cell
        // is looked up on the values sheet, since sheetName is passed.
        if (!s.hasOwnName() && s.nameCell)
            lxw().chart_series_set_name_range(x, sheetName, lxw_row_t(s.nameCell->first - 1),
                                              lxw_col_t(s.nameCell->second - 1));
        else
            lxw().chart_series_set_name(x, w.text(s.name()));
        const bool noMarker = s.markerStyle == xlMarkerStyleNone;
        // On a line chart, automatic markers are written as none, so lines carry markers only when
        // a style is chosen.
        if (chart.chartType == xlLine && s.markerStyle == xlMarkerStyleAutomatic)
            lxw().chart_series_set_marker_type(x, LXW_CHART_MARKER_NONE);
        else
            lxw().chart_series_set_marker_type(x, marker(s.markerStyle));
        if (!noMarker) {
            // Size is clamped to 2..72, so 1 becomes 2.
            lxw().chart_series_set_marker_size(x, uint8_t(std::clamp(s.markerSize, 2, 72)));
            if (s.markerBackgroundColorIndex != xlAutomatic)
                lxw().chart_series_set_marker_fill(x, w.fill(s.markerBackgroundColorIndex));
            if (s.markerForegroundColorIndex != xlAutomatic)
                lxw().chart_series_set_marker_line(
                    x, w.line(LineFormat{s.markerForegroundColorIndex, xlThin, xlContinuous}));
        }
        lxw().chart_series_set_line(x, w.line(s.border));
        if (s.smooth)
            lxw().chart_series_set_smooth(x, LXW_TRUE);
        // Only the first trendline is written, and always as linear.
        if (!s.trendlines().empty()) {
            const Trendline& t = s.trendlines().front();
            lxw().chart_series_set_trendline(x, LXW_CHART_TRENDLINE_TYPE_LINEAR, 0);
            if (!t.name.isEmpty())
                lxw().chart_series_set_trendline_name(x, w.text(t.name));
            lxw().chart_series_set_trendline_line(x, w.line(t.border));
        }
    }
    // "\r\n" is replaced before a lone '\r', so a Windows break becomes one '\n' and not two.
    if (chart.hasTitle)
        lxw().chart_title_set_name(c, w.text(QString(chart.title)
                                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                                 .replace(QLatin1Char('\r'), QLatin1Char('\n'))));
    else
        lxw().chart_title_off(c);
    writeAxis(w, c->x_axis, chart.axes(xlCategory));
    writeAxis(w, c->y_axis, chart.axes(xlValue));
    // Without a legend, LXW_CHART_LEGEND_NONE is passed, which removes it.
    lxw().chart_legend_set_position(c, chart.hasLegend ? legend(chart.legendPosition) : uint8_t(LXW_CHART_LEGEND_NONE));
    if (chart.hasDataTable)
        lxw().chart_set_table(c);
    if (chart.plotAreaColorIndex != xlAutomatic)
        lxw().chart_plotarea_set_fill(c, w.fill(chart.plotAreaColorIndex));
    lxw().chartsheet_set_chart(cs, c);
}

// Raises ErrApplication with the path and reason; runtime::raise does not return, so callers need
// no code after it.
[[noreturn]] void saveFailed(const QString& path, const QString& why)
{
    runtime::raise(ErrApplication, QStringLiteral("%1 konnte nicht gespeichert werden: %2").arg(path, why));
}

} // namespace

// Sheets are written in workbook order, then the defined names. Closing the workbook writes the
// temporary file, which is read back and written to path. Every failure raises through saveFailed.
void Workbook::saveAs(const QString& path)
{
    // The library writes a whole file at close; it goes to a temporary folder first, so
    // the target is replaced in one step or not at all.
    QTemporaryDir temp;
    if (!temp.isValid())
        saveFailed(path, QStringLiteral("Temporärer Ordner kann nicht angelegt werden (%1)").arg(temp.errorString()));
    const QByteArray tempPath = QFile::encodeName(temp.filePath(QStringLiteral("book.xlsx")));
    lxw_workbook* wb = lxw().workbook_new(tempPath.constData());
    if (!wb)
        saveFailed(path, QStringLiteral("kein Speicher"));
    Writer w(wb);

    // A hidden sheet cannot be the one shown on opening.
    auto active = activeSheet();
    // When the active sheet is missing or hidden, the first visible sheet takes its place.
    if (!active || !active->visible())
        for (const auto& s : m_sheets)
            if (s->visible()) {
                active = s;
                break;
            }

    for (const auto& s : m_sheets) {
        const char* name = w.text(s->name());
        if (s->kind() == SheetBase::Kind::Worksheet) {
            lxw_worksheet* ws = lxw().workbook_add_worksheet(wb, name);
            // The library workbook is freed before raising, since saveFailed does not return.
            if (!ws) {
                lxw().lxw_workbook_free(wb);
                saveFailed(path, QStringLiteral("Blatt %1 kann nicht angelegt werden").arg(s->name()));
            }
            writeWorksheet(w, ws, static_cast<Worksheet&>(*s));
            // The active sheet is activated and never hidden; only the other hidden sheets are
            // marked hidden.
            if (s == active)
                lxw().worksheet_activate(ws);
            else if (!s->visible())
                lxw().worksheet_hide(ws);
        } else if (static_cast<Chart&>(*s).seriesCount() == 0) {
            // A chart sheet needs a chart, and a chart needs data: one without is left out.
            continue;
        } else {
            lxw_chartsheet* cs = lxw().workbook_add_chartsheet(wb, name);
            if (!cs) {
                lxw().lxw_workbook_free(wb);
                saveFailed(path, QStringLiteral("Blatt %1 kann nicht angelegt werden").arg(s->name()));
            }
            writeChart(w, wb, cs, static_cast<Chart&>(*s));
            if (s == active)
                lxw().chartsheet_activate(cs);
            else if (!s->visible())
                lxw().chartsheet_hide(cs);
        }
    }
    // Each name is written as =Sheet!address, with the sheet name run through quotedSheetName.
    for (const DefinedName& n : m_names) {
        const QString formula = QLatin1Char('=') + quotedSheetName(n.sheet) + QLatin1Char('!') + a1Address(n.area);
        lxw().workbook_define_name(wb, w.text(n.name), w.text(formula));
    }

    // workbook_close writes the whole file. A library error is turned into its message through
    // lxw_strerror.
    if (const lxw_error error = lxw().workbook_close(wb); error != LXW_NO_ERROR)
        saveFailed(path, QStringLiteral("Arbeitsmappe kann nicht geschrieben werden (%1)")
                             .arg(QString::fromUtf8(lxw().lxw_strerror(error))));
    QByteArray content;
    // Any failure before the atomic write leaves the target untouched. The QTemporaryDir removes
    // its folder when it goes out of scope, on success and on a raise alike.
    if (runtime::readWholeFile(temp.filePath(QStringLiteral("book.xlsx")), &content) != runtime::ReadResult::Read)
        saveFailed(path, QStringLiteral("Zwischendatei kann nicht gelesen werden"));
    QString why;
    if (!runtime::writeFileAtomically(path, content, &why, runtime::NewFile::Private))
        saveFailed(path, why);
}

} // namespace sheet
