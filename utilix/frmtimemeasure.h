#pragma once
// The stopwatch window: counts whole seconds between a start and a stop and shows
// them in its caption.

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace utilix {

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

private:
    void showElapsed();

    bool m_inTick = false;
};

} // namespace utilix
