// The SQL functions every connection registers: German name order, LIKE with umlauts,
// upper()/lower() one character at a time.

#include "support/sqlitedb.h"

#include <QStringList>

#include <memory>

using Db = testsupport::SqliteDb;

namespace {

// expected is the LIKE result, 1 or 0.
struct LikeCase {
    const char* text;
    const char* pattern;
    const char* escape; // nullptr: no ESCAPE clause
    int expected;
};

void PrintTo(const LikeCase& c, std::ostream* os)
{
    *os << "'" << c.text << "' LIKE '" << c.pattern << "'";
    if (c.escape)
        *os << " ESCAPE '" << c.escape << "'";
}

class Like : public ::testing::TestWithParam<LikeCase> {};

TEST_P(Like, MatchesWithoutRegardToCase)
{
    const LikeCase& c = GetParam();
    // A fresh in-memory connection per case; the default engine registers the program's functions
    // on it.
    Db db(":memory:");
    ASSERT_TRUE(db.isOpen());
    // The numbered parameters bind text, pattern and escape; a null escape selects the form
    // without ESCAPE.
    const QVariant result =
        c.escape ? db.value("SELECT ?1 LIKE ?2 ESCAPE ?3",
                            {QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), QString::fromUtf8(c.escape)})
                 : db.value("SELECT ?1 LIKE ?2", {QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)});
    EXPECT_EQ(result.toInt(), c.expected);
}

// Escape traces: with escape "ä", "xä%y" needs a literal "%" between x and y, and "x%Y" has one
// while Y matches y in any case; with escape "%", "x%%y" needs a literal "%", which "XÄy" lacks.
INSTANTIATE_TEST_SUITE_P(
    Cases, Like,
    ::testing::Values(
        // case folding beyond ASCII
        LikeCase{"ä", "Ä", nullptr, 1}, LikeCase{"ÄRGER", "ärger", nullptr, 1},
        LikeCase{"Straße", "STRAßE", nullptr, 1},
        LikeCase{"Straße", "STRASSE", nullptr, 0}, // one character never matches two
        LikeCase{"Ärger", "Arger", nullptr, 0},    // an umlaut is its own letter
        LikeCase{"ΣΊΣΥΦΟΣ", "σίσυφος", nullptr, 1}, LikeCase{"O'Brien", "o'brien", nullptr, 1},
        // wildcards
        LikeCase{"abc", "a%", nullptr, 1}, LikeCase{"abc", "%C", nullptr, 1}, LikeCase{"abc", "a_c", nullptr, 1},
        LikeCase{"abc", "a_", nullptr, 0}, LikeCase{"abc", "abcd", nullptr, 0}, LikeCase{"abcd", "abc", nullptr, 0},
        LikeCase{"Müller", "M_ller", nullptr, 1}, // "_" is one character, not one byte
        LikeCase{"😀x", "_x", nullptr, 1}, LikeCase{"", "%", nullptr, 1}, LikeCase{"", "_", nullptr, 0},
        LikeCase{"", "", nullptr, 1}, LikeCase{"a", "", nullptr, 0}, LikeCase{"Mississippi", "%ss%ss%", nullptr, 1},
        LikeCase{"Mississippi", "m%s_p%i", nullptr, 1}, LikeCase{"Mississippi", "%pp_pp%", nullptr, 0},
        LikeCase{"aXbXc", "%x%x%", nullptr, 1},
        // escapes
        LikeCase{"10%", "10\\%", "\\", 1}, LikeCase{"100", "10\\%", "\\", 0}, LikeCase{"a_b", "a\\_b", "\\", 1},
        LikeCase{"axb", "a\\_b", "\\", 0}, LikeCase{"a\\b", "a\\\\b", "\\", 1},
        LikeCase{"a", "a\\", "\\", 0},   // a trailing escape matches nothing
        LikeCase{"50%", "50%%", "%", 1}, // the escape loses its wildcard meaning
        LikeCase{"500", "50%%", "%", 0}, LikeCase{"x%Y", "xä%y", "ä", 1}, LikeCase{"XÄy", "x%%y", "%", 0}));

TEST(LikeFunction, NullAndBadEscape)
{
    Db db(":memory:");
    // A NULL text, pattern or escape gives NULL, not 0.
    EXPECT_TRUE(db.value("SELECT NULL LIKE 'a'").isNull());
    EXPECT_TRUE(db.value("SELECT 'a' LIKE NULL").isNull());
    EXPECT_TRUE(db.value("SELECT 'a' LIKE 'a' ESCAPE NULL").isNull());

    // An empty escape and a two-character escape both raise SQLite's own error text.
    for (const char* escape : {"", "ab"}) {
        EXPECT_FALSE(db.exec("SELECT 'a' LIKE 'a' ESCAPE ?", {QString::fromUtf8(escape)}));
        EXPECT_EQ(db.error(), "ESCAPE expression must be a single character");
    }
}

TEST(LikeFunction, NumbersCompareAsText)
{
    Db db(":memory:");
    EXPECT_EQ(db.value("SELECT 12 LIKE '12'").toInt(), 1);
    // 125 is matched as the text "125", so "12_" matches.
    EXPECT_EQ(db.value("SELECT 125 LIKE '12_'").toInt(), 1);
    EXPECT_EQ(db.value("SELECT 12 LIKE '13'").toInt(), 0);
}

TEST(LikeFunction, ManyWildcardsStayFast)
{
    // A matcher that backtracks into every "%" would not finish.
    Db db(":memory:");
    // Twenty thousand characters and eight "%" segments: trying every split of the text among them
    // would not end.
    const QString text(20000, QLatin1Char('a'));
    EXPECT_EQ(db.value("SELECT ? LIKE '%a%a%a%a%a%a%a%a%b'", {text}).toInt(), 0);
    EXPECT_EQ(db.value("SELECT ? LIKE '%a%a%a%a%a%a%a%a%a'", {text}).toInt(), 1);
}

TEST(LikeFunction, PatternLengthLimitHolds)
{
    Db db(":memory:");
    // The limit counts the pattern's bytes: ten "%" are allowed, eleven exceed it.
    sqlite3_limit(db.handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 10);
    EXPECT_TRUE(db.exec("SELECT 'a' LIKE '%%%%%%%%%%'"));
    EXPECT_FALSE(db.exec("SELECT 'a' LIKE '%%%%%%%%%%%'"));
    EXPECT_EQ(db.error(), "LIKE or GLOB pattern too complex");
}

TEST(LikeFunction, FindsRowsThroughCaseInsensitiveKeys)
{
    // A NOCASE key index must not let SQLite's ASCII-only LIKE shortcut skip "Ärger".
    Db db(":memory:");
    ASSERT_TRUE(db.exec("CREATE TABLE t (k TEXT NOT NULL COLLATE NOCASE PRIMARY KEY)"));
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES ('Ärger'), ('Ahnung'), ('O''Brien')"));
    // The pattern's lower-case "ä" must still find "Ärger" through the NOCASE key.
    EXPECT_EQ(testsupport::column(db.rows("SELECT k FROM t WHERE k LIKE 'är%'")), QStringList{"Ärger"});
    EXPECT_EQ(testsupport::column(db.rows("SELECT k FROM t WHERE k LIKE ?", {"o'BRIEN"})), QStringList{"O'Brien"});
}

TEST(CaseFunctions, ConvertOneCharacterAtATime)
{
    Db db(":memory:");
    // Each character maps to one character, so ß stays ß instead of becoming two letters.
    EXPECT_EQ(db.value("SELECT upper('weiß straße')").toString(), "WEIß STRAßE");
    EXPECT_EQ(db.value("SELECT upper('äöü éçñ')").toString(), "ÄÖÜ ÉÇÑ");
    EXPECT_EQ(db.value("SELECT lower('ÄÖÜ STRAßE')").toString(), "äöü straße");
    EXPECT_TRUE(db.value("SELECT upper(NULL)").isNull());
    EXPECT_TRUE(db.value("SELECT lower(NULL)").isNull());
    // A number comes back as text.
    EXPECT_EQ(db.value("SELECT upper(12) || typeof(upper(12))").toString(), "12text");
}

TEST(QumaCollation, SortsNamesInGermanOrder)
{
    Db db(":memory:");
    ASSERT_TRUE(db.exec("CREATE TABLE t (name TEXT)"));
    // The list is inserted in mixed order so the sort, not insertion order, yields the expected
    // list.
    const QStringList names{"Zebra", "Ahnung", "Ähnlich", "Bär", "Affe",     "Baum",   "zeta",
                            "Ärger", "öl",     "Ozean",   "Oma", "Strassen", "Straße", "Strasse"};
    for (const QString& n : names)
        ASSERT_TRUE(db.exec("INSERT INTO t VALUES (?)", {n}));
    // Umlauts beside their base letters, "ß" as "ss", small and capital letters mixed.
    const QStringList expected{"Affe", "Ähnlich", "Ahnung",  "Ärger",  "Bär",      "Baum",  "öl",
                               "Oma",  "Ozean",   "Strasse", "Straße", "Strassen", "Zebra", "zeta"};
    EXPECT_EQ(testsupport::column(db.rows("SELECT name FROM t ORDER BY name COLLATE QUMA")), expected);
    // Collation names ignore case, so both spellings give the same order.
    EXPECT_EQ(testsupport::column(db.rows("SELECT name FROM t ORDER BY name COLLATE quma")), expected);
}

TEST(QumaCollation, ComparesWithoutRegardToCaseOnly)
{
    Db db(":memory:");
    struct Case {
        const char* a;
        const char* b;
        int equal;
    };
    // Only case differences count as equal: Ä is not A, ü is not ue, and similar sounds are not
    // merged.
    for (const Case& c : {Case{"zeta", "ZETA", 1}, Case{"Ärger", "äRGER", 1}, Case{"STRAßE", "straße", 1},
                          Case{"Ärger", "Arger", 0}, Case{"Müller", "Mueller", 0}, Case{"Meier", "Meyer", 0}}) {
        EXPECT_EQ(db.value("SELECT ?1 = ?2 COLLATE QUMA", {QString::fromUtf8(c.a), QString::fromUtf8(c.b)}).toInt(),
                  c.equal)
            << c.a << " = " << c.b;
    }
}

TEST(Registration, UsableInUntrustedSchemaAndIndexes)
{
    // Views and triggers of a file from someone else may call only innocuous functions,
    // and an index on an expression only deterministic ones.
    Db db(":memory:");
    int trusted = -1;
    // Turns trusted schema off and reads the setting back to confirm it took effect.
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted);
    ASSERT_EQ(trusted, 0);
    ASSERT_TRUE(db.exec("CREATE TABLE t (x TEXT)"));
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES ('Ärger')"));
    // like('ä!%', x, '!') is x LIKE 'ä!%' ESCAPE '!', which needs a literal "%" after the Ä, so e
    // is 0 for "Ärger".
    ASSERT_TRUE(db.exec("CREATE VIEW v AS SELECT upper(x) AS u, lower(x) AS l, x LIKE 'ä%' AS k, "
                        "like('ä!%', x, '!') AS e FROM t"))
        << db.error().toStdString();
    EXPECT_EQ(db.rows("SELECT u, l, k, e FROM v").value(0),
              (testsupport::Row{"ÄRGER", "ärger", qlonglong(1), qlonglong(0)}))
        << db.error().toStdString();
    EXPECT_TRUE(db.exec("CREATE INDEX ix ON t (lower(x))")) << db.error().toStdString();
    EXPECT_TRUE(db.exec("CREATE INDEX ix2 ON t (x COLLATE QUMA)")) << db.error().toStdString();
}

TEST(Registration, EachConnectionHasItsOwn)
{
    // Closing the first connection must leave the second's collation working.
    auto a = std::make_unique<Db>(":memory:");
    Db b(":memory:");
    a.reset();
    // Ä sorts with A, so 'b' is not less, while 'a' comes before 'Ä' as a plain letter precedes
    // its umlaut.
    EXPECT_EQ(b.value("SELECT 'b' < 'Ä' COLLATE QUMA").toInt(), 0);
    EXPECT_EQ(b.value("SELECT 'a' < 'Ä' COLLATE QUMA").toInt(), 1);
}

} // namespace
