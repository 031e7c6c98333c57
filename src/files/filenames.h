#pragma once

#include <QByteArray>
#include <QString>

// File names on Linux are bytes, and not every name is valid UTF-8 (old collections hold
// Latin-1 names). These two map names to texts and back without loss: valid UTF-8 reads as
// itself, and each byte that is not part of valid UTF-8 reads as one lone surrogate
// U+DC80..U+DCFF, which no valid name decodes to. QFile::encodeName/decodeName would turn such
// a byte into U+FFFD and name another file.
namespace qel::fs {

QString decodeName(const char* bytes, qsizetype length);
QString decodeName(const QByteArray& bytes);
QByteArray encodeName(const QString& name);

// True when the name holds a byte that is not valid UTF-8.
bool holdsRawBytes(const QString& name);

} // namespace qel::fs
