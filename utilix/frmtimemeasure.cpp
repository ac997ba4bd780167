/*
 * Implements the stopwatch window and the caption format it shows. The Start/Stop button doubles
 * as the running state: isRunning compares its caption with StopCaption instead of keeping a flag.
 * Starting resets lSec and starts the one-second Timer1; each tick adds one to lSec, redraws the
 * caption and processes pending events with m_inTick set. Stopping halts the timer and stamps the
 * end time, and closing a running window stops it first.
 */
#include "frmtimemeasure.h"

#include "runtime/datetext.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace utilix {

namespace {

// These captions are also the state test in isRunning, so the texts set on the button must match
// them exactly.
const QString StartCaption = QStringLiteral("&Start");
const QString StopCaption = QStringLiteral("&Stop");

QString now() { return runtime::generalDate(QDateTime::currentDateTime()); }

} // namespace

// Walks the long time format, copying everything except each unquoted run of "t" together with the
// bracket or blanks before it; quote marks are copied too, so the result stays a valid format.
// Example: "HH:mm:ss (t)" keeps "HH:mm:ss (", drops "(" and skips ")", then chops the blank,
// giving "HH:mm:ss".
QString captionTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString caption;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('t')) {
            while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t'))
                ++i;
            // The zone goes with the brackets and blanks that only set it apart.
            if (caption.endsWith(QLatin1Char('(')) && i + 1 < format.size() && format.at(i + 1) == QLatin1Char(')')) {
                caption.chop(1);
                ++i;
            }
            while (!caption.isEmpty() && caption.back().isSpace())
                caption.chop(1);
            // A zone at the very start: the blanks after it are skipped as well, so "t HH:mm"
            // gives "HH:mm".
            if (caption.isEmpty())
                while (i + 1 < format.size() && format.at(i + 1).isSpace())
                    ++i;
            continue;
        }
        caption += c;
    }
    return caption.trimmed();
}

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
    // Each timeout adds exactly one to lSec, so the count is of ticks, and a late tick is not made
    // up.
    Timer1->setInterval(1000);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStart);
    layout->addWidget(lblEnd);
    layout->addWidget(cmdStartStop);

    connect(cmdStartStop, &QPushButton::clicked, this, &frmTimeMeasure::cmdStartStop_Click);
    connect(Timer1, &QTimer::timeout, this, &frmTimeMeasure::Timer1_Timer);

    // The caption for zero seconds is set before the size is worked out.
    showElapsed();
    setMinimumWidth(240);
    resize(minimumSizeHint().expandedTo(QSize(240, 0)));
    placeAtRightEdge();
}

void frmTimeMeasure::placeAtRightEdge()
{
    // The frame is known once the window exists on the screen; its right edge is the screen's.
    create();
    // screen() can be null before the window is shown; the primary screen is used then, and with
    // no screen at all the position is left as it is.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect available = s->availableGeometry();
    const QRect frame = frameGeometry();
    // The right frame edge lands on the available area's right edge; the top stays where it is
    // unless it lies above the available area.
    move(available.x() + available.width() - frame.width(), std::max(frame.y(), available.y()));
}

void frmTimeMeasure::closeEvent(QCloseEvent* event)
{
    // Going through the click handler stamps the end time and restores the cursor before the close
    // goes on.
    if (isRunning())
        cmdStartStop_Click();
    QWidget::closeEvent(event);
}

bool frmTimeMeasure::isRunning() const { return cmdStartStop->text() == StopCaption; }

void frmTimeMeasure::cmdStartStop_Click()
{
    if (!isRunning()) {
        cmdStartStop->setText(StopCaption);
        // Reset before the timer starts, so the first tick shows one second.
        lSec = 0;
        showElapsed();
        Timer1->start();
        lblStart->setText(QStringLiteral("&Start: ") + now());
        lblEnd->clear();
        // The wait cursor stays until the stop branch below removes it.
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
    // m_inTick is true only while processEvents runs, when a click on Stop or a close can be
    // handled inside this very tick.
    m_inTick = true;
    QCoreApplication::processEvents();
    m_inTick = false;
}

void frmTimeMeasure::showElapsed()
{
    // The time of day takes the seconds as a 16-bit number: beyond that the caption
    // stays as it is while the count goes on.
    try {
        // A count outside the 16-bit range makes toInteger throw, which skips the title update
        // below. Example: 3725 seconds shows as 01:02:05 with an "HH:mm:ss" format.
        const int seconds = runtime::toInteger(lSec);
        const QLocale system = QLocale::system();
        // QTime would wrap at midnight, but the 16-bit limit is reached long before a day's 86400
        // seconds.
        setWindowTitle(system.toString(QTime(0, 0).addSecs(seconds), captionTimeFormat(system)));
    } catch (const runtime::VbError&) {
    }
}

} // namespace utilix
