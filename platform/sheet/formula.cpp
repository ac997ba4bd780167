/*
 * Turns cell areas into A1 and R1C1 address text and back, and parses and evaluates the reports'
 * formulas. tokenise scans an R1C1 formula into tokens and checks each reference's range. Parser
 * walks those tokens by recursive descent. Formula::fromR1C1 runs Parser with no reader only to
 * check the grammar, so a bad formula fails when it is built. toA1 rewrites the kept tokens, and
 * evaluate runs Parser again against a CellReader on each call, keeping no result.
 */
#include "sheet/formula.h"

#include "runtime/vberror.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace sheet {

// Bijective base 26, where each letter is 1 to 26 and there is no zero digit. For 28: (27 % 26) =
// 1 gives 'B', then 27 / 26 = 1 gives 'A', so "AB". Zero or a negative column gives an empty
// string.
QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        letters.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

namespace {

// Same digits as columnLetters, gathered lowest first in a stack buffer and then appended in
// reverse. A column up to MaxColumns needs three of the eight slots.
void appendColumn(QString& out, int column)
{
    char16_t letters[8];
    int n = 0;
    for (; column > 0; column = (column - 1) / 26)
        letters[n++] = char16_t(u'A' + (column - 1) % 26);
    while (n > 0)
        out += QChar(letters[--n]);
}

// Negative numbers go through QString::number. Otherwise the digits are collected lowest first;
// twelve slots hold any non-negative int.
void appendNumber(QString& out, int number)
{
    if (number < 0) {
        out += QString::number(number);
        return;
    }
    char16_t digits[12];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (n > 0)
        out += QChar(digits[--n]);
}

// Appended in place: saving writes one for every reference of every formula.
void appendA1(QString& out, const Area& area, bool absolute)
{
    auto dollar = [&] {
        if (absolute)
            out += QLatin1Char('$');
    };
    // Whole columns are tested first, so an area that is the whole sheet is written as columns
    // ("$A:$XFD"). A single whole column still gets both ends ("$C:$C").
    if (area.wholeColumns() || area.wholeRows()) {
        const bool columns = area.wholeColumns();
        dollar();
        columns ? appendColumn(out, area.left) : appendNumber(out, area.top);
        out += QLatin1Char(':');
        dollar();
        columns ? appendColumn(out, area.right) : appendNumber(out, area.bottom);
        return;
    }
    dollar();
    appendColumn(out, area.left);
    dollar();
    appendNumber(out, area.top);
    // A one-cell area has no ":" part, e.g. "$E$2".
    if (area.rows() > 1 || area.columns() > 1) {
        out += QLatin1Char(':');
        dollar();
        appendColumn(out, area.right);
        dollar();
        appendNumber(out, area.bottom);
    }
}

} // namespace

QString a1Address(const Area& area, bool absolute)
{
    QString text;
    appendA1(text, area, absolute);
    return text;
}

// Unlike a1Address, a single whole column or row has no second part: "C3" and "R1", not "C3:C3".
// The whole sheet comes out as "C1:C16384".
QString r1c1Address(const Area& area)
{
    if (area.wholeColumns()) {
        QString text = QLatin1Char('C') + QString::number(area.left);
        return area.columns() > 1 ? text + QStringLiteral(":C") + QString::number(area.right) : text;
    }
    if (area.wholeRows()) {
        QString text = QLatin1Char('R') + QString::number(area.top);
        return area.rows() > 1 ? text + QStringLiteral(":R") + QString::number(area.bottom) : text;
    }
    // The reports ask for one of these for every row they fill.
    QString text;
    text.reserve(24);
    text += QLatin1Char('R');
    appendNumber(text, area.top);
    text += QLatin1Char('C');
    appendNumber(text, area.left);
    if (area.rows() > 1 || area.columns() > 1) {
        text += QStringLiteral(":R");
        appendNumber(text, area.bottom);
        text += QLatin1Char('C');
        appendNumber(text, area.right);
    }
    return text;
}

namespace {

// At most three letters. "XFD" gives 16384, while "ZZZ" gives 18278, which is past MaxColumns and
// so gives 0. Callers pass only ASCII letters.
int lettersToColumn(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (QChar c : letters)
        column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
    return column <= MaxColumns ? column : 0;
}

// A run of at most 9 ASCII digits.
int digitsValue(QStringView digits)
{
    // Does no checking. Callers pass only digits, and nine digits at most still fit in an int.
    int value = 0;
    for (const QChar d : digits)
        value = value * 10 + (d.unicode() - u'0');
    return value;
}

// 0 means "no row": empty, longer than nine digits, non-digit, "0", or past MaxRows.
int toRow(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 9
        || std::any_of(digits.begin(), digits.end(), [](QChar d) { return d < u'0' || d > u'9'; }))
        return 0;
    const int row = digitsValue(digits);
    return row >= 1 && row <= MaxRows ? row : 0;
}

// Orders the corners, so "B5:A1" gives top 1, left 1, bottom 5, right 2.
Area normalised(int r1, int c1, int r2, int c2)
{
    return Area{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

} // namespace

std::optional<Area> parseA1(QStringView text)
{
    // A "$" may stand before any part, and it is only accepted: the Area records no absoluteness.
    // The digit limit of seven only bounds the text; toRow checks the range.
    static const QRegularExpression cell(
        QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})(?::\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7}))?$"));
    static const QRegularExpression cols(QStringLiteral("^\\$?([A-Za-z]{1,3}):\\$?([A-Za-z]{1,3})$"));
    static const QRegularExpression rows(QStringLiteral("^\\$?([0-9]{1,7}):\\$?([0-9]{1,7})$"));
    const QString t = text.trimmed().toString();
    if (const auto m = cell.match(t); m.hasMatch()) {
        const int c1 = lettersToColumn(m.capturedView(1)), r1 = toRow(m.capturedView(2));
        const int c2 = m.hasCaptured(3) ? lettersToColumn(m.capturedView(3)) : c1;
        const int r2 = m.hasCaptured(4) ? toRow(m.capturedView(4)) : r1;
        if (c1 && r1 && c2 && r2)
            return normalised(r1, c1, r2, c2);
    } else if (const auto m = cols.match(t); m.hasMatch()) {
        const int c1 = lettersToColumn(m.capturedView(1)), c2 = lettersToColumn(m.capturedView(2));
        // A column range spans rows 1 to MaxRows, so wholeColumns() is true on the result and
        // a1Address writes it back as "$C:$D".
        if (c1 && c2)
            return normalised(1, c1, MaxRows, c2);
    } else if (const auto m = rows.match(t); m.hasMatch()) {
        const int r1 = toRow(m.capturedView(1)), r2 = toRow(m.capturedView(2));
        if (r1 && r2)
            return normalised(r1, 1, r2, MaxColumns);
    }
    return std::nullopt;
}

// Accepts only "RnCn" and "RnCn:RnCn", in either letter case. There are no bracketed relative
// parts, no whole rows or columns, and no trailing text.
std::optional<Area> parseR1C1(QStringView text)
{
    // By hand: every reference of every formula passes here.
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    // Consumes every digit in the run and only then rejects a run longer than `most`. With that
    // many digits, the next letter test fails on the digit that follows.
    auto digits = [&](qsizetype most) -> QStringView {
        const qsizetype from = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - from >= 1 && i - from <= most ? t.mid(from, i - from) : QStringView();
    };
    // Adding 32 to an upper-case ASCII letter gives its lower-case form.
    auto letter = [&](char16_t upper) {
        if (i < t.size() && (t[i] == QChar(upper) || t[i] == QChar(char16_t(upper + 32)))) {
            ++i;
            return true;
        }
        return false;
    };
    auto cell = [&](int& row, int& column) {
        if (!letter(u'R'))
            return false;
        const QStringView r = digits(7);
        if (r.isEmpty() || !letter(u'C'))
            return false;
        const QStringView c = digits(5);
        if (c.isEmpty())
            return false;
        // The row is range-checked here through toRow. The column is only converted, and its range
        // is checked once both cells are read.
        row = toRow(r);
        column = digitsValue(c);
        return true;
    };
    int r1 = 0, c1 = 0;
    if (!cell(r1, c1))
        return std::nullopt;
    int r2 = r1, c2 = c1;
    if (i < t.size() && t[i] == u':') {
        ++i;
        if (!cell(r2, c2))
            return std::nullopt;
    }
    // Anything left over, such as "R1C1X", makes the whole text invalid.
    if (i != t.size())
        return std::nullopt;
    if (!r1 || !r2 || c1 < 1 || c2 < 1 || c1 > MaxColumns || c2 > MaxColumns)
        return std::nullopt;
    return normalised(r1, c1, r2, c2);
}

// A name that would read as an A1 address must be quoted even though it matches `plain`. "AB12"
// becomes "'AB12'", while "Sheet1" (five letters) is left as it is.
QString quotedSheetName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch() && !parseA1(name))
        return name;
    QString escaped = name;
    // Apostrophes inside are doubled: "Q'3" becomes "'Q''3'".
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// ---- tokens ------------------------------------------------------------------------------

namespace {

// raise does not return, so callers need no value or branch after invalidFormula.
[[noreturn]] void invalidFormula(const QString& text)
{
    runtime::raise(ErrApplication, QStringLiteral("Die Formel enthält einen Fehler: %1").arg(text));
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The digits from i on, up to `most` of them; 0 when there are none or more.
qsizetype digitRun(const QString& text, qsizetype i, qsizetype most)
{
    qsizetype n = 0;
    while (i + n < text.size() && isAsciiDigit(text.at(i + n)))
        ++n;
    // A run longer than `most` counts as no run, so cellRef rejects "R12345678C1".
    return n <= most ? n : 0;
}

// "RnCn" from i on: its length, or 0.
qsizetype cellRef(const QString& text, qsizetype i)
{
    if (i >= text.size() || (text.at(i) != u'R' && text.at(i) != u'r'))
        return 0;
    const qsizetype rows = digitRun(text, i + 1, 7);
    const qsizetype c = i + 1 + rows;
    if (!rows || c >= text.size() || (text.at(c) != u'C' && text.at(c) != u'c'))
        return 0;
    const qsizetype columns = digitRun(text, c + 1, 5);
    // The length of the whole match from i: for "R2C5", rows = 1, c = i + 2, columns = 1, giving
    // 4.
    return columns ? c + 1 + columns - i : 0;
}

// Scanned by hand: this runs for every formula a report writes.
std::vector<Formula::Token> tokenise(const QString& text)
{
    using Token = Formula::Token;
    std::vector<Token> tokens;
    tokens.reserve(16);
    // Only text that begins with "=" is a formula. Scanning starts just after it.
    if (!text.startsWith(QLatin1Char('=')))
        invalidFormula(text);
    const qsizetype size = text.size();
    qsizetype i = 1;
    while (i < size) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // References are tried before names because both can start with "R". "ROUND" has no digit
        // after R, so cellRef gives 0 and it is scanned as a name.
        if (const qsizetype first = cellRef(text, i)) {
            qsizetype end = i + first;
            if (end < size && text.at(end) == u':') {
                // A second cell that does not follow leaves a ':' no token starts with.
                const qsizetype second = cellRef(text, end + 1);
                if (!second)
                    invalidFormula(text);
                end += 1 + second;
            }
            // A reference runs into no name, number or call.
            if (end < size) {
                const QChar after = text.at(end);
                if (isAsciiLetter(after) || isAsciiDigit(after) || after == u'_' || after == u'(')
                    invalidFormula(text);
            }
            // cellRef only checks the shape, so ranges (row 0, column past 16384) are rejected
            // here.
            const auto area = parseR1C1(QStringView(text).mid(i, end - i));
            if (!area)
                invalidFormula(text);
            // A reference is written from its area; its text is not kept.
            tokens.push_back(Token{Token::Ref, QString(), 0, *area});
            i = end;
        } else if (isAsciiLetter(c)) {
            // A function name: letters, perhaps blanks, then "(".
            qsizetype end = i;
            while (end < size && isAsciiLetter(text.at(end)))
                ++end;
            const qsizetype name = end;
            // Blanks between a name and "(" are skipped: space and the ASCII controls tab to
            // carriage return.
            while (end < size && (text.at(end) == u' ' || (text.at(end) >= u'\t' && text.at(end) <= u'\r')))
                ++end;
            if (end >= size || text.at(end) != u'(')
                invalidFormula(text);
            static const QString names[] = {QStringLiteral("SUM"), QStringLiteral("AVERAGE"), QStringLiteral("MAX"),
                                            QStringLiteral("INT")};
            const QStringView written = QStringView(text).mid(i, name - i);
            // Clearing bit 0x20 upper-cases an ASCII letter, and the scan above admits only
            // letters, so "sum" and "Sum" both match "SUM". The token keeps the upper-case name
            // from the table.
            const auto known = std::find_if(std::begin(names), std::end(names), [&](const QString& n) {
                return written.size() == n.size()
                       && std::equal(written.begin(), written.end(), n.begin(),
                                     [](QChar a, QChar b) { return (a.unicode() & ~0x20) == b.unicode(); });
            });
            if (known == std::end(names))
                invalidFormula(text);
            tokens.push_back(Token{Token::Function, *known, 0, {}});
            i = end;
        } else if (isAsciiDigit(c)) {
            qsizetype end = i;
            while (end < size && isAsciiDigit(text.at(end)))
                ++end;
            // A number is digits, an optional "." with optional digits, and an exponent. The
            // exponent is taken only when a digit follows the "e" and its optional sign. In "2e"
            // the "e" is left over, and as a name without "(" it fails.
            if (end < size && text.at(end) == u'.') {
                ++end;
                while (end < size && isAsciiDigit(text.at(end)))
                    ++end;
            }
            if (end < size && (text.at(end) == u'e' || text.at(end) == u'E')) {
                qsizetype e = end + 1;
                if (e < size && (text.at(e) == u'+' || text.at(e) == u'-'))
                    ++e;
                if (e < size && isAsciiDigit(text.at(e))) {
                    while (e < size && isAsciiDigit(text.at(e)))
                        ++e;
                    end = e;
                }
            }
            const QString number = text.mid(i, end - i);
            // Whole numbers (nearly all) are read by hand.
            const bool whole = number.size() <= 9 && std::all_of(number.begin(), number.end(), isAsciiDigit);
            tokens.push_back(Token{Token::Number, number, whole ? digitsValue(number) : number.toDouble(), {}});
            i = end;
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/') {
            static const QString operators[] = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                                QStringLiteral("/")};
            tokens.push_back(Token{Token::Operator, operators[QStringView(u"+-*/").indexOf(c)], 0, {}});
            ++i;
        } else if (c == u'(') {
            tokens.push_back(Token{Token::Open, QStringLiteral("("), 0, {}});
            ++i;
        } else if (c == u')') {
            tokens.push_back(Token{Token::Close, QStringLiteral(")"), 0, {}});
            ++i;
        } else if (c == u',' || c == u';') {
            tokens.push_back(Token{Token::Comma, QStringLiteral(","), 0, {}});
            ++i;
        } else {
            invalidFormula(text);
        }
    }
    return tokens;
}

// An operand: a plain value, or an area that only functions may take.
struct Operand {
    Value value;
    std::optional<Area> area;
};

// Recursive descent over the tokens. With no reader it only checks the grammar.
class Parser {
public:
    // Keeps references to the tokens and text. A Parser must not outlive them, so each caller
    // builds one for a single run.
    Parser(const std::vector<Formula::Token>& tokens, CellReader* reader, const QString& text)
        : m_tokens(tokens), m_reader(reader), m_text(text)
    {
    }

    // Leftover tokens are an error: "=1 2" parses 1, then finds the second number unread.
    Value run()
    {
        const Value v = scalar(expression());
        if (m_pos != m_tokens.size())
            invalidFormula(m_text);
        return v;
    }

private:
    using Token = Formula::Token;

    const Token* peek() const { return m_pos < m_tokens.size() ? &m_tokens[m_pos] : nullptr; }
    const Token& next()
    {
        if (m_pos >= m_tokens.size())
            invalidFormula(m_text);
        return m_tokens[m_pos++];
    }
    bool nextIs(Token::Kind kind, QStringView text = {}) const
    {
        const Token* t = peek();
        return t && t->kind == kind && (text.isEmpty() || t->text == text);
    }

    // A single cell reads as its value; a bigger area outside a function is #VALUE!.
    Value scalar(const Operand& o)
    {
        // With no reader (grammar check), a single cell reads as an empty Value; its content is
        // never needed then.
        if (!o.area)
            return o.value;
        if (o.area->rows() == 1 && o.area->columns() == 1)
            return m_reader ? m_reader->cell(o.area->top, o.area->left) : Value();
        return CellError::Value;
    }

    // An error operand passes through, left side first. A value toNumber rejects becomes #VALUE!.
    static Value arithmetic(const Value& a, QChar op, const Value& b)
    {
        if (a.isError())
            return a;
        if (b.isError())
            return b;
        double x = 0, y = 0;
        try {
            x = a.toNumber();
            y = b.toNumber();
        } catch (const runtime::VbError&) {
            return CellError::Value;
        }
        switch (op.unicode()) {
        case u'+': return x + y;
        case u'-': return x - y;
        case u'*': return x * y;
        default:
            if (y == 0)
                return CellError::Div0;
            return x / y;
        }
    }

    // Precedence comes from the call chain: expression (+ -) over term (* /) over unary over
    // primary, all left-associative. "=1-2-3" gives -4.
    Operand expression()
    {
        Operand left = term();
        while (nextIs(Token::Operator, u"+") || nextIs(Token::Operator, u"-")) {
            const QChar op = next().text.at(0);
            const Operand right = term();
            left = Operand{arithmetic(scalar(left), op, scalar(right)), std::nullopt};
        }
        return left;
    }

    Operand term()
    {
        Operand left = unary();
        while (nextIs(Token::Operator, u"*") || nextIs(Token::Operator, u"/")) {
            const QChar op = next().text.at(0);
            const Operand right = unary();
            left = Operand{arithmetic(scalar(left), op, scalar(right)), std::nullopt};
        }
        return left;
    }

    // Signs nest, so "--1" is 1. A sign binds tighter than "*", and "+" still forces its operand
    // to a number.
    Operand unary()
    {
        if (nextIs(Token::Operator, u"-") || nextIs(Token::Operator, u"+")) {
            const QChar op = next().text.at(0);
            const Value v = scalar(unary());
            return Operand{op == u'-' ? arithmetic(Value(0), u'-', v) : arithmetic(Value(0), u'+', v), std::nullopt};
        }
        return primary();
    }

    Operand primary()
    {
        const Token& t = next();
        switch (t.kind) {
        case Token::Number: return Operand{Value(t.number), std::nullopt};
        case Token::Ref: return Operand{Value(), t.area};
        // Parentheses turn their content into one value, so "SUM((R1C1:R2C2))" sees #VALUE! rather
        // than an area.
        case Token::Open: {
            Operand inner = expression();
            if (next().kind != Token::Close)
                invalidFormula(m_text);
            return Operand{scalar(inner), std::nullopt};
        }
        case Token::Function: return Operand{function(t.text), std::nullopt};
        default: invalidFormula(m_text);
        }
    }

    // Arguments are parsed before the name is looked at. "SUM()" passes the grammar but fails
    // below because no argument was given.
    Value function(const QString& name)
    {
        if (next().kind != Token::Open)
            invalidFormula(m_text);
        std::vector<Operand> args;
        if (!nextIs(Token::Close)) {
            args.push_back(expression());
            while (nextIs(Token::Comma)) {
                next();
                args.push_back(expression());
            }
        }
        if (next().kind != Token::Close)
            invalidFormula(m_text);

        if (name == u"INT") {
            if (args.size() != 1)
                invalidFormula(m_text);
            // Adding 0 turns the argument into a number or an error. The result is then floored,
            // so INT(-2.5) is -3, not -2.
            const Value v = arithmetic(scalar(args[0]), u'+', Value(0));
            return v.isError() ? v : Value(std::floor(v.number()));
        }
        if (args.empty())
            invalidFormula(m_text);

        // Only a lone area argument goes through the reader's aggregate, which may hand back a
        // kept result. The lambda computes it when the reader does not.
        if (args.size() == 1 && args[0].area && m_reader)
            return m_reader->aggregate(name, *args[0].area, [&] { return aggregate(name, args); });
        return aggregate(name, args);
    }

    // Numbers in areas count; blanks, texts and booleans there are skipped. Direct
    // arguments count as numbers. An error anywhere is the result.
    Value aggregate(const QString& name, const std::vector<Operand>& args)
    {
        // max starts at minus infinity, so any number taken replaces it. count is the number of
        // values taken.
        double sum = 0, max = -std::numeric_limits<double>::infinity();
        qsizetype count = 0;
        std::optional<Value> error;
        auto take = [&](double x) {
            sum += x;
            max = std::max(max, x);
            ++count;
        };
        for (const Operand& a : args) {
            if (a.area) {
                if (!m_reader)
                    continue;
                // Only the first error met, in argument order, is kept. Later errors are neither
                // kept nor counted.
                m_reader->forEachValue(*a.area, [&](const Value& v) {
                    if (v.isError() && !error)
                        error = v;
                    else if (v.isNumber())
                        take(v.number());
                });
            } else if (a.value.isError()) {
                if (!error)
                    error = a.value;
            } else {
                const Value v = arithmetic(a.value, u'+', Value(0));
                if (v.isError()) {
                    if (!error)
                        error = v;
                } else {
                    take(v.number());
                }
            }
        }
        if (error)
            return *error;
        if (name == u"SUM")
            return sum;
        // MAX over no numbers is 0, not minus infinity.
        if (name == u"MAX")
            return count ? max : 0.0;
        // AVERAGE of 2, 4, a blank and "x" in one area counts two numbers and gives 3. With no
        // numbers it gives #DIV/0!.
        if (count == 0)
            return CellError::Div0;
        return sum / double(count);
    }

    const std::vector<Token>& m_tokens;
    CellReader* m_reader;
    const QString& m_text;
    size_t m_pos = 0;
};

} // namespace

// The text is trimmed before tokenising, so r1c1() returns it trimmed. The Parser here has no
// reader and only checks the grammar; its value is dropped.
Formula Formula::fromR1C1(const QString& text)
{
    Formula f;
    f.m_text = text.trimmed();
    f.m_tokens = tokenise(f.m_text);
    Parser(f.m_tokens, nullptr, f.m_text).run();
    return f;
}

// Blanks are lost because tokens keep none. References become absolute A1 addresses, and numbers
// keep their written text. "=SUM(R2C1:R5C1)/R5C6" gives "=SUM($A$2:$A$5)/$F$5".
QString Formula::toA1() const
{
    QString out;
    out.reserve(m_text.size() + 16);
    out += QLatin1Char('=');
    for (const Token& t : m_tokens) {
        switch (t.kind) {
        case Token::Ref: appendA1(out, t.area, true); break;
        case Token::Comma: out += QLatin1Char(','); break;
        default: out += t.text;
        }
    }
    return out;
}

// In the order written, with repeats kept.
std::vector<Area> Formula::references() const
{
    std::vector<Area> areas;
    for (const Token& t : m_tokens)
        if (t.kind == Token::Ref)
            areas.push_back(t.area);
    return areas;
}

// Parses the kept tokens again on every call; nothing is kept between calls.
Value Formula::evaluate(CellReader& reader) const { return Parser(m_tokens, &reader, m_text).run(); }

} // namespace sheet
