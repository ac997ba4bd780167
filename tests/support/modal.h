#pragma once
// Driving modal dialogs from a test: the action runs once the dialog shows.

#include <QWidget>
#include <functional>

namespace testsupport {

// Runs action on the active modal widget as soon as there is one (polling for about
// five seconds). A dialog the action leaves open is closed after 15 s, so a failing
// test cannot hang.
void whenModal(std::function<void(QWidget*)> action);

} // namespace testsupport
