/*
 * Finds texts that the visible widgets of a window cannot show whole. Each text is measured with
 * the widget's font metrics and style and compared with the room the widget gives it. cutTexts
 * first delivers posted layout requests and lays out every item view. It then visits the window
 * and each descendant visible to it, handing each one by type to a method of Walk. Each method
 * works out a room and a needed size and passes them to check, which records a CutText.
 * allTextsFit and paintedTextFits turn the collected list into a googletest assertion result.
 */
#include "support/textfit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComplex>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>
#include <cmath>

namespace testsupport {

namespace {

// Enough rows from the top row in view to cover any window; a grid shows far fewer.
constexpr int MaxRows = 500;

// Object names, or class names where a widget has none, run from the widget up to the window,
// which is not included. The window's own name goes first, giving for example
// "form/QWidget/okButton".
QString path(const QWidget* widget, const QWidget* window)
{
    QStringList parts;
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
        parts.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    parts.prepend(window->objectName());
    return parts.join(QLatin1Char('/'));
}

// The text as drawn: "&&" is an ampersand, a single "&" marks the access key.
QString withoutMnemonic(const QString& text)
{
    // "&&File" becomes "&File" and "&File" becomes "File"; a lone "&" at the very end is kept as
    // it is.
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out.append(text[i]);
    }
    return out;
}

// The window itself always counts; a descendant counts when isVisibleTo(window) is true, which
// also checks its ancestors below the window.
bool shown(const QWidget* widget, const QWidget* window) { return widget == window || widget->isVisibleTo(window); }

class Walk {
public:
    explicit Walk(const QWidget* window) : m_window(window) {}

    void label(const QLabel* label)
    {
        const QString text = label->text();
        if (text.isEmpty())
            return;
        // Rich text is skipped, because plain font metrics would not match how it is laid out.
        if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        const QFontMetrics fm(label->font());
        const int margin = label->margin();
        // The room is the contents rectangle less the margin on every side.
        QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        int indent = label->indent();
        // A negative indent on a framed label means an effective indent of half an 'x' width, less
        // the margin.
        if (indent < 0 && label->frameWidth() > 0)
            indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - margin;
        // The indent takes room only on the side the text is aligned to; centred text loses none.
        if (indent > 0) {
            if (label->alignment() & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            else if (label->alignment() & Qt::AlignRight)
                room.setRight(room.right() - indent);
        }
        // Centred in a room of any height the text would be measured a pixel too high when
        // the room and the text differ by an odd number; the height needed is the same at the top.
        int flags = int(label->alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        // Only a label with a buddy draws "&" as an access key, so only then is it stripped before
        // measuring.
        const QString drawn = label->buddy() ? withoutMnemonic(text) : text;
        // The height of 1<<20 is effectively unbounded, so wrapped text reports its full height
        // while the room's width bounds the lines.
        const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, drawn);
        check(path(label, m_window), text, room.size(), needed.size());
    }

    void button(const QAbstractButton* button)
    {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox*>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton*>(button))
            contents = QStyle::SE_RadioButtonContents;
        else if (auto* push = qobject_cast<const QPushButton*>(button); push && push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        // The room is the style's contents rectangle for the button kind, given the same text,
        // icon and flat flag the button has.
        QRect room = button->style()->subElementRect(contents, &opt, button);
        // On a push button an icon and a 4-pixel gap are taken from the left of the room before
        // the text is compared.
        if (contents == QStyle::SE_PushButtonContents && !opt.icon.isNull())
            room.setLeft(room.left() + opt.iconSize.width() + 4);
        const QFontMetrics fm(button->font());
        // A button text is measured as one line: its advance without the access key, and one line
        // of height.
        const QSize needed(fm.horizontalAdvance(withoutMnemonic(button->text())), fm.height());
        check(path(button, m_window), button->text(), room.size(), needed);
    }

    // The title stands in the frame's top line; what lies beyond the frame's edge is cut.
    void groupBox(const QGroupBox* box)
    {
        // Checkable group boxes are skipped, since their title carries a check indicator this
        // measurement leaves out.
        if (box->title().isEmpty() || box->isCheckable())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.textAlignment = box->alignment();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        const QFontMetrics fm(box->font());
        const QSize needed(fm.horizontalAdvance(withoutMnemonic(opt.text)), fm.height());
        // The room runs from the label's left edge to the box's right edge, so the title may pass
        // the style's label rectangle up to the frame's edge.
        const QSize room(box->rect().right() + 1 - label.left(), label.height());
        check(path(box, m_window) + QStringLiteral(" title"), opt.text, room, needed);
    }

    void header(const QHeaderView* header)
    {
        const QAbstractItemModel* model = header->model();
        if (!model)
            return;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            QStyleOptionHeader opt;
            opt.initFrom(header);
            opt.section = section;
            opt.orientation = header->orientation();
            // The style takes a sort indicator's room from the width of a horizontal header only.
            if (opt.orientation == Qt::Horizontal)
                opt.state |= QStyle::State_Horizontal;
            // Sections with no display text are skipped; each remaining section is measured with
            // the model's font for it, when one is given.
            opt.text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
            if (opt.text.isEmpty())
                continue;
            const QVariant font = model->headerData(section, header->orientation(), Qt::FontRole);
            if (font.canConvert<QFont>())
                opt.fontMetrics = QFontMetrics(font.value<QFont>());
            opt.icon = model->headerData(section, header->orientation(), Qt::DecorationRole).value<QIcon>();
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
                opt.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                       : QStyleOptionHeader::SortUp;
            // The rectangle sits at the origin because only the size of the label rectangle is
            // compared.
            opt.rect = header->orientation() == Qt::Horizontal
                           ? QRect(0, 0, header->sectionSize(section), header->height())
                           : QRect(0, 0, header->width(), header->sectionSize(section));
            // The header elides its text to this rectangle.
            const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
            // The needed size is a single line: the text's advance and one line of height.
            const QSize needed(opt.fontMetrics.horizontalAdvance(opt.text), opt.fontMetrics.height());
            check(path(header, m_window) + QStringLiteral(" section %1").arg(section), opt.text, room.size(), needed);
        }
    }

    void cells(const QAbstractItemView* view)
    {
        const QString where = path(view, m_window);
        // A list's items are as wide as their texts: only the list's own width cuts them.
        // A grid may scroll to columns it has no room for.
        if (qobject_cast<const QListView*>(view) && view->horizontalScrollBar()->isVisibleTo(m_window))
            m_cut.push_back({where + QStringLiteral(" needs a horizontal scroll bar"), QString(),
                             view->viewport()->width(),
                             view->viewport()->width() + view->horizontalScrollBar()->maximum()});
        const QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const QModelIndex root = view->rootIndex();
        const auto* table = qobject_cast<const QTableView*>(view);
        const auto* tree = qobject_cast<const QTreeView*>(view);
        const auto* list = qobject_cast<const QListView*>(view);
        // A grid that cannot scroll sideways shows only what lies inside its view.
        const QHeaderView* columns = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
        const bool scrolls = view->horizontalScrollBar()->isVisibleTo(m_window);
        const QRect inView = view->viewport()->rect();
        // Each visible column not wholly inside the view is recorded with its visible part as
        // room. For example, left 150, size 100 and view width 200 give room 50 and need 100; a
        // column lying wholly outside gets room 0.
        if (columns && !scrolls)
            for (int section = 0; section < columns->count(); ++section) {
                const int left = columns->sectionViewportPosition(section);
                const int size = columns->sectionSize(section);
                if (columns->isSectionHidden(section) || size <= 0 || (left >= 0 && left + size <= inView.width()))
                    continue;
                m_cut.push_back({where + QStringLiteral(" column %1 outside the view").arg(section),
                                 model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString(),
                                 std::max(0, std::min(inView.width(), left + size) - std::max(0, left)), size});
            }
        const QModelIndex top = view->indexAt(QPoint(0, 0));
        // Rows start at the one drawn at the top-left when it is a direct child of the root,
        // otherwise at 0, and stop after MaxRows.
        const int first = top.isValid() && top.parent() == root ? top.row() : 0;
        const int rows = std::min(model->rowCount(root), first + MaxRows);
        for (int row = first; row < rows; ++row) {
            // Hidden rows and columns are skipped, and a list view is measured only in its model
            // column.
            if ((table && table->isRowHidden(row)) || (tree && tree->isRowHidden(row, root))
                || (list && list->isRowHidden(row)))
                continue;
            for (int column = 0; column < model->columnCount(root); ++column) {
                if ((table && table->isColumnHidden(column)) || (tree && tree->isColumnHidden(column))
                    || (list && list->modelColumn() != column))
                    continue;
                const QModelIndex index = model->index(row, column, root);
                const QString text = index.data(Qt::DisplayRole).toString();
                QRect rect = view->visualRect(index);
                // Cells with no text, with an index widget over them, with no width or lying
                // outside the view are skipped.
                if (text.isEmpty() || view->indexWidget(index) || rect.width() <= 0 || !rect.intersects(inView))
                    continue;
                // Without sideways scrolling, the cell is clipped to the view's width, so only its
                // visible part counts as room.
                if (!scrolls)
                    rect = rect.intersected(QRect(inView.left(), rect.top(), inView.width(), rect.height()));
                QStyleOptionViewItem opt;
                opt.initFrom(view);
                opt.widget = view;
                opt.font = view->font();
                opt.fontMetrics = QFontMetrics(opt.font);
                opt.rect = rect;
                opt.decorationSize = view->iconSize().isValid()
                                         ? view->iconSize()
                                         : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                                 view->style()->pixelMetric(QStyle::PM_SmallIconSize));
                opt.textElideMode = view->textElideMode();
                opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                // The need is the delegate's size hint with an option set up as the view draws the
                // cell, so decoration and margins are included.
                const QSize needed = view->itemDelegateForIndex(index)->sizeHint(opt, index);
                check(where + QStringLiteral(" cell %1,%2").arg(row).arg(column), text, rect.size(), needed);
            }
        }
    }

    // Measured with fractional metrics, as the label's own painter lays the text out.
    void painted(const QLabel* label)
    {
        const QFontMetricsF metrics(label->font(), label);
        // The width is rounded up and the height down: an advance of 80.3 needs 81 pixels and a
        // line of 17.6 needs 17.
        const QSize needed(int(std::ceil(metrics.horizontalAdvance(label->text()))), int(std::floor(metrics.height())));
        if (!label->text().isEmpty())
            check(path(label, m_window), label->text(), label->contentsRect().size(), needed);
    }

    // Public so that cutTexts and paintedTextFits can take the results once the walk is done.
    std::vector<CutText> m_cut;

private:
    void check(const QString& where, const QString& text, QSize room, QSize needed)
    {
        // Width is checked first, so a text that is both too wide and too high gives a single
        // width entry; a text that is only too high gets " (height)".
        if (needed.width() > room.width())
            m_cut.push_back({where, text, room.width(), needed.width()});
        else if (needed.height() > room.height())
            m_cut.push_back({where + QStringLiteral(" (height)"), text, room.height(), needed.height()});
    }

    const QWidget* m_window;
};

} // namespace

std::vector<CutText> cutTexts(const QWidget* window, const QList<const QLabel*>& painted)
{
    // Layouts and item views settle what they show on posted events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Laying the views out here makes visualRect and the scroll bars reflect the current model
    // before they are measured.
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        view->doItemsLayout();
    Walk walk(window);
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // The window goes first so its own text is checked as well.
    widgets.prepend(const_cast<QWidget*>(window));
    for (const QWidget* widget : widgets) {
        if (!shown(widget, window))
            continue;
        // Order matters: QHeaderView is itself a QAbstractItemView, so headers are tested before
        // item views. Buttons other than push, check and radio buttons are not measured.
        if (auto* label = qobject_cast<const QLabel*>(widget); label && painted.contains(label))
            walk.painted(label);
        else if (label)
            walk.label(label);
        else if (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QCheckBox*>(widget)
                 || qobject_cast<const QRadioButton*>(widget))
            walk.button(static_cast<const QAbstractButton*>(widget));
        else if (auto* header = qobject_cast<const QHeaderView*>(widget))
            walk.header(header);
        else if (auto* box = qobject_cast<const QGroupBox*>(widget))
            walk.groupBox(box);
        else if (auto* view = qobject_cast<const QAbstractItemView*>(widget))
            walk.cells(view);
    }
    // Moving hands over the collected entries without copying them.
    return std::move(walk.m_cut);
}

::testing::AssertionResult allTextsFit(const QWidget* window, const QList<const QLabel*>& painted)
{
    const std::vector<CutText> cut = cutTexts(window, painted);
    if (cut.empty())
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    // The message starts with the count and the window's name, then gives one line per cut text
    // with its place, text, need and room.
    result << cut.size() << " text(s) of " << window->objectName().toStdString() << " cut:";
    for (const CutText& c : cut)
        result << "\n  " << c.where.toStdString() << ": \"" << c.text.toStdString() << "\" needs " << c.needed
               << " px, has " << c.room;
    return result;
}

::testing::AssertionResult paintedTextFits(const QLabel* label)
{
    // The label serves as its own window, so the reported path is just its object name.
    Walk walk(label);
    walk.painted(label);
    if (walk.m_cut.empty())
        return ::testing::AssertionSuccess();
    // painted() records at most one entry, so the first one is the only one.
    const CutText& c = walk.m_cut.front();
    return ::testing::AssertionFailure() << label->objectName().toStdString() << " \"" << c.text.toStdString()
                                         << "\" needs " << c.needed << " px, has " << c.room;
}

} // namespace testsupport
