#pragma once

#include <QString>

#include <ostream>

// Readable failures for texts: GoogleTest finds this printer beside QString, in the global
// namespace.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
