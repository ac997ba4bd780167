#pragma once
// Windows, the mouse cursor and screen metrics. Windows are this process's widgets,
// addressed by their handles (utilix/handles.h).

#include "utilix/utilix.h"

#include <QPoint>
#include <QVariant>
#include <cstdint>

class QWidget;

namespace utilix::gui {

// ---- Cursor display counter ----
// The cursor is shown while the counter is 0 or more. The counter belongs to this
// process and starts at 0; while it is negative the application shows a blank
// override cursor.

// One step of the counter (+1 when show, else -1); returns the new value.
int showCursor(bool show);
// Shows (any non-zero value) or hides the cursor: steps until the counter has crossed
// the threshold, at least once.
void mouseCursor(VariantBool show);
int cursorCounter();
// How many single steps have been made so far (for tests).
int showCursorCalls();

// The cursor position as a two-element list [x, y] in screen pixels.
QVariant cursorPosition();

// ---- Window centre ----
// The centre of a rectangle given by its edges, right and bottom being exclusive
// (left + width): the sums must fit 32 bits (else error 6), the halves are rounded
// half to even.
QPoint centerOf(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Moves the cursor to the centre of the window; an unknown handle counts as an empty
// rectangle at 0,0.
void mouseCenter(int32_t hwnd);

// ---- Screen metrics ----
int32_t twipsPerPixelX();
int32_t twipsPerPixelY();
// Caption height in pixels times the unrounded twips per pixel at dpi, rounded.
int32_t titleBarTwips(int captionPixels, double dpi);
int32_t titleBarHeight();

// ---- Window operations ----
// Puts the window on top of others or back among them without hiding it; nothing
// happens when it is already in the state asked for. False when widget is null.
bool setTopmost(QWidget* widget, bool onTop);
// Only VARIANT_TRUE makes the window topmost: then 1 when the handle resolves, else 0.
// Making it not topmost always gives 0.
int32_t windowAlwaysTop(int32_t hwnd, VariantBool setTop);
// 1 when the window exists and is visible (it is raised and activated), else 0.
int32_t windowToFront(int32_t hwnd);
// Activates the window; the handle of the window active before, 0 when none or when
// the handle does not resolve.
int32_t activateWindow(int32_t hwnd);
// The first top-level window of this process, hidden ones included, whose caption is
// exactly title; 0 when none.
int32_t findWindowTitle(const QString& title);
// Shows, hides, minimises, maximises or restores the window; non-zero when it was
// visible before.
int32_t showWindowTitle(int32_t hwnd, cmdShowConstants cmdShow);

} // namespace utilix::gui
