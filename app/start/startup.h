#pragma once
// The start procedure: the program has no main window of its own. Main prepares the
// shared state, checks the master database and then shows the start screen; when it
// does not show it, the program ends.

#include <QStringList>

namespace start {

// The start procedure with the program's own command line.
bool Main();
// The same with the given command-line arguments (without the program's name).
// Returns whether the start screen was shown; when not, the event loop has nothing to
// run and the program ends.
bool Main(const QStringList& arguments);

} // namespace start
