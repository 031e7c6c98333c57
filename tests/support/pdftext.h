#pragma once

#include <QString>

namespace qel::test {

// The text of a PDF file as pdftotext (poppler-utils) extracts it, with every
// run of white space made one blank, so that line and page breaks do not
// matter, and ligatures spelled out. Fails the test when the tool is missing
// or the file is not a PDF.
QString pdfText(const QString& path);

} // namespace qel::test
