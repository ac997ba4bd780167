/*
 * Tests the runtime's numeric conversions. val reads only the leading number of a text, including
 * &H hex with 16-bit and 32-bit sign rules, and gives 0 when no number is there. toLong on text
 * takes the whole text and raises type mismatch or overflow. roundHalfEven, toInteger and toLong
 * round halves to even, and toInteger and toLong raise ErrOverflow outside the 16-bit and 32-bit
 * ranges, while intFloor rounds down. formatAverage writes three decimals with ties away from
 * zero, using the given locale or the default one.
 */
#include "runtime/numeric.h"
#include "runtime/vberror.h"
#include "support/errors.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace runtime;

namespace {

struct ValCase {
    const char16_t* text;
    double expected;
};

class ValTest : public ::testing::TestWithParam<ValCase> {};

TEST_P(ValTest, LeadingNumberOnly)
{
    const ValCase& c = GetParam();
    EXPECT_DOUBLE_EQ(val(QStringView(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

// Parsing stops at the first character that cannot continue a number. "1,5" gives 1 because the
// comma is not taken as a decimal point, "1e" gives 1 since its exponent has no digits, and a lone
// "-" gives 0. &HFFFF fits 16 bits and reads as -1, while &h8000000F is read as 32 bits:
// 2147483663 - 4294967296 = -2147483633.
INSTANTIATE_TEST_SUITE_P(Table, ValTest,
                         ::testing::Values(ValCase{u"12abc", 12}, ValCase{u"abc", 0}, ValCase{u"1e3", 1000},
                                           ValCase{u"&H10", 16}, ValCase{u"&HFFFF", -1}, ValCase{u" 3.5 ", 3.5},
                                           ValCase{u"-2.5x", -2.5}, ValCase{u"1,5", 1}, ValCase{u"", 0},
                                           ValCase{u"&h8000000F", -2147483633.0}, ValCase{u".5", 0.5},
                                           ValCase{u"1e", 1}, ValCase{u"-", 0}));

struct RoundCase {
    double in;
    double expected;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, HalvesGoToEvenNeighbour)
{
    // An exact comparison of doubles is fine here because every expected result is a whole number.
    EXPECT_EQ(roundHalfEven(GetParam().in), GetParam().expected) << GetParam().in;
}

// Only exact halves go to the even neighbour: 2.4999 and 2.5001 round normally, and -0.4 gives a
// zero that compares equal to 0.
INSTANTIATE_TEST_SUITE_P(Table, RoundHalfEvenTest,
                         ::testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-2.5, -2}, RoundCase{0.5, 0},
                                           RoundCase{1.5, 2}, RoundCase{-1.5, -2}, RoundCase{2.4999, 2},
                                           RoundCase{2.5001, 3}, RoundCase{-0.4, 0}));

TEST(WholeNumberConversion, IntegerOverflowRaisesError6)
{
    // toInteger rounds first and checks the range afterwards, so 32767.4 fits while 32767.5 rounds
    // to 32768 and overflows; 2.5 gives 2 by half-even.
    EXPECT_EQ(toInteger(32767.4), 32767);
    EXPECT_EQ(toInteger(-32768.0), -32768);
    EXPECT_EQ(toInteger(2.5), 2);
    EXPECT_EQ(testsupport::errorNumber([] { toInteger(32768.0); }), ErrOverflow);
    EXPECT_EQ(testsupport::errorNumber([] { toInteger(32767.5); }), ErrOverflow); // rounds to 32768
    EXPECT_EQ(testsupport::errorNumber([] { toInteger(-32769.0); }), ErrOverflow);
}

TEST(WholeNumberConversion, LongOverflowRaisesError6)
{
    EXPECT_EQ(toLong(2147483647.0), 2147483647);
    EXPECT_EQ(toLong(-2147483648.0), std::numeric_limits<int32_t>::min());
    // -3.5 goes to its even neighbour, -4.
    EXPECT_EQ(toLong(-3.5), -4);
    EXPECT_EQ(testsupport::errorNumber([] { toLong(2147483648.0); }), ErrOverflow);
    // NaN fails the range check and raises overflow rather than type mismatch.
    EXPECT_EQ(testsupport::errorNumber([] { toLong(std::numeric_limits<double>::quiet_NaN()); }), ErrOverflow);
}

TEST(WholeNumberConversion, TextToLongTakesTheWholeText)
{
    struct Case {
        const char16_t* text;
        int32_t expected;
        int error;
    };
    // Unlike val, any trailing text other than spaces is a type mismatch; surrounding spaces are
    // allowed, and empty or blank text gives 0. &O reads octal and 2.5 rounds half to even. Values
    // past the 32-bit range overflow, while &H80000000 reads as the int32 minimum.
    const Case cases[] = {
        {u"", 0, 0},
        {u"   ", 0, 0},
        {u" 12 ", 12, 0},
        {u"&H10", 16, 0},
        {u"&hFFFF", -1, 0}, // a 16-bit literal is signed
        {u"&H80000000", std::numeric_limits<int32_t>::min(), 0},
        {u"&O17", 15, 0},
        {u"2.5", 2, 0},
        {u"-2147483648", std::numeric_limits<int32_t>::min(), 0},
        {u"1e3", 1000, 0},
        {u"abc", 0, ErrTypeMismatch},
        {u"12abc", 0, ErrTypeMismatch},
        {u"1 2", 0, ErrTypeMismatch},
        {u"1e", 0, ErrTypeMismatch},
        {u"&H", 0, ErrTypeMismatch},
        {u"-", 0, ErrTypeMismatch},
        {u"3e9", 0, ErrOverflow},
        {u"2147483648", 0, ErrOverflow},
        {u"&H1FFFFFFFF", 0, ErrOverflow},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // got starts at an unlikely value and is checked only when no error is expected, so a call
        // that raised is never taken for a result.
        int32_t got = -12345;
        EXPECT_EQ(testsupport::errorNumber([&] { got = toLong(QStringView(text)); }), c.error) << text.toStdString();
        if (c.error == 0) {
            EXPECT_EQ(got, c.expected) << text.toStdString();
        }
    }
}

TEST(WholeNumberConversion, IntFloors)
{
    // This is a floor, not a truncation: -1.5 goes down to -2.
    EXPECT_EQ(intFloor(-1.5), -2);
    EXPECT_EQ(intFloor(1.9), 1);
    EXPECT_EQ(intFloor(-2.0), -2);
}

struct AverageCase {
    double value;
    const char* german;
    const char* english;
};

class FormatAverageTest : public ::testing::TestWithParam<AverageCase> {};

TEST_P(FormatAverageTest, ThreeDecimalsTiesAwayFromZero)
{
    const AverageCase& c = GetParam();
    // Only the decimal separator depends on the locale; no grouping is added, so 12345.679 has no
    // thousands mark.
    EXPECT_EQ(formatAverage(c.value, QLocale(QLocale::German, QLocale::Germany)).toStdString(), c.german) << c.value;
    EXPECT_EQ(formatAverage(c.value, QLocale(QLocale::English, QLocale::UnitedStates)).toStdString(), c.english)
        << c.value;
}

// The expected results treat the written decimal as exact. 1.2345, 0.5005, 2.0035 and 2.0115 sit
// just below their half in binary yet round up, and 0.9995 and 9.9999 carry into the next whole
// number.
INSTANTIATE_TEST_SUITE_P(Table, FormatAverageTest,
                         ::testing::Values(AverageCase{1.2345, "1,235", "1.235"}, // stored as 1.23449999...
                                           AverageCase{0.0005, "0,001", "0.001"},
                                           AverageCase{2.0 / 3, "0,667", "0.667"}, AverageCase{0.0, "0,000", "0.000"},
                                           AverageCase{0.0004, "0,000", "0.000"}, AverageCase{0.9995, "1,000", "1.000"},
                                           AverageCase{9.9999, "10,000", "10.000"},
                                           AverageCase{1.0005, "1,001", "1.001"},
                                           AverageCase{12345.6785, "12345,679", "12345.679"},
                                           AverageCase{-1.2345, "-1,235", "-1.235"},
                                           AverageCase{1e-9, "0,000", "0.000"}, AverageCase{3.0, "3,000", "3.000"},
                                           // v * 1000 lands just below the half in binary for these
                                           AverageCase{0.5005, "0,501", "0.501"}, AverageCase{2.0035, "2,004", "2.004"},
                                           AverageCase{2.0115, "2,012", "2.012"}));

TEST(FormatAverage, UsesTheDefaultLocale)
{
    // The test main sets German as the default locale.
    EXPECT_EQ(formatAverage(0.5), QStringLiteral("0,500"));
}

} // namespace
