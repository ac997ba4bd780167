/*
 * Implements the window, cursor and metric helpers over this process's widgets. Handles are
 * resolved through handles::widgetFor, and an unresolved handle makes the window operations return
 * 0. The cursor functions share a process-wide display counter: showCursor steps it and turns a
 * blank override cursor on when it drops below 0 and off when it climbs back. mouseCursor repeats
 * that single step until the counter crosses the threshold.
 */
#include "gui.h"

#include "handles.h"
#include "runtime/numeric.h"
#include "runtime/twips.h"
#include "runtime/vberror.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <limits>

namespace utilix::gui {

namespace {

// Changed only by showCursor; without a GUI application the count still moves, but no cursor is
// set.
int g_cursorCounter = 0;
// Counts every single step and is never reset.
int g_showCursorCalls = 0;

int32_t halfOfSum(int32_t a, int32_t b)
{
    // Added in 64 bits so that overflow can be seen: 2147483647 + 1 exceeds the 32-bit maximum and
    // raises the overflow error instead of wrapping.
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max())
        runtime::raise(runtime::ErrOverflow);
    // Example: left 0 and right 5 give 2.5, rounded half to even to 2; right 7 gives 3.5, rounded
    // to 4.
    return int32_t(runtime::roundHalfEven(double(sum) / 2.0));
}

// Shows the widget through show without making it the active window.
template <class F> void showWithoutActivating(QWidget* w, F&& show)
{
    const bool had = w->testAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    // The earlier value is put back, so a widget that normally activates when shown keeps doing so
    // afterwards.
    w->setAttribute(Qt::WA_ShowWithoutActivating, had);
}

} // namespace

int showCursor(bool show)
{
    ++g_showCursorCalls;
    const int before = g_cursorCounter;
    g_cursorCounter += show ? 1 : -1;
    if (qGuiApp) {
        // The override cursor is pushed and popped only when 0 is crossed, so pushes and pops stay
        // paired: 0 to -1 pushes, -1 to -2 does nothing, -1 back to 0 pops.
        if (before >= 0 && g_cursorCounter < 0)
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        else if (before < 0 && g_cursorCounter >= 0)
            QGuiApplication::restoreOverrideCursor();
    }
    return g_cursorCounter;
}

void mouseCursor(VariantBool show)
{
    // Other code may have hidden the cursor several times; one call undoes all of it.
    if (show != 0) {
        // From -3 this takes three calls to reach 0; from 2 one call leaves the counter at 3.
        while (showCursor(true) < 0) {
        }
    } else {
        // From 2 this takes three calls: 1, 0, then -1.
        while (showCursor(false) >= 0) {
        }
    }
}

int cursorCounter() { return g_cursorCounter; }

int showCursorCalls() { return g_showCursorCalls; }

QVariant cursorPosition()
{
    const QPoint p = QCursor::pos();
    return QVariantList{QVariant(int32_t(p.x())), QVariant(int32_t(p.y()))};
}

QPoint centerOf(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return QPoint(halfOfSum(left, right), halfOfSum(top, bottom));
}

void mouseCenter(int32_t hwnd)
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (QWidget* w = handles::widgetFor(hwnd)) {
        // A top-level window is measured by its frame, decorations included; a child widget by its
        // own area mapped to screen coordinates.
        const QRect r = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        left = r.x();
        top = r.y();
        // x plus width, the exclusive edge centerOf expects, added in 64 bits.
        right = int32_t(int64_t(r.x()) + r.width());
        bottom = int32_t(int64_t(r.y()) + r.height());
    }
    QCursor::setPos(centerOf(left, top, right, bottom));
}

int32_t twipsPerPixelX() { return runtime::twipsPerPixel(Qt::Horizontal); }

int32_t twipsPerPixelY() { return runtime::twipsPerPixel(Qt::Vertical); }

int32_t titleBarTwips(int captionPixels, double dpi)
{
    // The unrounded ratio is multiplied first and the product rounded once by toLong, so the
    // rounding of a whole twips-per-pixel value is not multiplied up.
    return runtime::toLong(captionPixels * runtime::twipsPerPixelExact(dpi));
}

int32_t titleBarHeight()
{
    // The window manager's real frame is unknown before a window exists; the style's
    // title bar height stands in for it.
    const double dpi = runtime::screenDpi(Qt::Vertical);
    const int pixels = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return titleBarTwips(pixels, dpi);
}

bool setTopmost(QWidget* widget, bool onTop)
{
    if (!widget)
        return false;
    constexpr Qt::WindowType hint = Qt::WindowStaysOnTopHint;
    QWindow* window = widget->windowHandle();
    if (!window) {
        // Not created yet: the flag takes effect when it is.
        if (widget->windowFlags().testFlag(hint) != onTop)
            widget->setWindowFlag(hint, onTop);
        return true;
    }
    // The native window's flags decide here, not the widget's.
    if (window->flags().testFlag(hint) == onTop)
        return true;
    // QWidget::setWindowFlags would hide the window; tell the native window directly
    // and keep the widget's own flags in step.
    const Qt::WindowFlags flags = widget->windowFlags();
    // overrideWindowFlags only records the new flags in the widget, without the hide and
    // re-creation that setWindowFlags brings.
    widget->overrideWindowFlags(onTop ? flags | hint : flags & ~Qt::WindowFlags(hint));
    window->setFlag(hint, onTop);
    return true;
}

int32_t windowAlwaysTop(int32_t hwnd, VariantBool setTop)
{
    QWidget* w = handles::widgetFor(hwnd);
    // Only VARIANT_TRUE counts; any other value, non-zero ones included, clears topmost.
    if (setTop == com::VARIANT_TRUE)
        return setTopmost(w, true) ? 1 : 0;
    // The result is discarded, so 0 comes back whether or not the handle resolved.
    setTopmost(w, false);
    return 0;
}

int32_t windowToFront(int32_t hwnd)
{
    QWidget* w = handles::widgetFor(hwnd);
    if (!w || !w->isVisible())
        return 0;
    w->raise();
    // 1 is returned without checking that the activation took effect.
    w->activateWindow();
    return 1;
}

int32_t activateWindow(int32_t hwnd)
{
    QWidget* w = handles::widgetFor(hwnd);
    if (!w)
        return 0;
    // Read before activating, since afterwards w is the active window; a previous window without a
    // native id gives 0.
    const QWidget* previous = QApplication::activeWindow();
    const int32_t previousHandle = previous ? int32_t(previous->internalWinId()) : 0;
    w->activateWindow();
    return previousHandle;
}

int32_t findWindowTitle(const QString& title)
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets)
        if (w->windowType() != Qt::Desktop && w->windowTitle() == title)
            return handles::handleOf(w);
    return 0;
}

int32_t showWindowTitle(int32_t hwnd, cmdShowConstants cmdShow)
{
    QWidget* w = handles::widgetFor(hwnd);
    if (!w)
        return 0;
    // Taken before the command, so hiding a shown window returns 1.
    const bool wasVisible = w->isVisible();
    switch (cmdShow) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: w->showNormal(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: w->showMinimized(); break;
    case SW_SHOWMINNOACTIVE: showWithoutActivating(w, [w] { w->showMinimized(); }); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_SHOW:
    case SW_SHOWDEFAULT: w->show(); break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: showWithoutActivating(w, [w] { w->show(); }); break;
    // An unknown command changes nothing but still reports the earlier visibility.
    default: break;
    }
    return wasVisible ? 1 : 0;
}

} // namespace utilix::gui
