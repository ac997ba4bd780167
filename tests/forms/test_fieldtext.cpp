// The one way bound widgets show field values.

#include "forms/fieldtext.h"

#include "ado/values.h"
#include "runtime/datetext.h"

#include <gtest/gtest.h>

namespace {

using forms::fieldText;

// Each value with the text the bound widgets show for it; a null value, an empty string and an
// invalid QDateTime all show as empty text.
TEST(FieldText, ShowsEachKindOfValueOneWay)
{
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        {QVariant(), ""},
        {QVariant(QString()), ""},
        {QVariant(QStringLiteral("O'Brien")), "O'Brien"},
        {QVariant(12345), "12345"}, // no group separator
        {QVariant(0), "0"},
        {QVariant(-1), "-1"},
        {QVariant(1023), "1023"},
        {QVariant(1024), "1024"},
        {QVariant(qlonglong(7)), "7"},
        {QVariant(qlonglong(-9876543210LL)), "-9876543210"},
        {QVariant(2.5), "2,5"}, // the German decimal sign
        {QVariant(1234567.125), "1234567,125"},
        {QVariant(true), "Wahr"},
        {QVariant(false), "Falsch"},
        {QVariant(runtime::naiveDateTime(QDate(2004, 3, 7), QTime(9, 5, 3))), "07.03.2004 09:05:03"},
        {QVariant(runtime::naiveDateTime(QDate(1970, 2, 1))), "01.02.1970"},
        {QVariant(runtime::naiveDateTime(QDate(2004, 3, 7), QTime(0, 0, 1))), "07.03.2004 00:00:01"},
        {QVariant(runtime::naiveDateTime(QDate(812, 12, 24), QTime(18, 0))), "24.12.0812 18:00:00"},
        {QVariant(QDateTime()), ""},
    };
    // The failure names the variant's type, as several cases differ only in type.
    for (const auto& c : cases)
        EXPECT_EQ(fieldText(c.value), QString::fromUtf8(c.text)) << c.value.typeName() << " " << c.text;
}

TEST(FieldText, DatesMatchTheGeneralDateAndReadBack)
{
    QList<QDateTime> times;
    // Steps of 997 days and 3607 seconds from the year 1000 to 9999, about 3,300 times, each one
    // an hour and 7 seconds later in the day than the one before.
    for (QDateTime t = runtime::naiveDateTime(QDate(1000, 1, 1)); t.date().year() < 10000;
         t = t.addSecs(86400 * 997 + 3607))
        times << t;
    // One day and one second per step across the turn of the millennium: the first step goes from
    // 31.12.1999 23:59:59 to 02.01.2000 00:00:00.
    for (QDateTime t = runtime::naiveDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)); t.date().year() < 2002;
         t = t.addSecs(86400 + 1))
        times << t;
    // Leap days and the days around 1900 and 2100, which are not leap years, plus the last day the
    // first loop's limit allows, each at midnight and at 23:59:59.
    for (const QDate leap : {QDate(1600, 2, 29), QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(2000, 2, 29),
                             QDate(2100, 3, 1), QDate(1969, 12, 31), QDate(9999, 12, 31)})
        times << runtime::naiveDateTime(leap, QTime(23, 59, 59)) << runtime::naiveDateTime(leap);
    for (const QDateTime& t : std::as_const(times)) {
        // ASSERT stops at the first failing time rather than reporting thousands; the shown text
        // must also read back to the same date and time.
        ASSERT_EQ(fieldText(t), runtime::generalDate(t)) << t.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(ado::coerceValue(fieldText(t), ado::adDate), QVariant(t)) << t.toString(Qt::ISODate).toStdString();
    }
    // Doubles and booleans read back from their shown text too, decimal comma and Wahr or Falsch
    // included.
    for (const double d : {2.5, -0.125, 1e-7, 123456789.5})
        EXPECT_EQ(ado::coerceValue(fieldText(d), ado::adDouble), QVariant(d)) << d;
    for (const bool b : {true, false})
        EXPECT_EQ(ado::coerceValue(fieldText(b), ado::adBoolean), QVariant(b));
}

} // namespace
