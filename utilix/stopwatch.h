#pragma once
// The stopwatch window frmTimeMeasure: one per loaded library, shared by all instances.

namespace utilix {
class frmTimeMeasure;
}

namespace utilix::stopwatch {

// The window, created on first use.
frmTimeMeasure* window();
// The window if it exists, else null.
frmTimeMeasure* existingWindow();

// Presses the start/stop button: starts a stopped watch, stops a running one.
void startStop();
// Shows the window modeless, minimised when inTaskBar.
void showClock(bool inTaskBar);
// The seconds counted since the last start.
double elapsedSeconds();
// Puts the window on top of others or back among them.
void setOnTop(bool onTop);

// Closes and destroys the window if it exists; the next use creates it anew.
void unloadWindow();

} // namespace utilix::stopwatch
