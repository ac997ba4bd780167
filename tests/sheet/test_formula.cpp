// Addresses in both notations and the formulas the reports write, computed and converted.

#include "sheetfixture.h"
#include "support/errors.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace sheet;

namespace {

using Formulas = sheettest::SheetTest;

TEST(Addresses, R1C1AndA1)
{
    // One row per address: the A1 input, its R1C1 form and its absolute A1 form. Whole columns
    // such as C:D become C3:C4, and whole rows such as 1:1 become R1.
    struct Case {
        const char* a1;
        const char* r1c1;
        const char* absolute;
    } cases[] = {
        {"E2", "R2C5", "$E$2"},
        {"A2:A15", "R2C1:R15C1", "$A$2:$A$15"},
        {"E2:E4", "R2C5:R4C5", "$E$2:$E$4"},
        {"AA10", "R10C27", "$AA$10"},
        {"C:D", "C3:C4", "$C:$D"},
        {"1:1", "R1", "$1:$1"},
    };
    for (const Case& c : cases) {
        const auto area = parseA1(QString::fromUtf8(c.a1));
        ASSERT_TRUE(area) << c.a1;
        EXPECT_EQ(r1c1Address(*area), QString::fromUtf8(c.r1c1)) << c.a1;
        EXPECT_EQ(a1Address(*area), QString::fromUtf8(c.absolute)) << c.a1;
    }
    // Refused inputs: an empty string, names with more letters than a column allows, non-ASCII
    // letters, a column one past XFD, row 0 and R1C1 text.
    for (const char* bad : {"", "Spieler1", "Höchstserie1", "XFE1", "A0", "R2C5"})
        EXPECT_FALSE(parseA1(QString::fromUtf8(bad))) << bad;
    // Column 16384 is the last one, XFD. That is the same bound that makes XFE1 fail above.
    EXPECT_EQ(columnLetters(16384), QStringLiteral("XFD"));
}

TEST_F(Formulas, RangeAddressInR1C1)
{
    auto ws = newSheet();
    // The worksheet's ranges give the same addresses as the free functions. address() with no
    // argument gives absolute A1.
    EXPECT_EQ(ws->cells(2, 5).address(xlR1C1), QStringLiteral("R2C5"));
    EXPECT_EQ(ws->range(QStringLiteral("A2:A15")).address(xlR1C1), QStringLiteral("R2C1:R15C1"));
    EXPECT_EQ(ws->range(QStringLiteral("E2:E4")).address(xlR1C1), QStringLiteral("R2C5:R4C5"));
    EXPECT_EQ(ws->cells(2, 5).address(), QStringLiteral("$E$2"));
}

TEST(FormulaText, ConvertedToA1)
{
    // Conversion turns R1C1 references into $-anchored A1 and writes function names in capitals
    // even when the input is lower case.
    struct Case {
        const char* r1c1;
        const char* a1;
    } cases[] = {
        {"=SUM(R2C1:R5C1)/R5C6", "=SUM($A$2:$A$5)/$F$5"},
        {"=(INT(1000*R2C5/R2C4))/1000", "=(INT(1000*$E$2/$D$2))/1000"},
        {"=(INT(1000*SUM(R2C5:R4C5)/SUM(R2C4:R4C4)))/1000", "=(INT(1000*SUM($E$2:$E$4)/SUM($D$2:$D$4)))/1000"},
        {"=average(r2c1:r15c1)", "=AVERAGE($A$2:$A$15)"},
        {"=MAX(R2C2:R15C2)", "=MAX($B$2:$B$15)"},
        // Blanks go, numbers stay as written, a name may stand apart from its parenthesis.
        {"= sum (R2C1:R5C1) * 1.5E+2 - 2.", "=SUM($A$2:$A$5)*1.5E+2-2."},
        {"=R1048576C16384", "=$XFD$1048576"},
    };
    // Worked example: R5C6 is row 5, column 6, so it becomes $F$5. The largest reference,
    // R1048576C16384, becomes $XFD$1048576.
    for (const Case& c : cases)
        EXPECT_EQ(Formula::fromR1C1(QString::fromUtf8(c.r1c1)).toA1(), QString::fromUtf8(c.a1)) << c.r1c1;
}

TEST(FormulaText, OtherShapesAreRefused)
{
    // Each shape must fail with ErrApplication rather than convert in part. The cases are an open
    // parenthesis, relative references, an unknown function, a trailing operator, A1 notation, a
    // missing '=', two references side by side, row 0, a column or row out of range, an incomplete
    // range, trailing characters, a call on a reference, a number with no leading digit and an
    // exponent with no digits.
    for (const char* bad :
         {"=SUM(R2C1:R5C1", "=R[1]C", "=VLOOKUP(R1C1)", "=1+", "=A1", "SUM(R1C1)", "=R1C1 R2C2", "=R0C1", "=R1C16385",
          "=R12345678C1", "=R1C123456", "=R1C1:R2", "=R1C1:R2C2x", "=R1C1(", "=R1C1_", "=SUM R1C1", "=.5", "=1e"})
        EXPECT_EQ(testsupport::errorNumber([&] { Formula::fromR1C1(QString::fromUtf8(bad)); }), ErrApplication) << bad;
}

// Each case fills A2:A5 / E2 / D2 / F5 and reads the formula's value back.
TEST_F(Formulas, ValuesReadBack)
{
    // A2=3, A3 is text, A4 is blank and A5=9, so the numbers in A2:A5 add up to 12. 12 divided by
    // F5=4 gives 3, and the average of the two numbers is 6.
    auto ws = newSheet();
    ws->range(QStringLiteral("A2")).setValue(3);
    ws->range(QStringLiteral("A3")).setValue(QStringLiteral("text"));
    ws->range(QStringLiteral("A5")).setValue(9); // A4 stays blank
    ws->range(QStringLiteral("F5")).setValue(4);
    ws->range(QStringLiteral("D2")).setValue(7);
    ws->range(QStringLiteral("E2")).setValue(6);
    // G2/D2 is 0.8579. 1000 times that is 857.9, and INT gives 857, so the result is 0.857 rather
    // than 0.858. E2/D2=6/7 gives the same 0.857.
    ws->range(QStringLiteral("G2")).setValue(0.8579 * 7);

    struct Case {
        const char* formula;
        double expected;
    } cases[] = {
        {"=SUM(R2C1:R5C1)/R5C6", 3.0},
        {"=AVERAGE(R2C1:R5C1)", 6.0}, // blank and text skipped
        {"=MAX(R2C1:R5C1)", 9.0},
        {"=MAX(R10C1:R20C1)", 0.0},
        {"=(INT(1000*R2C5/R2C4))/1000", 0.857},
        {"=(INT(1000*R2C7/R2C4))/1000", 0.857}, // truncated, not rounded
        {"=INT(-1.5)", -2.0},
        {"=2+3*4-(1+1)/2", 13.0},
        {"=-R2C1+R4C1", -3.0}, // a blank cell counts as 0
        {"=SUM(R1C1:R1048576C1)", 12.0},
    };
    for (const Case& c : cases) {
        // H1 is reused. Each setFormulaR1C1 replaces the formula before it, and formulaR1C1() must
        // return the text exactly as it was written.
        Range out = ws->range(QStringLiteral("H1"));
        out.setFormulaR1C1(QString::fromUtf8(c.formula));
        EXPECT_DOUBLE_EQ(out.number(), c.expected) << c.formula;
        EXPECT_EQ(out.formulaR1C1(), QString::fromUtf8(c.formula)) << c.formula;
    }
}

TEST_F(Formulas, ErrorValuesFailAsNumbers)
{
    auto ws = newSheet();
    // B1 is blank and counts as 0, so dividing by it gives #DIV/0!. AVERAGE over a range with no
    // numbers does the same, and the error carries through + and SUM.
    ws->range(QStringLiteral("A1")).setValue(5);
    for (const char* formula :
         {"=R1C1/R1C2", "=AVERAGE(R5C1:R9C1)", "=R1C1+AVERAGE(R5C1:R9C1)", "=SUM(R1C1:R9C1)/R1C2"}) {
        Range out = ws->range(QStringLiteral("C1"));
        out.setFormulaR1C1(QString::fromUtf8(formula));
        const Value v = out.value();
        ASSERT_TRUE(v.isError()) << formula;
        EXPECT_EQ(v.error(), CellError::Div0) << formula;
        EXPECT_EQ(v.toText(), QStringLiteral("#DIV/0!"));
        // The error stays as a cell value, but asking for it as a number throws a type mismatch.
        EXPECT_EQ(testsupport::errorNumber([&] { out.number(); }), ErrTypeMismatch) << formula;
    }
}

TEST_F(Formulas, RecomputedAfterAChange)
{
    auto ws = newSheet();
    ws->range(QStringLiteral("A1")).setValue(1);
    Range sum = ws->range(QStringLiteral("B1"));
    // Reading the sum again after A3 changes gives 1+4=5; no explicit recalculation call is
    // needed.
    sum.setFormulaR1C1(QStringLiteral("=SUM(R1C1:R3C1)"));
    EXPECT_EQ(sum.number(), 1);
    ws->range(QStringLiteral("A3")).setValue(4);
    EXPECT_EQ(sum.number(), 5);
    // A formula cell is not empty, whatever it computes.
    ws->range(QStringLiteral("D1")).setFormulaR1C1(QStringLiteral("=R9C9"));
    // D1's formula reads I9, which is empty, yet D1 still counts as having content.
    EXPECT_TRUE(ws->range(QStringLiteral("D1")).hasContent());
}

} // namespace
