#pragma once
// The sound device, in a module of its own (libutilix_sound.so beside the library) that
// is loaded when a sound is first needed: the sound system's libraries are large, and
// most runs play nothing before the scoreboard. The interface is plain C++ so that it
// crosses the module boundary without Qt's meta-objects.

#include <QString>
#include <functional>

namespace utilix::sound {

class Output {
public:
    virtual ~Output() = default;

    // Number of sound output devices.
    virtual int deviceCount() = 0;
    // Starts playing a wave file, endlessly when loop; ended runs on the event loop once
    // the sound has finished or failed. False when it cannot even start loading; ended is
    // then never called.
    virtual bool play(const QString& file, bool loop, std::function<void()> ended) = 0;
    // Ends the current sound, if any; its ended is not called.
    virtual void stop() = 0;
};

// The module's one export: makes the output (the caller owns it).
using CreateOutputFunction = Output* (*)();
inline constexpr char CreateOutputSymbol[] = "utilixCreateSoundOutput";
inline constexpr char OutputModuleName[] = "libutilix_sound.so";

} // namespace utilix::sound
