#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace qel {

// Calls `visit(line)` for each line of the bytes of a text file the user keeps.
// A line ends at CR LF, a lone CR or a lone LF; the end of the data ends the
// last line, and a final line end adds no empty line after it. The bytes are
// not decoded, and each line is a view into `content`.
template <typename Visit> void forEachTextLine(QByteArrayView content, Visit visit)
{
    qsizetype start = 0;
    const qsizetype size = content.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = content[i];
        if (c != '\r' && c != '\n')
            continue;
        visit(content.sliced(start, i - start));
        if (c == '\r' && i + 1 < size && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        visit(content.sliced(start));
}

// The lines of forEachTextLine, each as bytes of its own.
QList<QByteArray> splitTextLines(QByteArrayView content);

}  // namespace qel
