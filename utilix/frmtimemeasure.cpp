#include "utilix/frmtimemeasure.h"

#include "runtime/datetext.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace utilix {

namespace {

const QString StartCaption = QStringLiteral("&Start");
const QString StopCaption = QStringLiteral("&Stop");

QString now() { return runtime::generalDate(QDateTime::currentDateTime()); }

} // namespace

frmTimeMeasure::frmTimeMeasure(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmTimeMeasure"));

    cmdStartStop = new QPushButton(StartCaption, this);
    cmdStartStop->setObjectName(QStringLiteral("cmdStartStop"));
    lblStart = new QLabel(this);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    lblEnd = new QLabel(this);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    // The label texts carry a literal "&".
    lblStart->setTextFormat(Qt::PlainText);
    lblEnd->setTextFormat(Qt::PlainText);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStart);
    layout->addWidget(lblEnd);
    layout->addWidget(cmdStartStop);

    connect(cmdStartStop, &QPushButton::clicked, this, &frmTimeMeasure::cmdStartStop_Click);
    connect(Timer1, &QTimer::timeout, this, &frmTimeMeasure::Timer1_Timer);

    showElapsed();
    setMinimumWidth(240);
    resize(minimumSizeHint().expandedTo(QSize(240, 0)));
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().width() - frameGeometry().width(), y());
}

bool frmTimeMeasure::isRunning() const { return cmdStartStop->text() == StopCaption; }

void frmTimeMeasure::cmdStartStop_Click()
{
    if (!isRunning()) {
        cmdStartStop->setText(StopCaption);
        lSec = 0;
        showElapsed();
        Timer1->start();
        lblStart->setText(QStringLiteral("&Start: ") + now());
        lblEnd->clear();
        setCursor(Qt::WaitCursor);
    } else {
        cmdStartStop->setText(StartCaption);
        Timer1->stop();
        lblEnd->setText(QStringLiteral("End: ") + now());
        unsetCursor();
    }
}

void frmTimeMeasure::Timer1_Timer()
{
    lSec += 1;
    showElapsed();
    m_inTick = true;
    QCoreApplication::processEvents();
    m_inTick = false;
}

void frmTimeMeasure::showElapsed()
{
    // The time of day takes the seconds as a 16-bit number: beyond that the caption
    // stays as it is while the count goes on.
    try {
        const int seconds = runtime::toInteger(lSec);
        setWindowTitle(QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss")));
    } catch (const runtime::VbError&) {
    }
}

} // namespace utilix
