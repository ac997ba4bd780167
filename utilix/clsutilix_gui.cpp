/*
 * Screen, window and mouse methods of clsUtilix, forwarding to the gui module through produce, or
 * through guard for methods without a result.
 */
#include "clsutilix.h"

#include "gui.h"

namespace utilix {

HRESULT clsUtilix::getCursorPosition(QVariant* result)
{
    // Takes no arguments, so the lambda captures nothing.
    return produce(result, [] { return gui::cursorPosition(); });
}

HRESULT clsUtilix::getTwipsPerPixelX(int32_t* result)
{
    return produce(result, [] { return gui::twipsPerPixelX(); });
}

HRESULT clsUtilix::getTwipsPerPixelY(int32_t* result)
{
    return produce(result, [] { return gui::twipsPerPixelY(); });
}

HRESULT clsUtilix::getTitleBarHeight(int32_t* result)
{
    return produce(result, [] { return gui::titleBarHeight(); });
}

HRESULT clsUtilix::WindowAlwaysTop(int32_t hwnd, VariantBool SetTop, int32_t* result)
{
    // SetTop is passed on as the raw VariantBool, so the gui module decides which values count as
    // true.
    return produce(result, [&] { return gui::windowAlwaysTop(hwnd, SetTop); });
}

HRESULT clsUtilix::MouseCursor(VariantBool Show)
{
    // There is no result, so no null check is made; guard alone wraps the call.
    return com::server::guard([&] { gui::mouseCursor(Show); });
}

HRESULT clsUtilix::MouseCenter(int32_t hwnd)
{
    return com::server::guard([&] { gui::mouseCenter(hwnd); });
}

HRESULT clsUtilix::WindowToFront(int32_t hwnd, int32_t* result)
{
    // The window handle arrives as a 32-bit integer and goes to the gui module unchanged.
    return produce(result, [&] { return gui::windowToFront(hwnd); });
}

HRESULT clsUtilix::ActivateWindow(int32_t hwnd, int32_t* result)
{
    return produce(result, [&] { return gui::activateWindow(hwnd); });
}

HRESULT clsUtilix::FindWindowTitle(const QString& Title, int32_t* result)
{
    return produce(result, [&] { return gui::findWindowTitle(Title); });
}

HRESULT clsUtilix::ShowWindowTitle(int32_t hwnd, cmdShowConstants cmdshow, int32_t* result)
{
    return produce(result, [&] { return gui::showWindowTitle(hwnd, cmdshow); });
}

} // namespace utilix
