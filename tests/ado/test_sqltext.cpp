// Statement texts and value conversions: old date literals, table names, declared types,
// stored date-times.

#include "adotest.h"

#include "ado/sqltext.h"
#include "ado/values.h"
#include "runtime/datetext.h"

#include <gtest/gtest.h>

using namespace ado;

namespace {

// Each case runs a whole statement through rewriteDateLiterals. A #...# literal outside quotes and
// comments becomes quoted 'yyyy-MM-dd HH:mm:ss' text. Slash forms are read month first, and a
// two-digit year such as 03 lands in 2003. 7:05:09 PM becomes 19:05:09, and a missing time or
// missing seconds become zeros. Text in single quotes (including doubled ''), in double quotes or
// after -- is copied unchanged. An impossible day such as 2/30, or a lone #, is also left as is.
TEST(SqlText, OldDateLiteralsBecomeStoredText)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"WHERE d BETWEEN #3/7/2004 00:00:00# AND #3/7/2004 23:59:59#",
         "WHERE d BETWEEN '2004-03-07 00:00:00' AND '2004-03-07 23:59:59'"},
        {"d = #12/31/1999#", "d = '1999-12-31 00:00:00'"},
        {"d = #1/2/2003 7:05#", "d = '2003-01-02 07:05:00'"},
        {"d = #1/2/2003 7:05:09 PM#", "d = '2003-01-02 19:05:09'"},
        {"d = #1/2/03#", "d = '2003-01-02 00:00:00'"},
        {"d = #2004-03-07 10:00:00#", "d = '2004-03-07 10:00:00'"},
        {"x = '#3/7/2004#' AND y = #3/7/2004#", "x = '#3/7/2004#' AND y = '2004-03-07 00:00:00'"},
        {"\"#3/7/2004#\" -- #3/7/2004#\n", "\"#3/7/2004#\" -- #3/7/2004#\n"},
        {"x = 'O''Brien #1/1/2000#' OR d = #1/1/2000#", "x = 'O''Brien #1/1/2000#' OR d = '2000-01-01 00:00:00'"},
        {"d = #2/30/2004#", "d = #2/30/2004#"}, // no date: left alone
        {"a # b", "a # b"},
    };
    // Streaming c.in after the check names the failing statement in the message.
    for (const auto& c : cases)
        EXPECT_EQ(rewriteDateLiterals(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SqlText, TableNamesAndSelectLists)
{
    QString name;
    // isTableName trims outer spaces and unquotes [..] and "..." names, turning a doubled "" into
    // one ". The name out-parameter is optional, as the call below omits it.
    EXPECT_TRUE(isTableName(QStringLiteral(" T_Persons "), &name));
    EXPECT_EQ(name, QStringLiteral("T_Persons"));
    EXPECT_TRUE(isTableName(QStringLiteral("[T Persons]"), &name));
    EXPECT_EQ(name, QStringLiteral("T Persons"));
    EXPECT_TRUE(isTableName(QStringLiteral("\"a\"\"b\""), &name));
    EXPECT_EQ(name, QStringLiteral("a\"b"));
    EXPECT_TRUE(isTableName(QStringLiteral("Stößé")));
    // A second word, a dot, text after a closing bracket or an empty string each mean the text is
    // not a bare table name.
    for (const char* notTable : {"SELECT * FROM T", "select", "T_Games WHERE x", "a.b", "", "[a]b"})
        EXPECT_FALSE(isTableName(QString::fromUtf8(notTable))) << notTable;

    // The result is the offset just past the leading keyword: "SELECT" has 6 characters, and
    // "select all" has 10, so ALL is skipped as well.
    EXPECT_EQ(selectListStart(QStringLiteral("SELECT a FROM t")), 6);
    EXPECT_EQ(selectListStart(QStringLiteral("select all a from t")), 10);
    // DISTINCT inside a function call, and UNION inside a subquery, do not count against the outer
    // statement.
    EXPECT_EQ(selectListStart(QStringLiteral("SELECT count(DISTINCT a) FROM (SELECT a FROM t UNION SELECT 1) x")), 6);
    // -1 marks a top-level DISTINCT, GROUP BY or UNION, a WITH prefix, or a statement that is not
    // a SELECT at all.
    for (const char* no :
         {"SELECT DISTINCT a FROM t", "SELECT a FROM t GROUP BY a", "SELECT a FROM t UNION SELECT b FROM u",
          "WITH x AS (SELECT 1) SELECT * FROM x", "PRAGMA foreign_keys", "UPDATE t SET a = 1"})
        EXPECT_EQ(selectListStart(QString::fromUtf8(no)), -1) << no;
    // Embedded quotes are doubled inside the added quotes, and a null string quotes to ''.
    EXPECT_EQ(quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(quoteText(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(quoteText(QString()), QStringLiteral("''"));
}

// Declared column types map to a DataType without regard to case ("int"). The length in
// parentheses, as in VARCHAR(50), comes back through size. Empty or unknown declarations give
// adVariant.
TEST(Values, DeclaredTypes)
{
    const struct {
        const char* declared;
        DataType type;
        int size;
    } cases[] = {
        {"TEXT", adVarWChar, 0},     {"VARCHAR(50)", adVarWChar, 50}, {"INTEGER", adInteger, 0},
        {"int", adInteger, 0},       {"BIGINT", adBigInt, 0},         {"SMALLINT", adSmallInt, 0},
        {"REAL", adDouble, 0},       {"DOUBLE", adDouble, 0},         {"DATETIME", adDate, 0},
        {"DATE", adDate, 0},         {"BOOLEAN", adBoolean, 0},       {"YESNO", adBoolean, 0},
        {"MEMO", adLongVarWChar, 0}, {"CURRENCY", adCurrency, 0},     {"", adVariant, 0},
        {"BLOB", adVariant, 0},
    };
    for (const auto& c : cases) {
        // size starts at -1, so a case whose size out-parameter is never written fails the check
        // below.
        int size = -1;
        EXPECT_EQ(typeFromDeclaration(QString::fromUtf8(c.declared), &size), c.type) << c.declared;
        EXPECT_EQ(size, c.size) << c.declared;
    }
}

TEST(Values, StoredDateTimes)
{
    const QDateTime t = runtime::naiveDateTime(QDate(2004, 3, 7), QTime(10, 0, 5));
    // Stored text has a space between date and time and always carries seconds.
    EXPECT_EQ(storedDateTime(t), QStringLiteral("2004-03-07 10:00:05"));
    EXPECT_EQ(parseStoredDateTime(u"2004-03-07 10:00:05"), t);
    // A T separator is accepted, and the .250 fraction is dropped, since the result still equals t
    // with whole seconds.
    EXPECT_EQ(parseStoredDateTime(u"2004-03-07T10:00:05.250"), t);
    EXPECT_EQ(parseStoredDateTime(u"2004-03-07"), runtime::naiveDateTime(QDate(2004, 3, 7), QTime(0, 0)));
    // An impossible day, hour 25, day-first dots, a time without minutes and plain text each give
    // an invalid QDateTime.
    for (const char16_t* bad : {u"2004-02-30", u"2004-03-07 25:00:00", u"07.03.2004", u"2004-03-07 10", u"x"})
        EXPECT_FALSE(parseStoredDateTime(QStringView(bad)).isValid());
    // parseDateTimeText reads the day-first dotted form that parseStoredDateTime rejects.
    EXPECT_EQ(parseDateTimeText(u"7.3.2004 10:00"), runtime::naiveDateTime(QDate(2004, 3, 7), QTime(10, 0)));
    // 36257 whole days give 7 April 1999, and the .5 fraction is half a day, so 12:00.
    EXPECT_EQ(coerceValue(36257.5, adDate),
              QVariant(runtime::naiveDateTime(QDate(1999, 4, 7), QTime(12, 0)))); // a day number
    // An empty string becomes a null QVariant for a date column but stays an empty string for a
    // text column.
    EXPECT_EQ(coerceValue(QString(), adDate), QVariant());
    EXPECT_EQ(coerceValue(QString(), adVarWChar), QVariant(QString()));
    // Booleans and numbers become text in the locale's words and separators. Text to double
    // accepts both a decimal comma and a decimal point.
    EXPECT_EQ(coerceValue(true, adVarWChar), QVariant(QStringLiteral("Wahr")));
    EXPECT_EQ(coerceValue(2.5, adVarWChar), QVariant(QStringLiteral("2,5"))); // German default locale in tests
    EXPECT_EQ(coerceValue(QStringLiteral("1,5"), adDouble), QVariant(1.5));
    EXPECT_EQ(coerceValue(QStringLiteral("1.5"), adDouble), QVariant(1.5));
}

} // namespace
