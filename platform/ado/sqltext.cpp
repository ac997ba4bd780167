/*
 * Scans SQL text as the old program wrote it, position by position, without parsing it. skipQuoted
 * is the shared first step of every scan: it jumps over a string literal, quoted name or comment
 * starting at the current position, so "#", parentheses and keywords inside them are ignored.
 * rewriteDateLiterals copies the statement and replaces each date that literalDate recognises.
 * selectListStart judges a statement by the word list that words builds. isTableName uses the same
 * scanner to check that a source is a single quoted name.
 */
#include "ado/sqltext.h"

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QTime>

namespace ado {

namespace {

// The end (one past) of the string literal, quoted name or comment starting at i, or i
// when none starts there.
int skipQuoted(const QString& s, int i)
{
    const int n = int(s.size());
    const QChar c = s.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
        int j = i + 1;
        while (j < n) {
            if (s.at(j) == c) {
                // A doubled quote character stands for one and does not close the literal. Without
                // a closing quote the rest of the text counts as quoted, so nothing after it is
                // scanned.
                if (j + 1 < n && s.at(j + 1) == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    // Bracketed names have no escape: the first "]" ends them.
    if (c == QLatin1Char('[')) {
        const int end = int(s.indexOf(QLatin1Char(']'), i + 1));
        return end < 0 ? n : end + 1;
    }
    // A line comment ends after its newline, which is skipped with it; without a newline it runs
    // to the end of the text.
    if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
        const int end = int(s.indexOf(QLatin1Char('\n'), i));
        return end < 0 ? n : end + 1;
    }
    // An unclosed block comment runs to the end of the text.
    if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
        const int end = int(s.indexOf(QLatin1StringView("*/"), i + 2));
        return end < 0 ? n : end + 2;
    }
    return i;
}

// Digits count as word characters, so a number such as 123 also forms a word.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The date in an old date literal's text, or an empty string.
QString literalDate(QStringView text)
{
    static const QRegularExpression us(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/"
                       "(\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?(?:\\s*([AaPp][Mm]))?)?\\s*$"));
    static const QRegularExpression iso(
        QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    // Groups a pattern did not capture read as 0, because toInt of an empty capture gives 0, so a
    // date alone gets 00:00:00.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    QString ampm;
    auto m = us.match(text.toString());
    if (m.hasMatch()) {
        month = m.capturedView(1).toInt();
        day = m.capturedView(2).toInt();
        year = m.capturedView(3).toInt();
        // Two-digit years pivot at 30: #1/2/29# gives 2029, and #1/2/30# gives 1930.
        if (m.capturedView(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
        ampm = m.captured(7).toUpper();
    } else {
        m = iso.match(text.toString());
        if (!m.hasMatch())
            return QString();
        year = m.capturedView(1).toInt();
        month = m.capturedView(2).toInt();
        day = m.capturedView(3).toInt();
    }
    hour = m.capturedView(4).toInt();
    minute = m.capturedView(5).toInt();
    second = m.capturedView(6).toInt();
    // AM/PM exists only in the US form and needs an hour from 1 to 12: 12 AM becomes 0, 12 PM
    // stays 12, and 3 PM becomes 15.
    if (!ampm.isEmpty()) {
        if (hour < 1 || hour > 12)
            return QString();
        if (ampm == QLatin1StringView("AM"))
            hour = hour == 12 ? 0 : hour;
        else
            hour = hour == 12 ? 12 : hour + 12;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // QDate and QTime reject impossible values such as 2/30/2024 or 25:00, and the empty result
    // leaves the "#" text as it was.
    if (!date.isValid() || !time.isValid())
        return QString();
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

// A word of the statement: its text in upper case, its span [start, end) in the original string,
// and how many parentheses enclose it.
struct Word {
    QString upper;
    int start = 0;
    int end = 0;
    int depth = 0;
};

// The words of the statement outside literals and comments, with their bracket depth.
QList<Word> words(const QString& s)
{
    QList<Word> out;
    int depth = 0;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const int skipped = skipQuoted(s, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = s.at(i);
        if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            // Depth is not clamped: after an unbalanced ")" later words have a negative depth, so
            // they never count as depth 0.
            --depth;
            ++i;
        } else if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(s.at(j)))
                ++j;
            out.append(Word{s.mid(i, j - i).toUpper(), i, j, depth});
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

QString rewriteDateLiterals(const QString& sql)
{
    // Text without "#" holds no date literal and is returned without copying.
    if (!sql.contains(QLatin1Char('#')))
        return sql;
    QString out;
    // A literal grows when rewritten: #1/2/24# (8 characters) becomes '2024-01-02 00:00:00' (21
    // characters).
    out.reserve(sql.size() + 16);
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const int skipped = skipQuoted(sql, i);
        if (skipped != i) {
            // Literals, quoted names and comments are copied verbatim, so a "#" inside them is
            // never rewritten.
            out += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        if (sql.at(i) == QLatin1Char('#')) {
            // The closing "#" is searched for without regard to quotes. When the text between is
            // no date, only the opening "#" is copied and the scan goes on at the next character,
            // so the closing "#" may start a new attempt.
            const int close = int(sql.indexOf(QLatin1Char('#'), i + 1));
            if (close > i) {
                const QString date = literalDate(QStringView(sql).mid(i + 1, close - i - 1));
                if (!date.isEmpty()) {
                    out += QLatin1Char('\'') + date + QLatin1Char('\'');
                    i = close + 1;
                    continue;
                }
            }
        }
        out += sql.at(i);
        ++i;
    }
    return out;
}

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteText(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool isTableName(const QString& source, QString* name)
{
    const QString s = source.trimmed();
    if (s.isEmpty())
        return false;
    QString plain;
    const QChar first = s.at(0);
    if (first == QLatin1Char('[') || first == QLatin1Char('"') || first == QLatin1Char('`')) {
        // The whole text must be one quoted token, so "[a] b" fails. Inside "" or `` a doubled
        // quote stands for one; a [] name keeps its content as it is.
        if (skipQuoted(s, 0) != s.size())
            return false;
        plain = s.mid(1, s.size() - 2);
        if (first != QLatin1Char('['))
            plain.replace(QString(2, first), QString(first));
    } else {
        for (const QChar c : s)
            if (!isWordChar(c))
                return false;
        // Without this check, a bare keyword such as select would pass the word-character test and
        // be taken for a table.
        static const QStringList keywords = {QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("VALUES"),
                                             QStringLiteral("PRAGMA")};
        if (keywords.contains(s.toUpper()))
            return false;
        plain = s;
    }
    // An empty quoted name such as [] is no table.
    if (plain.isEmpty())
        return false;
    if (name)
        *name = plain;
    return true;
}

int selectListStart(const QString& sql)
{
    const QList<Word> ws = words(sql);
    // The first word must be SELECT at depth 0, not the first character, so a leading comment is
    // allowed and the returned position still refers to the original text. WITH, VALUES and a
    // parenthesised SELECT give -1.
    if (ws.isEmpty() || ws.first().upper != QLatin1StringView("SELECT") || ws.first().depth != 0)
        return -1;
    for (const Word& w : ws) {
        // Keywords inside parentheses belong to subqueries or calls and do not disqualify the
        // statement: SELECT a, (SELECT DISTINCT b FROM t) FROM u still qualifies.
        if (w.depth != 0)
            continue;
        if (w.upper == QLatin1StringView("UNION") || w.upper == QLatin1StringView("INTERSECT")
            || w.upper == QLatin1StringView("EXCEPT") || w.upper == QLatin1StringView("GROUP")
            || w.upper == QLatin1StringView("DISTINCT") || w.upper == QLatin1StringView("WINDOW"))
            return -1;
    }
    // Returns the end of SELECT or of ALL: 6 for "SELECT a FROM t", and 10 for "SELECT ALL a FROM
    // t".
    if (ws.size() > 1 && ws.at(1).upper == QLatin1StringView("ALL"))
        return ws.at(1).end;
    return ws.first().end;
}

} // namespace ado
