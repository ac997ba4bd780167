/*
 * Sound methods of clsUtilix, forwarding to the sound module.
 */
#include "clsutilix.h"

#include "sound.h"

namespace utilix {

HRESULT clsUtilix::SoundPlay(const QString& Wave, SoundFlags* FLAGS)
{
    // An omitted FLAGS is SND_SYNC. Every error stays inside.
    const int32_t flags = FLAGS ? int32_t(*FLAGS) : int32_t(SND_SYNC);
    // Guard's HRESULT is discarded, so a failed play still returns S_OK.
    com::server::guard([&] { sound::soundPlay(Wave, flags); });
    return com::S_OK;
}

HRESULT clsUtilix::SoundStop()
{
    return com::server::guard([] { sound::soundStop(); });
}

HRESULT clsUtilix::SoundCheck(int32_t* result)
{
    return produce(result, [] { return sound::soundCheck(); });
}

HRESULT clsUtilix::SilentSoundCheck(int32_t* result)
{
    return produce(result, [] { return sound::silentSoundCheck(); });
}

} // namespace utilix
