// The sound module: Qt Multimedia's default output device, one QSoundEffect per sound.

#include "soundoutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace utilix::sound {

namespace {

class QtOutput final : public Output {
public:
    ~QtOutput() override
    {
        m_ended = nullptr;
        // The event loop may be gone already: no deleteLater.
        delete m_effect.data();
    }

    int deviceCount() override { return int(QMediaDevices::audioOutputs().size()); }

    bool play(const QString& file, bool loop, std::function<void()> ended) override
    {
        stop();
        auto* effect = new QSoundEffect;
        m_effect = effect;
        m_ended = std::move(ended);
        effect->setSource(QUrl::fromLocalFile(file));
        effect->setLoopCount(loop ? int(QSoundEffect::Infinite) : 1);
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [this, effect] {
            if (effect == m_effect && effect->status() == QSoundEffect::Error)
                finish();
        });
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [this, effect] {
            if (effect == m_effect && !effect->isPlaying())
                finish();
        });
        effect->play();
        // A source that cannot even start loading never reports anything.
        if (effect == m_effect && !effect->isPlaying()
            && (effect->status() == QSoundEffect::Null || effect->status() == QSoundEffect::Error)) {
            stop();
            return false;
        }
        return true;
    }

    void stop() override
    {
        m_ended = nullptr;
        if (m_effect)
            m_effect->stop();
        discard();
    }

private:
    void finish()
    {
        std::function<void()> ended = std::move(m_ended);
        m_ended = nullptr;
        discard();
        if (ended)
            ended();
    }

    // The effect may be the one whose signal led here.
    void discard()
    {
        if (QSoundEffect* effect = m_effect) {
            m_effect = nullptr;
            effect->disconnect();
            effect->deleteLater();
        }
    }

    QPointer<QSoundEffect> m_effect;
    std::function<void()> m_ended;
};

} // namespace

} // namespace utilix::sound

extern "C" __attribute__((visibility("default"))) utilix::sound::Output* utilixCreateSoundOutput()
{
    return new utilix::sound::QtOutput;
}
