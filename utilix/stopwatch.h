#pragma once
// The stopwatch window frmTimeMeasure: one per loaded library, shared by all instances.

namespace utilix::stopwatch {

// Closes and destroys the window if it exists; the next use creates it anew.
void unloadWindow();

} // namespace utilix::stopwatch
