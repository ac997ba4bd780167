#pragma once
// For the start-up benchmark (bench/startup.sh): with QUMA_QUIT_ON_FIRST_WINDOW set, the
// process prints the moment its first window is exposed and then ends. Header only, so
// that a bare Qt program measured against ours uses the same probe without linking
// anything of ours.
//
// Printed on standard output: "first-window <microseconds since the epoch> <width>x<height>".

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace forms {

class FirstWindowProbe : public QObject {
public:
    // Call once the application object exists.
    static void installIfRequested()
    {
        if (qEnvironmentVariableIsSet("QUMA_QUIT_ON_FIRST_WINDOW") && QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(new FirstWindowProbe(QCoreApplication::instance()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_seen || event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        const auto* window = static_cast<QWindow*>(watched);
        if (!window->isExposed())
            return false;
        m_seen = true;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("first-window %lld %dx%d\n", static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000,
                    window->width(), window->height());
        std::fflush(stdout);
        // Also when the window shows before the event loop runs.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }

private:
    using QObject::QObject;
    bool m_seen = false;
};

} // namespace forms
