#include "utilix/sound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace utilix::sound {

namespace {

// Qt Multimedia: the default output device, one QSoundEffect per sound.
class QtBackend final : public Backend {
public:
    int deviceCount() override { return int(QMediaDevices::audioOutputs().size()); }

    void beep() override { QApplication::beep(); }

    bool play(const QString& file, bool loop) override
    {
        stop();
        const QFileInfo info(file);
        if (file.isEmpty() || !info.isFile() || !info.isReadable())
            return false;
        auto* effect = new QSoundEffect(this);
        m_effect = effect;
        effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        effect->setLoopCount(loop ? int(QSoundEffect::Infinite) : 1);
        connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
            if (effect == m_effect && effect->status() == QSoundEffect::Error)
                finish();
        });
        connect(effect, &QSoundEffect::playingChanged, this, [this, effect] {
            if (effect == m_effect && !effect->isPlaying())
                finish();
        });
        m_active = true;
        effect->play();
        // A source that cannot even start loading never reports anything.
        if (effect == m_effect && !effect->isPlaying()
            && (effect->status() == QSoundEffect::Null || effect->status() == QSoundEffect::Error))
            finish();
        return true;
    }

    void stop() override
    {
        if (!m_effect)
            return;
        QSoundEffect* effect = m_effect;
        m_effect = nullptr;
        effect->disconnect(this);
        effect->stop();
        // The effect may be the one whose signal led here.
        effect->deleteLater();
        if (m_active) {
            m_active = false;
            emit playbackEnded();
        }
    }

    bool isActive() const override { return m_active; }

private:
    void finish()
    {
        if (!m_active)
            return;
        m_active = false;
        if (m_effect) {
            m_effect->disconnect(this);
            m_effect->deleteLater();
            m_effect = nullptr;
        }
        emit playbackEnded();
    }

    QPointer<QSoundEffect> m_effect;
    bool m_active = false;
};

Backend* g_backend = nullptr;
bool g_cleanupRegistered = false;

// The backend's objects must go before the application object does.
void destroyBackend()
{
    delete g_backend;
    g_backend = nullptr;
}

void registerCleanup()
{
    if (!g_cleanupRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(destroyBackend);
        g_cleanupRegistered = true;
    }
}

// Waits, handling events, until the active sound has ended.
void waitForEnd(Backend& b)
{
    if (!b.isActive())
        return;
    QEventLoop loop;
    QObject::connect(&b, &Backend::playbackEnded, &loop, &QEventLoop::quit);
    QObject::connect(&b, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

void play(Backend& b, const QString& wave, int32_t flags)
{
    if ((flags & SND_NOSTOP) && b.isActive())
        return;
    b.stop();
    const bool loop = flags & SND_LOOP;
    if (!b.play(wave, loop)) {
        // The default sound stands in for a missing one.
        if (!(flags & SND_NODEFAULT))
            b.beep();
        return;
    }
    // A loop never ends by itself, so its caller cannot wait for it.
    if ((flags & SND_ASYNC) || loop)
        return;
    waitForEnd(b);
}

} // namespace

Backend& backend()
{
    if (!g_backend) {
        g_backend = new QtBackend;
        registerCleanup();
    }
    return *g_backend;
}

std::unique_ptr<Backend> setBackend(std::unique_ptr<Backend> replacement)
{
    std::unique_ptr<Backend> previous(g_backend);
    if (previous)
        previous->stop();
    g_backend = replacement.release();
    if (g_backend)
        registerCleanup();
    return previous;
}

void soundPlay(const QString& wave, int32_t flags)
{
    try {
        Backend& b = backend();
        if (b.deviceCount() < 1) {
            for (int i = 0; i < 10; ++i)
                b.beep();
            return;
        }
        play(b, wave, flags);
    } catch (...) {
        // Nothing is reported and nothing plays.
    }
}

void soundStop()
{
    Backend& b = backend();
    b.stop();
    b.beep();
}

int32_t soundCheck()
{
    Backend& b = backend();
    b.beep();
    return b.deviceCount() >= 1 ? -1 : 0;
}

int32_t silentSoundCheck() { return backend().deviceCount() >= 1 ? -1 : 0; }

} // namespace utilix::sound
