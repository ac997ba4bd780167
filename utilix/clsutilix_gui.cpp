#include "utilix/clsutilix.h"

namespace utilix {

HRESULT clsUtilix::getCursorPosition(QVariant* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getTwipsPerPixelX(int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getTwipsPerPixelY(int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getTitleBarHeight(int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::WindowAlwaysTop(int32_t hwnd, VariantBool SetTop, int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::MouseCursor(VariantBool Show)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::MouseCenter(int32_t hwnd)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::WindowToFront(int32_t hwnd, int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::ActivateWindow(int32_t hwnd, int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::FindWindowTitle(const QString& Title, int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::ShowWindowTitle(int32_t hwnd, cmdShowConstants cmdshow, int32_t* result)
{
    return com::E_NOTIMPL;
}

} // namespace utilix
