// The up-down control: its arrows step the value within the range, code sets it, and
// Change fires only for a value that changed.

#include "forms/updown.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using forms::UpDown;

QToolButton* arrow(UpDown& upDown, const char* name)
{
    return upDown.findChild<QToolButton*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

TEST(UpDown, TheArrowsStepWithinTheRangeAndChangeFiresOnlyForANewValue)
{
    UpDown upDown;
    upDown.SetRange(0, 2);
    QSignalSpy changes(&upDown, &UpDown::Change);
    QToolButton* up = arrow(upDown, "up");
    QToolButton* down = arrow(upDown, "down");
    ASSERT_TRUE(up && down);

    struct Step {
        QToolButton* button;
        int value;
        int changes;
    };
    const Step steps[] = {
        {down, 0, 0}, // at the bottom: nothing
        {up, 1, 1},   // one up
        {up, 2, 2},   // to the top
        {up, 2, 2},   // at the top: nothing
        {down, 1, 3}, // one down
    };
    for (const Step& s : steps) {
        s.button->click();
        EXPECT_EQ(upDown.Value(), s.value);
        EXPECT_EQ(changes.count(), s.changes);
    }

    // Code: the same value fires nothing; a value outside the range is refused.
    EXPECT_TRUE(upDown.SetValue(1));
    EXPECT_EQ(changes.count(), 3);
    EXPECT_FALSE(upDown.SetValue(3));
    EXPECT_FALSE(upDown.SetValue(-1));
    EXPECT_EQ(upDown.Value(), 1);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_TRUE(upDown.SetValue(0));
    EXPECT_EQ(changes.count(), 4);
}

TEST(UpDown, TheUpArrowLiesOverTheDownArrowAndTheyFillTheControl)
{
    UpDown upDown;
    upDown.resize(17, 31);
    upDown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&upDown));
    const QRect up = arrow(upDown, "up")->geometry();
    const QRect down = arrow(upDown, "down")->geometry();
    EXPECT_EQ(up, QRect(0, 0, 17, 15));
    EXPECT_EQ(down, QRect(0, 15, 17, 16));
    EXPECT_TRUE(arrow(upDown, "up")->isVisible());
    EXPECT_EQ(arrow(upDown, "up")->arrowType(), Qt::UpArrow);
    EXPECT_EQ(arrow(upDown, "down")->arrowType(), Qt::DownArrow);
}

} // namespace
