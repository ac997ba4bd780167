// The status bar: panels by index and key, the clock panels, the height forms lay out
// from, docking to the bottom edge, and mouse presses that a form receives.

#include "forms/mousecodes.h"
#include "forms/statusbar.h"
#include "runtime/twips.h"
#include "runtime/vberror.h"
#include "support/textfit.h"
#include "ui/scriptedui.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace forms;

// A parent that counts the presses that reach it.
class Host : public QWidget {
public:
    // The 400 × 300 size is what the docking checks compute the bar's geometry from.
    Host() { resize(400, 300); }
    int presses = 0;

protected:
    // Counts every press that reaches the host; the mouse test uses this to prove the bar consumes
    // its own presses.
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

// Returns the VbError number thrown by the call, or 0 when nothing is thrown. Exceptions of any
// other type propagate.
int errorNumber(const std::function<void()>& call)
{
    try {
        call();
    } catch (const runtime::VbError& e) {
        return e.number;
    }
    return 0;
}

TEST(StatusBar, CommonPanelsShowHelpTimeAndDateOfTheUiClock)
{
    ScopedUi<ScriptedUi> ui;
    // Fixing the scripted clock makes the time and date panels predictable.
    ui->setNow(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 42), Qt::UTC));
    StatusBar bar;
    bar.addCommonPanels();

    // Panels are counted from 1: the help text, then the time, then the date.
    ASSERT_EQ(bar.panelCount(), 3);
    EXPECT_EQ(bar.panel(1)->text(), QStringLiteral("Für Hilfe F1 drücken!"));
    EXPECT_EQ(bar.panel(1)->style(), StatusPanel::sbrText);
    EXPECT_TRUE(bar.panel(1)->spring());
    EXPECT_EQ(bar.panel(2)->style(), StatusPanel::sbrTime);
    // The time panel shows hours and minutes only, so the 42 seconds are dropped.
    EXPECT_EQ(bar.panel(2)->text(), QStringLiteral("09:07"));
    EXPECT_EQ(bar.panel(3)->style(), StatusPanel::sbrDate);
    EXPECT_EQ(bar.panel(3)->text(), QStringLiteral("05.03.2024"));
}

TEST(StatusBar, ClockTimerRefreshesOnlyTheClockPanels)
{
    ScopedUi<ScriptedUi> ui;
    StatusBar bar;
    bar.addPanel(QStringLiteral("Gestartet"), QStringLiteral("starttime"));
    QTimer* timer = bar.clockTimer();
    // The timer runs only while at least one clock panel exists.
    EXPECT_FALSE(timer->isActive()) << "no clock panel yet";
    bar.addPanel(QString(), QString(), StatusPanel::sbrDate);
    bar.addPanel(QString(), QString(), StatusPanel::sbrTime);

    ASSERT_EQ(bar.findChild<QTimer*>(QStringLiteral("timClock")), timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);

    ui->setNow(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 0), Qt::UTC));
    // The time panel still shows the scripted clock's starting time, 14:30, from when it was
    // added; setNow alone does not update the panels.
    EXPECT_EQ(bar.panel(3)->text(), QStringLiteral("14:30")) << "unchanged until the timer ticks";
    // Invoking the timeout signal stands in for a tick: both clock panels take the new time, and
    // the text panel keeps its text.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(bar.panel(1)->text(), QStringLiteral("Gestartet"));
    EXPECT_EQ(bar.panel(2)->text(), QStringLiteral("31.12.2025"));
    EXPECT_EQ(bar.panel(3)->text(), QStringLiteral("23:59"));

    // Sixty seconds from 23:59:00 on the last day of the year crosses into the new year.
    // refreshClock updates the panels directly, without the timer.
    ui->advance(60);
    bar.refreshClock();
    EXPECT_EQ(bar.panel(2)->text(), QStringLiteral("01.01.2026"));
    EXPECT_EQ(bar.panel(3)->text(), QStringLiteral("00:00"));
}

TEST(StatusBar, PanelsByIndexAndKey)
{
    ScopedUi<ScriptedUi> ui;
    StatusBar bar;
    // the scoreboard's five panels
    StatusPanel* start = bar.addPanel(QStringLiteral("Gestartet"), QStringLiteral("starttime"));
    StatusPanel* play = bar.addPanel(QStringLiteral("Spieldauer"), QStringLiteral("playtime"));
    bar.addPanel(QStringLiteral("Beenden od. unterbrechen mit ESC-Taste!"), QString(), StatusPanel::sbrText, 0, true);
    bar.addPanel(QString(), QString(), StatusPanel::sbrDate);
    bar.addPanel(QString(), QString(), StatusPanel::sbrTime);

    EXPECT_EQ(bar.panel(QStringLiteral("starttime")), start);
    // The key is stored as "playtime", yet "PlayTime" finds the same panel.
    EXPECT_EQ(bar.panel(QStringLiteral("PlayTime")), play) << "keys without regard to case";
    EXPECT_EQ(bar.panel(1), start);
    EXPECT_EQ(play->index(), 2);
    EXPECT_EQ(play->key(), QStringLiteral("playtime"));
    EXPECT_EQ(bar.panel(5)->style(), StatusPanel::sbrTime);

    bar.panel(QStringLiteral("playtime"))->setText(QStringLiteral("00:12:05"));
    EXPECT_EQ(bar.panel(2)->text(), QStringLiteral("00:12:05"));

    const struct {
        const char* what;
        std::function<void()> call;
        int error;
    } failures[] = {
        {"index 0", [&] { bar.panel(0); }, 35600},
        {"index past the end", [&] { bar.panel(6); }, 35600},
        {"unknown key", [&] { bar.panel(QStringLiteral("endtime")); }, 35601},
        {"empty key", [&] { bar.panel(QString()); }, 35601},
        {"key in use", [&] { bar.addPanel(QString(), QStringLiteral("STARTTIME")); }, 35602},
    };
    for (const auto& f : failures)
        EXPECT_EQ(errorNumber(f.call), f.error) << f.what;
    EXPECT_EQ(bar.panelCount(), 5) << "a refused panel is not added";
}

TEST(StatusBar, DocksToTheBottomEdgeAndReportsItsHeightInTwips)
{
    ScopedUi<ScriptedUi> ui;
    Host host;
    host.show();
    auto* bar = new StatusBar(&host);
    bar->addCommonPanels();
    StatusPanel* fixed = bar->addPanel(QStringLiteral("fest"), QString(), StatusPanel::sbrText, 1500);

    EXPECT_GT(bar->height(), 0);
    // heightTwips is the bar's pixel height converted to twips, which is what forms lay out from.
    EXPECT_EQ(bar->heightTwips(), runtime::pixelsToTwips(bar->height(), Qt::Vertical));
    // Docked to the bottom across the full width: 400 wide, with its top at 300 minus its own
    // height.
    EXPECT_EQ(bar->geometry(), QRect(0, 300 - bar->height(), 400, bar->height()));

    // The bar follows when the parent is resized.
    host.resize(640, 200);
    EXPECT_EQ(bar->geometry(), QRect(0, 200 - bar->height(), 640, bar->height()));

    // the panels fill the bar from the left, the spring panel taking what is left
    bar->layout()->activate();
    // A fixed width given in twips is reported back unchanged.
    EXPECT_EQ(fixed->widthTwips(), 1500);
    int right = 0;
    // Each panel starts at or after the right edge of the one before it, so the panels never
    // overlap.
    for (int i = 1; i <= bar->panelCount(); ++i) {
        StatusPanel* p = bar->panel(i);
        EXPECT_GE(p->x(), right) << "panel " << i;
        right = p->geometry().right();
    }
    EXPECT_LE(right, bar->width());
    // The spring help panel takes the leftover room and ends up wider than the time panel.
    EXPECT_GT(bar->panel(1)->width(), bar->panel(2)->width());
}

// A bar placed in a layout is not docked: it stays where the layout put it, near the top, even
// after the host is resized.
TEST(StatusBar, LeavesPlacingToALayoutThatHoldsIt)
{
    ScopedUi<ScriptedUi> ui;
    QWidget host;
    auto* outer = new QVBoxLayout(&host);
    auto* inner = new QVBoxLayout;
    outer->addLayout(inner);
    outer->addStretch(1);
    auto* bar = new StatusBar(&host);
    inner->addWidget(bar);
    host.resize(400, 300);
    host.show();
    outer->activate();
    const QRect placed = bar->geometry();
    EXPECT_LT(placed.top(), 300 / 2) << "at the top, where the layout put it";

    host.resize(500, 400);
    outer->activate();
    EXPECT_EQ(bar->geometry().top(), placed.top());
}

TEST(StatusBar, MouseDownCarriesButtonShiftAndTwipsAndStaysWithTheBar)
{
    ScopedUi<ScriptedUi> ui;
    Host host;
    host.show();
    auto* bar = new StatusBar(&host);
    bar->addCommonPanels();
    bar->layout()->activate();
    StatusPanel* time = bar->panel(2);
    // MouseDown carries the button code, the shift mask, and x and y in twips.
    QSignalSpy spy(bar, &StatusBar::MouseDown);

    const struct {
        QWidget* target;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPoint pos;
        int buttonCode;
        int shift;
    } cases[] = {
        {bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 3), vbLeftButton, 0},
        {bar, Qt::RightButton, Qt::ShiftModifier, QPoint(20, 5), vbRightButton, vbShiftMask},
        {time, Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, QPoint(3, 4), vbMiddleButton,
         vbCtrlMask | vbAltMask},
    };
    for (const auto& c : cases) {
        spy.clear();
        QTest::mousePress(c.target, c.button, c.modifiers, c.pos);
        QTest::mouseRelease(c.target, c.button, c.modifiers, c.pos);
        ASSERT_EQ(spy.count(), 1);
        // A press on a panel is reported in the bar's coordinates, so the position is mapped from
        // the panel to the bar before converting.
        const QPoint onBar = c.target->mapTo(bar, c.pos);
        const QList<QVariant> args = spy.first();
        EXPECT_EQ(args.at(0).toInt(), c.buttonCode);
        EXPECT_EQ(args.at(1).toInt(), c.shift);
        EXPECT_EQ(args.at(2).toInt(), runtime::pixelsToTwips(onBar.x(), Qt::Horizontal));
        EXPECT_EQ(args.at(3).toInt(), runtime::pixelsToTwips(onBar.y(), Qt::Vertical));
    }
    // None of the three presses, including the one on a panel, reached the host.
    EXPECT_EQ(host.presses, 0) << "a press on the bar must not reach the form as well";
    QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(host.presses, 1);
}

// No status text is cut without a way to read it: a text too wide for the room the clock
// panels leave takes the whole bar; one too wide for the bar keeps its start and its end
// (a saved report's file name) and shows whole as the tooltip; a bar that must keep its
// clocks in view wraps the text onto a second line instead.
TEST(StatusBar, AStatusTextThatDoesNotFitGetsTheRoomItNeeds)
{
    ScopedUi<ScriptedUi> ui;
    const QString path = QStringLiteral("Bericht gespeichert: /home/hans-juergen.mueller/Dokumente/quma/Berichte/"
                                        "Müller-Lüdenscheidt_Hans-Jürgen_Überbrück-Wöhrmann_2026-12-13_201500.xlsx");
    const QString stale = QStringLiteral("Auswahlkriterien wurden geändert! Bitte warten...");
    // The fields are: whether the bar may grow for the text (setGrowsForText), whether both clock
    // panels stay visible, whether the shown text is shortened, and how many lines the text takes.
    struct Case {
        const char* what;
        QString text;
        bool grows;
        bool clocksShown, elided;
        int lines;
    } cases[] = {
        {"short text", StatusBar::helpText(), false, true, false, 1},
        {"wider than the room the clocks leave", stale, false, false, false, 1},
        {"wider than the bar", path, false, false, true, 1},
        {"wider than the room, the clocks kept", stale, true, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host host;
        host.resize(420, 300);
        auto* bar = new StatusBar(&host);
        bar->setGrowsForText(c.grows);
        bar->addCommonPanels();
        // One line's height is measured before any text is set, for comparison after each case.
        const int oneLine = bar->height();
        host.show();
        bar->panel(1)->setText(c.text);
        StatusPanel* panel = bar->panel(1);
        // StatusPanel::text() keeps the full text, while the QLabel base shows what is displayed,
        // which may be shortened. Reading through the base pointer gives the shown text.
        const QLabel* shown = panel;
        EXPECT_EQ(panel->text(), c.text);
        EXPECT_EQ(bar->panel(2)->isVisible(), c.clocksShown);
        EXPECT_EQ(bar->panel(3)->isVisible(), c.clocksShown);
        EXPECT_TRUE(testsupport::allTextsFit(&host));
        if (c.elided) {
            EXPECT_EQ(panel->toolTip(), c.text);
            EXPECT_TRUE(shown->text().startsWith(QStringLiteral("Bericht gespeichert: /home/")))
                << shown->text().toStdString();
            EXPECT_TRUE(shown->text().endsWith(QStringLiteral("201500.xlsx"))) << shown->text().toStdString();
        } else {
            EXPECT_EQ(shown->text(), c.text);
            EXPECT_TRUE(panel->toolTip().isEmpty());
        }
        EXPECT_EQ(bar->height() > oneLine, c.lines > 1);
        // QRect::bottom is height minus one, so this checks that the bar still touches the bottom
        // edge after any growth.
        EXPECT_EQ(bar->geometry().bottom(), host.height() - 1) << "the bar stays docked";
        // Back to the help text: the bar is as it was.
        bar->panel(1)->setText(StatusBar::helpText());
        EXPECT_TRUE(bar->panel(2)->isVisible());
        EXPECT_TRUE(panel->toolTip().isEmpty());
        // Setting the help text again undoes the wrap, the hidden clocks and the tooltip.
        EXPECT_EQ(bar->height(), oneLine);
    }
}

} // namespace
