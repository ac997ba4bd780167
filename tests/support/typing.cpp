#include "support/typing.h"

#include <QTest>

namespace testsupport {

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Qt's key codes for Latin-1 letters are their upper-case code points.
        const auto key = Qt::Key(c.isLetter() ? c.toUpper().unicode() : c.unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

} // namespace testsupport
