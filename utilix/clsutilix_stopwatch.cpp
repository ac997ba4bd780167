#include "clsutilix.h"

#include "stopwatch.h"

namespace utilix {

HRESULT clsUtilix::StartStopTimeMeasure()
{
    return com::server::guard([] { stopwatch::startStop(); });
}

HRESULT clsUtilix::ShowClock(VariantBool InTaskBar)
{
    return com::server::guard([&] { stopwatch::showClock(InTaskBar != 0); });
}

HRESULT clsUtilix::getElapsedSeconds(double* result)
{
    return produce(result, [] { return stopwatch::elapsedSeconds(); });
}

HRESULT clsUtilix::SetClockOnTop(VariantBool ShowOnTop)
{
    // The same rule as WindowAlwaysTop: only True puts it on top.
    return com::server::guard([&] { stopwatch::setOnTop(ShowOnTop == com::VARIANT_TRUE); });
}

} // namespace utilix
