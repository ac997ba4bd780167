/*
 * Maps handles to widgets by a linear scan of all existing widgets, comparing each native id cut
 * to 32 bits; handleOf goes the other way.
 */
#include "handles.h"

#include <QApplication>
#include <QWidget>

namespace utilix::handles {

QWidget* widgetFor(int32_t hwnd)
{
    if (hwnd == 0)
        return nullptr;
    const auto widgets = QApplication::allWidgets();
    for (QWidget* w : widgets)
        if (w->internalWinId() != 0 && int32_t(w->internalWinId()) == hwnd)
            return w;
    return nullptr;
}

int32_t handleOf(QWidget* widget) { return widget ? int32_t(widget->winId()) : 0; }

} // namespace utilix::handles
