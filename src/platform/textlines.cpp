/*
 * Splits text into lines with forEachTextLine, either as separate byte copies or as spans into one
 * kept copy of the content.
 */
#include "platform/textlines.h"

namespace qel {

QList<QByteArray> splitTextLines(QByteArrayView content)
{
    QList<QByteArray> lines;
    forEachTextLine(content, [&lines](QByteArrayView line) { lines << line.toByteArray(); });
    return lines;
}

TextLineTable::TextLineTable(QByteArray content) : m_content(std::move(content))
{
    const char* begin = m_content.constData();
    forEachTextLine(m_content, [this, begin](QByteArrayView line) {
        // Offsets into m_content rather than pointers: for "ab\r\ncd" this stores {0,2} and {4,2}.
        m_lines.push_back(Span{line.data() - begin, line.size()});
    });
    m_lines.shrink_to_fit();
}

} // namespace qel
