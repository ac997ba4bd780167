#pragma once
// A row of players' names near the top of a form laid out in twips (the players form, the
// end-of-match ratings): a name that fits its label's width shows on one line; a longer one
// wraps onto as many lines as it needs, and the controls below the row move down to make
// room, and back up when the names get shorter.
//
//     const int moved = forms::layoutNameRow({lblPlayer1, lblPlayer2}, {90, 285, 90, 480, 420});
//     forms::resizeTwips(this, FormWidth, ClientHeight + moved);

#include <QList>

class QLabel;
class QWidget;

namespace forms {

// Places in twips of the form's client area.
struct NameRow {
    int oneLineTop;    // a name of one line: its label's top
    int oneLineHeight; // and height
    int wrappedTop;    // a wrapped name: its label's top
    int wrappedHeight; // and least height
    int below;         // the design top of the controls below the row
};

// Word-wraps and places the labels, each at its own left and width, and moves the other
// children of their parent (the form, or what holds its controls while they scroll) that
// stand at or below the row down by how far the tallest name reaches past row.below; the
// widgets in `stay` (a status bar that docks itself) are not moved. The labels remember what the last call moved, so a
// form loaded anew starts from its design. Returns how far the controls below stand from their design place now.
int layoutNameRow(const QList<QLabel*>& names, const NameRow& row, const QList<const QWidget*>& stay = {});

} // namespace forms
