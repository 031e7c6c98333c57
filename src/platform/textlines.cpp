#include "platform/textlines.h"

namespace qel {

QList<QByteArray> splitTextLines(QByteArrayView content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype size = content.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = content[i];
        if (c != '\r' && c != '\n')
            continue;
        lines << content.sliced(start, i - start).toByteArray();
        if (c == '\r' && i + 1 < size && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines << content.sliced(start).toByteArray();
    return lines;
}

}  // namespace qel
