// Windows, cursor and screen metrics of the Utilix library on the offscreen platform.

#include "clsutilix.h"
#include "com/hresult.h"
#include "gui.h"
#include "handles.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace utilix;

namespace {

// Brings the process's cursor counter to n by single steps.
void setCursorCounter(int n)
{
    // Each showCursor call moves the counter by exactly one step, so these loops stop on n whether
    // the counter starts above or below it.
    while (gui::cursorCounter() < n)
        gui::showCursor(true);
    while (gui::cursorCounter() > n)
        gui::showCursor(false);
}

// Returns the number carried by a runtime::VbError thrown from f, or 0 when f returns normally.
// Tests can then compare the result with codes such as runtime::ErrOverflow. Exceptions of any
// other type pass through.
int runtimeError(auto&& f)
{
    try {
        f();
    } catch (const runtime::VbError& e) {
        return e.number;
    }
    return 0;
}

// A shown top-level window whose frame runs from (0, 0) to (frameRight, frameBottom).
// The offscreen platform puts a 2-pixel frame around the client area.
std::unique_ptr<QWidget> shownWindow(int frameRight, int frameBottom)
{
    // The window is shown first so the platform gives it a frame; only after that do frameGeometry
    // and geometry differ by the margins.
    auto w = std::make_unique<QWidget>();
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QRect f = w->frameGeometry(), g = w->geometry();
    // Each margin is the gap between a frame edge and the matching client edge. With the 2-pixel
    // frame, all four are 2.
    const QMargins m(g.x() - f.x(), g.y() - f.y(), (f.x() + f.width()) - (g.x() + g.width()),
                     (f.y() + f.height()) - (g.y() + g.height()));
    // The client area is placed at (m.left, m.top) and shrunk by both margins on each axis, so the
    // frame spans 0..frameRight exactly. For example, frameRight 801 with 2-pixel margins gives a
    // client width of 797.
    w->setGeometry(m.left(), m.top(), frameRight - m.left() - m.right(), frameBottom - m.top() - m.bottom());
    EXPECT_EQ(w->frameGeometry(), QRect(0, 0, frameRight, frameBottom));
    return w;
}

// The cursor counter belongs to the whole process. Resetting it to 0 before and after each test
// keeps one test's hides from leaving a blank cursor or shifting the next test's counts.
class CursorCounter : public ::testing::Test {
protected:
    void SetUp() override { setCursorCounter(0); }
    void TearDown() override { setCursorCounter(0); }
};

} // namespace

// ---- Cursor display counter ----

TEST_F(CursorCounter, ShowingTwiceCountsUpAndHidingStepsDownToMinusOne)
{
    // Every show raises the counter, even while the cursor is already visible, so two calls reach
    // 2. While the counter is not negative, no override cursor is pushed.
    gui::mouseCursor(com::VARIANT_TRUE);
    gui::mouseCursor(com::VARIANT_TRUE);
    EXPECT_EQ(gui::cursorCounter(), 2);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // showCursorCalls is read before and after the hide to count its steps. Going from 2 to -1
    // takes three calls, so a hide keeps stepping until the counter is negative.
    const int before = gui::showCursorCalls();
    gui::mouseCursor(com::VARIANT_FALSE);
    EXPECT_EQ(gui::showCursorCalls() - before, 3);
    EXPECT_EQ(gui::cursorCounter(), -1);
    // Crossing below zero pushes a blank override cursor.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
}

TEST_F(CursorCounter, HidingAHiddenCursorLowersItByOneCall)
{
    // When the counter is already negative, one hide step is enough: -3 becomes -4.
    setCursorCounter(-3);
    const int before = gui::showCursorCalls();
    gui::mouseCursor(com::VARIANT_FALSE);
    EXPECT_EQ(gui::showCursorCalls() - before, 1);
    EXPECT_EQ(gui::cursorCounter(), -4);
}

TEST_F(CursorCounter, OneShowUndoesSeveralHidesAndRemovesTheBlankCursor)
{
    // At -4 one blank override cursor is in place, pushed when the counter first went negative.
    setCursorCounter(-4);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    // A single show climbs all the way from -4 to 0 rather than adding one.
    gui::mouseCursor(com::VARIANT_TRUE);
    EXPECT_EQ(gui::cursorCounter(), 0);
    // Pushed once when the counter went negative, popped once when it came back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CursorCounter, AnyNonZeroValueShowsThroughTheClass)
{
    // Through the class, MouseCursor treats any non-zero VariantBool as show, not only
    // VARIANT_TRUE. The object is created with new and freed with Release.
    auto* object = new clsUtilix;
    EXPECT_EQ(object->MouseCursor(com::VARIANT_FALSE), com::S_OK);
    EXPECT_EQ(gui::cursorCounter(), -1);
    EXPECT_EQ(object->MouseCursor(VariantBool(1)), com::S_OK);
    EXPECT_EQ(gui::cursorCounter(), 0);
    object->Release();
}

// ---- Cursor position and window centre ----

TEST(CursorPosition, IsATwoElementListXFirst)
{
    // The cursor is placed first so getCursorPosition has a known position to read back.
    QCursor::setPos(123, 45);
    auto* object = new clsUtilix;
    QVariant pos;
    ASSERT_EQ(object->getCursorPosition(&pos), com::S_OK);
    object->Release();
    const QVariantList list = pos.toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toInt(), 123);
    EXPECT_EQ(list.at(1).toInt(), 45);
}

// The four edges of a rectangle, plus the centre expected once each pair of edges is summed and
// halved.
struct CenterCase {
    int32_t left, top, right, bottom;
    QPoint expected;
};

class CenterRounding : public ::testing::TestWithParam<CenterCase> {};

TEST_P(CenterRounding, HalvesGoToTheEvenNeighbour)
{
    const CenterCase c = GetParam();
    EXPECT_EQ(gui::centerOf(c.left, c.top, c.right, c.bottom), c.expected);
}

// Each centre coordinate is (low + high) / 2. An odd sum leaves .5, which goes to the even integer
// for negative sums too, while an even sum such as 802 divides exactly.
INSTANTIATE_TEST_SUITE_P(Table, CenterRounding,
                         ::testing::Values(CenterCase{0, 0, 801, 0, {400, 0}}, // 400.5
                                           CenterCase{0, 0, 803, 0, {402, 0}}, // 401.5
                                           CenterCase{0, 0, 802, 600, {401, 300}},
                                           CenterCase{0, 1, 0, 2, {0, 2}},      // 1.5
                                           CenterCase{-3, 0, 0, 0, {-2, 0}},    // -1.5
                                           CenterCase{-5, -1, 0, 0, {-2, 0}})); // -2.5, -0.5

TEST(MouseCenter, SumOutside32BitsIsOverflow)
{
    // The edge sums are checked against 32 bits. max + 1 is above INT32_MAX, and -max + -2 is
    // below INT32_MIN, so both raise overflow. max + 0 still fits, so that call raises nothing.
    constexpr int32_t big = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(runtimeError([] { gui::centerOf(big, 0, 1, 0); }), runtime::ErrOverflow);
    EXPECT_EQ(runtimeError([] { gui::centerOf(0, -big, 0, -2); }), runtime::ErrOverflow);
    EXPECT_EQ(runtimeError([] { gui::centerOf(big, 0, 0, 0); }), 0);
}

TEST(MouseCenter, MovesTheCursorToTheWindowFramesCentre)
{
    // Frame rights of 801 and 803 give 400.5 and 401.5, which round to 400 and 402. A bottom of
    // 301 gives 150.5, which rounds to 150.
    for (const auto& [right, expectedX] : {std::pair{801, 400}, std::pair{803, 402}}) {
        auto w = shownWindow(right, 301);
        gui::mouseCenter(handles::handleOf(w.get()));
        EXPECT_EQ(QCursor::pos(), QPoint(expectedX, 150)) << right;
    }
}

TEST(MouseCenter, UsesAChildControlsOwnRectangle)
{
    auto w = shownWindow(400, 300);
    // The button's geometry is relative to its parent, so the expected centre must come from its
    // own global rectangle, not the window's.
    auto* button = new QPushButton(w.get());
    button->setGeometry(10, 20, 51, 31);
    button->show();
    // The frame margin shifts the client area away from (0, 0), so the expected point is built
    // from the button's actual global origin.
    const QPoint origin = button->mapToGlobal(QPoint(0, 0));
    gui::mouseCenter(handles::handleOf(button));
    // 25.5 and 15.5 from the origin, both rounded to the even neighbour.
    const QPoint expected(int(runtime::roundHalfEven((2 * origin.x() + 51) / 2.0)),
                          int(runtime::roundHalfEven((2 * origin.y() + 31) / 2.0)));
    EXPECT_EQ(QCursor::pos(), expected);
}

TEST(MouseCenter, UnknownHandleSendsTheCursorToTheCorner)
{
    // The cursor starts away from the origin so the move to (0, 0) can be seen. 0x7ffff0 is a
    // handle no widget in this test was given.
    QCursor::setPos(50, 60);
    auto* object = new clsUtilix;
    EXPECT_EQ(object->MouseCenter(0x7ffff0), com::S_OK);
    object->Release();
    EXPECT_EQ(QCursor::pos(), QPoint(0, 0));
}

// ---- Topmost ----

TEST(WindowAlwaysTop, OnlyTrueMakesTheWindowTopmost)
{
    auto* object = new clsUtilix;
    QWidget w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int32_t h = handles::handleOf(&w);
    // Reads the flag from the native QWindow, where the topmost hint takes effect.
    auto onTop = [&] { return w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); };

    // -7 is neither 0 nor the success value, so the test sees that each call writes result.
    int32_t result = -7;
    ASSERT_EQ(object->WindowAlwaysTop(h, com::VARIANT_TRUE, &result), com::S_OK);
    EXPECT_NE(result, 0);
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());

    // Unlike MouseCursor, a value of 1 is not taken as true here. Only VARIANT_TRUE sets topmost;
    // this call clears it and reports 0.
    ASSERT_EQ(object->WindowAlwaysTop(h, VariantBool(1), &result), com::S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(onTop());

    ASSERT_EQ(object->WindowAlwaysTop(h, com::VARIANT_TRUE, &result), com::S_OK);
    // Clearing after setting also reports 0 and leaves the window shown.
    ASSERT_EQ(object->WindowAlwaysTop(h, com::VARIANT_FALSE, &result), com::S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(onTop());
    EXPECT_TRUE(w.isVisible());

    // An unknown handle still returns S_OK, with 0 as its result.
    ASSERT_EQ(object->WindowAlwaysTop(0x7ffff0, com::VARIANT_TRUE, &result), com::S_OK);
    EXPECT_EQ(result, 0);
    object->Release();
}

namespace {

// Counts the events that a window re-created for new flags would get.
struct ShowHideCounter : QObject {
    // Number of Hide, Show and WinIdChange events seen, which is what re-creating the native
    // window would produce.
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Show || e->type() == QEvent::WinIdChange)
            ++count;
        // Returning false only watches the events; the widget still receives them.
        return false;
    }
};

} // namespace

TEST(WindowAlwaysTop, ChangesTheFlagWithoutHidingTheWindow)
{
    QWidget w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int32_t h = handles::handleOf(&w);
    ShowHideCounter counter;
    w.installEventFilter(&counter);
    // The sequence repeats each state, to check that setting a value already in place changes
    // nothing. After every call, both the QWindow flags and the widget flags must match the
    // requested value.
    for (VariantBool v :
         {com::VARIANT_TRUE, com::VARIANT_TRUE, com::VARIANT_FALSE, com::VARIANT_FALSE, com::VARIANT_TRUE}) {
        gui::windowAlwaysTop(h, v);
        EXPECT_EQ(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), v == com::VARIANT_TRUE);
        EXPECT_EQ(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), v == com::VARIANT_TRUE);
    }
    // No hide, show or window-id change happened, so the flag was changed on the existing native
    // window.
    EXPECT_EQ(counter.count, 0);
    EXPECT_TRUE(w.isVisible());
}

TEST(WindowAlwaysTop, AWindowNotYetCreatedGetsTheFlagWhenShown)
{
    QWidget w;
    // A widget that has no native window yet still reports success, and the hint shows up once the
    // widget is shown. A null widget reports false.
    ASSERT_TRUE(gui::setTopmost(&w, true));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(gui::setTopmost(nullptr, true));
}

// ---- Metrics ----

TEST(Twips, OfTheOffscreenScreen)
{
    auto* object = new clsUtilix;
    int32_t x = 0, y = 0, title = 0;
    EXPECT_EQ(object->getTwipsPerPixelX(&x), com::S_OK);
    EXPECT_EQ(object->getTwipsPerPixelY(&y), com::S_OK);
    EXPECT_EQ(object->getTitleBarHeight(&title), com::S_OK);
    object->Release();
    // A twip is 1/1440 inch, so the offscreen screen's 96 dpi gives 1440 / 96 = 15.
    EXPECT_EQ(x, 15); // 96 dpi
    EXPECT_EQ(y, 15);
    // The title bar height is the style's title bar pixel metric times 15 twips per pixel.
    EXPECT_EQ(title, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) * 15);
}

// Title bar height in pixels, screen dpi, and the twips expected from pixels × 1440 / dpi,
// rounded.
struct TitleCase {
    int pixels;
    double dpi;
    int32_t twips;
};

class TitleBarTwips : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleBarTwips, UsesTheUnroundedFactor)
{
    const TitleCase c = GetParam();
    EXPECT_EQ(gui::titleBarTwips(c.pixels, c.dpi), c.twips);
}

// The factor 1440 / dpi is kept unrounded. At 110 dpi it is about 13.09, so 19 pixels give 248.7,
// which rounds to 249; a factor rounded to 13 would give 247. The other dpi values divide 1440
// exactly: 15, 12 and 10.
INSTANTIATE_TEST_SUITE_P(Table, TitleBarTwips,
                         ::testing::Values(TitleCase{19, 96, 285}, TitleCase{19, 110, 249}, // not 19 x 13
                                           TitleCase{19, 120, 228}, TitleCase{19, 144, 190}));

TEST(TitleBarTwips, ZeroDpiDividesByZero)
{
    // A dpi of 0 raises the runtime division-by-zero error instead of producing an infinite
    // result.
    EXPECT_EQ(runtimeError([] { gui::titleBarTwips(19, 0); }), runtime::ErrDivisionByZero);
}

// ---- Finding, showing and activating windows ----

TEST(FindWindowTitle, FindsHiddenTopLevelWindowsByExactCaption)
{
    auto* object = new clsUtilix;
    QWidget hidden;
    // The window is never shown, so the search must also cover hidden top-level windows.
    hidden.setWindowTitle(QStringLiteral("Quma Suchfenster"));
    int32_t result = -1;
    ASSERT_EQ(object->FindWindowTitle(QStringLiteral("no such caption"), &result), com::S_OK);
    EXPECT_EQ(result, 0);
    // The match is exact and case-sensitive, and any miss reports 0.
    ASSERT_EQ(object->FindWindowTitle(QStringLiteral("quma suchfenster"), &result), com::S_OK);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(object->FindWindowTitle(QStringLiteral("Quma Suchfenster"), &result), com::S_OK);
    EXPECT_NE(result, 0);
    // The handle found maps back to the same widget, and finding the window does not show it.
    EXPECT_EQ(handles::widgetFor(result), &hidden);
    EXPECT_FALSE(hidden.isVisible());
    object->Release();
}

TEST(ShowWindowTitle, ResultTellsWhetherTheWindowWasVisible)
{
    QWidget w;
    // A handle can be taken before the widget has ever been shown.
    const int32_t h = handles::handleOf(&w);
    // The result is non-zero only when the window was visible before the call. So the first call
    // returns 0, as does SW_SHOWNA after SW_HIDE.
    EXPECT_EQ(gui::showWindowTitle(h, SW_SHOWNORMAL), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(gui::showWindowTitle(h, SW_SHOWMAXIMIZED), 0);
    EXPECT_TRUE(w.isMaximized());
    EXPECT_NE(gui::showWindowTitle(h, SW_MINIMIZE), 0);
    EXPECT_TRUE(w.isMinimized());
    EXPECT_NE(gui::showWindowTitle(h, SW_RESTORE), 0);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_FALSE(w.isMaximized());
    EXPECT_NE(gui::showWindowTitle(h, SW_HIDE), 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(gui::showWindowTitle(h, SW_SHOWNA), 0);
    EXPECT_TRUE(w.isVisible());
    // SW_SHOWNA does not leave WA_ShowWithoutActivating set on the widget.
    EXPECT_FALSE(w.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(gui::showWindowTitle(0x7ffff0, SW_SHOW), 0);
}

TEST(WindowToFront, OnlyForAVisibleWindow)
{
    QWidget w;
    const int32_t h = handles::handleOf(&w);
    // A hidden window is not brought forward and returns 0; once visible it returns 1.
    EXPECT_EQ(gui::windowToFront(h), 0);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(gui::windowToFront(h), 1);
    EXPECT_EQ(gui::windowToFront(0x7ffff0), 0);
}

TEST(ActivateWindow, ReturnsTheWindowActiveBefore)
{
    QWidget first, second;
    first.show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    // The active window is set explicitly, so the value activateWindow should return is known.
    QApplication::setActiveWindow(&first);
    ASSERT_EQ(QApplication::activeWindow(), &first);

    // The return value is the handle of the window that was active before the call.
    EXPECT_EQ(gui::activateWindow(handles::handleOf(&second)), handles::handleOf(&first));
    // Activation may arrive later, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&second));
    EXPECT_EQ(gui::activateWindow(0x7ffff0), 0);
}
