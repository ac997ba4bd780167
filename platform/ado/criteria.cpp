/*
 * Parses the criteria of Find and Filter and the keys of Sort into structures that are evaluated
 * on rows in memory. A Lexer turns the text into tokens, and a recursive Parser builds a tree of
 * Criteria::Node: OR over AND over bracketed factors or single comparisons. Each field name is
 * resolved to a column through the Store while parsing, so an unknown field fails before any row
 * is seen. Node::eval compares a row's value with the parsed literal in the value's own terms:
 * truth values, numbers, date-times, and otherwise collated text. compareValues and likeMatch
 * apply the value ordering and the pattern rules that Sort and LIKE use.
 */
#include "ado/criteria_p.h"

#include "ado/error.h"
#include "ado/sqlitefunctions.h"
#include "ado/values.h"
#include "runtime/datetext.h"
#include "runtime/numeric.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace ado::detail {

namespace {

// Like is kept apart from the ordering operators. apply never receives it and returns false for
// it.
enum class Op { Like, Eq, Ne, Lt, Gt, Le, Ge };

// The parsed right-hand side of a comparison. kind says which single member holds the value.
struct Literal {
    enum Kind { Text, Number, Date, Bool, Null } kind = Null;
    QString text;
    double number = 0;
    QDateTime date;
    bool boolean = false;
};

// For Name, String and Date, text holds the content without its brackets, quotes or hashes. For Op
// and Number it holds the characters as written.
struct Token {
    enum Kind { End, Name, String, Date, Number, Op, Open, Close } kind = End;
    QString text;
};

[[noreturn]] void badCriteria() { raiseError(ErrInvalidArgument); }

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); }

// Keeps a reference to the text, so the text must outlive the lexer. Each next() skips blanks and
// returns one token, or End once the text is used up. It raises ErrInvalidArgument on a character
// that starts no token and on an unclosed quote, '#' or '['.
class Lexer {
public:
    explicit Lexer(const QString& text) : m_s(text) {}

    Token next()
    {
        const int n = int(m_s.size());
        while (m_i < n && m_s.at(m_i).isSpace())
            ++m_i;
        if (m_i >= n)
            return Token{Token::End, QString()};
        const QChar c = m_s.at(m_i);
        if (c == QLatin1Char('\'')) {
            QString value;
            ++m_i;
            while (true) {
                if (m_i >= n)
                    badCriteria();
                // Inside a string a doubled quote is one quote, and a single quote ends the
                // string.
                if (m_s.at(m_i) == QLatin1Char('\'')) {
                    if (m_i + 1 < n && m_s.at(m_i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                value += m_s.at(m_i++);
            }
            return Token{Token::String, value};
        }
        if (c == QLatin1Char('#')) {
            const int close = int(m_s.indexOf(QLatin1Char('#'), m_i + 1));
            if (close < 0)
                badCriteria();
            const QString inner = m_s.mid(m_i + 1, close - m_i - 1);
            m_i = close + 1;
            return Token{Token::Date, inner};
        }
        if (c == QLatin1Char('[')) {
            const int close = int(m_s.indexOf(QLatin1Char(']'), m_i + 1));
            if (close < 0)
                badCriteria();
            const QString inner = m_s.mid(m_i + 1, close - m_i - 1);
            m_i = close + 1;
            return Token{Token::Name, inner};
        }
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            ++m_i;
            return Token{c == QLatin1Char('(') ? Token::Open : Token::Close, QString(c)};
        }
        // Reads either two characters ("<=", ">=", "==", "!=", "<>") or a single one. The parser
        // accepts only the operators in its table, so "!" or "==" fail there.
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('!')) {
            int j = m_i + 1;
            if (j < n && (m_s.at(j) == QLatin1Char('=') || (c == QLatin1Char('<') && m_s.at(j) == QLatin1Char('>'))))
                ++j;
            const QString op = m_s.mid(m_i, j - m_i);
            m_i = j;
            return Token{Token::Op, op};
        }
        // A sign or a dot starts a number only before a digit or a dot, so "-5" and ".5" are
        // numbers while a lone "-" falls through to the error. The regex then takes the longest
        // number at this offset, such as "1.5e3".
        if (c.isDigit()
            || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')) && m_i + 1 < n
                && (m_s.at(m_i + 1).isDigit() || m_s.at(m_i + 1) == QLatin1Char('.')))) {
            static const QRegularExpression number(QStringLiteral("[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
            const auto m =
                number.match(m_s, m_i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (!m.hasMatch())
                badCriteria();
            m_i = int(m.capturedEnd());
            return Token{Token::Number, m.captured()};
        }
        // This branch is checked after numbers, so a word may contain digits and dots
        // ("Kunde.Nr2"). A word that starts with a digit is read as a number instead.
        if (isNameChar(c)) {
            int j = m_i;
            while (j < n && isNameChar(m_s.at(j)))
                ++j;
            const QString word = m_s.mid(m_i, j - m_i);
            m_i = j;
            return Token{Token::Name, word};
        }
        badCriteria();
    }

private:
    const QString& m_s;
    int m_i = 0;
};

// One collator per thread, built once from nameCollator().
const QCollator& germanCollator()
{
    static thread_local const QCollator collator = nameCollator();
    return collator;
}

int sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// Tries the C locale first and then the default locale, ignoring outer blanks. So "1.5" always
// parses, and "1,5" parses where the default locale uses a decimal comma.
bool parseNumber(const QString& s, double* out)
{
    bool ok = false;
    *out = QLocale::c().toDouble(s.trimmed(), &ok);
    if (!ok)
        *out = QLocale().toDouble(s.trimmed(), &ok);
    return ok;
}

int textCompare(const QString& a, const QString& b) { return germanCollator().compare(a, b); }

// Gives the truth value of a literal for a Yes/No field: TRUE/FALSE, a nonzero number, or a text
// of true/wahr/false/falsch or of a number. ok is false for dates, Null and other texts, and such
// a comparison then matches no row.
bool truthOf(const Literal& lit, bool* ok)
{
    *ok = true;
    switch (lit.kind) {
    case Literal::Bool: return lit.boolean;
    case Literal::Number: return lit.number != 0;
    case Literal::Text: {
        const QString t = lit.text.trimmed();
        if (t.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1StringView("wahr"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1StringView("falsch"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (parseNumber(t, &d))
            return d != 0;
        break;
    }
    default: break;
    }
    *ok = false;
    return false;
}

// The text a literal is compared as when the field is neither Yes/No, number nor date. Numbers are
// written with up to 15 significant digits, dates through criteriaText, and truth values as
// True/False.
QString literalText(const Literal& lit)
{
    switch (lit.kind) {
    case Literal::Text: return lit.text;
    case Literal::Number: return QString::number(lit.number, 'g', 15);
    case Literal::Date: return criteriaText(lit.date);
    case Literal::Bool: return lit.boolean ? QStringLiteral("True") : QStringLiteral("False");
    default: return QString();
    }
}

// Compares a non-Null field value with a literal in the value's own terms.
bool compareWithLiteral(const QVariant& v, const Literal& lit, int* cmp)
{
    // cmp is the field minus the literal, both taken as 0/1. A True field against FALSE gives 1,
    // so "> FALSE" matches it.
    if (v.typeId() == QMetaType::Bool) {
        bool ok = false;
        const bool truth = truthOf(lit, &ok);
        if (!ok)
            return false;
        *cmp = int(v.toBool()) - int(truth);
        return true;
    }
    // Here TRUE counts as -1, so a number field "= TRUE" matches rows holding -1. A text that does
    // not parse as a number, a date literal or a Null literal makes the comparison fail.
    if (runtime::isNumeric(v)) {
        double d = 0;
        if (lit.kind == Literal::Number)
            d = lit.number;
        else if (lit.kind == Literal::Bool)
            d = lit.boolean ? -1 : 0;
        else if (lit.kind != Literal::Text || !parseNumber(lit.text, &d))
            return false;
        *cmp = sign(v.toDouble() - d);
        return true;
    }
    // A date field takes a date literal, or a text read by parseDateTimeText. Any other kind
    // leaves d invalid and matches nothing. QDate and QDateTime values are both brought into the
    // naive form of the literal before comparing.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        QDateTime d;
        if (lit.kind == Literal::Date)
            d = lit.date;
        else if (lit.kind == Literal::Text)
            d = parseDateTimeText(lit.text);
        if (!d.isValid())
            return false;
        const QDateTime value =
            v.typeId() == QMetaType::QDate ? runtime::naiveDateTime(v.toDate()) : runtime::toNaive(v.toDateTime());
        *cmp = value < d ? -1 : value > d ? 1 : 0;
        return true;
    }
    *cmp = textCompare(criteriaText(v), literalText(lit));
    return true;
}

bool apply(Op op, int cmp)
{
    switch (op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Gt: return cmp > 0;
    case Op::Le: return cmp <= 0;
    case Op::Ge: return cmp >= 0;
    default: return false;
    }
}

// Looks up the case-folded name in the store's name index and maps that position through visible
// to the row's column, so "kunde" finds "Kunde". An unknown name raises ErrItemNotFound and names
// the field.
int resolveField(const QString& name, const Store& store)
{
    const auto it = store.byName.constFind(name.toCaseFolded());
    if (it == store.byName.constEnd())
        raiseError(ErrItemNotFound, QStringLiteral("Das Feld '%1' wurde in der Auflistung nicht gefunden.").arg(name));
    return store.visible.at(*it);
}

} // namespace

// Compare nodes use column, op and literal, plus foldedPattern for LIKE. And and Or nodes use only
// left and right. The children are shared and const, so a parsed Criteria copies cheaply.
struct Criteria::Node {
    enum Kind { Compare, And, Or } kind = Compare;
    int column = -1;
    Op op = Op::Eq;
    Literal literal;
    QString foldedPattern;
    std::shared_ptr<const Node> left, right;

    bool eval(const RowData& row) const
    {
        switch (kind) {
        case And: return left->eval(row) && right->eval(row);
        case Or: return left->eval(row) || right->eval(row);
        case Compare: break;
        }
        const QVariant v = row.values.at(column);
        // LIKE never matches a Null field. Any other value is matched as its folded text form.
        if (op == Op::Like)
            return !isNull(v) && likeMatch(criteriaText(v).toCaseFolded(), foldedPattern);
        // With a Null literal, "= NULL" matches Null fields and "<> NULL" every other field. The
        // parser allows no other operator with NULL.
        if (literal.kind == Literal::Null)
            return op == Op::Eq ? isNull(v) : !isNull(v);
        // Every other comparison fails on a Null field, so "<> 'x'" skips Null rows too.
        if (isNull(v))
            return false;
        int cmp = 0;
        return compareWithLiteral(v, literal, &cmp) && apply(op, cmp);
    }
};

namespace {

// Keeps one token of lookahead in m_token, read first by the constructor. Each parse step consumes
// its tokens through advance().
class Parser {
public:
    Parser(const QString& text, const Store& store) : m_lexer(text), m_store(store) { advance(); }

    // OR binds loosest and groups to the left. "a = 1 OR b = 2 AND c = 3" becomes a = 1 OR (b = 2
    // AND c = 3).
    std::shared_ptr<const Criteria::Node> parseCombined()
    {
        auto left = parseAnd();
        while (isWord("OR")) {
            advance();
            auto node = std::make_shared<Criteria::Node>();
            node->kind = Criteria::Node::Or;
            node->left = left;
            node->right = parseAnd();
            left = node;
        }
        return left;
    }

    std::shared_ptr<const Criteria::Node> parseComparison()
    {
        if (m_token.kind != Token::Name)
            badCriteria();
        auto node = std::make_shared<Criteria::Node>();
        node->column = resolveField(m_token.text, m_store);
        advance();
        // LIKE is recognised as a word in any case. Any other operator must be an Op token found
        // in the table.
        if (isWord("LIKE")) {
            node->op = Op::Like;
        } else if (m_token.kind == Token::Op) {
            static const QHash<QString, Op> ops = {{QStringLiteral("="), Op::Eq},  {QStringLiteral("<>"), Op::Ne},
                                                   {QStringLiteral("!="), Op::Ne}, {QStringLiteral("<"), Op::Lt},
                                                   {QStringLiteral(">"), Op::Gt},  {QStringLiteral("<="), Op::Le},
                                                   {QStringLiteral(">="), Op::Ge}};
            const auto it = ops.constFind(m_token.text);
            if (it == ops.constEnd())
                badCriteria();
            node->op = *it;
        } else {
            badCriteria();
        }
        advance();
        node->literal = parseLiteral();
        // LIKE needs a text literal, and its pattern is folded once here rather than per row. A
        // NULL with an ordering operator such as "<" raises.
        if (node->op == Op::Like) {
            if (node->literal.kind != Literal::Text)
                badCriteria();
            node->foldedPattern = node->literal.text.toCaseFolded();
        } else if (node->literal.kind == Literal::Null && node->op != Op::Eq && node->op != Op::Ne) {
            badCriteria();
        }
        return node;
    }

    bool atEnd() const { return m_token.kind == Token::End; }

private:
    std::shared_ptr<const Criteria::Node> parseAnd()
    {
        auto left = parseFactor();
        while (isWord("AND")) {
            advance();
            auto node = std::make_shared<Criteria::Node>();
            node->kind = Criteria::Node::And;
            node->left = left;
            node->right = parseFactor();
            left = node;
        }
        return left;
    }

    // A bracket opens a full OR/AND expression, and the closing bracket is required.
    std::shared_ptr<const Criteria::Node> parseFactor()
    {
        if (m_token.kind == Token::Open) {
            advance();
            auto inner = parseCombined();
            if (m_token.kind != Token::Close)
                badCriteria();
            advance();
            return inner;
        }
        return parseComparison();
    }

    Literal parseLiteral()
    {
        Literal lit;
        switch (m_token.kind) {
        case Token::String:
            lit.kind = Literal::Text;
            lit.text = m_token.text;
            break;
        case Token::Number:
            lit.kind = Literal::Number;
            if (!parseNumber(m_token.text, &lit.number))
                badCriteria();
            break;
        // #3/7/2004 10:00# becomes 2004-03-07 10:00:00, and missing hours, minutes or seconds read
        // as 0. Text that does not fit this pattern is read in the stored form. If neither yields
        // a valid date-time, the check below raises.
        case Token::Date: {
            // The same forms the SQL text accepts, month first.
            static const QRegularExpression us(
                QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
            const auto m = us.match(m_token.text);
            if (m.hasMatch()) {
                lit.date =
                    runtime::naiveDateTime(QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()),
                                           QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()));
            } else {
                lit.date = parseStoredDateTime(QStringView(m_token.text).trimmed());
            }
            if (!lit.date.isValid())
                badCriteria();
            lit.kind = Literal::Date;
            break;
        }
        // Only TRUE, FALSE and NULL are accepted as bare words, in any case. Any other name, such
        // as a second field, raises, so a field cannot be compared with another field.
        case Token::Name:
            if (isWord("TRUE") || isWord("FALSE")) {
                lit.kind = Literal::Bool;
                lit.boolean = isWord("TRUE");
            } else if (isWord("NULL")) {
                lit.kind = Literal::Null;
            } else {
                badCriteria();
            }
            break;
        default: badCriteria();
        }
        advance();
        return lit;
    }

    bool isWord(const char* word) const
    {
        return m_token.kind == Token::Name && m_token.text.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
    }
    void advance() { m_token = m_lexer.next(); }

    Lexer m_lexer;
    const Store& m_store;
    Token m_token;
};

} // namespace

// Without combined, only one comparison is read (Find). A token left over, such as an AND in a
// Find text, raises.
Criteria Criteria::parse(const QString& text, const Store& store, bool combined)
{
    Parser parser(text, store);
    Criteria c;
    c.m_root = combined ? parser.parseCombined() : parser.parseComparison();
    if (!parser.atEnd())
        badCriteria();
    return c;
}

// A Criteria without a root matches no row.
bool Criteria::matches(const RowData& row) const { return m_root && m_root->eval(row); }

// "[Name] DESC, Ort" gives two keys: Name descending and Ort ascending. An empty part raises,
// which covers a trailing comma and an empty text.
QList<SortKey> parseSort(const QString& text, const Store& store)
{
    QList<SortKey> keys;
    const QStringList parts = text.split(QLatin1Char(','));
    for (QString part : parts) {
        part = part.trimmed();
        if (part.isEmpty())
            badCriteria();
        SortKey key;
        // Only the word after the last blank is checked for ASC/DESC. Anything else stays part of
        // the field name.
        const int blank = int(part.lastIndexOf(QLatin1Char(' ')));
        if (blank > 0) {
            const QString word = part.mid(blank + 1);
            if (word.compare(QLatin1StringView("DESC"), Qt::CaseInsensitive) == 0) {
                key.descending = true;
                part = part.left(blank).trimmed();
            } else if (word.compare(QLatin1StringView("ASC"), Qt::CaseInsensitive) == 0) {
                part = part.left(blank).trimmed();
            }
        }
        if (part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']')))
            part = part.mid(1, part.size() - 2);
        key.column = resolveField(part, store);
        keys.append(key);
    }
    return keys;
}

// Null sorts first, and two Nulls are equal.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb)
        return int(nb) - int(na) == 0 ? 0 : (na ? -1 : 1);
    // Yes/No values count as -1/0 beside numbers, so True sorts before False in ascending order.
    const bool numA = runtime::isNumeric(a) || a.typeId() == QMetaType::Bool;
    const bool numB = runtime::isNumeric(b) || b.typeId() == QMetaType::Bool;
    if (numA && numB) {
        const double x = a.typeId() == QMetaType::Bool ? (a.toBool() ? -1 : 0) : a.toDouble();
        const double y = b.typeId() == QMetaType::Bool ? (b.toBool() ? -1 : 0) : b.toDouble();
        return sign(x - y);
    }
    // Only two QDateTime values are compared as date-times. Any other mix falls back to collated
    // text.
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = runtime::toNaive(a.toDateTime()), y = runtime::toNaive(b.toDateTime());
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return textCompare(criteriaText(a), criteriaText(b));
}

// A wildcard match with backtracking. star remembers the last "*" or "%" and mark the text
// position it started at. On a mismatch the star takes one more character and matching resumes
// after it. For "müller" and "m*r", the "*" grows until "r" meets the last character.
bool likeMatch(QStringView text, QStringView pattern)
{
    const auto isAny = [](QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('%'); };
    const auto isOne = [](QChar c) { return c == QLatin1Char('?') || c == QLatin1Char('_'); };
    qsizetype t = 0, p = 0, star = -1, mark = 0;
    const qsizetype n = text.size(), m = pattern.size();
    while (t < n) {
        if (p < m && isAny(pattern[p])) {
            star = p++;
            mark = t;
        } else if (p < m && (isOne(pattern[p]) || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (star >= 0) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Trailing wildcards match the empty rest, so "abc" matches "abc*". An empty text matches only
    // a pattern made entirely of wildcards.
    while (p < m && isAny(pattern[p]))
        ++p;
    return p == m;
}

} // namespace ado::detail
