// Sound methods of the Utilix library against a fake sound backend.

#include "clsutilix.h"
#include "com/hresult.h"
#include "sound.h"

#include "support/testenv.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace utilix;

namespace {

// Counts beeps and plays; a non-looping sound lasts playMs on the event loop, or never
// ends when playMs is negative (a sound that does not finish loading).
class FakeBackend final : public sound::Backend {
public:
    // Number of devices reported by deviceCount; the tests set it to 0 to take the path where no
    // sound device exists.
    int devices = 1;
    int beeps = 0;
    // Counts only stop calls that found a sound active, so stopping an idle backend leaves it
    // unchanged and the tests can compare exact totals.
    int stops = 0;
    // Counts every end of a sound, whether its timer ran out or stop cut it short.
    int ended = 0;
    int playMs = 0;
    // When set, it replaces Backend::syncWaitLimit for every file; a limit of 0 makes a
    // synchronous request give up at once.
    std::optional<std::chrono::milliseconds> waitLimit; // else the real rule
    QSet<QString> files;                                // the files that exist
    // Files in the order play accepted them; a refused file is not recorded, so tests can tell a
    // real start from a fallback beep.
    QStringList played;
    bool lastLoop = false;

    int deviceCount() override { return devices; }
    void beep() override { ++beeps; }
    // Refuses any file not listed in files and returns false without touching the state, which is
    // how a missing sound file looks to the caller.
    bool play(const QString& file, bool loop) override
    {
        if (!files.contains(file))
            return false;
        played << file;
        lastLoop = loop;
        m_active = true;
        // Each play and each end bumps the generation, so a timer left from an earlier sound finds
        // a newer number and does nothing. Example: play A (1), stop (2), play B (3); A's timer
        // sees 1 against 3 and leaves B playing.
        const int generation = ++m_generation;
        // Looping sounds and a negative playMs never schedule an end, so they stay active until
        // stop is called.
        if (!loop && playMs >= 0)
            QTimer::singleShot(playMs, this, [this, generation] {
                if (generation == m_generation)
                    end();
            });
        return true;
    }
    void stop() override
    {
        if (m_active) {
            ++stops;
            end();
        }
    }
    bool isActive() const override { return m_active; }
    // Falls back to the base rule, the wave length plus sound::SyncWaitMargin, which the
    // SoundBackend test checks on a fake with no waitLimit.
    std::chrono::milliseconds syncWaitLimit(const QString& file) override
    {
        return waitLimit ? *waitLimit : Backend::syncWaitLimit(file);
    }

private:
    // Clears the active flag before emitting playbackEnded, so a receiver already sees the sound
    // as over; bumping the generation voids any pending end timer.
    void end()
    {
        m_active = false;
        ++m_generation;
        ++ended;
        emit playbackEnded();
    }

    bool m_active = false;
    int m_generation = 0;
};

const QString Warning = QStringLiteral("/sounds/warning.wav");
const QString TimeEnd = QStringLiteral("/sounds/timeend.wav");
// Never put into files, so play always refuses it.
const QString Missing = QStringLiteral("/sounds/missing.wav");

class Sound : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The raw pointer is kept before ownership moves into setBackend, so tests can still read
        // and set the fake's counters.
        auto owned = std::make_unique<FakeBackend>();
        fake = owned.get();
        // Only these two files exist for the fake; Missing stays absent.
        fake->files = {Warning, TimeEnd};
        sound::setBackend(std::move(owned));
        object = new clsUtilix;
    }
    void TearDown() override
    {
        // The object is released while the fake is still installed; setBackend(nullptr) then
        // returns the library to its default backend.
        object->Release();
        sound::setBackend(nullptr);
    }

    // SoundPlay as the program calls it; flags < 0 omits them.
    HRESULT play(const QString& wave, int32_t flags)
    {
        // A null flags pointer stands for flags the caller left out, which the tests expect to
        // behave as a synchronous request.
        if (flags < 0)
            return object->SoundPlay(wave, nullptr);
        SoundFlags f = SoundFlags(flags);
        return object->SoundPlay(wave, &f);
    }

    FakeBackend* fake = nullptr;
    clsUtilix* object = nullptr;
};

} // namespace

TEST_F(Sound, WithoutADeviceEveryRequestBeepsTenTimes)
{
    fake->devices = 0;
    // Raw flag values, a missing file, omitted flags, a loop and an empty name; with no device
    // each one is expected to give exactly ten beeps.
    for (const auto& [wave, flags] : {std::pair{Warning, 3}, std::pair{Missing, 0}, std::pair{Warning, -1},
                                      std::pair{Missing, SND_ASYNC | SND_LOOP}, std::pair{QString(), 16}}) {
        // Reset per case, so each request's ten beeps are counted alone.
        fake->beeps = 0;
        EXPECT_EQ(play(wave, flags), com::S_OK);
        EXPECT_EQ(fake->beeps, 10) << wave.toStdString() << " " << flags;
    }
    // Without a device the backend's play is never reached.
    EXPECT_TRUE(fake->played.isEmpty());
}

TEST_F(Sound, AMissingFilePlaysTheDefaultBeepUnlessNoDefault)
{
    // NODEFAULT keeps a missing file silent; without it the same request gives one beep, and an
    // empty name with NODEFAULT also stays silent.
    EXPECT_EQ(play(Missing, SND_ASYNC | SND_NODEFAULT), com::S_OK);
    EXPECT_EQ(fake->beeps, 0);
    EXPECT_EQ(play(Missing, SND_ASYNC), com::S_OK);
    EXPECT_EQ(fake->beeps, 1);
    EXPECT_EQ(play(QString(), SND_ASYNC | SND_NODEFAULT), com::S_OK);
    EXPECT_EQ(fake->beeps, 1);
    EXPECT_TRUE(fake->played.isEmpty());
}

TEST_F(Sound, DeviceChecks)
{
    int32_t result = 0;
    // With a device, SilentSoundCheck gives -1 without a beep while SoundCheck gives -1 and beeps
    // once; without a device both give 0.
    ASSERT_EQ(object->SilentSoundCheck(&result), com::S_OK);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(fake->beeps, 0);
    ASSERT_EQ(object->SoundCheck(&result), com::S_OK);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(fake->beeps, 1);

    fake->devices = 0;
    ASSERT_EQ(object->SilentSoundCheck(&result), com::S_OK);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(object->SoundCheck(&result), com::S_OK);
    EXPECT_EQ(result, 0);
}

TEST_F(Sound, OmittedFlagsWaitUntilTheSoundHasEnded)
{
    fake->playMs = 150;
    bool callerTimerFired = false;
    // This timer fires during the synchronous wait only if the wait runs the event loop.
    QTimer::singleShot(20, [&] { callerTimerFired = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(play(Warning, -1), com::S_OK);
    // 140 rather than 150 leaves 10 ms for timer inaccuracy.
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_FALSE(fake->isActive());
    EXPECT_EQ(fake->ended, 1);
    EXPECT_TRUE(callerTimerFired);
    EXPECT_EQ(fake->played, QStringList{Warning});
}

TEST_F(Sound, ASyncRequestWaitsNoLongerThanItsLimit)
{
    // A sound that never ends and a wait limit of 0: the call must return on the limit alone.
    fake->playMs = -1;
    fake->waitLimit = std::chrono::milliseconds(0);
    // Omitted flags, SND_SYNC and SND_SYNC with NODEFAULT must all take the same limited wait.
    for (const int flags : {-1, int(SND_SYNC), int(SND_SYNC | SND_NODEFAULT)}) {
        const int stops = fake->stops;
        EXPECT_EQ(play(Warning, flags), com::S_OK);
        // The sound that never got going is ended, so it cannot start behind the caller's back.
        EXPECT_FALSE(fake->isActive()) << flags;
        EXPECT_EQ(fake->stops, stops + 1) << flags;
    }
}

TEST_F(Sound, AsyncReturnsAtOnce)
{
    // Long enough that the sound is still playing when the call returns, if the call does not
    // wait.
    fake->playMs = 10000;
    EXPECT_EQ(play(Warning, SND_ASYNC | SND_NODEFAULT), com::S_OK);
    // Had the call waited, the sound would be over.
    EXPECT_TRUE(fake->isActive());
}

TEST_F(Sound, ANewRequestStopsTheCurrentSoundLoopsIncluded)
{
    EXPECT_EQ(play(Warning, SND_ASYNC | SND_LOOP), com::S_OK);
    EXPECT_TRUE(fake->lastLoop);
    EXPECT_TRUE(fake->isActive());
    EXPECT_EQ(play(TimeEnd, SND_ASYNC | SND_NODEFAULT), com::S_OK);
    // The looping Warning was stopped once before TimeEnd started.
    EXPECT_EQ(fake->stops, 1);
    EXPECT_FALSE(fake->lastLoop);
    EXPECT_EQ(fake->played, (QStringList{Warning, TimeEnd}));

    // Even a request for a missing file ends the current sound.
    EXPECT_EQ(play(Missing, SND_ASYNC | SND_NODEFAULT), com::S_OK);
    EXPECT_EQ(fake->stops, 2);
    EXPECT_FALSE(fake->isActive());
}

TEST_F(Sound, NoStopLeavesAPlayingSoundAlone)
{
    fake->playMs = 10000;
    // A looping sound with no end, active when the NOSTOP request arrives.
    play(Warning, SND_ASYNC | SND_LOOP);
    EXPECT_EQ(play(TimeEnd, SND_ASYNC | SND_NOSTOP), com::S_OK);
    // With NOSTOP and a sound already playing, the new file is neither played nor counted, yet the
    // call still gives S_OK.
    EXPECT_EQ(fake->played, QStringList{Warning});
    EXPECT_EQ(fake->stops, 0);

    // Ends the loop directly on the fake, so the next NOSTOP request finds nothing playing and
    // starts TimeEnd.
    fake->stop();
    EXPECT_EQ(play(TimeEnd, SND_ASYNC | SND_NOSTOP), com::S_OK);
    EXPECT_EQ(fake->played, (QStringList{Warning, TimeEnd}));
}

TEST_F(Sound, ALoopReturnsAtOnceEvenWithoutAsync)
{
    // SND_LOOP without SND_ASYNC is expected to return while the loop still runs.
    EXPECT_EQ(play(Warning, SND_LOOP), com::S_OK);
    EXPECT_TRUE(fake->isActive());
    EXPECT_TRUE(fake->lastLoop);
}

TEST_F(Sound, SoundStopEndsALoopAndBeepsOnce)
{
    play(Warning, SND_ASYNC | SND_LOOP);
    EXPECT_EQ(object->SoundStop(), com::S_OK);
    EXPECT_FALSE(fake->isActive());
    EXPECT_EQ(fake->stops, 1);
    // SoundStop is expected to beep once after stopping the loop.
    EXPECT_EQ(fake->beeps, 1);
}

namespace {
// A wave file: the chunks after the RIFF header as given.
QByteArray wave(const QList<QByteArray>& chunks)
{
    // The RIFF size field counts "WAVE" and every chunk, not the eight bytes of "RIFF" and the
    // size itself.
    QByteArray body = "WAVE";
    for (const QByteArray& c : chunks)
        body += c;
    QByteArray file = "RIFF";
    const quint32 size = quint32(body.size());
    file += QByteArray(reinterpret_cast<const char*>(&size), 4);
    return file + body;
}

QByteArray chunk(const char* id, const QByteArray& content, quint32 declared = 0)
{
    // A nonzero declared size replaces the real one; "abc" gets size 3 and a pad byte, so 12 bytes
    // are written, and a parser must skip the pad to find the next chunk.
    const quint32 size = declared ? declared : quint32(content.size());
    QByteArray c(id, 4);
    c += QByteArray(reinterpret_cast<const char*>(&size), 4);
    c += content;
    if (content.size() % 2)
        c += '\0';
    return c;
}

QByteArray format(quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 pcm = 1;
    // Block align and byte rate as a wave header stores them: 2 channels of 16 bits give align 4
    // and 44100 × 4 = 176400 bytes a second.
    const quint16 align = quint16(channels * bits / 8);
    const quint32 byteRate = rate * align;
    QByteArray f;
    // Writes the 16 bytes of a fmt chunk: format tag 1, channels, rate, byte rate, block align and
    // bits, each in the host's byte order.
    for (const auto& [p, n] :
         {std::pair<const void*, int>{&pcm, 2}, {&channels, 2}, {&rate, 4}, {&byteRate, 4}, {&align, 2}, {&bits, 2}})
        f += QByteArray(static_cast<const char*>(p), n);
    return f;
}
} // namespace

TEST(SoundBackend, WaveLengthFromTheHeader)
{
    struct Case {
        const char* name;
        QByteArray content;
        int ms;
    };
    const auto silence = [](int bytes) { return QByteArray(bytes, 0); };
    // Each length is data bytes over byte rate: 16000 / 16000 = 1000 ms; 88200 / 176400 = 500 ms;
    // 8-bit mono at 8000 gives 4000 / 8000 = 500 ms; a data chunk claiming 0xFFFFFFFF bytes but
    // holding 2000 must count as 2000 / 8000 = 250 ms.
    const Case cases[] = {
        {"mono 8 kHz, 1 s", wave({chunk("fmt ", format(1, 8000, 16)), chunk("data", silence(16000))}), 1000},
        {"stereo 44.1 kHz, 0.5 s", wave({chunk("fmt ", format(2, 44100, 16)), chunk("data", silence(88200))}), 500},
        {"odd chunk before",
         wave({chunk("LIST", "abc"), chunk("fmt ", format(1, 8000, 8)), chunk("data", silence(4000))}), 500},
        {"stream declares more", wave({chunk("fmt ", format(1, 8000, 8)), chunk("data", silence(2000), 0xFFFFFFFF)}),
         250},
        {"no format", wave({chunk("data", QByteArray(100, 0))}), 0},
        {"no data", wave({chunk("fmt ", format(1, 8000, 8))}), 0},
        {"not a wave file", QByteArray("ID3\x03 some other sound"), 0},
        {"empty", QByteArray(), 0},
    };
    const QString dir = testsupport::freshDir(QStringLiteral("waves"));
    for (const Case& c : cases) {
        // Each case's name, spaces and commas included, becomes its file name; the sync-wait check
        // below reuses the first one.
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral(".wav");
        testsupport::writeFile(path, c.content);
        EXPECT_EQ(sound::waveLength(path), std::chrono::milliseconds(c.ms)) << c.name;
    }
    EXPECT_EQ(sound::waveLength(dir + QStringLiteral("/missing.wav")), std::chrono::milliseconds(0));

    // The wait for a synchronous sound: its length and the margin.
    const QString second = dir + QStringLiteral("/mono 8 kHz, 1 s.wav");
    // A fake with no waitLimit uses the base rule: the 1 s file waits 1000 ms plus the margin, and
    // a missing file waits the margin alone.
    FakeBackend plain;
    EXPECT_EQ(plain.syncWaitLimit(second), std::chrono::milliseconds(1000) + sound::SyncWaitMargin);
    EXPECT_EQ(plain.syncWaitLimit(dir + QStringLiteral("/missing.wav")), sound::SyncWaitMargin);
}

TEST(SoundBackend, TheQtBackendRefusesAMissingFile)
{
    // Puts back the library's own backend, the one this test checks.
    sound::setBackend(nullptr);
    sound::Backend& real = sound::backend();
    EXPECT_FALSE(real.play(QStringLiteral("/no/such/sound.wav"), false));
    EXPECT_FALSE(real.play(QString(), false));
    EXPECT_FALSE(real.isActive());
}
