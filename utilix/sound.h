#pragma once
// Sound: one current sound for the whole library, played from wave files, and the
// simple system beep. The device work sits behind a replaceable backend.

#include "utilix/utilix.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

namespace utilix::sound {

// What a synchronous request waits beyond the sound's length, for loading it.
inline constexpr std::chrono::milliseconds SyncWaitMargin{2000};

// The playing time of a wave file by its header; 0 when the file is no wave file.
std::chrono::milliseconds waveLength(const QString& file);

// What the library needs from the sound system. At most one sound is active at a time;
// the library stops it before it starts another.
class Backend : public QObject {
    Q_OBJECT
public:
    ~Backend() override = default;

    // Number of sound output devices.
    virtual int deviceCount() = 0;
    // The simple system beep.
    virtual void beep() = 0;
    // Starts playing a wave file, endlessly when loop. False when there is no such
    // file; nothing is then active.
    virtual bool play(const QString& file, bool loop) = 0;
    // Ends the active sound, if any (emits playbackEnded for it).
    virtual void stop() = 0;
    // True from a successful play until playbackEnded.
    virtual bool isActive() const = 0;
    // The longest a synchronous request waits for the sound of file to end (one that never
    // finishes loading must not hold the caller for ever): its length and the margin.
    virtual std::chrono::milliseconds syncWaitLimit(const QString& file) { return waveLength(file) + SyncWaitMargin; }

signals:
    // The active sound has finished, failed or been stopped.
    void playbackEnded();
};

// The backend in use; the sound module's device (soundoutput.h, loaded when first
// asked) unless another has been installed.
Backend& backend();
// Installs a backend (tests: a fake); null goes back to the sound module's one. The
// current sound is stopped first. Returns the backend that was installed before, if it
// was one installed this way.
std::unique_ptr<Backend> setBackend(std::unique_ptr<Backend> replacement);

// Plays Wave with the flags (SoundFlags, combinable); without a sound device the beep
// sounds ten times instead. Never fails. A synchronous request ends the sound when it
// has not ended within the backend's wait limit.
void soundPlay(const QString& wave, int32_t flags);
// Stops the current sound; then the beep sounds once, as a request for the sound "1",
// which no file answers, does without SND_NODEFAULT.
void soundStop();
// -1 when there is a sound device, else 0; SoundCheck beeps once first.
int32_t soundCheck();
int32_t silentSoundCheck();

} // namespace utilix::sound
