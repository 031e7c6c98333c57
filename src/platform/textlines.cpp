#include "platform/textlines.h"

namespace qel {

QList<QByteArray> splitTextLines(QByteArrayView content)
{
    QList<QByteArray> lines;
    forEachTextLine(content, [&lines](QByteArrayView line) { lines << line.toByteArray(); });
    return lines;
}

}  // namespace qel
