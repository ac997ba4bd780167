#pragma once
// Typing into a widget key by key, as a user does: QTest::keyClicks knows ASCII only.

#include <QString>

class QWidget;

namespace testsupport {

// One key press and release per character of text, each carrying its character.
void typeText(QWidget* widget, const QString& text);

} // namespace testsupport
