#pragma once

#include <QMargins>
#include <QPoint>
#include <optional>

class QWidget;

namespace forms {

// The frame the window manager put around a shown window, as it announced it to the X server
// (_NET_FRAME_EXTENTS). Nothing where no window manager announced one, or off X11. Qt keeps
// the frame it read first and may keep none for a window shown again; this is read anew.
std::optional<QMargins> announcedFrame(const QWidget* window);

// Where the X server has the window's client area now, in screen coordinates; nothing off X11.
std::optional<QPoint> clientPositionOnServer(const QWidget* window);

} // namespace forms
