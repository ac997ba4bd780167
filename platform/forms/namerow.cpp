/*
 * Sizes a row of name labels by whether each name fits on one line, then shifts the parent's other
 * children by the change in how far the tallest name reaches. The last reach is stored on the
 * first label, so a repeated call moves the controls only by the difference.
 */
#include "forms/namerow.h"

#include "forms/controls.h"
#include "runtime/twips.h"

#include <QLabel>
#include <algorithm>

namespace forms {

namespace {
// Kept on the first label: a form loaded anew makes new labels and places its controls anew.
const char* const MovedProperty = "nameRowMoved";
} // namespace

int layoutNameRow(const QList<QLabel*>& names, const NameRow& row, const QList<const QWidget*>& stay)
{
    if (names.isEmpty())
        return 0;
    int reach = 0;
    for (QLabel* label : names) {
        label->setWordWrap(true);
        const QRect r = geometryTwips(label);
        // A name fits on one line when its unwrapped text is no wider than the label's content
        // area.
        const bool oneLine = label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
        const int needed = runtime::pixelsToTwips(label->heightForWidth(label->width()), Qt::Vertical);
        const int top = oneLine ? row.oneLineTop : row.wrappedTop;
        const int height = oneLine ? row.oneLineHeight : std::max(row.wrappedHeight, needed);
        setGeometryTwips(label, r.left(), top, r.width(), height);
        // Example: wrappedTop 90 with height 600 and below 480 gives a reach of 210.
        reach = std::max(reach, top + height - row.below);
    }
    const int before = names.front()->property(MovedProperty).toInt();
    if (reach == before)
        return reach;
    for (QWidget* w : names.front()->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = geometryTwips(w);
        const bool name = std::find(names.begin(), names.end(), w) != names.end();
        // Only widgets standing at or below the row's present place move; with before 210 and
        // below 480, that means a top of 690 or more.
        if (!name && !stay.contains(w) && r.top() >= row.below + before)
            setGeometryTwips(w, r.left(), r.top() + reach - before, r.width(), r.height());
    }
    names.front()->setProperty(MovedProperty, reach);
    return reach;
}

} // namespace forms
