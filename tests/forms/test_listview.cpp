// The report list view: columns in twips and display positions, sorting by displayed
// text, check boxes that report only the user's clicks, clicks, moving down a row, and
// the label edit that code starts, up to a rating cycle built on it.

#include "forms/listview.h"
#include "runtime/numeric.h"
#include "support/modal.h"
#include "support/widgetfind.h"
#include "ui/scriptedui.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace forms;

// A list on screen with the columns "Name" and "Wert", one item per name, all "0".
struct Fixture {
    // The default names become column 1 and each row's Text in column 0 starts as "0". Callers
    // that pass their own names still get one row per name, in the order given.
    explicit Fixture(const QStringList& names = {QStringLiteral("Gegenspieler"), QStringLiteral("Material"),
                                                 QStringLiteral("Umgebung"), QStringLiteral("KörpEmpfinden")})
    {
        list.addColumn(QStringLiteral("Wert"));
        list.addColumn(QStringLiteral("Biodaten"));
        // Each item list is {Text, column 1}, so row(i)->text(0) is the value the label edit
        // changes and row(i)->text(1) is the name the click tests report.
        for (const QString& name : names)
            list.addItem({QStringLiteral("0"), name});
        // The list must be laid out and shown before the tests can use it. visualItemRect and the
        // mouse clicks need real row geometry, and 300 pixels leave empty space below the fourth
        // row for the click beside the items.
        list.resize(400, 300);
        list.show();
    }
    // This is the index in the list's current order, not the insertion order. Sorting is off in
    // the fixture, so the two are the same until a test turns it on.
    QTreeWidgetItem* row(int i) const { return list.topLevelItem(i); }
    QPoint center(int i) const { return list.visualItemRect(row(i)).center(); }

    ListView list;
};

// The texts of a column, top to bottom.
QStringList columnTexts(const ListView& list, int column)
{
    // The texts are read by top-level index, so after a sort they come back in the displayed
    // order, which is what the order checks compare.
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts.append(list.topLevelItem(i)->text(column));
    return texts;
}

// The open label editor (closed editors linger hidden until deleted).
QLineEdit* openEditor(const ListView& list) { return testsupport::shownLineEdit(&list); }

// Replaces the editor's text by typing and ends the edit with the key.
void typeAndEnd(ListView& list, const QString& text, Qt::Key key)
{
    QLineEdit* editor = openEditor(list);
    ASSERT_NE(editor, nullptr);
    // The editor opens with its whole text selected, so one Backspace clears it and the typed text
    // replaces the old one. Typing an empty string leaves only this Backspace, so the edit ends
    // with "".
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
    // Ending the edit can pass through the event loop, hence the wait. An ASSERT in this void
    // helper only leaves the helper; the calling test carries on after the failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isLabelEditing(); })) << "the edit did not end";
}

// Where the check box of the item is drawn.
QPoint checkBoxAt(const ListView& list, QTreeWidgetItem* item)
{
    // Builds the style option the item delegate would use for column 0 with a check box and text.
    // The style then places the indicator the same way it draws it, and the test clicks the centre
    // of that rect.
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    const QRect row = list.visualItemRect(item);
    // sectionViewportPosition(0) follows the logical column 0 wherever it is displayed, because
    // the check box belongs to the Text column.
    option.rect = QRect(list.header()->sectionViewportPosition(0), row.top(), list.columnWidth(0), row.height());
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list).center();
}

TEST(ListView, ColumnsHaveTwipWidthsAndDisplayPositions)
{
    ListView list;
    EXPECT_EQ(list.columnCount(), 0);
    // addColumn returns the new column's 0-based index, and a given width is in twips.
    EXPECT_EQ(list.addColumn(QStringLiteral("Wert"), 1200), 0);
    EXPECT_EQ(list.addColumn(QStringLiteral("Biodaten")), 1);
    EXPECT_EQ(list.addColumn(QStringLiteral("Gegenspieler"), 1005), 2);

    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Biodaten"));
    EXPECT_EQ(list.columnWidthTwips(0), 1200);
    // A column added without a width reports DefaultColumnWidth in twips.
    EXPECT_EQ(list.columnWidthTwips(1), ListView::DefaultColumnWidth);
    EXPECT_EQ(list.columnWidthTwips(2), 1005);
    list.setColumnWidthTwips(1, 3000);
    // 3000 twips are expected as 200 pixels, so this conversion uses 15 twips per pixel.
    EXPECT_EQ(list.columnWidth(1), 200);

    // "Wert" to the second place, so the name stands left of the value
    list.moveColumn(0, 1);
    // columnPosition maps a logical column to its display place. Moving column 0 to place 1 pushes
    // column 1 to place 0, and column 2 keeps place 2; header()->logicalIndex is the inverse.
    EXPECT_EQ(list.columnPosition(0), 1);
    EXPECT_EQ(list.columnPosition(1), 0);
    EXPECT_EQ(list.columnPosition(2), 2);
    EXPECT_EQ(list.header()->logicalIndex(0), 1);

    QTreeWidgetItem* item = list.addItem({QStringLiteral("0"), QStringLiteral("Material")});
    EXPECT_EQ(item->text(0), QStringLiteral("0")) << "the Text stays column 0 wherever it is shown";
    EXPECT_EQ(item->text(1), QStringLiteral("Material"));
    EXPECT_FALSE(list.header()->sectionsMovable()) << "only code moves columns";
}

TEST(ListView, SortsByDisplayedTextAndStaysSorted)
{
    using Rows = QList<QStringList>;
    // Each row is {id, text}, so column 0 holds the id that identifies rows in the expected order,
    // and key picks the column to sort by.
    const struct {
        const char* what;
        Rows rows; // {id, text}
        int key;
        Qt::SortOrder order;
        QStringList ids;
    } cases[] = {
        {"numbers compare as text",
         Rows{{"a", "9"}, {"b", "10"}, {"c", "2"}, {"d", "100"}},
         1,
         Qt::AscendingOrder,
         {"b", "d", "c", "a"}},
        {"descending",
         Rows{{"a", "9"}, {"b", "10"}, {"c", "2"}, {"d", "100"}},
         1,
         Qt::DescendingOrder,
         {"a", "c", "d", "b"}},
        {"dates by the day first",
         Rows{{"a", "15.02.2024 10:00:00"}, {"b", "05.03.2024"}, {"c", "01.12.2023 08:15:00"}},
         1,
         Qt::AscendingOrder,
         {"c", "b", "a"}},
        {"letter case and umlauts",
         Rows{{"a", "beta"}, {"b", "Äpfel"}, {"c", "alpha"}, {"d", "Zeta"}},
         1,
         Qt::AscendingOrder,
         {"c", "b", "a", "d"}},
        {"equal texts keep their order", Rows{{"a", ""}, {"b", ""}, {"c", ""}}, 1, Qt::AscendingOrder, {"a", "b", "c"}},
        {"equal texts keep their order descending",
         Rows{{"a", ""}, {"b", ""}, {"c", ""}},
         1,
         Qt::DescendingOrder,
         {"a", "b", "c"}},
        {"by the Text", Rows{{"b", "1"}, {"c", "2"}, {"a", "3"}}, 0, Qt::DescendingOrder, {"c", "b", "a"}},
    };
    // Each case fills one list before switching sorting on and another after. Both must end in the
    // same order, and the first must keep insertion order until setSorted(true).
    for (const auto& c : cases) {
        ListView sortedAfter;
        ListView sortedBefore;
        for (ListView* list : {&sortedAfter, &sortedBefore}) {
            list->addColumn(QStringLiteral("id"));
            list->addColumn(QStringLiteral("text"));
        }
        // Key and order are set before sorting is switched on, so the list is sorted only once, by
        // the intended column.
        sortedBefore.setSortKey(c.key);
        sortedBefore.setSortOrder(c.order);
        sortedBefore.setSorted(true);
        for (const QStringList& row : c.rows) {
            sortedAfter.addItem(row);
            sortedBefore.addItem(row);
        }
        QStringList inserted;
        for (const QStringList& row : c.rows)
            inserted << row.first();
        EXPECT_EQ(columnTexts(sortedAfter, 0), inserted) << c.what << ": no order before Sorted";
        sortedAfter.setSortKey(c.key);
        sortedAfter.setSortOrder(c.order);
        sortedAfter.setSorted(true);
        EXPECT_EQ(columnTexts(sortedAfter, 0), c.ids) << c.what << " (sorted after filling)";
        EXPECT_EQ(columnTexts(sortedBefore, 0), c.ids) << c.what << " (filled while sorted)";
    }
}

TEST(ListView, AChangedTextMovesItsItemAndKeepsTheSelection)
{
    ListView list;
    list.addColumn(QStringLiteral("id"));
    list.addColumn(QStringLiteral("text"));
    list.setSortKey(1);
    list.setSorted(true);
    QTreeWidgetItem* a = list.addItem({QStringLiteral("a"), QStringLiteral("1")});
    list.addItem({QStringLiteral("b"), QStringLiteral("3")});
    list.addItem({QStringLiteral("c"), QStringLiteral("5")});
    list.setCurrentItem(a);

    // Changing the sorted column from "1" to "4" moves a between b (3) and c (5). The current and
    // selected item still follow the item, not the row index.
    a->setText(1, QStringLiteral("4"));
    EXPECT_EQ(columnTexts(list, 0), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(list.currentItem(), a);
    EXPECT_EQ(list.selectedItem(), a);

    a->setText(0, QStringLiteral("z"));
    EXPECT_EQ(columnTexts(list, 0), (QStringList{"b", "z", "c"})) << "another column leaves the order";

    // Changing the order while sorted re-sorts at once: 5, 4, 3 gives c, z, b.
    list.setSortOrder(Qt::DescendingOrder);
    EXPECT_EQ(columnTexts(list, 0), (QStringList{"c", "z", "b"}));

    // With sorting off, a new item goes to the end and a changed text stays in place.
    list.setSorted(false);
    list.addItem({QStringLiteral("d"), QStringLiteral("9")});
    a->setText(1, QStringLiteral("0"));
    EXPECT_EQ(columnTexts(list, 0), (QStringList{"c", "z", "b", "d"})) << "unsorted: nothing moves";
}

TEST(ListView, HeaderClickReportsTheColumnAndSortsNothing)
{
    Fixture f;
    // The added third column makes logical index and display place differ for more than one column
    // after the move.
    f.list.addColumn(QStringLiteral("Notiz"));
    // "Zeta" would sort last by column 1, so an unchanged column proves the header click did not
    // sort.
    f.row(0)->setText(1, QStringLiteral("Zeta"));
    f.list.moveColumn(0, 1);
    const QStringList before = columnTexts(f.list, 1);
    QSignalSpy spy(&f.list, &ListView::ColumnClick);
    QHeaderView* header = f.list.header();

    for (int position : {0, 1, 2}) {
        spy.clear();
        const int column = header->logicalIndex(position);
        // The click lands 5 pixels into the section shown at this place, and the signal must carry
        // that section's logical index.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        ASSERT_EQ(spy.count(), 1) << "position " << position;
        EXPECT_EQ(spy.first().at(0).toInt(), column);
    }
    EXPECT_EQ(columnTexts(f.list, 1), before);
}

TEST(ListView, ItemCheckReportsOnlyTheUsersChanges)
{
    Fixture f({QStringLiteral("1"), QStringLiteral("2")});
    // Check boxes are switched on between the fixture's rows and the added one, so the loop below
    // checks both existing and later items for an Unchecked state.
    f.list.setCheckboxes(true);
    QTreeWidgetItem* added = f.list.addItem({QString(), QStringLiteral("3")});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.row(i)->data(0, Qt::CheckStateRole), QVariant(int(Qt::Unchecked))) << "row " << i;
    QSignalSpy spy(&f.list, &ListView::ItemCheck);

    // A check state set by code changes the box without emitting ItemCheck.
    f.row(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(spy.count(), 0) << "set by code";

    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxAt(f.list, f.row(1)));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).value<QTreeWidgetItem*>(), f.row(1));
    EXPECT_EQ(f.row(1)->checkState(0), Qt::Checked);

    f.list.setCurrentItem(added);
    // Space on the current item toggles its box like a click and reports it.
    QTest::keyClick(&f.list, Qt::Key_Space);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).value<QTreeWidgetItem*>(), added);
    EXPECT_EQ(added->checkState(0), Qt::Checked);

    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(f.list.header()->sectionViewportPosition(1) + 10, f.center(0).y()));
    EXPECT_EQ(spy.count(), 0) << "a click beside the box";
    EXPECT_EQ(f.row(0)->checkState(0), Qt::Checked);

    // Switching check boxes off removes both the check state and the user-checkable flag, not just
    // the drawing.
    f.list.setCheckboxes(false);
    EXPECT_FALSE(f.row(0)->data(0, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(f.row(0)->flags() & Qt::ItemIsUserCheckable);
}

TEST(ListView, ClicksReportTheItemThenTheClick)
{
    Fixture f;
    QStringList events;
    QObject::connect(&f.list, &ListView::ItemClick,
                     [&](QTreeWidgetItem* item) { events << QStringLiteral("ItemClick ") + item->text(1); });
    QObject::connect(&f.list, &ListView::Click, [&] { events << QStringLiteral("Click"); });
    QObject::connect(&f.list, &ListView::AfterLabelEdit,
                     [&](int&, QString&) { events << QStringLiteral("AfterLabelEdit"); });
    // This point lies 20 pixels below the last row, in the empty part of the viewport.
    const QPoint below(10, f.list.visualItemRect(f.row(3)).bottom() + 20);

    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, Qt::NoModifier, f.center(1));
    EXPECT_EQ(events, (QStringList{"ItemClick Material", "Click"}));
    EXPECT_EQ(f.list.selectedItem(), f.row(1));

    events.clear();
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(events, QStringList{"Click"}) << "beside the items";

    events.clear();
    // A right button click reports neither signal.
    QTest::mouseClick(f.list.viewport(), Qt::RightButton, Qt::NoModifier, f.center(2));
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(',')).toStdString();

    // a click on another row while an edit is open ends the edit and still counts
    f.list.setCurrentItem(f.row(0));
    ASSERT_TRUE(f.list.startLabelEdit());
    events.clear();
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, Qt::NoModifier, f.center(3));
    // Ending the open edit comes first, then ItemClick for the newly clicked row, then Click.
    EXPECT_EQ(events, (QStringList{"AfterLabelEdit", "ItemClick KörpEmpfinden", "Click"}));
    EXPECT_FALSE(f.list.isLabelEditing());
}

TEST(ListView, SelectNextMovesDownAndStopsAtTheLastRow)
{
    const struct {
        int from; // -1: no current row
        int to;
    } cases[] = {{-1, 0}, {0, 1}, {2, 3}, {3, 3}};
    for (const auto& c : cases) {
        Fixture f;
        if (c.from >= 0)
            f.list.setCurrentItem(f.row(c.from));
        f.list.selectNext();
        EXPECT_EQ(f.list.currentItem(), f.row(c.to)) << "from " << c.from;
        // The selection becomes exactly the new current item.
        EXPECT_EQ(f.list.selectedItems(), QList<QTreeWidgetItem*>{f.row(c.to)}) << "from " << c.from;
    }
}

TEST(ListView, LabelEditAsksAfterLabelEditBeforeStoring)
{
    enum Handler { Accept, Cancel, Replace };
    const struct {
        const char* what;
        QString typed;
        Qt::Key end;
        Handler handler;
        int events;
        QString stored;
    } cases[] = {
        {"Enter stores the text", "4", Qt::Key_Return, Accept, 1, "4"},
        {"cancel keeps the old text", "4", Qt::Key_Return, Cancel, 1, "0"},
        {"the handler's text is stored", "3.0", Qt::Key_Enter, Replace, 1, "3"},
        {"Esc ends without the event", "4", Qt::Key_Escape, Accept, 0, "0"},
        {"Tab ends like Enter", "2", Qt::Key_Tab, Accept, 1, "2"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.list.setCurrentItem(f.row(1));
        // Each event adds two entries, newString and the item's Text at that moment. The size
        // check therefore counts events, and the second entry shows whether the text was already
        // stored.
        QStringList seen; // newString and the item's text while the handler runs
        QObject::connect(&f.list, &ListView::AfterLabelEdit, [&](int& cancel, QString& newString) {
            seen << newString << f.row(1)->text(0);
            if (c.handler == Cancel)
                cancel = 1;
            else if (c.handler == Replace)
                newString = QString::number(int(runtime::val(newString)));
        });

        ASSERT_TRUE(f.list.startLabelEdit()) << c.what;
        EXPECT_TRUE(f.list.isLabelEditing());
        // A second start while an edit is open is refused and leaves the first edit running.
        EXPECT_FALSE(f.list.startLabelEdit()) << "one edit at a time";
        QLineEdit* editor = openEditor(f.list);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("0"));
        EXPECT_EQ(editor->selectedText(), QStringLiteral("0")) << "typing replaces the text";
        // The editor is placed over the edited row.
        EXPECT_TRUE(f.list.visualItemRect(f.row(1)).contains(editor->geometry().center()));

        typeAndEnd(f.list, c.typed, c.end);
        EXPECT_EQ(seen.size(), 2 * c.events) << c.what;
        if (c.events == 1) {
            EXPECT_EQ(seen.at(0), c.typed) << c.what;
            // The item still holds "0" while the handler runs, so a cancel or a replaced newString
            // can still decide what is stored.
            EXPECT_EQ(seen.at(1), QStringLiteral("0")) << c.what << ": stored only after the event";
        }
        EXPECT_EQ(f.row(1)->text(0), c.stored) << c.what;
        EXPECT_EQ(f.list.currentItem(), f.row(1)) << c.what;
        EXPECT_EQ(openEditor(f.list), nullptr) << c.what << ": no other editor opens";
    }
}

TEST(ListView, LabelEditEndedByAnotherRowStoresIntoTheEditedRow)
{
    Fixture f;
    int events = 0;
    QObject::connect(&f.list, &ListView::AfterLabelEdit, [&](int&, QString&) { ++events; });
    // Without a current item there is nothing to edit.
    EXPECT_FALSE(f.list.startLabelEdit()) << "nothing selected";

    f.list.setCurrentItem(f.row(0));
    ASSERT_TRUE(f.list.startLabelEdit());
    QLineEdit* editor = openEditor(f.list);
    ASSERT_NE(editor, nullptr);
    // The editor's text is selected, so "5" replaces the "0".
    QTest::keyClicks(editor, QStringLiteral("5"));
    // Moving the current row ends the edit with one event. The text goes into row 0, where the
    // edit began, not into row 2.
    f.list.setCurrentItem(f.row(2));

    EXPECT_EQ(events, 1);
    EXPECT_FALSE(f.list.isLabelEditing());
    EXPECT_EQ(columnTexts(f.list, 0), (QStringList{"5", "0", "0", "0"}));
    EXPECT_TRUE(f.list.startLabelEdit()) << "a new edit can start";
}

// The item views' complaints, which mean an editor was handled after it was gone.
class ViewWarnings {
public:
    // The handler is a plain function pointer and cannot capture, so it writes to the static list
    // in seen(). The previous handler is put back on destruction.
    ViewWarnings() { m_previous = qInstallMessageHandler(&ViewWarnings::handle); }
    ~ViewWarnings() { qInstallMessageHandler(m_previous); }
    static QStringList& seen()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        // Only item-view messages are kept. All other messages are dropped, not passed on to the
        // previous handler, while this object lives.
        if (message.startsWith(QLatin1String("QAbstractItemView")))
            seen().append(message);
    }
    QtMessageHandler m_previous;
};

// A dialog takes the focus from the editor, which ends the edit once more.
TEST(ListView, ADialogOfAfterLabelEditDoesNotEndTheEditTwice)
{
    ViewWarnings warnings;
    // The list is static and lives across tests, so it is cleared here.
    ViewWarnings::seen().clear();
    Fixture f;
    // The window must be active so that the editor really holds the focus and the dialog can take
    // it away.
    f.list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.list));
    int events = 0;
    QObject::connect(&f.list, &ListView::AfterLabelEdit, [&](int&, QString&) {
        ++events;
        f.list.selectNext();
        QMessageBox box(QMessageBox::Information, QStringLiteral("QUMA"), QStringLiteral("gespeichert"),
                        QMessageBox::Ok, &f.list);
        // The callback accepts the box once it runs modally, so exec returns without input.
        testsupport::whenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
        box.exec();
    });
    f.list.setCurrentItem(f.row(1));
    ASSERT_TRUE(f.list.startLabelEdit());
    QLineEdit* editor = openEditor(f.list);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));

    typeAndEnd(f.list, QStringLiteral("4"), Qt::Key_Return);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(columnTexts(f.list, 0), (QStringList{"0", "4", "0", "0"}));
    // The selectNext in the handler moves the current item from row 1 to row 2, while the typed
    // "4" still goes into row 1.
    EXPECT_EQ(f.list.currentItem(), f.row(2));
    // A new edit can start, so the ended edit left no state behind.
    EXPECT_TRUE(f.list.startLabelEdit());
    EXPECT_TRUE(ViewWarnings::seen().isEmpty()) << ViewWarnings::seen().join(QLatin1Char('\n')).toStdString();
}

// The rating lists' cycle, built on the list: a click opens the edit, a value 1 to 5 is
// stored and the edit moves down a row, anything else is refused with a message; either
// way a timer opens the edit again on the row then selected.
TEST(ListView, SupportsTheRatingEditCycle)
{
    // Message boxes are read back below from ui->calls(UiCall::MsgBox).
    ScopedUi<ScriptedUi> ui;
    Fixture f;
    // The value column is displayed second, beside the name, as the rating lists show it.
    f.list.moveColumn(0, 1);
    QTimer timer;
    timer.setInterval(50);
    // The timer stops itself on timeout, so each start gives one reopening of the edit on the row
    // current at that time.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        timer.stop();
        f.list.startLabelEdit();
    });
    QObject::connect(&f.list, &ListView::Click, [&] { f.list.startLabelEdit(); });
    QObject::connect(&f.list, &ListView::AfterLabelEdit, [&](int& cancel, QString& newString) {
        const double value = runtime::val(newString);
        // Only whole numbers from 1 to 5 pass. "3.0" passes as 3, and the table expects "2abc" to
        // be stored as 2, so val reads the leading number.
        if (value >= 1 && value <= 5 && value == int(value)) {
            newString = QString::number(int(value));
            // After a valid value the edit moves down. On the last row selectNext keeps the row,
            // so "1" leaves row 3 current.
            f.list.selectNext();
        } else {
            // A refused value keeps the old text and the current row, so the next entry edits the
            // same row again.
            cancel = 1;
            forms::ui().msgBox(QStringLiteral("Ungültiger Wert!"), vbExclamation);
        }
        timer.start();
    });

    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, Qt::NoModifier, f.center(0));
    ASSERT_TRUE(f.list.isLabelEditing());

    const struct {
        QString typed;
        bool refused;
        int editedRow;
        int nextRow;
    } entries[] = {
        {"6", true, 0, 0},    {"0", true, 0, 0},  {"", true, 0, 0},   {"a", true, 0, 0}, {"2abc", false, 0, 1},
        {"3.0", false, 1, 2}, {"5", false, 2, 3}, {"1", false, 3, 3}, {"9", true, 3, 3},
    };
    for (const auto& e : entries) {
        ui->clearCalls();
        typeAndEnd(f.list, e.typed, Qt::Key_Return);
        if (e.refused) {
            ASSERT_EQ(ui->calls(UiCall::MsgBox).size(), 1) << e.typed.toStdString();
            const UiCall box = ui->calls(UiCall::MsgBox).first();
            EXPECT_EQ(box.text, QStringLiteral("Ungültiger Wert!"));
            EXPECT_EQ(box.style, vbExclamation);
            // msgBox is called without a title, so "QUMA" is the title the scripted ui supplies
            // itself.
            EXPECT_EQ(box.title, QStringLiteral("QUMA"));
        } else {
            EXPECT_TRUE(ui->calls().isEmpty()) << e.typed.toStdString();
        }
        EXPECT_EQ(f.list.currentItem(), f.row(e.nextRow)) << e.typed.toStdString();

        // the timer, fired by hand unless the event loop already ran it
        if (timer.isActive())
            QMetaObject::invokeMethod(&timer, "timeout");
        EXPECT_FALSE(timer.isActive());
        ASSERT_TRUE(f.list.isLabelEditing()) << e.typed.toStdString();
        QLineEdit* editor = openEditor(f.list);
        ASSERT_NE(editor, nullptr);
        // The reopened editor must sit over the row that is current after the handler ran.
        EXPECT_TRUE(f.list.visualItemRect(f.row(e.nextRow)).contains(editor->geometry().center()))
            << "the edit opens again on the row then selected, after " << e.typed.toStdString();
    }
    // Only the accepted values are stored, in the rows where they were typed.
    EXPECT_EQ(columnTexts(f.list, 0), (QStringList{"2", "3", "5", "1"}));
}

} // namespace
