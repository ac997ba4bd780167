#pragma once
// What every control of a form carries, whatever its Qt type: its old name (the
// objectName; members of a control array are named "name(index)"), a text `Tag`, and
// the Enabled and Visible of the old runtime, which code sets in loops over a form's
// controls. Controls are widgets, menu entries (QAction) and timers (QTimer).
// Layout numbers are twips.

#include <QRect>
#include <QString>

class QAbstractItemView;
class QLabel;
class QTableView;
class QObject;
class QWidget;

namespace forms {

// The dynamic property "Tag"; "" when none was set.
QString tag(const QObject* control);
void setTag(QObject* control, const QString& tag);

// The name without an array index ("lblButtons" for "lblButtons(3)"), and that index
// (-1 for a control outside an array).
QString controlName(const QObject* control);
int controlIndex(const QObject* control);

// Enabled of a widget or menu entry; for a timer, running or stopped (a timer without
// an interval does not start). False for other objects, which have no Enabled.
bool setControlEnabled(QObject* control, bool enabled);
// Visible of a widget or menu entry; false for objects without one (timers).
bool setControlVisible(QObject* control, bool visible);

// Geometry in twips, converted with the screen's whole twips per pixel: a control's
// place in its parent; for a form, its client area on the screen.
void setGeometryTwips(QWidget* widget, int left, int top, int width, int height);
void resizeTwips(QWidget* widget, int width, int height);
QRect geometryTwips(const QWidget* widget);
// A label of one line (285 twips high) with its text, placed in twips.
QLabel* placeLabel(QLabel* label, const QString& text, int left, int top, int width);

// Widens a column of a list or grid to show its header and the texts of its rows whole
// (only the rows' texts without withCaption); never narrows it, so a width the layout gives
// stays where the texts fit. Qt measures up to 1000 rows; rows > 0 measures only that
// many, from the top row in view.
void widenColumnToTexts(QAbstractItemView* view, int column, int rows = 0, bool withCaption = true);
// The width a list or grid needs to show all its shown columns side by side; with
// scrollBarRoom it keeps room for a vertical scroll bar also while none shows, so that one
// coming with more rows takes nothing from the columns.
int widthForColumns(const QAbstractItemView* view, bool scrollBarRoom = false);
// The height, at most maxHeight, at which a grid shows its header and whole rows (one at
// least), in pixels.
int heightForWholeRows(const QTableView* view, int maxHeight);

} // namespace forms
