#pragma once
// Whether a window shows every text whole: a visible label, button, check box, radio
// button, frame title, list or grid header, or grid cell whose text is wider than its room,
// measured with the widget's own font metrics and style, is cut (elided or clipped). So are
// the items of a plain list that needs a horizontal scroll bar. A grid with a horizontal
// scroll bar may scroll to its columns; in one without, a column that lies (partly) outside
// the view is cut.
//
//     EXPECT_TRUE(testsupport::allTextsFit(&form));

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

class QLabel;
class QWidget;

namespace testsupport {

struct CutText {
    QString where; // the widget's path from the window, and the item when there is one
    QString text;
    int room = 0;   // pixels the widget gives the text
    int needed = 0; // pixels the text takes
};

// Every cut text of the visible widgets of window, the window itself included. The labels
// in painted paint their text themselves on one line (the scoreboard's glyph images): each
// is measured as that painter places the text, its advance and its line (see paintedText).
std::vector<CutText> cutTexts(const QWidget* window, const QList<const QLabel*>& painted = {});

// Success when nothing is cut; otherwise the list of what is.
::testing::AssertionResult allTextsFit(const QWidget* window, const QList<const QLabel*>& painted = {});

// A label that paints its own text on one line holds it: its contents are at least as wide
// as the text's advance and as high as its line.
::testing::AssertionResult paintedTextFits(const QLabel* label);

} // namespace testsupport
