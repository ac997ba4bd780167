#pragma once
// The stopwatch window: counts whole seconds between a start and a stop and shows
// them in its caption.

#include <QLocale>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace utilix {

// The caption's format: the locale's time of day with seconds, without a time zone (the
// count is no time of any zone).
QString captionTimeFormat(const QLocale& locale);

class frmTimeMeasure final : public QWidget {
    Q_OBJECT
public:
    explicit frmTimeMeasure(QWidget* parent = nullptr);

    // Seconds counted since the last start.
    double lSec = 0;

    QPushButton* cmdStartStop;
    QLabel* lblStart;
    QLabel* lblEnd;
    QTimer* Timer1;

    bool isRunning() const;
    // True while a tick is handling events (the window must not be deleted then).
    bool inTick() const { return m_inTick; }

    void cmdStartStop_Click();
    void Timer1_Timer();

protected:
    // Closing the window stops a running count.
    void closeEvent(QCloseEvent* event) override;

private:
    void showElapsed();
    void placeAtRightEdge();

    bool m_inTick = false;
};

} // namespace utilix
