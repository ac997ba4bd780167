/*
 * Gives any QObject the common properties of a form control. Tag is stored as a dynamic property,
 * and the name and array index are parsed from objectName. Enabled and Visible go to widgets,
 * actions or timers by type, and geometry goes through the runtime's twips conversions. The
 * item-view helpers measure column widths and the heights of whole rows in pixels for lists and
 * grids.
 */
#include "forms/controls.h"

#include "runtime/twips.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

namespace forms {

namespace {
const char* const TagProperty = "Tag";

// "name(index)" of a control array member.
QRegularExpressionMatch arrayMember(const QObject* control)
{
    // The first group is greedy and the digits are anchored at the end: "lblButtons(3)" gives
    // "lblButtons" and 3, "a(1)(2)" gives "a(1)" and 2, and "a()" does not match because \d+ needs
    // a digit.
    static const QRegularExpression pattern(QStringLiteral("^(.*)\\((\\d+)\\)$"));
    return pattern.match(control->objectName());
}

int px(int twips, Qt::Orientation orientation) { return runtime::twipsToPixels(twips, orientation); }
int tw(int pixels, Qt::Orientation orientation) { return runtime::pixelsToTwips(pixels, orientation); }
} // namespace

QString tag(const QObject* control) { return control->property(TagProperty).toString(); }

void setTag(QObject* control, const QString& tag) { control->setProperty(TagProperty, tag); }

QString controlName(const QObject* control)
{
    const QRegularExpressionMatch m = arrayMember(control);
    return m.hasMatch() ? m.captured(1) : control->objectName();
}

int controlIndex(const QObject* control)
{
    const QRegularExpressionMatch m = arrayMember(control);
    return m.hasMatch() ? m.captured(2).toInt() : -1;
}

bool setControlEnabled(QObject* control, bool enabled)
{
    // isWidgetType is true for every QWidget subclass, so the static_cast matches the object's
    // real type.
    if (control->isWidgetType()) {
        static_cast<QWidget*>(control)->setEnabled(enabled);
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        // For menu entries, Enabled maps directly to the action's own enabled state.
        action->setEnabled(enabled);
    } else if (auto* timer = qobject_cast<QTimer*>(control)) {
        // An old timer with interval 0 never ticks; a Qt timer would tick continuously.
        if (!enabled || timer->interval() <= 0)
            timer->stop();
        else if (!timer->isActive())
            timer->start();
    } else {
        // Other objects are left untouched; false lets a loop over a form's controls skip them.
        return false;
    }
    return true;
}

bool setControlVisible(QObject* control, bool visible)
{
    if (control->isWidgetType())
        static_cast<QWidget*>(control)->setVisible(visible);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setVisible(visible);
    else
        return false;
    return true;
}

void setGeometryTwips(QWidget* widget, int left, int top, int width, int height)
{
    // Each number is converted on its own, so the right edge is px(width) past px(left), not
    // px(left + width).
    widget->setGeometry(px(left, Qt::Horizontal), px(top, Qt::Vertical), px(width, Qt::Horizontal),
                        px(height, Qt::Vertical));
}

QLabel* placeLabel(QLabel* label, const QString& text, int left, int top, int width)
{
    label->setText(text);
    // The height is fixed at 285 twips; only the width comes from the caller.
    setGeometryTwips(label, left, top, width, 285);
    return label;
}

void resizeTwips(QWidget* widget, int width, int height)
{
    widget->resize(px(width, Qt::Horizontal), px(height, Qt::Vertical));
}

QRect geometryTwips(const QWidget* widget)
{
    const QRect g = widget->geometry();
    // Converting back from pixels can differ from the twips first set, because pixels are whole.
    return QRect(tw(g.x(), Qt::Horizontal), tw(g.y(), Qt::Vertical), tw(g.width(), Qt::Horizontal),
                 tw(g.height(), Qt::Vertical));
}

namespace {

QHeaderView* columnHeaderOf(const QAbstractItemView* view)
{
    if (auto* table = qobject_cast<const QTableView*>(view))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->header();
    return nullptr;
}

} // namespace

void widenColumnToTexts(QAbstractItemView* view, int column, int rows, bool withCaption)
{
    QHeaderView* header = columnHeaderOf(view);
    // Views without a column header (neither a table nor a tree), a column out of range and a
    // hidden column are left as they are.
    if (!header || column < 0 || column >= header->count() || header->isSectionHidden(column))
        return;
    // The view measures the rows in view first, then from the top, as many as its header's
    // precision allows.
    const int precision = header->resizeContentsPrecision();
    // The precision is changed only for this one measurement and restored right after, so the
    // header's later automatic sizing keeps its own precision.
    if (rows > 0)
        header->setResizeContentsPrecision(rows);
    int needed = view->sizeHintForColumn(column);
    header->setResizeContentsPrecision(precision);
    // The caption counts only while the header is shown.
    if (withCaption && !header->isHidden())
        needed = std::max(needed, header->sectionSizeHint(column));
    // The column only grows: a width already wider than needed is kept.
    if (needed > header->sectionSize(column))
        header->resizeSection(column, needed);
}

int widthForColumns(const QAbstractItemView* view, bool scrollBarRoom)
{
    const QHeaderView* header = columnHeaderOf(view);
    // header->length() is the sum of the shown sections; the frame counts on both sides.
    int width = 2 * view->frameWidth() + (header ? header->length() : 0);
    if (auto* table = qobject_cast<const QTableView*>(view); table && !table->verticalHeader()->isHidden())
        width += table->verticalHeader()->width();
    // The scroll bar counts unless it is switched off, and only when room is asked for or it
    // already shows.
    if (view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
        && (scrollBarRoom || view->verticalScrollBar()->isVisible()))
        width += view->verticalScrollBar()->sizeHint().width();
    return width;
}

int heightForWholeRows(const QTableView* view, int maxHeight)
{
    int chrome = 2 * view->frameWidth();
    if (const QHeaderView* header = view->horizontalHeader(); !header->isHidden()) {
        // As high as a section of its font, also while it has no sections yet.
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.text = QStringLiteral("Xg");
        // "Xg" has both a tall letter and a descender, so an empty header still measures one full
        // line of its font.
        const int section = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).height();
        chrome += std::max(header->sizeHint().height(), section);
    }
    if (view->horizontalScrollBar()->isVisibleTo(view))
        chrome += view->horizontalScrollBar()->sizeHint().height();
    // The row height is at least 1, so the division below never divides by zero.
    const int row = std::max(1, view->verticalHeader()->defaultSectionSize());
    // For example, maxHeight 300, chrome 30 and row 25 give 270 / 25 = 10 rows, which is 280. With
    // maxHeight 40 and the same chrome and row, one row is still kept, which gives 55.
    return chrome + std::max(1, (maxHeight - chrome) / row) * row;
}

} // namespace forms
