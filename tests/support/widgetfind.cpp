/*
 * Gives the last descendant line edit, in findChildren order, visible relative to parent, or null.
 */
#include "support/widgetfind.h"

#include <QLineEdit>

namespace testsupport {

QLineEdit* shownLineEdit(const QWidget* parent)
{
    QLineEdit* shown = nullptr;
    for (QLineEdit* e : parent->findChildren<QLineEdit*>())
        if (e->isVisibleTo(parent))
            shown = e;
    return shown;
}

} // namespace testsupport
