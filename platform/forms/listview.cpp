/*
 * Implements the report-view list. Its items are ListItem objects, so Qt's own sortItems uses the
 * list's case-insensitive, locale-ordered comparison. addItem inserts each item by binary search,
 * and keepSorted re-sorts when an edited text leaves its place. A delegate reports the editor it
 * creates and turns check changes caused by user events into ItemCheck. A label edit passes
 * through startLabelEdit, editorCreated, commitData, closeEditor and finishLabelEdit, which share
 * the LabelEdit state; a selectNext asked for inside AfterLabelEdit runs once that state is reset.
 */
#include "forms/listview.h"

#include "runtime/twips.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace forms {

namespace {

// Sorts by the list's own comparison.
class ListItem : public QTreeWidgetItem {
public:
    ListItem() : QTreeWidgetItem(UserType) {}
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // An item not yet in a ListView has no tree widget, so it falls back to Qt's comparison.
        if (auto* view = qobject_cast<const ListView*>(treeWidget()))
            return view->textLess(*this, other);
        return QTreeWidgetItem::operator<(other);
    }
};

} // namespace

// Tells the list which editor is its label editor and which check box changes the user made.
class ListViewDelegate : public QStyledItemDelegate {
public:
    explicit ListViewDelegate(ListView* view) : QStyledItemDelegate(view), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The view ignores editors not opened by startLabelEdit, because m_startingEdit is false
        // then.
        m_view->editorCreated(editor);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        QStyledItemDelegate::setEditorData(editor, index);
        // Typing replaces the text, as in the old label edit.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // The base call can change the check state, which emits itemChanged and may re-sort. The
        // persistent index follows the item to its new row, where a plain index would read another
        // row.
        const QPersistentModelIndex item(index);
        const QVariant before = index.data(Qt::CheckStateRole);
        const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
        if (handled && item.isValid() && item.data(Qt::CheckStateRole) != before)
            emit m_view->ItemCheck(m_view->itemFromIndex(item));
        return handled;
    }

private:
    ListView* m_view;
};

// NoEditTriggers leaves startLabelEdit as the only way to edit. A header click only emits
// ColumnClick, and itemChanged keeps a sorted list in order.
ListView::ListView(QWidget* parent) : QTreeWidget(parent), m_collator(QLocale())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new ListViewDelegate(this));
    QHeaderView* h = header();
    h->setSectionsMovable(false);
    h->setStretchLastSection(false);
    h->setSectionsClickable(true);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(h, &QHeaderView::sectionClicked, this, &ListView::ColumnClick);
    connect(this, &QTreeWidget::itemChanged, this, &ListView::keepSorted);
}

int ListView::addColumn(const QString& text, int widthTwips)
{
    const int column = columnCount();
    // With two columns, column is 2 and the count becomes 3.
    setColumnCount(column + 1);
    headerItem()->setText(column, text);
    setColumnWidthTwips(column, widthTwips);
    return column;
}

void ListView::setColumnWidthTwips(int column, int twips)
{
    setColumnWidth(column, runtime::twipsToPixels(twips, Qt::Horizontal));
}

int ListView::columnWidthTwips(int column) const { return runtime::pixelsToTwips(columnWidth(column), Qt::Horizontal); }

void ListView::moveColumn(int column, int position)
{
    QHeaderView* h = header();
    // moveSection takes visual indexes, so the logical column is converted first; position is
    // already visual.
    h->moveSection(h->visualIndex(column), position);
}

int ListView::columnPosition(int column) const { return header()->visualIndex(column); }

QTreeWidgetItem* ListView::addItem(const QString& text) { return addItem(QStringList{text}); }

QTreeWidgetItem* ListView::addItem(const QStringList& texts)
{
    auto* item = new ListItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren);
    for (int i = 0; i < texts.size(); ++i)
        item->setText(i, texts.at(i));
    if (m_checkboxes)
        applyCheckbox(item);
    int row = topLevelItemCount();
    if (m_sorted) {
        // After the items it does not sort before: where a stable sort would put it.
        int low = 0;
        // Example: inserting "b" into ascending a, b, b, c, with low 0 and row 4. Middle 2 holds
        // "b", not after "b", so low becomes 3. Middle 3 holds "c", so row becomes 3, and the item
        // goes after both equal items.
        while (low < row) {
            const int middle = (low + row) / 2;
            if (sortsBefore(*item, *topLevelItem(middle)))
                row = middle;
            else
                low = middle + 1;
        }
    }
    insertTopLevelItem(row, item);
    return item;
}

QTreeWidgetItem* ListView::selectedItem() const
{
    // The current item wins when it is selected, so SelectedItem follows the focused row.
    QTreeWidgetItem* current = currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void ListView::selectNext()
{
    // Moving during AfterLabelEdit would change the current row under the open editor, so
    // finishLabelEdit does the move later.
    if (m_edit.active && m_edit.inHandler)
        m_edit.selectNextPending = true;
    else
        moveDown();
}

void ListView::moveDown()
{
    const QModelIndex current = currentIndex();
    const QModelIndex next = moveCursor(QAbstractItemView::MoveDown, Qt::NoModifier);
    // On the last row moveCursor gives back the same or an invalid index, and the selection stays.
    if (!next.isValid() || next == current)
        return;
    setCurrentIndex(next);
    scrollTo(next);
}

void ListView::setCheckboxes(bool on)
{
    m_checkboxes = on;
    for (int i = 0; i < topLevelItemCount(); ++i)
        applyCheckbox(topLevelItem(i));
}

void ListView::applyCheckbox(QTreeWidgetItem* item)
{
    if (m_checkboxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Only an item without a state gets Unchecked, so a state already set is kept.
        if (!item->data(0, Qt::CheckStateRole).isValid())
            item->setCheckState(0, Qt::Unchecked);
    } else {
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // Clearing the role, not just the flag, removes the drawn box.
        item->setData(0, Qt::CheckStateRole, QVariant());
    }
}

void ListView::setSorted(bool on)
{
    m_sorted = on;
    resort();
}

void ListView::setSortKey(int column)
{
    m_sortKey = column;
    resort();
}

void ListView::setSortOrder(Qt::SortOrder order)
{
    m_sortOrder = order;
    resort();
}

bool ListView::textLess(const QTreeWidgetItem& a, const QTreeWidgetItem& b) const
{
    // Example: "10" against "9" compares '1' with '9', so "10" sorts first. "Abc" and "abc" are
    // equal.
    return m_collator.compare(a.text(m_sortKey), b.text(m_sortKey)) < 0;
}

bool ListView::sortsBefore(const QTreeWidgetItem& a, const QTreeWidgetItem& b) const
{
    // Descending swaps the arguments, so equal texts are never "before" each other in either
    // order. addItem then still places a new item after its equals.
    return m_sortOrder == Qt::AscendingOrder ? textLess(a, b) : textLess(b, a);
}

void ListView::resort()
{
    // Turning Sorted off leaves the rows in their present order.
    if (m_sorted)
        sortItems(m_sortKey, m_sortOrder);
}

void ListView::keepSorted(QTreeWidgetItem* item, int column)
{
    // Only a text change in the sort column of a top-level item can put it out of place.
    if (!m_sorted || column != m_sortKey || item->parent())
        return;
    const int row = indexOfTopLevelItem(item);
    if (row < 0)
        return;
    const QTreeWidgetItem* previous = row > 0 ? topLevelItem(row - 1) : nullptr;
    const QTreeWidgetItem* next = topLevelItem(row + 1);
    // Comparing only with the two neighbours is enough while the rest of the list is sorted. A
    // full sort runs only when the item is out of place.
    if ((previous && sortsBefore(*item, *previous)) || (next && sortsBefore(*next, *item)))
        resort();
}

bool ListView::startLabelEdit()
{
    if (m_edit.active)
        return false;
    QTreeWidgetItem* item = selectedItem();
    if (!item || columnCount() == 0)
        return false;
    // The flag is added for items made without it, so code can edit any item.
    if (!(item->flags() & Qt::ItemIsEditable))
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    const QModelIndex index = indexFromItem(item, 0);
    // The serial tells this edit apart from earlier ones, so a late destroyed signal of an old
    // editor cannot end it.
    m_edit = LabelEdit();
    m_edit.serial = ++m_editSerial;
    m_edit.index = index;
    scrollTo(index);
    m_startingEdit = true;
    const bool opened = edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    m_startingEdit = false;
    // edit() can refuse, or open no editor through the delegate; the state is reset and no edit is
    // active.
    if (!opened || !m_edit.editor) {
        m_edit = LabelEdit();
        return false;
    }
    m_edit.active = true;
    return true;
}

bool ListView::labelEditChanged() const
{
    const auto* line = qobject_cast<const QLineEdit*>(m_edit.editor.data());
    // isModified is set by any typing, even typing that restores the old text.
    return m_edit.active && line && line->isModified();
}

void ListView::editorCreated(QWidget* editor)
{
    if (!m_startingEdit || !editor)
        return;
    m_edit.editor = editor;
    // The address is kept after the editor is deleted, so later commitData and closeEditor calls
    // for it are still recognised.
    m_labelEditor = editor;
    const int serial = m_edit.serial;
    // The view drops an editor without closing it when its row goes away. The watch
    // member, not the list, receives this: the list's children outlive its members.
    connect(editor, &QObject::destroyed, &m_editorWatch, [this, serial] {
        // While AfterLabelEdit runs, commitData finishes the edit afterwards, seeing the null
        // editor.
        if (m_edit.active && m_edit.serial == serial && !m_edit.inHandler)
            finishLabelEdit();
    });
}

void ListView::commitData(QWidget* editor)
{
    // The label editor may be committed and closed more than once (Enter, then the lost
    // focus; a dialog of the handler), also after it is gone: its address is only compared.
    if (editor != m_labelEditor) {
        QTreeWidget::commitData(editor);
        return;
    }
    // ended lets AfterLabelEdit run once per edit, though commits repeat.
    if (!m_edit.active || m_edit.ended)
        return;
    m_edit.ended = true;
    auto* line = qobject_cast<QLineEdit*>(m_edit.editor.data());
    QString newString = line ? line->text() : QString();
    int cancel = 0;
    m_edit.inHandler = true;
    emit AfterLabelEdit(cancel, newString);
    m_edit.inHandler = false;
    if (!cancel) {
        // The row may have moved or gone during the handler; a gone item gives null. setText
        // re-sorts through itemChanged when needed.
        if (QTreeWidgetItem* item = itemFromIndex(m_edit.index))
            item->setText(0, newString);
    }
    // Closing during the handler skipped finishLabelEdit in closeEditor, so the edit ends here.
    // Otherwise the coming closeEditor ends it.
    if (m_edit.closed || !m_edit.editor)
        finishLabelEdit();
}

void ListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor != m_labelEditor) {
        QTreeWidget::closeEditor(editor, hint);
        return;
    }
    if (!m_edit.active || m_edit.closed || !m_edit.editor)
        return;
    // Esc reaches here without commitData, so the edit ends without AfterLabelEdit.
    m_edit.closed = true;
    // No hint: Tab must not open the editor of another item.
    QTreeWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!m_edit.inHandler)
        finishLabelEdit();
}

void ListView::finishLabelEdit()
{
    // Read before the reset, which clears it.
    const bool next = m_edit.selectNextPending;
    m_edit = LabelEdit();
    if (!next)
        return;
    // An edit that a change of the current row ended (a click on another row) moves on
    // from that row once the change is complete, as a key sent then would.
    if (m_changingCurrent > 0)
        QMetaObject::invokeMethod(this, &ListView::moveDown, Qt::QueuedConnection);
    else
        moveDown();
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // A counter, not a flag, so nested changes are counted; finishLabelEdit reads it to defer its
    // move.
    ++m_changingCurrent;
    QTreeWidget::currentChanged(current, previous);
    --m_changingCurrent;
}

void ListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex pressed = indexAt(event->position().toPoint());
    // Column 0 makes a press and release in different columns of one row count as the same item.
    m_pressed = pressed.isValid() ? pressed.siblingAtColumn(0) : QModelIndex();
    m_pressing = event->button() == Qt::LeftButton;
    QTreeWidget::mousePressEvent(event);
}

void ListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // A release without a matching left press emits nothing.
    if (event->button() != Qt::LeftButton || !m_pressing)
        return;
    m_pressing = false;
    const QModelIndex released = indexAt(event->position().toPoint());
    if (released.isValid() && m_pressed.isValid() && released.siblingAtColumn(0) == m_pressed)
        emit ItemClick(itemFromIndex(m_pressed));
    m_pressed = QPersistentModelIndex();
    // Click follows ItemClick, and comes alone for a click beside the items.
    emit Click();
}

} // namespace forms
