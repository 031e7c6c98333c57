#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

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

// The text of bytes from a file the user keeps (games list, code list, manual) as it is shown:
// UTF-8 where the bytes are valid UTF-8, else Windows-1252, the encoding of the collections these
// files come from. Only for display: what is written back is the bytes as read.
QString decodeUserText(QByteArrayView bytes);

// The lines of forEachTextLine, each as bytes of its own.
QList<QByteArray> splitTextLines(QByteArrayView content);

// The lines of a text file's bytes, held once: the bytes as read, and where each line of
// forEachTextLine starts and how long it is. A list of a million lines costs little more
// than its file.
class TextLineTable {
public:
    TextLineTable() = default;
    explicit TextLineTable(QByteArray content);

    qsizetype size() const { return qsizetype(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    // The size of the bytes the lines were taken from.
    qsizetype byteSize() const { return m_content.size(); }
    QByteArrayView line(qsizetype index) const
    {
        const Span& span = m_lines[size_t(index)];
        return QByteArrayView(m_content).sliced(span.start, span.length);
    }

private:
    struct Span {
        qsizetype start;
        qsizetype length;
    };
    QByteArray m_content;
    std::vector<Span> m_lines;
};

} // namespace qel
