#include "utilix/clsutilix.h"

namespace utilix {

HRESULT clsUtilix::StartStopTimeMeasure()
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::ShowClock(VariantBool InTaskBar)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getElapsedSeconds(double* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::SetClockOnTop(VariantBool ShowOnTop)
{
    return com::E_NOTIMPL;
}

} // namespace utilix
