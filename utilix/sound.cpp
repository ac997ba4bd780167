#include "sound.h"

#include "soundoutput.h"

#include "runtime/module.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace utilix::sound {

namespace {

// The module that holds the sound device, beside the library that contains this code;
// null when it is missing or cannot be loaded.
Output* loadOutput()
{
    runtime::Module module =
        runtime::Module::besideCaller(reinterpret_cast<const void*>(&loadOutput), QLatin1String(OutputModuleName));
    const auto create = module.resolve<CreateOutputFunction>(CreateOutputSymbol);
    return create ? create() : nullptr;
}

// The sound device of the sound module, loaded on first use.
class QtBackend final : public Backend {
public:
    int deviceCount() override { return output() ? output()->deviceCount() : 0; }

    void beep() override { QApplication::beep(); }

    bool play(const QString& file, bool loop) override
    {
        stop();
        const QFileInfo info(file);
        if (file.isEmpty() || !info.isFile() || !info.isReadable())
            return false;
        m_active = true;
        const int generation = ++m_generation;
        const auto ended = [this, generation] {
            if (generation == m_generation)
                finish();
        };
        // A sound that cannot even start loading has ended at once.
        if (!output() || !output()->play(info.absoluteFilePath(), loop, ended))
            finish();
        return true;
    }

    void stop() override
    {
        ++m_generation;
        if (m_output)
            m_output->stop();
        finish();
    }

    bool isActive() const override { return m_active; }

private:
    Output* output()
    {
        if (!m_loaded) {
            m_loaded = true;
            m_output.reset(loadOutput());
        }
        return m_output.get();
    }

    void finish()
    {
        if (!m_active)
            return;
        m_active = false;
        emit playbackEnded();
    }

    std::unique_ptr<Output> m_output;
    bool m_loaded = false;
    bool m_active = false;
    int m_generation = 0; // tells the current sound's end from that of an earlier one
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

// Waits, handling events, until the active sound has ended or the limit has passed; a
// sound still going then is stopped.
void waitForEnd(Backend& b, std::chrono::milliseconds limit)
{
    if (!b.isActive())
        return;
    QEventLoop loop;
    QPointer<Backend> alive(&b);
    QObject::connect(&b, &Backend::playbackEnded, &loop, &QEventLoop::quit);
    QObject::connect(&b, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    QObject::connect(&limitTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    limitTimer.start(std::min(limit, std::chrono::milliseconds(std::numeric_limits<int>::max())));
    loop.exec();
    if (alive && alive->isActive())
        alive->stop();
}

quint32 littleEndian32(const char* p)
{
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 | quint32(uchar(p[3])) << 24;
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
    waitForEnd(b, b.syncWaitLimit(wave));
}

} // namespace

std::chrono::milliseconds waveLength(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::chrono::milliseconds(0);
    const QByteArray riff = f.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return std::chrono::milliseconds(0);
    quint32 byteRate = 0;
    // Chunks follow each other, each padded to an even length; "data" comes after "fmt ".
    for (;;) {
        const QByteArray header = f.read(8);
        if (header.size() < 8)
            return std::chrono::milliseconds(0);
        const quint32 size = littleEndian32(header.constData() + 4);
        if (header.startsWith("fmt ")) {
            const QByteArray format = f.read(qMin<quint32>(size, 16));
            if (format.size() < 12)
                return std::chrono::milliseconds(0);
            byteRate = littleEndian32(format.constData() + 8);
            if (!f.seek(f.pos() - format.size() + size + (size & 1)))
                return std::chrono::milliseconds(0);
        } else if (header.startsWith("data")) {
            if (byteRate == 0)
                return std::chrono::milliseconds(0);
            // A file written as a stream may declare more than it holds.
            const qint64 bytes = qMin<qint64>(size, f.size() - f.pos());
            return std::chrono::milliseconds((bytes * 1000 + byteRate - 1) / byteRate);
        } else if (!f.seek(f.pos() + size + (size & 1))) {
            return std::chrono::milliseconds(0);
        }
    }
}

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
