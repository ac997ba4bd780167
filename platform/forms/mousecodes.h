#pragma once
// Mouse events in the old terms: the Button and Shift arguments that MouseDown handlers
// receive.

#include <Qt>

namespace forms {

enum MouseButtonCode : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
enum ShiftCode : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// The button's code; 0 for buttons the old events did not know.
int mouseButtonCode(Qt::MouseButton button);
// The sum of the shift codes of the keys held.
int shiftCode(Qt::KeyboardModifiers modifiers);

} // namespace forms
