#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace qel {

// Splits the bytes of a text file the user keeps into lines. A line ends at
// CR LF, a lone CR or a lone LF; the end of the data ends the last line, and
// a final line end adds no empty line after it. The bytes are not decoded.
QList<QByteArray> splitTextLines(QByteArrayView content);

}  // namespace qel
