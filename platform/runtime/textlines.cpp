/*
 * Splits bytes into lines without copying, each entry viewing the line's text and the ending after
 * it; empty input gives no lines, and a final ending adds no empty line.
 */
#include "runtime/textlines.h"

namespace runtime {

QList<TextLine> splitLines(QByteArrayView text)
{
    QList<TextLine> lines;
    const char* const data = text.data();
    const qsizetype n = text.size();
    qsizetype from = 0;
    while (from < n) {
        qsizetype end = from;
        while (end < n && data[end] != '\n' && data[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < n)
            next += data[next] == '\r' && next + 1 < n && data[next + 1] == '\n' ? 2 : 1;
        lines.append({text.sliced(from, end - from), text.sliced(end, next - end)});
        from = next;
    }
    return lines;
}

} // namespace runtime
