#pragma once
// Lines of a text file as bytes, each with the ending it had, so that a file can be
// written back exactly as it was read.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace runtime {

struct TextLine {
    QByteArrayView text;   // without its ending
    QByteArrayView ending; // "\n", "\r\n", "\r", or empty on a last line without one
};

// "\n", "\r\n" and a lone "\r" each end a line. The views point into text.
QList<TextLine> splitLines(QByteArrayView text);

} // namespace runtime
