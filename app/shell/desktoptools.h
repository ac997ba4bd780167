#pragma once
// The program's sounds, mouse pointer and window placement go through its utility
// class; installed into the UI services at start.

#include "ui/uiservices.h"

namespace shell {

class UtilityDesktopTools : public forms::DesktopTools {
public:
    void mouseCursor(bool visible) override;
    void mouseCenter(QWidget* widget) override;
    bool windowAlwaysTop(QWidget* window, bool top) override;
    bool windowToFront(QWidget* window) override;
    void soundPlay(const QString& wave, int flags) override;
    int32_t silentSoundCheck() override;
};

} // namespace shell
