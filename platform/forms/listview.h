#pragma once
// A list in report view. Columns count from 0: column 0 shows an item's Text, column i
// its SubItems(i) (item->text(i)); the old ColumnHeaders(n) is column n - 1, and the old
// SortKey is the column number used here. Widths are twips.
//
// - Check boxes (Checkboxes) sit in front of column 0; ItemCheck reports the user's
//   clicks and Space presses on them, never a change made by code (setCheckState).
// - Sorting (Sorted, SortKey, SortOrder) compares the displayed texts as text, without
//   regard to case and in the order of the current locale, so "10" comes before "9"; items
//   of equal text keep their order. While Sorted is on the list stays sorted: addItem puts
//   an item in its place, and a changed text moves its item. Add items through addItem;
//   QTreeWidgetItems made otherwise sort by Qt's plain text comparison.
// - A header click only reports ColumnClick; the form decides how to sort.
// - A label edit of the selected item's Text starts only by code (startLabelEdit). When
//   the user ends it with Enter or by leaving the editor, AfterLabelEdit(cancel, newString)
//   runs before the text is stored: a non-zero cancel keeps the old text, otherwise
//   newString (which the handler may change) becomes the Text. Esc ends it without the
//   event. Connect AfterLabelEdit directly (the arguments are references).

#include <QCollator>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>

namespace forms {

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    // The width of a column added without one: an inch.
    static constexpr int DefaultColumnWidth = 1440;

    explicit ListView(QWidget* parent = nullptr);

    // --- columns ---
    // Adds a column at the right end and returns its number.
    int addColumn(const QString& text, int widthTwips = DefaultColumnWidth);
    void setColumnWidthTwips(int column, int twips);
    int columnWidthTwips(int column) const;
    // Shows the column at a display position (0 is leftmost: the old Position minus 1).
    void moveColumn(int column, int position);
    int columnPosition(int column) const;

    // --- items ---
    // Appends an item (at its sorted place while Sorted) with the Text and, from texts[1]
    // on, its SubItems; with a clear check box while Checkboxes is on.
    QTreeWidgetItem* addItem(const QString& text = QString());
    QTreeWidgetItem* addItem(const QStringList& texts);
    // The old SelectedItem: the current item when it is selected, else the first selected
    // item; null when none is.
    QTreeWidgetItem* selectedItem() const;
    // Selects the next row as the Down key does; on the last row the selection stays.
    // Called from AfterLabelEdit, it takes effect once the edit has ended; when a click on
    // another row ended it, after that click.
    void selectNext();

    // --- check boxes ---
    bool checkboxes() const { return m_checkboxes; }
    void setCheckboxes(bool on);

    // --- sorting ---
    bool sorted() const { return m_sorted; }
    void setSorted(bool on);
    int sortKey() const { return m_sortKey; }
    void setSortKey(int column);
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(Qt::SortOrder order);
    // Whether a's text in the sort column comes before b's (ascending).
    bool textLess(const QTreeWidgetItem& a, const QTreeWidgetItem& b) const;

    // --- label edit ---
    // Opens the editor on the selected item's Text; false when no item is selected or an
    // edit is still open or ending.
    bool startLabelEdit();
    bool isLabelEditing() const { return m_edit.active; }
    // In AfterLabelEdit: whether the user changed the text of the edit ending (typed in
    // it), even back to the same text.
    bool labelEditChanged() const;

signals:
    void ItemCheck(QTreeWidgetItem* item);
    void ColumnClick(int column);
    // A left click on an item, then Click; Click alone for a click beside the items.
    void ItemClick(QTreeWidgetItem* item);
    void Click();
    void AfterLabelEdit(int& cancel, QString& newString);

protected:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class ListViewDelegate;

    struct LabelEdit {
        bool active = false;
        int serial = 0;
        QPointer<QWidget> editor;
        QPersistentModelIndex index;
        bool ended = false;     // AfterLabelEdit has run
        bool closed = false;    // the editor is closed
        bool inHandler = false; // AfterLabelEdit is running
        bool selectNextPending = false;
    };

    void editorCreated(QWidget* editor);
    void finishLabelEdit();
    void moveDown();
    void applyCheckbox(QTreeWidgetItem* item);
    // Sorts unless the item already stands in its place.
    void keepSorted(QTreeWidgetItem* item, int column);
    void resort();
    // Whether a belongs before b in the current sort order.
    bool sortsBefore(const QTreeWidgetItem& a, const QTreeWidgetItem& b) const;

    bool m_checkboxes = false;
    bool m_sorted = false;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QCollator m_collator;
    LabelEdit m_edit;
    int m_editSerial = 0;
    bool m_startingEdit = false;
    int m_changingCurrent = 0;
    const QWidget* m_labelEditor = nullptr; // the latest label editor, never dereferenced
    QObject m_editorWatch;
    QPersistentModelIndex m_pressed;
    bool m_pressing = false;
};

} // namespace forms
