/*
 * Tests date text, case mapping, and the pinning of the local time zone. generalDate writes
 * day.month.year with dots and a 24-hour time. It leaves the time out at exactly midnight, gives
 * an empty string for an invalid value and ignores the default locale. ucase and lcase map each
 * UTF-16 unit on its own, so ucase keeps the length. The time-zone test sets and clears TZ and
 * restores it at the end, calling tzset after each change so that the C library reads the variable
 * again.
 */
#include "runtime/datetext.h"
#include "runtime/localzone.h"

#include <QFileInfo>
#include <ctime>
#include <gtest/gtest.h>

using namespace runtime;

namespace {

TEST(GeneralDate, TimeLeftOutAtMidnight)
{
    EXPECT_EQ(generalDate(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), QStringLiteral("05.03.2024 14:07:09"));
    EXPECT_EQ(generalDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0))), QStringLiteral("05.03.2024"));
    // One second past midnight is enough to bring the time back.
    EXPECT_EQ(generalDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1))), QStringLiteral("05.03.2024 00:00:01"));
    EXPECT_EQ(generalDate(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))), QStringLiteral("31.12.2024 23:59:59"));
    EXPECT_EQ(generalDate(QDate(1899, 12, 30)), QStringLiteral("30.12.1899"));
    EXPECT_EQ(generalDate(QDateTime()), QString());
    EXPECT_EQ(generalDate(QDate()), QString());
}

TEST(GeneralDate, IndependentOfTheLocale)
{
    // The default locale is saved and restored around the call, so later tests keep the locale the
    // test main set.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString text = generalDate(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    QLocale::setDefault(saved);
    EXPECT_EQ(text, QStringLiteral("02.01.2024 03:04:05"));
}

struct CaseCase {
    const char16_t* in;
    const char16_t* upper;
    const char16_t* lower;
};

class CaseTest : public ::testing::TestWithParam<CaseCase> {};

TEST_P(CaseTest, CharacterByCharacter)
{
    const CaseCase& c = GetParam();
    const QString in = QString::fromUtf16(c.in);
    EXPECT_EQ(ucase(in), QString::fromUtf16(c.upper)) << in.toStdString();
    EXPECT_EQ(lcase(in), QString::fromUtf16(c.lower)) << in.toStdString();
    EXPECT_EQ(ucase(in).size(), in.size());
}

INSTANTIATE_TEST_SUITE_P(Table, CaseTest,
                         ::testing::Values(CaseCase{u"weiß", u"WEIß", u"weiß"},
                                           CaseCase{u"Straße", u"STRAßE", u"straße"},
                                           CaseCase{u"äöü ÄÖÜ", u"ÄÖÜ ÄÖÜ", u"äöü äöü"},
                                           CaseCase{u"C:\\Dir\\file.txt", u"C:\\DIR\\FILE.TXT", u"c:\\dir\\file.txt"},
                                           CaseCase{u"", u"", u""},
                                           // a character outside the BMP (Deseret) keeps its pair
                                           CaseCase{u"\U00010428x", u"\U00010400X", u"\U00010428x"}));

} // namespace

// Pinning leaves an existing TZ as it was. With TZ unset, it points TZ at :/etc/localtime when
// that file exists.
TEST(LocalZone, PinningNamesTheSystemZoneOnlyWhenTzIsUnset)
{
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray saved = qgetenv("TZ");

    qputenv("TZ", "Europe/Berlin");
    runtime::pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Europe/Berlin"));

    qunsetenv("TZ");
    // tzset after the unset makes the C library drop the Berlin zone before the offset is read.
    tzset();
    const QDateTime summer(QDate(2024, 7, 1), QTime(12, 0));
    const qint64 offsetBefore = summer.offsetFromUtc();
    runtime::pinLocalTimeZone();
    if (QFileInfo::exists(QStringLiteral("/etc/localtime")))
        EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    // The same zone as before, only read once.
    EXPECT_EQ(QDateTime(QDate(2024, 7, 1), QTime(12, 0)).offsetFromUtc(), offsetBefore);

    if (wasSet)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    // The restored TZ only takes effect once tzset has run.
    tzset();
}
