/*
 * Extracts a PDF's text with pdftotext; when that cannot be done it fails the test without
 * stopping it and returns an empty string.
 */
#include "support/pdftext.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace qel::test {

QString pdfText(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext is missing; scripts/setup.sh installs poppler-utils";
        return QString();
    }
    QProcess process;
    // "-" sends the text to standard output instead of to a file.
    process.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Waits up to 30 seconds; a timeout, a crash or a nonzero exit all count as failure.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << qPrintable(path) << ": "
                      << process.readAllStandardError().constData();
        return QString();
    }
    // Compatibility forms fold the ligatures the PDF keeps ("fl" as one glyph).
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .simplified();
}

} // namespace qel::test
