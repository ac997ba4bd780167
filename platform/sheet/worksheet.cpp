/*
 * Implements formats, sheets, cells, ranges, comments and fonts of the in-memory worksheet. Each
 * cell holds an index into the sheet's deduplicated format list; column and row formats seed the
 * format of cells created later through touch. Range writes go through touch, widen the used
 * extent (m_maxRow, m_maxColumn) and end with changed(), which drops all cached formula results
 * and aggregates. Reads go through cell(), which evaluates a formula once per change and catches
 * self-reference. The format setters and Font each build a Format with one member set and overlay
 * it onto the area.
 */
#include "runtime/numeric.h"
#include "runtime/vberror.h"
#include "sheet/sheet.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sheet {

// ---- Format ------------------------------------------------------------------------------

void Format::overlay(const Format& top)
{
    // A set member on top wins and an unset one keeps the current value, so an overlay only adds
    // or replaces settings and never clears one.
    auto take = [](auto& mine, const auto& theirs) {
        if (theirs)
            mine = theirs;
    };
    take(numberFormat, top.numberFormat);
    take(bold, top.bold);
    take(fontColorIndex, top.fontColorIndex);
    take(horizontalAlignment, top.horizontalAlignment);
    take(verticalAlignment, top.verticalAlignment);
    take(wrapText, top.wrapText);
    take(orientation, top.orientation);
    take(indentLevel, top.indentLevel);
    take(shrinkToFit, top.shrinkToFit);
    take(readingOrder, top.readingOrder);
    take(border, top.border);
}

bool Format::isEmpty() const
{
    return !numberFormat && !bold && !fontColorIndex && !horizontalAlignment && !verticalAlignment && !wrapText
           && !orientation && !indentLevel && !shrinkToFit && !readingOrder && !border;
}

// ---- SheetBase ---------------------------------------------------------------------------

SheetBase::SheetBase(Kind kind, const std::shared_ptr<Workbook>& workbook, const QString& name)
    : m_kind(kind), m_workbook(workbook), m_name(name)
{
}

void SheetBase::setName(const QString& name)
{
    // A name has 1 to 31 characters, none of these seven. The duplicate check skips the sheet
    // itself, so changing only the case of a sheet's own name is accepted.
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    if (name.isEmpty() || name.size() > 31
        || std::any_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); }))
        runtime::raise(ErrApplication, QStringLiteral("Ungültiger Blattname: %1").arg(name));
    if (auto book = workbook())
        for (const auto& other : book->sheets())
            if (other.get() != this && other->name().compare(name, Qt::CaseInsensitive) == 0)
                runtime::raise(ErrApplication, QStringLiteral("Der Blattname %1 wird bereits verwendet.").arg(name));
    m_name = name;
}

void SheetBase::setVisible(bool visible)
{
    auto book = workbook();
    // A visible successor is needed only when a visible sheet is hidden. Hiding an already hidden
    // sheet, or a sheet without a workbook, just sets the flag. An active sheet being hidden hands
    // activity to the first other visible sheet in tab order.
    if (!visible && m_visible && book) {
        const auto& sheets = book->sheets();
        auto other = std::find_if(sheets.begin(), sheets.end(),
                                  [this](const auto& s) { return s.get() != this && s->visible(); });
        if (other == sheets.end())
            runtime::raise(ErrApplication,
                           QStringLiteral("Das letzte sichtbare Blatt kann nicht ausgeblendet werden."));
        if (book->activeSheet().get() == this)
            book->m_active = *other;
    }
    m_visible = visible;
}

void SheetBase::activate()
{
    auto book = workbook();
    if (!book)
        runtime::raise(ErrNoObject);
    if (!m_visible)
        runtime::raise(ErrApplication, QStringLiteral("Ein ausgeblendetes Blatt kann nicht aktiviert werden."));
    book->m_active = shared_from_this();
    book->activate();
}

// ---- Worksheet ---------------------------------------------------------------------------

Worksheet::Worksheet(const std::shared_ptr<Workbook>& workbook, const QString& name)
    : SheetBase(Kind::Worksheet, workbook, name)
{
}

static std::shared_ptr<Worksheet> self(Worksheet* sheet)
{
    // The sheet must already be owned by a shared_ptr; otherwise shared_from_this throws
    // std::bad_weak_ptr.
    return std::static_pointer_cast<Worksheet>(sheet->shared_from_this());
}

static void checkCell(int row, int column)
{
    // Rows and columns are 1-based, up to MaxRows and MaxColumns inclusive.
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        runtime::raise(ErrApplication,
                       QStringLiteral("Die Zelle %1/%2 liegt außerhalb des Blattes.").arg(row).arg(column));
}

Range Worksheet::cells(int row, int column)
{
    checkCell(row, column);
    return Range(self(this), Area{row, column, row, column});
}

Range Worksheet::range(const QString& address)
{
    // An A1 address is tried first. A defined name counts only when it points at this sheet,
    // compared without regard to case; a name for another sheet raises like an unknown one.
    if (const auto area = parseA1(address))
        return Range(self(this), *area);
    if (auto book = workbook())
        if (const auto name = book->definedName(address);
            name && name->sheet.compare(this->name(), Qt::CaseInsensitive) == 0)
            return Range(self(this), name->area);
    runtime::raise(ErrApplication, QStringLiteral("Der Bereich %1 ist auf diesem Blatt nicht vorhanden.").arg(address));
}

Range Worksheet::rows(int row)
{
    checkCell(row, 1);
    return Range(self(this), Area{row, 1, row, MaxColumns});
}

Range Worksheet::columns(const QString& letters)
{
    // A single column such as "B" becomes "B:B", and the parsed area must span whole columns.
    const QString text = letters.contains(QLatin1Char(':')) ? letters : letters + QLatin1Char(':') + letters;
    const auto area = parseA1(text);
    if (!area || !area->wholeColumns())
        runtime::raise(ErrApplication, QStringLiteral("Ungültige Spalten: %1").arg(letters));
    return Range(self(this), *area);
}

std::optional<Area> Worksheet::usedArea() const
{
    // m_maxRow stays 0 until something is written. The used area always starts at A1, not at the
    // first filled cell.
    if (m_maxRow == 0)
        return std::nullopt;
    return Area{1, 1, m_maxRow, m_maxColumn};
}

const Worksheet::Cell* Worksheet::find(int row, int column) const { return m_cells.find(row, column); }

Worksheet::Cell& Worksheet::touch(int row, int column)
{
    // The row format is overlaid after the column format, so where both set a member the row's
    // setting wins; effectiveFormat uses the same order.
    return m_cells.obtain(row, column, [&] {
        // A new cell starts with the formats of its column and row.
        Cell cell;
        const auto c = m_columnFormats.find(column);
        const auto r = m_rowFormats.find(row);
        if (c != m_columnFormats.end() || r != m_rowFormats.end()) {
            Format f;
            if (c != m_columnFormats.end())
                f.overlay(c->second);
            if (r != m_rowFormats.end())
                f.overlay(r->second);
            cell.format = formatIndex(f);
        }
        return cell;
    });
}

void Worksheet::changed()
{
    // Every write clears every cached result on the sheet, not only results that depend on the
    // changed cells.
    m_computed.clear();
    m_aggregates.clear();
}

bool Worksheet::hasContent(int row, int column) const
{
    const Cell* c = find(row, column);
    return c && c->hasContent();
}

Format Worksheet::effectiveFormat(int row, int column) const
{
    // A stored cell's own format already includes its column and row defaults from creation and
    // later applyFormat calls. Only absent cells are computed from the defaults.
    if (const Cell* c = find(row, column))
        return m_formats[size_t(c->format)];
    Format f;
    if (auto c = m_columnFormats.find(column); c != m_columnFormats.end())
        f.overlay(c->second);
    if (auto r = m_rowFormats.find(row); r != m_rowFormats.end())
        f.overlay(r->second);
    return f;
}

int Worksheet::formatIndex(const Format& format)
{
    // Equal formats share one index, and indexes stay valid because the list only grows.
    const auto known = std::find(m_formats.begin(), m_formats.end(), format);
    if (known != m_formats.end())
        return int(known - m_formats.begin());
    m_formats.push_back(format);
    return int(m_formats.size() - 1);
}

void Worksheet::applyFormat(const Area& area, const Format& format)
{
    // Cells of one format get the same new one.
    std::map<int, int> overlaid;
    auto overlay = [&](Cell& cell) {
        auto it = overlaid.find(cell.format);
        if (it == overlaid.end()) {
            Format f = m_formats[size_t(cell.format)];
            f.overlay(format);
            it = overlaid.emplace(cell.format, formatIndex(f)).first;
        }
        cell.format = it->second;
    };
    const bool columns = area.wholeColumns(), rows = area.wholeRows();
    // Whole rows or columns update the defaults for later cells and merge into the cells already
    // stored there. No cell is created, so the size cap below does not apply.
    if (columns || rows) {
        // Whole rows and columns: the default for new cells, and merged into the cells there.
        for (int i = columns ? area.left : area.top; i <= (columns ? area.right : area.bottom); ++i)
            (columns ? m_columnFormats : m_rowFormats)[i].overlay(format);
        m_cells.forRows(area.top, area.bottom, [&](int, int column, Cell& cell) {
            if (column >= area.left && column <= area.right)
                overlay(cell);
        });
        return;
    }
    // Any other rectangle creates every cell in it, so it is capped at one million cells. The cap
    // raises before any cell changes.
    if (qint64(area.rows()) * area.columns() > 1000000)
        runtime::raise(ErrApplication, QStringLiteral("Der Bereich ist zu groß."));
    for (int r = area.top; r <= area.bottom; ++r)
        for (int c = area.left; c <= area.right; ++c)
            overlay(touch(r, c));
}

namespace {
struct Guard {
    // Removes the key when cell() returns or an evaluation throws, so a failed formula is not left
    // marked as computing.
    QHash<quint64, bool>& set;
    quint64 key;
    ~Guard() { set.remove(key); }
};
} // namespace

Value Worksheet::cell(int row, int column)
{
    const Cell* c = find(row, column);
    if (!c)
        return {};
    if (!c->formula)
        return c->value;
    // A cached result stays valid until the next changed().
    const quint64 key = cellKey(row, column);
    if (auto it = m_computed.constFind(key); it != m_computed.cend())
        return *it;
    if (m_computing.contains(key))
        return CellError::Ref; // a formula that reads itself
    m_computing.insert(key, true);
    Guard guard{m_computing, key};
    // The pointer c must not be used after evaluate; the copied shared_ptr keeps the formula alive
    // on its own.
    const auto formula = c->formula; // the cell table may grow while computing
    const Value v = formula->evaluate(*this);
    m_computed.insert(key, v);
    return v;
}

void Worksheet::forEachValue(const Area& area, const std::function<void(const Value&)>& visit)
{
    // The rectangle is clipped to the used extent first. When it holds more positions than there
    // are stored cells, the stored cells are walked instead. Example: A1:A1048576 with 200 used
    // rows and 50 stored cells walks the 50. An area beyond the extent gives a non-positive count
    // and visits nothing.
    const int bottom = std::min(area.bottom, m_maxRow), right = std::min(area.right, m_maxColumn);
    if (qint64(bottom - area.top + 1) * (right - area.left + 1) > qint64(m_cells.size())) {
        // Sparse: walk the stored cells instead of the rectangle.
        std::vector<std::pair<int, int>> keys;
        // Keys are collected before any cell() call, because evaluating formulas may add cells to
        // the table being walked.
        m_cells.forRows(area.top, bottom, [&](int r, int c, const Cell& stored) {
            if (c >= area.left && c <= right && stored.hasContent())
                keys.emplace_back(r, c);
        });
        for (const auto& [r, c] : keys)
            visit(cell(r, c));
        return;
    }
    for (int r = area.top; r <= bottom; ++r)
        for (int c = area.left; c <= right; ++c)
            if (hasContent(r, c))
                visit(cell(r, c));
}

Value Worksheet::aggregate(const QString& function, const Area& area, const std::function<Value()>& compute)
{
    // The cache is keyed by function name and the four corners and cleared by changed(). compute
    // runs only on a miss.
    auto key = std::pair(function, std::array{area.top, area.left, area.bottom, area.right});
    if (auto it = m_aggregates.find(key); it != m_aggregates.end())
        return it->second;
    const Value v = compute();
    m_aggregates.emplace(std::move(key), v);
    return v;
}

// ---- CommentRef --------------------------------------------------------------------------

CommentRef::CommentRef(std::shared_ptr<Worksheet> sheet, int row, int column)
    : m_sheet(std::move(sheet)), m_row(row), m_column(column)
{
}

bool CommentRef::exists() const
{
    // Only looks and never creates a cell, so asking whether a comment exists leaves the sheet
    // unchanged.
    const auto* c = m_sheet->find(m_row, m_column);
    return c && c->comment;
}

Comment& CommentRef::comment() const
{
    if (!exists())
        runtime::raise(ErrNoObject);
    // After exists() the cell is present, so touch only finds it.
    return *m_sheet->touch(m_row, m_column).comment;
}

QString CommentRef::text() const { return comment().text; }
void CommentRef::setText(const QString& text) { comment().text = text; }
bool CommentRef::visible() const { return comment().visible; }
void CommentRef::setVisible(bool visible) { comment().visible = visible; }

// ---- Range -------------------------------------------------------------------------------

Range::Range(std::shared_ptr<Worksheet> sheet, const Area& area) : m_sheet(std::move(sheet)), m_area(area)
{
    // Every Range has a sheet, so its methods dereference m_sheet without checking.
    if (!m_sheet)
        runtime::raise(ErrNoObject);
}

// A range's value, content and format are those of its top-left cell.
Value Range::value() const { return m_sheet->cell(m_area.top, m_area.left); }

bool Range::hasContent() const { return m_sheet->hasContent(m_area.top, m_area.left); }

// A template rather than a std::function: it runs for every cell a report fills.
template <class F> static void forCells(const Area& area, F&& f)
{
    // The same one-million-cell cap as applyFormat, raised before anything is written.
    if (qint64(area.rows()) * area.columns() > 1000000)
        runtime::raise(ErrApplication, QStringLiteral("Der Bereich ist zu groß."));
    for (int r = area.top; r <= area.bottom; ++r)
        for (int c = area.left; c <= area.right; ++c)
            f(r, c);
}

void Range::setValue(const Value& value)
{
    Worksheet& s = *m_sheet;
    forCells(m_area, [&](int r, int c) {
        Worksheet::Cell& cell = s.touch(r, c);
        // Writing a value drops any formula. Empty values still create cells but do not widen the
        // used extent, which never shrinks.
        cell.value = value;
        cell.formula.reset();
        // A date in a cell without a number format gets a date format, as typed dates do.
        if (value.isDate() && !s.m_formats[size_t(cell.format)].numberFormat) {
            Format f = s.m_formats[size_t(cell.format)];
            f.numberFormat = QStringLiteral("dd.mm.yyyy hh:mm");
            cell.format = s.formatIndex(f);
        }
        if (!value.isEmpty()) {
            s.m_maxRow = std::max(s.m_maxRow, r);
            s.m_maxColumn = std::max(s.m_maxColumn, c);
        }
    });
    s.changed();
}

QString Range::formulaR1C1() const
{
    const Worksheet::Cell* c = m_sheet->find(m_area.top, m_area.left);
    if (!c)
        return {};
    return c->formula ? c->formula->r1c1() : c->value.toText();
}

void Range::setFormulaR1C1(const QString& formula)
{
    // Text that does not start with "=" after trimming is stored as a number when the whole text
    // converts. Otherwise it is stored as text, or cleared when empty; whitespace-only text stays
    // text.
    if (!formula.trimmed().startsWith(QLatin1Char('='))) {
        double number = 0;
        if (!formula.trimmed().isEmpty() && runtime::textToNumber(formula, &number))
            setValue(number);
        else
            setValue(formula.isEmpty() ? Value() : Value(formula));
        return;
    }
    Worksheet& s = *m_sheet;
    // The last parsed formula is reused when its R1C1 text equals the trimmed input, so filling
    // many ranges with one formula parses it once and the cells share one object.
    if (!s.m_lastFormula || s.m_lastFormula->r1c1() != formula.trimmed())
        s.m_lastFormula = std::make_shared<const Formula>(Formula::fromR1C1(formula));
    const auto parsed = s.m_lastFormula;
    forCells(m_area, [&](int r, int c) {
        Worksheet::Cell& cell = s.touch(r, c);
        cell.value = Value();
        cell.formula = parsed;
        // Formula cells widen the used extent before they are ever evaluated, whatever their
        // result.
        s.m_maxRow = std::max(s.m_maxRow, r);
        s.m_maxColumn = std::max(s.m_maxColumn, c);
    });
    s.changed();
}

Format Range::format() const { return m_sheet->effectiveFormat(m_area.top, m_area.left); }

// A cell with no number format set reports "General".
QString Range::numberFormat() const { return format().numberFormat.value_or(QStringLiteral("General")); }

void Range::applyFormat(const Format& format) { m_sheet->applyFormat(m_area, format); }

void Range::setNumberFormat(const QString& numberFormat)
{
    Format f;
    f.numberFormat = numberFormat;
    applyFormat(f);
}

Font Range::font() const { return Font(*this); }

#define SHEET_FORMAT_SETTER(function, member, type)                                                                    \
    void Range::function(type v)                                                                                       \
    {                                                                                                                  \
        Format f;                                                                                                      \
        f.member = v;                                                                                                  \
        applyFormat(f);                                                                                                \
    }
SHEET_FORMAT_SETTER(setHorizontalAlignment, horizontalAlignment, int)
SHEET_FORMAT_SETTER(setVerticalAlignment, verticalAlignment, int)
SHEET_FORMAT_SETTER(setWrapText, wrapText, bool)
SHEET_FORMAT_SETTER(setIndentLevel, indentLevel, int)
SHEET_FORMAT_SETTER(setShrinkToFit, shrinkToFit, bool)
SHEET_FORMAT_SETTER(setReadingOrder, readingOrder, int)
#undef SHEET_FORMAT_SETTER

void Range::setOrientation(int degrees)
{
    // Text rotation is accepted from -90 to 90 degrees.
    if (degrees < -90 || degrees > 90)
        runtime::raise(ErrApplication, QStringLiteral("Ungültige Ausrichtung: %1").arg(degrees));
    Format f;
    f.orientation = degrees;
    applyFormat(f);
}

void Range::setMergeCells(bool merge)
{
    // Unmerging is accepted and changes nothing.
    if (merge)
        runtime::raise(ErrApplication, QStringLiteral("Verbundene Zellen werden nicht unterstützt."));
}

double Range::columnWidth() const
{
    const auto& widths = m_sheet->m_columnWidths;
    const auto it = widths.find(m_area.left);
    // Reads the range's left column only; a column never set reports 8.43.
    return it == widths.end() ? 8.43 : it->second;
}

void Range::setColumnWidth(double width)
{
    if (width < 0 || width > 255)
        runtime::raise(ErrApplication, QStringLiteral("Ungültige Spaltenbreite."));
    // Widths from 0 to 255 are accepted, and every column of the range gets the same one.
    for (int c = m_area.left; c <= m_area.right; ++c)
        m_sheet->m_columnWidths[c] = width;
}

Range Range::entireColumn() const { return Range(m_sheet, Area{1, m_area.left, MaxRows, m_area.right}); }
Range Range::entireRow() const { return Range(m_sheet, Area{m_area.top, 1, m_area.bottom, MaxColumns}); }

void Range::autoFit()
{
    // About one width unit per character, plus a margin; empty columns keep their width.
    Worksheet& s = *m_sheet;
    // The right edge is clipped to the used columns but never below left. Example: A:XFD on a
    // sheet used up to column D measures columns 1 to 4.
    const int left = m_area.left, right = std::min(m_area.right, std::max(s.m_maxColumn, left));
    std::vector<int> longest(size_t(right - left + 1), -1); // -1: nothing in the column
    // Numbers repeat (ratings, innings), and a column keeps its format: each number is shown
    // once per format.
    std::vector<QHash<quint64, int>> numberLengths(s.m_formats.size());
    auto lengthOf = [](const QString& text) {
        // The longest of its lines.
        int length = 0;
        // Using "<=" measures the text after the last line break, and a trailing break adds an
        // empty last line. Example: "ab\ncde" gives 3.
        for (qsizetype from = 0; from <= text.size();) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), from);
            if (end < 0)
                end = text.size();
            length = std::max(length, int(end - from));
            from = end + 1;
        }
        return length;
    };
    s.m_cells.forRows(m_area.top, m_area.bottom, [&](int r, int c, const Worksheet::Cell& stored) {
        if (c < left || c > right || !stored.hasContent())
            return;
        Value computed;
        if (stored.formula)
            computed = s.cell(r, c);
        const Value& v = stored.formula ? computed : stored.value;
        const Format& f = s.m_formats[size_t(stored.format)];
        static const QString general;
        const QString& format = f.numberFormat ? *f.numberFormat : general;
        int length = 0;
        if (v.isNumber()) {
            QHash<quint64, int>& known = numberLengths[size_t(stored.format)];
            const quint64 bits = std::bit_cast<quint64>(v.number());
            auto l = known.constFind(bits);
            if (l == known.cend())
                l = known.insert(bits, lengthOf(displayText(v, format)));
            length = *l;
        } else {
            length = lengthOf(displayText(v, format));
        }
        // Bold text counts about 10% wider, rounded up: 9 becomes ceil(9.9), that is 10.
        if (f.bold.value_or(false))
            length = int(std::ceil(length * 1.1));
        longest[size_t(c - left)] = std::max(longest[size_t(c - left)], length);
    });
    for (int c = left; c <= right; ++c)
        if (const int length = longest[size_t(c - left)]; length >= 0)
            s.m_columnWidths[c] = std::min(255.0, length + 1.43);
}

Range Range::offset(int rows, int columns) const
{
    // The whole shifted range must stay inside the sheet, or it raises.
    Area a{m_area.top + rows, m_area.left + columns, m_area.bottom + rows, m_area.right + columns};
    if (a.top < 1 || a.left < 1 || a.bottom > MaxRows || a.right > MaxColumns)
        runtime::raise(ErrApplication, QStringLiteral("Der Versatz liegt außerhalb des Blattes."));
    return Range(m_sheet, a);
}

Range Range::currentRegion() const
{
    Worksheet& s = *m_sheet;
    Area a = m_area;
    auto rowHas = [&](int r, int left, int right) {
        if (r < 1 || r > s.m_maxRow)
            return false;
        for (int c = std::max(1, left); c <= std::min(right, s.m_maxColumn); ++c)
            if (s.hasContent(r, c))
                return true;
        return false;
    };
    auto columnHas = [&](int c, int top, int bottom) {
        if (c < 1 || c > s.m_maxColumn)
            return false;
        for (int r = std::max(1, top); r <= std::min(bottom, s.m_maxRow); ++r)
            if (s.hasContent(r, c))
                return true;
        return false;
    };
    // Grow while a neighbouring row or column (corners included) holds anything.
    for (bool grown = true; grown;) {
        grown = false;
        while (rowHas(a.bottom + 1, a.left - 1, a.right + 1))
            ++a.bottom, grown = true;
        while (rowHas(a.top - 1, a.left - 1, a.right + 1))
            --a.top, grown = true;
        while (columnHas(a.right + 1, a.top - 1, a.bottom + 1))
            ++a.right, grown = true;
        while (columnHas(a.left - 1, a.top - 1, a.bottom + 1))
            --a.left, grown = true;
    }
    // A single cell with nothing around it is its own region; empty edges are trimmed.
    while (a.bottom > a.top && !rowHas(a.bottom, a.left, a.right))
        --a.bottom;
    while (a.right > a.left && !columnHas(a.right, a.top, a.bottom))
        --a.right;
    return Range(m_sheet, a);
}

QString Range::address(int referenceStyle) const
{
    // Any style other than xlR1C1 gives an A1 address.
    return referenceStyle == xlR1C1 ? r1c1Address(m_area) : a1Address(m_area);
}

void Range::select()
{
    // Activates the sheet, then sets the application's selection to a default-constructed
    // Selection, not to this range.
    m_sheet->activate();
    if (auto book = m_sheet->workbook())
        if (auto app = book->application())
            app->setSelection(Selection());
}

void Range::clearComments()
{
    // Visits only stored cells in the range's rows, so no cell is created.
    m_sheet->m_cells.forRows(m_area.top, m_area.bottom, [&](int, int column, Worksheet::Cell& cell) {
        if (column >= m_area.left && column <= m_area.right)
            cell.comment.reset();
    });
}

CommentRef Range::addComment(const QString& text)
{
    // The comment belongs to the top-left cell and starts hidden; a second comment on the same
    // cell raises.
    Worksheet::Cell& cell = m_sheet->touch(m_area.top, m_area.left);
    if (cell.comment)
        runtime::raise(ErrApplication, QStringLiteral("Die Zelle hat bereits einen Kommentar."));
    cell.comment = std::make_unique<Comment>(Comment{text, false});
    return CommentRef(m_sheet, m_area.top, m_area.left);
}

CommentRef Range::comment() const { return CommentRef(m_sheet, m_area.top, m_area.left); }

// Reads the top-left cell's effective format; unset means not bold.
bool Font::bold() const { return m_range.format().bold.value_or(false); }

void Font::setBold(bool bold)
{
    Format f;
    f.bold = bold;
    m_range.worksheet().applyFormat(m_range.area(), f);
}

int Font::colorIndex() const { return m_range.format().fontColorIndex.value_or(xlAutomatic); }

void Font::setColorIndex(int index)
{
    // Accepts a palette index from 1 to 56 or xlAutomatic; any other value raises.
    if (index != xlAutomatic && !paletteColor(index).isValid())
        runtime::raise(ErrApplication, QStringLiteral("Ungültiger Farbindex: %1").arg(index));
    Format f;
    f.fontColorIndex = index;
    m_range.worksheet().applyFormat(m_range.area(), f);
}

} // namespace sheet
