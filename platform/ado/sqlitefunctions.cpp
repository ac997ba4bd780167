#include "ado/sqlitefunctions.h"

#include "runtime/datetext.h"

#include <QChar>
#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

#include <sqlite3.h>

namespace ado {

namespace {

constexpr int FunctionFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

QString textOf(sqlite3_value* value)
{
    // sqlite3_value_text must come before sqlite3_value_bytes: it does the conversion.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void resultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// --- collation ---------------------------------------------------------------------------

int compareQuma(void* collator, int size1, const void* text1, int size2, const void* text2)
{
    const QString a = QString::fromUtf8(static_cast<const char*>(text1), size1);
    const QString b = QString::fromUtf8(static_cast<const char*>(text2), size2);
    return static_cast<const QCollator*>(collator)->compare(a, b);
}

void destroyCollator(void* collator) { delete static_cast<QCollator*>(collator); }

// --- LIKE --------------------------------------------------------------------------------

struct PatternItem {
    enum Kind { Literal, AnyOne, AnyRun } kind;
    char32_t folded;
};

using CodePoints = QList<uint>; // what QString::toUcs4 gives

CodePoints foldedCodePoints(const QString& text)
{
    CodePoints out = text.toUcs4();
    for (uint& c : out)
        c = QChar::toCaseFolded(char32_t(c));
    return out;
}

// Returns false for a pattern that ends in its escape character: it can match nothing.
bool compilePattern(const QString& pattern, std::optional<char32_t> escape, QList<PatternItem>& out)
{
    const CodePoints chars = pattern.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        // The escape character is tested first, so an escape of "%" or "_" takes that
        // character's wildcard meaning away.
        if (escape && c == *escape) {
            if (++i == chars.size())
                return false;
            out.append({PatternItem::Literal, QChar::toCaseFolded(char32_t(chars[i]))});
        } else if (c == U'%') {
            if (out.isEmpty() || out.last().kind != PatternItem::AnyRun)
                out.append({PatternItem::AnyRun, 0});
        } else if (c == U'_') {
            out.append({PatternItem::AnyOne, 0});
        } else {
            out.append({PatternItem::Literal, QChar::toCaseFolded(c)});
        }
    }
    return true;
}

// Greedy matching that falls back to the last "%" only: at worst pattern length times
// text length steps, never exponential.
bool matches(const QList<PatternItem>& pattern, const CodePoints& text)
{
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype runP = -1;
    qsizetype runT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == PatternItem::AnyRun) {
            runP = p++;
            runT = t;
        } else if (p < pattern.size() && (pattern[p].kind == PatternItem::AnyOne || pattern[p].folded == text[t])) {
            ++p;
            ++t;
        } else if (runP >= 0) {
            p = runP + 1;
            t = ++runT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == PatternItem::AnyRun)
        ++p;
    return p == pattern.size();
}

// like(pattern, text[, escape]): "text LIKE pattern ESCAPE escape" in SQL.
void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return; // NULL, as the built-in LIKE answers
    }
    sqlite3* db = sqlite3_context_db_handle(context);
    // Same guard as the built-in LIKE against patterns made to be slow.
    if (sqlite3_value_bytes(argv[0]) > sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    std::optional<char32_t> escape;
    if (argc == 3) {
        const CodePoints e = textOf(argv[2]).toUcs4();
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.first();
    }
    QList<PatternItem> pattern;
    const bool ok =
        compilePattern(textOf(argv[0]), escape, pattern) && matches(pattern, foldedCodePoints(textOf(argv[1])));
    sqlite3_result_int(context, ok ? 1 : 0);
}

// --- upper / lower -----------------------------------------------------------------------

template <QString (*Convert)(QStringView)> void caseFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    resultText(context, Convert(textOf(argv[0])));
}

} // namespace

QCollator nameCollator()
{
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void registerFunctions(sqlite3* db)
{
    auto* collator = new QCollator(nameCollator());
    // One collator per connection: a connection is used by one thread at a time, a shared
    // collator would not be. SQLite frees it with the connection, but not when this fails.
    if (sqlite3_create_collation_v2(db, "QUMA", SQLITE_UTF8, collator, compareQuma, destroyCollator) != SQLITE_OK)
        delete collator;

    sqlite3_create_function_v2(db, "like", 2, FunctionFlags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, FunctionFlags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "upper", 1, FunctionFlags, nullptr, caseFunction<runtime::ucase>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "lower", 1, FunctionFlags, nullptr, caseFunction<runtime::lcase>, nullptr, nullptr,
                               nullptr);
}

} // namespace ado
