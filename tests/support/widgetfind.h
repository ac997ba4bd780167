#pragma once
// Finding the widgets a test drives that a window makes on its own.

class QLineEdit;
class QWidget;

namespace testsupport {

// The line edit shown inside `parent`, such as the editor of an item being edited; null
// when none is.
QLineEdit* shownLineEdit(const QWidget* parent);

} // namespace testsupport
