#include "stopwatch.h"

#include "frmtimemeasure.h"
#include "gui.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace utilix::stopwatch {

namespace {

QPointer<frmTimeMeasure> g_window;
bool g_cleanupRegistered = false;

} // namespace

frmTimeMeasure* window()
{
    if (!g_window) {
        g_window = new frmTimeMeasure;
        // A window still open at the end must go before the application object does.
        if (!g_cleanupRegistered) {
            qAddPostRoutine(unloadWindow);
            g_cleanupRegistered = true;
        }
    }
    return g_window;
}

frmTimeMeasure* existingWindow() { return g_window; }

void startStop() { window()->cmdStartStop->click(); }

void showClock(bool inTaskBar)
{
    frmTimeMeasure* w = window();
    if (inTaskBar)
        w->showMinimized();
    else
        w->showNormal();
}

double elapsedSeconds() { return window()->lSec; }

void setOnTop(bool onTop) { gui::setTopmost(window(), onTop); }

void unloadWindow()
{
    frmTimeMeasure* w = g_window;
    if (!w)
        return;
    g_window = nullptr;
    w->Timer1->stop();
    w->close();
    // A tick handling events may have led here; the window is still in use then.
    if (w->inTick())
        w->deleteLater();
    else
        delete w;
}

} // namespace utilix::stopwatch
