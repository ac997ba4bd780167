#include "utilix/clsutilix.h"

namespace utilix {

HRESULT clsUtilix::SoundPlay(const QString& Wave, SoundFlags* FLAGS)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::SoundStop()
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::SoundCheck(int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::SilentSoundCheck(int32_t* result)
{
    return com::E_NOTIMPL;
}

} // namespace utilix
