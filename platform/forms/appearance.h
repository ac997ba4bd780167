#pragma once
// How controls look, in the old terms: colours as OLE colour numbers (0x00BBGGRR or a
// system colour), font size in points, places in twips. What one form sets up, the next
// form finds here.

#include <QColor>
#include <cstdint>

class QGridLayout;
class QLabel;
class QWidget;

namespace forms {

// The text colour of a control (its ForeColor). Disabled controls keep the palette's
// grey text.
void setForeColor(QWidget* widget, const QColor& color);
void setForeColor(QWidget* widget, int32_t oleColor);
// The background of a control or form (its BackColor); the widget fills it.
void setBackColor(QWidget* widget, const QColor& color);
void setBackColor(QWidget* widget, int32_t oleColor);

// Font size in points and the two styles the old forms switched: each call changes only
// what it names.
void setFontSize(QWidget* widget, double points);
void setFontBold(QWidget* widget, bool bold);
void setFontUnderline(QWidget* widget, bool underline);
// All three at once.
void setFontStyle(QWidget* widget, double points, bool bold = false, bool underline = false);

// A label at left/top in twips, as wide and high as its text (autosize) unless a width or
// height is given. The size follows the text and font the label has when it is placed or,
// for a label not shown yet, when it is first shown; until then it keeps its size.
QLabel* placeLabel(QLabel* label, int left, int top, int width = 0, int height = 0);
// An autosize label whose font turns bold while the pointer is over it, as a link of a
// menu: as wide as its text in bold too, so that hovering neither cuts the text nor moves
// what is beside it.
QLabel* placeHoverLink(QLabel* label, int left, int top);

// A row at the bottom of a two-column grid: the label with its text in column 0, the field
// it names (its buddy, for the mnemonic) in column 1.
QLabel* addLabeledRow(QGridLayout* grid, QLabel* label, QWidget* field, const QString& text);

} // namespace forms
