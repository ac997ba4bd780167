/*
 * Checks the runtime's colour and twip helpers against fixed tables. Plain OLE colour values
 * convert to and from QColor with red in the low byte. Values with the top bit set select a
 * palette role, and the other values tested give an invalid QColor. The twip tests fix how the
 * per-pixel factor is rounded (half to even on a single-precision quotient), that zero dpi raises
 * the division-by-zero error, and how twips and pixels convert. The last test compares the
 * screen-based overloads with the primary screen and checks concrete numbers only on the offscreen
 * platform.
 */
#include "runtime/colors.h"
#include "runtime/twips.h"
#include "runtime/vberror.h"
#include "support/errors.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace runtime;

namespace {

TEST(OleColor, PlainColoursAreBgr)
{
    // The value is read as 0x00BBGGRR: 255 sits in the low byte and lands in red, and 0xFF0000
    // lands in blue.
    EXPECT_EQ(oleColorToQColor(255), QColor(255, 0, 0));
    EXPECT_EQ(oleColorToQColor(0xFF00), QColor(0, 255, 0));
    EXPECT_EQ(oleColorToQColor(0xFF0000), QColor(0, 0, 255));
    // 0x00123456 splits into blue 0x12, green 0x34 and red 0x56.
    EXPECT_EQ(oleColorToQColor(0x00123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(oleColorToQColor(0), QColor(0, 0, 0));

    EXPECT_EQ(qColorToOleColor(QColor(255, 0, 0)), 255);
    EXPECT_EQ(qColorToOleColor(QColor(0, 0, 255)), 0xFF0000);
    // The packed value has no place for alpha, so the 10 is lost and the high byte stays 0.
    EXPECT_EQ(qColorToOleColor(QColor(0x56, 0x34, 0x12, 10)), 0x00123456); // alpha dropped
    // Every value here has its high byte clear, so each must come back unchanged; the streamed
    // value names the one that fails.
    for (int32_t v : {0, 255, 0xFF00, 0xFF0000, 0xFFFFFF, 0x00A0B0C0})
        EXPECT_EQ(qColorToOleColor(oleColorToQColor(v)), v) << v;
}

// One row of the system-colour table: the OLE value with its top bit set, and the palette group
// and role it must resolve to.
struct SystemCase {
    uint32_t ole;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

class SystemColourTest : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemColourTest, FollowsThePalette)
{
    // Every role its own colour, so a wrong mapping cannot pass by accident.
    QPalette palette;
    // n runs on across all three groups, so no two entries share a seed; the modulo keeps each
    // value within the 24 bits fromRgb takes.
    int n = 1;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setColor(group, QPalette::ColorRole(role), QColor::fromRgb(n++ * 2027 % 0xFFFFFF));
    const SystemCase& c = GetParam();
    // The palette is passed in, so the result depends only on the mapping and not on the platform
    // theme; ole is cast because values with the top bit set are negative as int32_t.
    EXPECT_EQ(oleColorToQColor(int32_t(c.ole), palette), palette.color(c.group, c.role)) << std::hex << c.ole;
}

// 0x80000001 and 0x80000004 both map to Window, and 0x80000011 is read from the Disabled group, so
// the group is part of the mapping as well as the role.
INSTANTIATE_TEST_SUITE_P(Table, SystemColourTest,
                         ::testing::Values(SystemCase{0x80000012u, QPalette::Active, QPalette::ButtonText},
                                           SystemCase{0x8000000Fu, QPalette::Active, QPalette::Button},
                                           SystemCase{0x80000005u, QPalette::Active, QPalette::Base},
                                           SystemCase{0x80000008u, QPalette::Active, QPalette::Text},
                                           SystemCase{0x8000000Du, QPalette::Active, QPalette::Highlight},
                                           SystemCase{0x8000000Eu, QPalette::Active, QPalette::HighlightedText},
                                           SystemCase{0x80000001u, QPalette::Active, QPalette::Window},
                                           SystemCase{0x80000004u, QPalette::Active, QPalette::Window},
                                           SystemCase{0x80000007u, QPalette::Active, QPalette::WindowText},
                                           SystemCase{0x80000011u, QPalette::Disabled, QPalette::Text}));

TEST(OleColor, SystemColourUsesTheApplicationPaletteByDefault)
{
    // Without a palette argument the lookup must match QGuiApplication's palette in its current
    // colour group.
    EXPECT_EQ(oleColorToQColor(int32_t(0x80000012u)), QGuiApplication::palette().color(QPalette::ButtonText));
    EXPECT_EQ(oleColorToQColor(int32_t(0x8000000Fu)), QGuiApplication::palette().color(QPalette::Button));
}

TEST(OleColor, UnknownValuesAreInvalid)
{
    EXPECT_FALSE(oleColorToQColor(int32_t(0x80000019u)).isValid()); // unused index
    EXPECT_FALSE(oleColorToQColor(int32_t(0x800000FFu)).isValid());
    // A high byte other than 0x80 is rejected even when the low bytes name a known index.
    EXPECT_FALSE(oleColorToQColor(int32_t(0x81000012u)).isValid());
    EXPECT_FALSE(oleColorToQColor(0x01000005).isValid()); // palette index, not a colour
    // An invalid QColor converts to 0.
    EXPECT_EQ(qColorToOleColor(QColor()), 0);
}

// A dpi value and the whole twips per pixel it must round to.
struct TwipsCase {
    double dpi;
    int32_t perPixel;
};

class TwipsPerPixelTest : public ::testing::TestWithParam<TwipsCase> {};

TEST_P(TwipsPerPixelTest, RoundedHalfToEven)
{
    // The factor is 1440 twips per inch divided by dpi: 96 gives exactly 15, and 110 gives 13.09,
    // which rounds to 13.
    EXPECT_EQ(twipsPerPixel(GetParam().dpi), GetParam().perPixel) << GetParam().dpi;
}

// 115.2 dpi: the single-precision quotient is exactly 12.5 (even -> 12); in double
// precision it lies just above 12.5 and would give 13.
INSTANTIATE_TEST_SUITE_P(Table, TwipsPerPixelTest,
                         ::testing::Values(TwipsCase{96, 15}, TwipsCase{120, 12}, TwipsCase{144, 10},
                                           TwipsCase{110, 13}, TwipsCase{115.2, 12}, TwipsCase{72, 20},
                                           TwipsCase{192, 8} /* 7.5 -> 8 */, TwipsCase{160, 9}));

TEST(Twips, ExactFactorIsSinglePrecision)
{
    EXPECT_DOUBLE_EQ(twipsPerPixelExact(96), 15.0);
    // The exact factor is the float quotient widened to double, so it matches 1440.0f / 110.0f and
    // differs from the double quotient checked next.
    EXPECT_DOUBLE_EQ(twipsPerPixelExact(110), double(1440.0f / 110.0f));
    EXPECT_NE(twipsPerPixelExact(110), 1440.0 / 110.0);
    // the title-bar proxy: 19 px at 110 dpi with the unrounded factor
    EXPECT_EQ(qRound(19 * twipsPerPixelExact(110)), 249);
}

TEST(Twips, ZeroDpiIsDivisionByZero)
{
    // Each of the three entry points raises the runtime error for zero dpi instead of returning a
    // value.
    EXPECT_EQ(testsupport::errorNumber([] { twipsPerPixel(0.0); }), ErrDivisionByZero);
    EXPECT_EQ(testsupport::errorNumber([] { twipsPerPixelExact(0.0); }), ErrDivisionByZero);
    EXPECT_EQ(testsupport::errorNumber([] { twipsToPixels(500, 0.0); }), ErrDivisionByZero);
}

TEST(Twips, Conversions)
{
    // The divisor is the rounded factor: 500 / 15 = 33.3 gives 33, and at 110 dpi 500 / 13 = 38.46
    // gives 38.
    EXPECT_EQ(twipsToPixels(500, 96), 33);
    EXPECT_EQ(twipsToPixels(1440, 96), 96);
    EXPECT_EQ(twipsToPixels(500, 110), 38); // 500 / 13
    // Negative twips give the mirrored result.
    EXPECT_EQ(twipsToPixels(-500, 96), -33);
    EXPECT_EQ(twipsToPixels(4500 + 7, 96), 300); // 300.47
    // The reverse multiplies by the factor: 33 × 15 = 495 and 100 × 12 = 1200.
    EXPECT_EQ(pixelsToTwips(33, 96), 495);
    EXPECT_EQ(pixelsToTwips(100, 120), 1200);
    // 200000000 × 15 is 3e9, beyond the int32 range, so ErrOverflow is raised instead of a wrapped
    // result.
    EXPECT_EQ(testsupport::errorNumber([] { pixelsToTwips(200000000, 96); }), ErrOverflow);
}

TEST(Twips, PrimaryScreen)
{
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    // The dpi is taken per axis, so the horizontal and vertical factors can differ.
    EXPECT_EQ(screenDpi(Qt::Horizontal), QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    EXPECT_EQ(screenDpi(Qt::Vertical), QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    // The fixed numbers are expected only on the offscreen platform, where the test expects a
    // factor of 15 on both axes.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        EXPECT_EQ(twipsPerPixel(), 15);
        EXPECT_EQ(twipsPerPixel(Qt::Vertical), 15);
        EXPECT_EQ(twipsToPixels(500), 33);
        EXPECT_EQ(pixelsToTwips(33, Qt::Vertical), 495);
        EXPECT_DOUBLE_EQ(twipsPerPixelExact(), 15.0);
    }
}

} // namespace
