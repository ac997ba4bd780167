/*
 * Translates Qt's mouse button and keyboard modifier values into the old event codes: one code per
 * button, and a bitwise sum of masks for the held keys.
 */
#include "forms/mousecodes.h"

namespace forms {

int mouseButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

// Each held key adds its own bit, so Shift with Ctrl gives 1 | 2 = 3.
int shiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= vbShiftMask;
    if (modifiers & Qt::ControlModifier)
        code |= vbCtrlMask;
    if (modifiers & Qt::AltModifier)
        code |= vbAltMask;
    return code;
}

} // namespace forms
