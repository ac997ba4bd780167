/*
 * Implements the chart side of the object model: axes that can become the application's selection,
 * series whose names and categories come from explicit values or from worksheet cells, and
 * Chart::setSourceData, which splits a worksheet range into series. Series hold weak pointers to
 * their sheets, so a removed sheet makes a series lose its cell-based name and categories rather
 * than keep that sheet alive. Bad indexes raise ErrSubscript and malformed input raises an
 * application error that names it.
 */
#include "runtime/vberror.h"
#include "sheet/sheet.h"

#include <QRegularExpression>

namespace sheet {

void Axis::select()
{
    // m_chart is a plain pointer to the owning chart; shared_from_this recovers an owning pointer
    // so the selection keeps the chart alive.
    auto self = std::static_pointer_cast<Chart>(m_chart->shared_from_this());
    if (auto book = m_chart->workbook())
        if (auto app = book->application()) {
            app->setSelection(Selection(self, m_type));
            return;
        }
    // Reached when the chart has no workbook or the workbook no application.
    runtime::raise(ErrNoObject);
}

TickLabels& Selection::tickLabels() const
{
    // isAxis needs a chart and a nonzero axis type, so the chart-area selection made by
    // selectChartArea is refused here.
    if (!isAxis())
        runtime::raise(ErrUnsupported);
    return m_chart->axes(m_axisType).tickLabels;
}

QString Series::name() const
{
    // A name set explicitly wins; then the header cell's text, while the sheet exists; else
    // Datenreihe and the 1-based index, such as Datenreihe2 for the second series.
    if (m_name)
        return *m_name;
    if (nameCell)
        if (auto s = sheet.lock())
            return s->cell(nameCell->first, nameCell->second).toText();
    return QStringLiteral("Datenreihe%1").arg(m_index);
}

void Series::setName(const QString& name) { m_name = name; }

QString Series::xValues() const
{
    auto s = categorySheet.lock();
    if (!categories || !s)
        return {};
    // Written as '=', the sheet name as quotedSheetName gives it, '!' and the R1C1 address, the
    // form setXValues reads back.
    return QLatin1Char('=') + quotedSheetName(s->name()) + QLatin1Char('!') + r1c1Address(*categories);
}

void Series::setXValues(const QString& reference)
{
    // An optional '=', then a quoted sheet name with '' standing for one quote or an unquoted name
    // without quote or '!', then '!' and the address: "'A''B'!R1C1:R3C1" names sheet A'B.
    static const QRegularExpression re(QStringLiteral("^=?(?:'((?:[^']|'')+)'|([^'!]+))!(.+)$"));
    const auto m = re.match(reference.trimmed());
    std::shared_ptr<Worksheet> target;
    std::optional<Area> area;
    if (m.hasMatch()) {
        const QString name =
            m.hasCaptured(1) ? m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : m.captured(2);
        area = parseR1C1(m.captured(3));
        if (auto own = sheet.lock())
            if (auto book = own->workbook())
                if (auto found = book->sheet(name); found && found->kind() == SheetBase::Kind::Worksheet)
                    target = std::static_pointer_cast<Worksheet>(found);
    }
    // Raised when the text does not match, the sheet is unknown or no worksheet, or the address
    // does not parse; the old categories stay, as they are assigned only after this check.
    if (!target || !area)
        runtime::raise(ErrApplication, QStringLiteral("Ungültige Rubrikenbeschriftung: %1").arg(reference));
    categorySheet = target;
    categories = area;
}

Trendline& Series::addTrendline(int type)
{
    if (type != xlLinear)
        runtime::raise(ErrApplication, QStringLiteral("Nur lineare Trendlinien werden unterstützt."));
    m_trendlines.push_back(Trendline{type, QString(), LineFormat{}});
    return m_trendlines.back();
}

Trendline& Series::trendline(int index)
{
    // The index counts from 1.
    if (index < 1 || index > int(m_trendlines.size()))
        runtime::raise(ErrSubscript);
    return m_trendlines[size_t(index - 1)];
}

Chart::Chart(const std::shared_ptr<Workbook>& workbook, const QString& name)
    : SheetBase(Kind::Chart, workbook, name), m_axes{Axis(this, xlCategory), Axis(this, xlValue)}
{
    // A new line chart shows the value gridlines.
    m_axes[1].hasMajorGridlines = true;
}

Axis& Chart::axes(int type, int group)
{
    // Only the primary group with its category and value axes exists.
    if (group != xlPrimary || (type != xlCategory && type != xlValue))
        runtime::raise(ErrSubscript);
    return m_axes[size_t(type - 1)];
}

Series& Chart::seriesCollection(int index)
{
    if (index < 1 || index > seriesCount())
        runtime::raise(ErrSubscript);
    return *m_series[size_t(index - 1)];
}

void Chart::selectChartArea()
{
    // Activates the chart and sets an empty Selection, which stands for the chart area.
    activate();
    if (auto book = workbook())
        if (auto app = book->application())
            app->setSelection(Selection());
}

void Chart::setSourceData(const Range& source, int plotBy)
{
    Worksheet& ws = source.worksheet();
    Area a = source.area();
    const auto used = ws.usedArea();
    if (!used)
        runtime::raise(ErrApplication, QStringLiteral("Der Datenbereich ist leer."));
    // Only bottom and right are clipped to the used area, so a range reaching far below the data
    // shrinks to the filled rows while top and left stay; an empty sheet or a range wholly outside
    // the data raises.
    a.bottom = std::min(a.bottom, used->bottom);
    a.right = std::min(a.right, used->right);
    if (a.bottom < a.top || a.right < a.left)
        runtime::raise(ErrApplication, QStringLiteral("Der Datenbereich ist leer."));

    // Any plotBy other than xlRows plots by columns.
    const bool byColumns = plotBy != xlRows;
    // lines are the candidate series and length the points along each: a 5-row, 3-column range by
    // columns gives 3 lines of 5.
    const int lines = byColumns ? a.columns() : a.rows();
    const int length = byColumns ? a.rows() : a.columns();
    auto at = [&](int line, int i) { // line and i 0-based
        return byColumns ? std::pair{a.top + i, a.left + line} : std::pair{a.top + line, a.left + i};
    };
    auto isText = [&](std::pair<int, int> cell) { return ws.cell(cell.first, cell.second).isText(); };

    // Headers: the first row (column) is all text; categories: the first column (row) of data is.
    bool header = length > 1;
    for (int line = 0; line < lines && header; ++line)
        header = isText(at(line, 0)) || (line == 0 && ws.cell(at(0, 0).first, at(0, 0).second).isEmpty());
    const int first = header ? 1 : 0;
    // The first line holds the categories when it is not the only line and all its cells after the
    // header are text.
    bool categories = lines > 1;
    for (int i = first; i < length && categories; ++i)
        categories = isText(at(0, i));

    m_series.clear();
    // For A1:C5 by columns with header and categories found: two series, B2:B5 and C2:C5, named
    // from B1 and C1, both with categories A2:A5.
    for (int line = categories ? 1 : 0; line < lines; ++line) {
        auto s = std::make_unique<Series>();
        // The 1-based position that Series::name falls back to.
        s->m_index = int(m_series.size()) + 1;
        s->sheet = source.worksheetPtr();
        const auto [r1, c1] = at(line, first);
        const auto [r2, c2] = at(line, length - 1);
        s->values = Area{r1, c1, r2, c2};
        if (header)
            s->nameCell = at(line, 0);
        if (categories) {
            const auto [cr1, cc1] = at(0, first);
            const auto [cr2, cc2] = at(0, length - 1);
            s->categorySheet = source.worksheetPtr();
            s->categories = Area{cr1, cc1, cr2, cc2};
        }
        m_series.push_back(std::move(s));
    }
}

} // namespace sheet
