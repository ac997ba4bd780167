// The stopwatch window frmTimeMeasure, driven through the class's four methods.

#include "clsutilix.h"
#include "com/hresult.h"
#include "frmtimemeasure.h"
#include "stopwatch.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace utilix;

namespace {

// The window as a user of the library finds it: a top-level widget by its name.
frmTimeMeasure* findWindow()
{
    // Finds the window the way an outside caller would, by object name among the top-level
    // widgets; the cast relies on that name being unique to frmTimeMeasure.
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets)
        if (w->objectName() == QLatin1String("frmTimeMeasure"))
            return static_cast<frmTimeMeasure*>(w);
    return nullptr;
}

// The caption for a count, in the system's time format.
QString caption(int seconds)
{
    // Turns a count of seconds into a time of day in the system locale, as the window's caption
    // does: 75 becomes 00:01:15 under "HH:mm:ss".
    const QLocale system = QLocale::system();
    return system.toString(QTime(0, 0).addSecs(seconds), captionTimeFormat(system));
}

// One tick of Timer1, delivered through the timer's own signal.
void tick(frmTimeMeasure* w, int times = 1)
{
    // Calls Timer1's timeout signal directly, so a test does not wait the 1000 ms interval and
    // controls exactly how many ticks occur.
    for (int i = 0; i < times; ++i)
        ASSERT_TRUE(QMetaObject::invokeMethod(w->Timer1, "timeout"));
}

class Stopwatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops any window an earlier test left behind, so each test begins with no window at all.
        stopwatch::unloadWindow();
        object = new clsUtilix;
    }
    void TearDown() override
    {
        // A test that releases the object itself sets it to null, so it is not released twice.
        if (object)
            object->Release();
        stopwatch::unloadWindow();
    }

    double elapsed()
    {
        // Starts at -1 so a call that never writes the value shows up as a failure.
        double seconds = -1;
        EXPECT_EQ(object->getElapsedSeconds(&seconds), com::S_OK);
        return seconds;
    }

    clsUtilix* object = nullptr;
};

} // namespace

TEST_F(Stopwatch, CreatedOnFirstUseStoppedAtTheRightScreenEdge)
{
    EXPECT_EQ(findWindow(), nullptr);
    // Reading the elapsed time is the first use here and is expected to create the window, hidden
    // and stopped.
    EXPECT_EQ(elapsed(), 0.0);
    frmTimeMeasure* w = findWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), caption(0));
    EXPECT_EQ(w->cmdStartStop->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(w->lblStart->text().isEmpty());
    EXPECT_TRUE(w->lblEnd->text().isEmpty());
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 1000);
    EXPECT_FALSE(w->isVisible());
    // Frame and all, the window sits inside the screen with its right edge on the screen's.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(object->ShowClock(com::VARIANT_FALSE), com::S_OK);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // A frame wider than the client area shows the window manager has added borders, which the
    // screen-edge checks below must include.
    EXPECT_GT(w->frameGeometry().width(), w->width()); // the platform draws a frame
    EXPECT_TRUE(screen.contains(w->frameGeometry()));
    // The right edge of the whole frame, not of the client area, is expected to meet the screen's
    // right edge.
    EXPECT_EQ(w->frameGeometry().right(), screen.right());
}

TEST_F(Stopwatch, ClosingTheWindowStopsTheCount)
{
    ASSERT_EQ(object->ShowClock(com::VARIANT_FALSE), com::S_OK);
    ASSERT_EQ(object->StartStopTimeMeasure(), com::S_OK);
    frmTimeMeasure* w = findWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Two ticks, so the count at close is 2.
    tick(w, 2);

    // The close button of the frame.
    ASSERT_TRUE(w->windowHandle()->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->cmdStartStop->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(w->lblEnd->text().startsWith(QStringLiteral("End: ")));
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(elapsed(), 2.0);

    // Closing a stopped watch changes nothing.
    const QString end = w->lblEnd->text();
    ASSERT_EQ(object->ShowClock(com::VARIANT_FALSE), com::S_OK);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(w->windowHandle()->close());
    EXPECT_EQ(w->cmdStartStop->text(), QStringLiteral("&Start"));
    EXPECT_EQ(w->lblEnd->text(), end);
}

TEST_F(Stopwatch, CountsTicksBetweenStartAndStop)
{
    ASSERT_EQ(object->StartStopTimeMeasure(), com::S_OK);
    frmTimeMeasure* w = findWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Timer1->isActive());
    tick(w, 3);
    EXPECT_EQ(w->windowTitle(), caption(3));
    ASSERT_EQ(object->StartStopTimeMeasure(), com::S_OK);
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(elapsed(), 3.0);
    // Stopped: pending events change nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(elapsed(), 3.0);

    // A second start begins again at 0.
    ASSERT_EQ(object->StartStopTimeMeasure(), com::S_OK);
    EXPECT_EQ(elapsed(), 0.0);
    EXPECT_EQ(w->windowTitle(), caption(0));
    tick(w);
    EXPECT_EQ(elapsed(), 1.0);
}

TEST_F(Stopwatch, ButtonLabelsAndCursorFollowTheState)
{
    // A date as dd.mm.yyyy with an optional time; mid(8) skips "&Start: " and mid(5) skips "End: "
    // before matching.
    const QRegularExpression dateTime(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}( \\d\\d:\\d\\d:\\d\\d)?$"));
    stopwatch::startStop();
    frmTimeMeasure* w = stopwatch::existingWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmdStartStop->text(), QStringLiteral("&Stop"));
    EXPECT_TRUE(w->lblStart->text().startsWith(QStringLiteral("&Start: ")));
    EXPECT_TRUE(dateTime.match(w->lblStart->text().mid(8)).hasMatch()) << w->lblStart->text().toStdString();
    EXPECT_EQ(w->lblStart->textFormat(), Qt::PlainText);
    EXPECT_TRUE(w->lblEnd->text().isEmpty());
    EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);

    stopwatch::startStop();
    EXPECT_EQ(w->cmdStartStop->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(w->lblEnd->text().startsWith(QStringLiteral("End: ")));
    EXPECT_TRUE(dateTime.match(w->lblEnd->text().mid(5)).hasMatch()) << w->lblEnd->text().toStdString();
    EXPECT_TRUE(w->lblStart->text().startsWith(QStringLiteral("&Start: ")));
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);

    // Pressing the button itself does the same as the method.
    QTest::mouseClick(w->cmdStartStop, Qt::LeftButton);
    EXPECT_EQ(w->cmdStartStop->text(), QStringLiteral("&Stop"));
    EXPECT_TRUE(w->lblEnd->text().isEmpty());
}

TEST_F(Stopwatch, CaptionShowsTheCountAsATimeOfDayUpTo16Bits)
{
    stopwatch::startStop();
    frmTimeMeasure* w = stopwatch::existingWindow();
    // Setting the count directly avoids ticking 74 times; one tick then makes it 75.
    w->lSec = 74;
    tick(w);
    EXPECT_EQ(w->windowTitle(), caption(75));

    w->lSec = 32766;
    tick(w);
    // The caption stops at 32767 while the count goes on: 32766 + 1 + 2 = 32769 seconds elapsed,
    // yet the caption still shows 32767.
    EXPECT_EQ(w->windowTitle(), caption(32767));
    tick(w, 2);
    EXPECT_EQ(w->windowTitle(), caption(32767));
    EXPECT_EQ(elapsed(), 32769.0);
}

TEST_F(Stopwatch, ShowClockAndOnTop)
{
    // ShowClock(TRUE) is expected to show the window minimized, and ShowClock(FALSE) to show it in
    // its normal state.
    ASSERT_EQ(object->ShowClock(com::VARIANT_TRUE), com::S_OK);
    frmTimeMeasure* w = findWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isMinimized());
    ASSERT_EQ(object->ShowClock(com::VARIANT_FALSE), com::S_OK);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    ASSERT_EQ(object->SetClockOnTop(com::VARIANT_TRUE), com::S_OK);
    // The stay-on-top hint is read from the native window, and the window must stay visible once
    // the flag changes.
    EXPECT_TRUE(w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(object->SetClockOnTop(com::VARIANT_FALSE), com::S_OK);
    EXPECT_FALSE(w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(Stopwatch, ReleasingAnInstanceClosesTheSharedWindow)
{
    // A second instance next to the fixture's own; both use the one window that stopwatch keeps.
    auto* other = new clsUtilix;
    ASSERT_EQ(other->ShowClock(com::VARIANT_FALSE), com::S_OK);
    ASSERT_EQ(other->StartStopTimeMeasure(), com::S_OK);
    ASSERT_NE(findWindow(), nullptr);
    EXPECT_EQ(findWindow(), stopwatch::existingWindow());

    // Both instances share the window; either one's end unloads it.
    other->Release();
    EXPECT_EQ(findWindow(), nullptr);
    EXPECT_EQ(stopwatch::existingWindow(), nullptr);

    // The next use creates a fresh, stopped window; the last release closes it too.
    EXPECT_EQ(elapsed(), 0.0);
    ASSERT_NE(findWindow(), nullptr);
    EXPECT_EQ(findWindow()->cmdStartStop->text(), QStringLiteral("&Start"));
    object->Release();
    // Already released here, so TearDown must not release it again.
    object = nullptr;
    EXPECT_EQ(findWindow(), nullptr);
}

// --- The caption's time format ---------------------------------------------------------

TEST(StopwatchCaption, TheLocalesTimeOfDayWithoutZone)
{
    struct Case {
        const char* locale;
        const char16_t* format;
        const char16_t* shown; // 75 seconds
    };
    // 75 seconds shown with the locale's time format once its time-zone part is removed; the
    // expected formats follow each locale's own punctuation and 12- or 24-hour style.
    const Case cases[] = {
        {"C", u"HH:mm:ss", u"00:01:15"},
        {"de_DE", u"HH:mm:ss", u"00:01:15"},
        {"en_US", u"h:mm:ss AP", u"12:01:15 AM"},
        {"fi_FI", u"H.mm.ss", u"0.01.15"},
        {"es_ES", u"H:mm:ss", u"0:01:15"},                         // zone in brackets
        {"zh_CN", u"HH:mm:ss", u"00:01:15"},                       // zone first
        {"fr_CA", u"HH 'h' mm 'min' ss 's'", u"00 h 01 min 15 s"}, // quoted letters stay
        {"bg_BG", u"H:mm:ss '\u0447'.", u"0:01:15 \u0447."},
    };
    for (const Case& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        const QString format = captionTimeFormat(locale);
        EXPECT_EQ(format, QStringView(c.format).toString()) << c.locale;
        EXPECT_EQ(locale.toString(QTime(0, 1, 15), format), QStringView(c.shown).toString()) << c.locale;
    }
}

// The system's locale is read once per process: the check runs in a child with its own.
TEST(StopwatchCaption, FollowsTheSystemLocaleNotTheProgramsOwn)
{
    // Child branch: only a process started by the parent part below has this variable and the
    // en_US locale.
    if (qEnvironmentVariableIsSet("QUMA_STOPWATCH_CAPTION_CHILD")) {
        ASSERT_EQ(QLocale::system().name(), QStringLiteral("en_US"));
        stopwatch::startStop();
        frmTimeMeasure* w = stopwatch::existingWindow();
        ASSERT_NE(w, nullptr);
        w->lSec = 74;
        tick(w);
        // Under en_US the 12-hour format turns 75 seconds into "12:01:15 AM", while the child's
        // own program locale plays no part.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("12:01:15 AM"));
        // Unloaded here, since this branch returns before anything else could clean up.
        stopwatch::unloadWindow();
        return;
    }
    // Parent branch: reruns this same test binary with LC_ALL set, filtered to this one test, so
    // the child's system locale is en_US from its start.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUMA_STOPWATCH_CAPTION_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=StopwatchCaption.FollowsTheSystemLocaleNotTheProgramsOwn")});
    // Allows the child up to two minutes to finish.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Checked in the output because a filter that matched no test would also exit with code 0.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
