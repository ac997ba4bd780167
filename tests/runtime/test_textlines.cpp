/*
 * Checks that splitLines cuts text into lines each carrying its own ending, LF, CR LF and a lone
 * CR alike, and that every line's text plus ending rejoins to the input byte for byte.
 */
#include "runtime/textlines.h"

#include <gtest/gtest.h>

using namespace runtime;

namespace {

TEST(TextLines, EveryLineEndingEndsALineAndKeepsItsBytes)
{
    struct Case {
        const char* what;
        QByteArray text;
        QList<QByteArray> lines;
        QList<QByteArray> endings;
    };
    // In "a\n\rb" the LF and CR are two endings, since only CR followed by LF forms a pair; an
    // unterminated last line gets an empty ending.
    const Case cases[] = {
        {"empty", "", {}, {}},
        {"line feeds", "a\nb\n", {"a", "b"}, {"\n", "\n"}},
        {"carriage return and line feed", "a\r\nb\r\n", {"a", "b"}, {"\r\n", "\r\n"}},
        {"carriage returns only", "a\rb\r", {"a", "b"}, {"\r", "\r"}},
        {"mixed, last line open", "a\r\rb\n\r\nc", {"a", "", "b", "", "c"}, {"\r", "\r", "\n", "\r\n", ""}},
        {"line feed before carriage return", "a\n\rb", {"a", "", "b"}, {"\n", "\r", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<TextLine> lines = splitLines(c.text);
        QList<QByteArray> texts, endings;
        QByteArray joined;
        for (const TextLine& l : lines) {
            texts << l.text.toByteArray();
            endings << l.ending.toByteArray();
            joined += l.text.toByteArray() + l.ending.toByteArray();
        }
        EXPECT_EQ(texts, c.lines);
        EXPECT_EQ(endings, c.endings);
        EXPECT_EQ(joined, c.text);
    }
}

} // namespace
