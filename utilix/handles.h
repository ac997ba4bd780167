#pragma once
// Window handles as the class's callers pass them: the 32-bit native window id of a
// widget of this process. Other processes' windows cannot be reached.

#include <cstdint>

class QWidget;

namespace utilix::handles {

// The widget whose native window id is hwnd, or null. Scans existing widgets only and
// creates no native window.
QWidget* widgetFor(int32_t hwnd);

// The handle of a widget (makes it a native window when it is not one yet).
int32_t handleOf(QWidget* widget);

} // namespace utilix::handles
