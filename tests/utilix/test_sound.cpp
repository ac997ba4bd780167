// Sound methods of the Utilix library against a fake sound backend.

#include "com/hresult.h"
#include "utilix/clsutilix.h"
#include "utilix/sound.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

using namespace utilix;

namespace {

// Counts beeps and plays; a non-looping sound lasts playMs on the event loop.
class FakeBackend final : public sound::Backend {
public:
    int devices = 1;
    int beeps = 0;
    int stops = 0;
    int ended = 0;
    int playMs = 0;
    QSet<QString> files;  // the files that exist
    QStringList played;
    bool lastLoop = false;

    int deviceCount() override { return devices; }
    void beep() override { ++beeps; }
    bool play(const QString& file, bool loop) override
    {
        if (!files.contains(file))
            return false;
        played << file;
        lastLoop = loop;
        m_active = true;
        const int generation = ++m_generation;
        if (!loop)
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

private:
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
const QString Missing = QStringLiteral("/sounds/missing.wav");

class Sound : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<FakeBackend>();
        fake = owned.get();
        fake->files = {Warning, TimeEnd};
        sound::setBackend(std::move(owned));
        object = new clsUtilix;
    }
    void TearDown() override
    {
        object->Release();
        sound::setBackend(nullptr);
    }

    // SoundPlay as the program calls it; flags < 0 omits them.
    HRESULT play(const QString& wave, int32_t flags)
    {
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
    for (const auto& [wave, flags] : {std::pair{Warning, 3}, std::pair{Missing, 0}, std::pair{Warning, -1},
                                      std::pair{Missing, SND_ASYNC | SND_LOOP}, std::pair{QString(), 16}}) {
        fake->beeps = 0;
        EXPECT_EQ(play(wave, flags), com::S_OK);
        EXPECT_EQ(fake->beeps, 10) << wave.toStdString() << " " << flags;
    }
    EXPECT_TRUE(fake->played.isEmpty());
}

TEST_F(Sound, AMissingFilePlaysTheDefaultBeepUnlessNoDefault)
{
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
    QTimer::singleShot(20, [&] { callerTimerFired = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(play(Warning, -1), com::S_OK);
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_FALSE(fake->isActive());
    EXPECT_EQ(fake->ended, 1);
    EXPECT_TRUE(callerTimerFired);
    EXPECT_EQ(fake->played, QStringList{Warning});
}

TEST_F(Sound, AsyncReturnsAtOnce)
{
    fake->playMs = 10000;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(play(Warning, SND_ASYNC | SND_NODEFAULT), com::S_OK);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(fake->isActive());
}

TEST_F(Sound, ANewRequestStopsTheCurrentSoundLoopsIncluded)
{
    EXPECT_EQ(play(Warning, SND_ASYNC | SND_LOOP), com::S_OK);
    EXPECT_TRUE(fake->lastLoop);
    EXPECT_TRUE(fake->isActive());
    EXPECT_EQ(play(TimeEnd, SND_ASYNC | SND_NODEFAULT), com::S_OK);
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
    play(Warning, SND_ASYNC | SND_LOOP);
    EXPECT_EQ(play(TimeEnd, SND_ASYNC | SND_NOSTOP), com::S_OK);
    EXPECT_EQ(fake->played, QStringList{Warning});
    EXPECT_EQ(fake->stops, 0);

    fake->stop();
    EXPECT_EQ(play(TimeEnd, SND_ASYNC | SND_NOSTOP), com::S_OK);
    EXPECT_EQ(fake->played, (QStringList{Warning, TimeEnd}));
}

TEST_F(Sound, ALoopReturnsAtOnceEvenWithoutAsync)
{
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
    EXPECT_EQ(fake->beeps, 1);
}

TEST(SoundBackend, TheQtBackendRefusesAMissingFile)
{
    sound::setBackend(nullptr);
    sound::Backend& real = sound::backend();
    EXPECT_FALSE(real.play(QStringLiteral("/no/such/sound.wav"), false));
    EXPECT_FALSE(real.play(QString(), false));
    EXPECT_FALSE(real.isActive());
}
