// Date, text and number functions of the utility class.

#include "clsutilix.h"
#include "datefuncs.h"
#include "runtime/vberror.h"
#include "support/testenv.h"
#include "textfuncs.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

using namespace utilix;
using com::OleDate;

namespace {

// Runs f and returns the number of the VbError it raises, or 0 when it returns normally; other
// exceptions pass through.
int raisedError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const runtime::VbError& e) {
        return e.number;
    }
    return 0;
}

// Sets the default locale for one test and puts the German default back.
struct LocaleScope {
    explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
    // Restores German rather than the previous default, so later tests find the German locale in
    // place again.
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
};

// One instance of the class, released at the end of the test.
struct Instance {
    // Created with new and given up through Release, not delete, when the test ends.
    clsUtilix* obj = new clsUtilix;
    ~Instance() { obj->Release(); }
    // Lets u->method() call straight into the object.
    clsUtilix* operator->() const { return obj; }
};

} // namespace

// --- Easter -------------------------------------------------------------------------

TEST(DateFuncs, EasterSundayByGaussRule)
{
    struct Case {
        int year;
        QDate easter;
    };
    const Case cases[] = {
        {2000, QDate(2000, 4, 23)}, {1981, QDate(1981, 4, 19)}, // s = 57
        {1954, QDate(1954, 4, 18)},                             // s = 56, d = 28, a > 10
        {2008, QDate(2008, 3, 23)},                             // s <= 31: March
        {2024, QDate(2024, 3, 31)},                             // last day of March
        {2025, QDate(2025, 4, 20)}, {2038, QDate(2038, 4, 25)}, // latest possible
    };
    for (const Case& c : cases)
        EXPECT_EQ(datefuncs::getEasterSunday(c.year), c.easter) << c.year;
}

TEST(DateFuncs, EasterOnlyForYearsTheDateTypeHolds)
{
    struct Case {
        int year;
        int error;
    };
    // Only years 100 through 9999 give a date; 0, negative years and values beyond 16 bits all
    // raise ErrOverflow.
    const Case cases[] = {
        {100, 0},
        {9999, 0},
        {99, runtime::ErrOverflow},
        {10000, runtime::ErrOverflow},
        {0, runtime::ErrOverflow},
        {-1, runtime::ErrOverflow},
        {-2000, runtime::ErrOverflow},
        {32767, runtime::ErrOverflow},
        {-32768, runtime::ErrOverflow},
        {40000, runtime::ErrOverflow},
        {-32769, runtime::ErrOverflow}, // not even 16 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(raisedError([&] { datefuncs::getEasterSunday(c.year); }), c.error) << c.year;
    // Both edges still give real dates, so the range includes them.
    EXPECT_EQ(datefuncs::getEasterSunday(9999), QDate(9999, 4, 21));
    EXPECT_EQ(datefuncs::getEasterSunday(100), QDate(100, 4, 25));
}

TEST(DateFuncs, EasterThroughTheClassReportsOverflowAsHresult)
{
    Instance u;
    // Preset so the later success shows that the value was written.
    OleDate d{-1};
    // An out-of-range year and a negative year both come back from the class as 0x800A0006 rather
    // than as a thrown error.
    EXPECT_EQ(u->getEasterSunday(40000, &d), com::HRESULT(0x800A0006));
    EXPECT_EQ(u->getEasterSunday(-5, &d), com::HRESULT(0x800A0006));
    ASSERT_EQ(u->getEasterSunday(2000, &d), com::S_OK);
    EXPECT_EQ(d.date(), QDate(2000, 4, 23));
    EXPECT_EQ(d.value, std::trunc(d.value)); // midnight
}

// --- Week number and leap year -------------------------------------------------------

TEST(DateFuncs, WeekNumberCountsMondaysAfterFirstJanuary)
{
    struct Case {
        QDate date;
        int week;
    };
    // Week 1 runs until the first Monday after 1 January, and each later Monday adds one. 2023
    // starts on a Sunday, so 2 January is week 2, and its 52 Mondays up to 25 December make 31
    // December week 53.
    const Case cases[] = {
        {QDate(2024, 1, 1), 1},                                                       // a Monday: not counted itself
        {QDate(2024, 1, 7), 1},    {QDate(2024, 1, 8), 2},    {QDate(2023, 1, 1), 1}, // a Sunday
        {QDate(2023, 1, 2), 2},                                                       // the first Monday after it
        {QDate(2023, 12, 31), 53}, {QDate(2021, 1, 3), 1}, // Friday 1 January; Sunday still week 1
        {QDate(2021, 1, 4), 2},    {QDate(2020, 12, 31), 53},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datefuncs::getWeekNumber(c.date), c.week) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(DateFuncs, WeekNumberThroughTheClassIgnoresTheTime)
{
    Instance u;
    int32_t week = 0;
    // Half a day past midnight of 8 January 2024; the fraction is dropped, so the week is still 2.
    const OleDate noon{OleDate::fromDate(QDate(2024, 1, 8)).value + 0.5};
    ASSERT_EQ(u->getWeekNumber(noon, &week), com::S_OK);
    EXPECT_EQ(week, 2);
}

TEST(DateFuncs, LeapYearIsGregorian)
{
    struct Case {
        int year;
        bool leap;
    };
    // Gregorian rule: every fourth year is a leap year except centuries not divisible by 400, so
    // 1900 and 2100 are common years while 1600 and 2000 are leap years.
    const Case cases[] = {{1900, false}, {2000, true}, {2024, true}, {2023, false}, {2100, false}, {1600, true}};
    for (const Case& c : cases)
        EXPECT_EQ(datefuncs::IsLapYear(c.year), c.leap) << c.year;

    Instance u;
    VariantBool leap = com::VARIANT_FALSE;
    ASSERT_EQ(u->IsLapYear(2000, &leap), com::S_OK);
    EXPECT_EQ(leap, com::VARIANT_TRUE);
}

// --- Smart date ------------------------------------------------------------------------

TEST(DateFuncs, SmartDateUnderGermanLocale)
{
    struct Case {
        const char* text;
        QDate date;
    };
    // The date that failing text gives back, the same day the class reports as value 0.
    const QDate zero(1899, 12, 30);
    // Six digits read as ddmmyy, with two-digit years above 35 in the 1900s and 35 or below in the
    // 2000s. Other text is tried in the locale's format, with short years in 1930–2029, and in ISO
    // form. Anything invalid gives zero.
    const Case cases[] = {
        {"311299", QDate(1999, 12, 31)},
        {"010136", QDate(1936, 1, 1)}, // > 35: 19xx
        {"010135", QDate(2035, 1, 1)}, // <= 35: 20xx
        {"290200", QDate(2000, 2, 29)},
        {"3112", zero},   // not six characters
        {"310299", zero}, // no 31 February
        {"311399", zero}, // no month 13
        {"31129a", zero}, // not numeric
        {"1234567", zero},
        {"", zero},
        {"31.12.1999", QDate(1999, 12, 31)}, // the locale's own format
        {"31.12.99", QDate(1999, 12, 31)},
        {"01.01.20", QDate(2020, 1, 1)}, // two-digit years fall into 1930-2029
        {"1.1.2000", QDate(2000, 1, 1)},
        {" 24.12.2023 ", QDate(2023, 12, 24)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"30.02.2024", zero},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datefuncs::getDate(QString::fromUtf8(c.text)).date(), c.date) << c.text;
}

TEST(DateFuncs, SmartDateFollowsTheCurrentLocale)
{
    // Under US English the month comes first, and the German dotted form no longer parses.
    LocaleScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(datefuncs::getDate(QStringLiteral("12/31/1999")).date(), QDate(1999, 12, 31));
    EXPECT_EQ(datefuncs::getDate(QStringLiteral("31.12.1999")).date(), com::zeroDate());
    // Six digits stay ddmmyy whatever the locale.
    EXPECT_EQ(datefuncs::getDate(QStringLiteral("010203")).date(), QDate(2003, 2, 1));
}

TEST(DateFuncs, SmartDateThroughTheClassGivesZeroDateForBadText)
{
    Instance u;
    // Preset to 42 so that a zero shows the failure was written; bad text still gives S_OK.
    OleDate d{42};
    ASSERT_EQ(u->getDate(QStringLiteral("3112"), &d), com::S_OK);
    EXPECT_EQ(d.value, 0.0);
}

// --- Month names and time zone -----------------------------------------------------

TEST(DateFuncs, MonthText)
{
    struct Case {
        int month;
        bool english;
        const char* name;
    };
    // English wraps by the absolute value mod 12, with 0 as December: -14 gives 14 mod 12 = 2,
    // February, and INT_MIN gives 8. German wraps negatives backwards from December, so -1 is
    // November, not January.
    const Case cases[] = {
        {1, true, "January"},
        {12, true, "December"},
        {13, true, "January"},
        {0, true, "December"},
        {-1, true, "January"},
        {-14, true, "February"},
        // |-2147483648| mod 12 = 8, without overflow
        {INT_MIN, true, "August"},
        {1, false, "Januar"},
        {3, false, "März"},
        {13, false, "Januar"},
        {0, false, "Dezember"},
        {-1, false, "November"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datefuncs::getMonthText(c.month, c.english), QString::fromUtf8(c.name)) << c.month;

    Instance u;
    QString name;
    ASSERT_EQ(u->getMonthText(5, com::VARIANT_TRUE, &name), com::S_OK);
    EXPECT_EQ(name, QStringLiteral("May"));
}

TEST(DateFuncs, GmtOffsetIsTheStandardBias)
{
    struct Case {
        const char* tz;
        int bias;
    };
    // Minutes to add to local time to reach UTC, positive west of Greenwich. Berlin is -60 and New
    // York 300 whatever today's daylight saving, since only the standard bias counts.
    const Case cases[] = {{"UTC", 0}, {"Europe/Berlin", -60}, {"America/New_York", 300}, {"Asia/Kolkata", -330}};
    for (const Case& c : cases) {
        // TZ changes for each case, so each offset is read under its own zone.
        testsupport::ScopedEnv tz("TZ", QString::fromLatin1(c.tz));
        EXPECT_EQ(datefuncs::getLocalGMTtimeOffset(), c.bias) << c.tz;
    }
}

// --- Code pages ----------------------------------------------------------------------

TEST(TextFuncs, AnsiToOemShowsOemBytesAsAnsi)
{
    struct Case {
        const char* ansi;
        const char* oem;
    };
    // Each character goes to its byte in code page 850, and that byte is shown as the
    // code-page-1252 character: ä is 0xE4 in 1252 and 0x84 in 850, and 0x84 in 1252 is „.
    // Characters that 850 lacks become a look-alike or "?".
    const Case cases[] = {
        {"abc 123", "abc 123"},
        {"ä", "„"},              // 0xE4 -> 0x84
        {"Grüße", "Gr\u0081áe"}, // ü -> 0x81 (a control in 1252), ß -> 0xE1
        {"€", "E"},              // no euro sign in 850
        {"“x”", "\"x\""},
        {"Ω", "?"},     // not in 1252 at all
        {"a😀b", "a?b"}, // one character stays one character
    };
    for (const Case& c : cases)
        EXPECT_EQ(textfuncs::ConvChrToOem(QString::fromUtf8(c.ansi)), QString::fromUtf8(c.oem)) << c.ansi;
}

TEST(TextFuncs, OemToAnsi)
{
    struct Case {
        const char* oem;
        const char* ansi;
    };
    // The reverse path: each character's 1252 byte is read as an 850 byte, and box-drawing bytes
    // become ASCII look-alikes.
    const Case cases[] = {
        {"„", "ä"},
        {"Gr\u0081áe", "Grüße"},
        {"ÄÚ³", "-+|"}, // box drawing in 850 becomes ASCII look-alikes
        {"Ω", "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textfuncs::ConvOemToChr(QString::fromUtf8(c.oem)), QString::fromUtf8(c.ansi)) << c.oem;
}

TEST(TextFuncs, LatinOneRoundTripsThroughOem)
{
    // Every character from 0xA0 to 0xFF stays a single character and comes back unchanged, so the
    // two mappings invert each other on this range.
    for (char16_t c = 0xA0; c <= 0xFF; ++c) {
        const QString ansi(QChar{c});
        const QString oem = textfuncs::ConvChrToOem(ansi);
        EXPECT_EQ(oem.size(), 1);
        EXPECT_EQ(textfuncs::ConvOemToChr(oem), ansi) << int(c);
    }
}

// --- Left and right part ---------------------------------------------------------------

TEST(TextFuncs, LeftAndRightOfLastSeparator)
{
    struct Case {
        const char* text;
        const char* sep;
        bool ucase;
        const char* left;
        const char* right;
    };
    // The text splits at the last occurrence of a one-character separator. Without one, and with
    // an empty or longer separator, both sides are empty. ucase upper-cases the part returned but
    // leaves ß as it is.
    const Case cases[] = {
        {"C:\\dir\\file.txt", "\\", true, "C:\\DIR", "FILE.TXT"},
        {"C:\\dir\\file.txt", "\\", false, "C:\\dir", "file.txt"},
        {"/usr/lib/straße", "/", true, "/USR/LIB", "STRAßE"}, // ß stays
        {"a\\", "\\", true, "A", ""},
        {"\\a", "\\", true, "", "A"},
        {"abc", "\\", true, "", ""}, // no separator
        {"", "\\", true, "", ""},
        {"a\\b", "a\\", true, "", ""}, // only one character can match
        {"a\\b", "", true, "", ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString sep = QString::fromUtf8(c.sep);
        EXPECT_EQ(textfuncs::getLeftString(text, sep, c.ucase), QString::fromUtf8(c.left)) << c.text;
        EXPECT_EQ(textfuncs::getRightString(text, sep, c.ucase), QString::fromUtf8(c.right)) << c.text;
    }
}

TEST(TextFuncs, RetUCaseThroughTheClassIsAnyNonZero)
{
    Instance u;
    QString s;
    ASSERT_EQ(u->getRightString(QStringLiteral("C:\\dir\\file.txt"), QStringLiteral("\\"), com::VARIANT_FALSE, &s),
              com::S_OK);
    EXPECT_EQ(s, QStringLiteral("file.txt"));
    // VariantBool(1) upper-cases just as VARIANT_TRUE does, and a null out pointer gives
    // E_POINTER.
    ASSERT_EQ(u->getLeftString(QStringLiteral("C:\\dir\\file.txt"), QStringLiteral("\\"), VariantBool(1), &s),
              com::S_OK);
    EXPECT_EQ(s, QStringLiteral("C:\\DIR"));
    EXPECT_EQ(u->getLeftString(QStringLiteral("x"), QStringLiteral("\\"), com::VARIANT_TRUE, nullptr), com::E_POINTER);
}

// --- Command-line switches -------------------------------------------------------------

TEST(TextFuncs, CmdParameterVal)
{
    struct Case {
        const char* cmd;
        const char* param;
        QVariant value;
    };
    // A switch without a colon gives a bool for its presence. One ending in a colon gives the rest
    // of the matching token upper-cased, even when the match starts inside the token. An empty
    // switch gives an empty string. Only the first nine blank-separated tokens count, and quotes
    // group words.
    const Case cases[] = {
        {"/DEBUG /con:12", "/debug", true},
        {"/DEBUG /con:12", "/con:", QStringLiteral("12")},
        {"/DEBUG /con:12", "/x", false},
        {"/DEBUG /con:12", "", QString()},
        {"/DEBUG /con:12", "ON:", QStringLiteral("N:12")}, // cut from the token's start
        {"/name:abc", "/NAME:", QStringLiteral("ABC")},
        {"/f:\"a b\" /v", "/f:", QStringLiteral("A B")}, // quotes group and are dropped
        {"/f:\"a b\" /v", "/v", true},
        {"a  /x", "/x", true},                 // an empty token between
        {"1 2 3 4 5 6 7 8 /x", "/x", true},    // ninth token counts
        {"1 2 3 4 5 6 7 8 9 /x", "/x", false}, // tenth does not
        {"/a \"/x", "/x", false},              // unclosed quote ends no token
        {"", "/x", false},
    };
    for (const Case& c : cases) {
        const QVariant v = textfuncs::getCmdParameterVal(QString::fromUtf8(c.cmd), QString::fromUtf8(c.param));
        // The type is compared too, so false cannot pass for an empty string.
        EXPECT_EQ(v.typeId(), c.value.typeId()) << c.cmd << " / " << c.param;
        EXPECT_EQ(v, c.value) << c.cmd << " / " << c.param;
    }
}

// --- Hexadecimal -----------------------------------------------------------------------

TEST(TextFuncs, HexToDecimal)
{
    struct Case {
        const char* hex;
        double value;
    };
    // Plain hex digits only: a blank, a sign, a prefix or a bad digit gives 0, and so does an
    // empty string.
    const Case cases[] = {
        {"ff", 255}, {"FF", 255}, {"10", 16}, {"0", 0},   {"", 0}, {"FFFFFFFF", 4294967295.0},
        {"1G", 0},   {" 1", 0},   {"-1", 0},  {"&H1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textfuncs::ConvHexToDecimal(QString::fromUtf8(c.hex)), c.value) << c.hex;
    // Sixty-three one-bits still come out as the nearest double.
    EXPECT_DOUBLE_EQ(textfuncs::ConvHexToDecimal(QStringLiteral("7FFFFFFFFFFFFFFF")), 9223372036854775807.0);
    // Too long for a double: an error, and errors give 0.
    EXPECT_EQ(textfuncs::ConvHexToDecimal(QString(300, u'F')), 0);

    Instance u;
    double v = -1;
    ASSERT_EQ(u->ConvHexToDecimal(QStringLiteral("ff"), &v), com::S_OK);
    EXPECT_EQ(v, 255);
}
