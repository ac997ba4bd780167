/*
 * Forwards each DesktopTools call to the utility class from gTools(). Widgets are passed as their
 * native window handle cast to 32 bits, or 0 for null, and the integer results of the window calls
 * become true when nonzero.
 */
#include "shell/desktoptools.h"

#include "core/program/tools.h"

#include <QWidget>

using namespace core::program;

namespace shell {

namespace {
// The utility class finds windows by their native handle.
int32_t handleOf(QWidget* widget) { return widget ? int32_t(widget->winId()) : 0; }
} // namespace

void UtilityDesktopTools::mouseCursor(bool visible) { gTools().MouseCursor(visible); }

void UtilityDesktopTools::mouseCenter(QWidget* widget) { gTools().MouseCenter(handleOf(widget)); }

bool UtilityDesktopTools::windowAlwaysTop(QWidget* window, bool top)
{
    return gTools().WindowAlwaysTop(handleOf(window), top) != 0;
}

bool UtilityDesktopTools::windowToFront(QWidget* window) { return gTools().WindowToFront(handleOf(window)) != 0; }

void UtilityDesktopTools::soundPlay(const QString& wave, int flags) { gTools().SoundPlay(wave, flags); }

int32_t UtilityDesktopTools::silentSoundCheck() { return gTools().SilentSoundCheck(); }

} // namespace shell
