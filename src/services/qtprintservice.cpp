#include "services/qtprintservice.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace qel {

namespace {

// Qt's own dialog offers "Pages from ... to", "Pages" and odd or even pages
// even without PrintPageRange, leaving the choice to a CUPS server: printing
// to a file ignores it and prints every page. Only the whole text, or the
// selection where there is one, can be chosen.
void removePageChoices(QPrintDialog& dialog)
{
    QWidget* range = dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange"));
    if (!range)
        return;
    const QStringList kept{QStringLiteral("printAll"), QStringLiteral("printSelection"),
                           QStringLiteral("printCurrentPage")};
    for (QWidget* choice : range->findChildren<QWidget*>()) {
        if (!kept.contains(choice->objectName()))
            choice->hide();
    }
}

} // namespace

QtPrintService::QtPrintService()
    : QtPrintService([](QPrintDialog& dialog) { return dialog.exec() == QDialog::Accepted; })
{
}

QtPrintService::QtPrintService(DialogStep dialogStep) : m_dialogStep(std::move(dialogStep)) {}

QtPrintService::~QtPrintService() = default;

PrintResult QtPrintService::print(QWidget* owner, const QTextDocument& whole, const QTextDocument* selection)
{
    // Made on first use: finding the system's printers takes a moment that
    // the start of the program need not wait for.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The printer outlives each request: start every dialog from the range
    // this request offers, not the one chosen last time.
    m_printer->setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
    m_printer->setFromTo(0, 0);
    QPrintDialog dialog(m_printer.get(), owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selection != nullptr);
    removePageChoices(dialog);
    if (!m_dialogStep(dialog))
        return {PrintResult::Status::Cancelled, QString()};

    const bool selectionOnly = selection && m_printer->printRange() == QPrinter::Selection;
    (selectionOnly ? *selection : whole).print(m_printer.get());

    // QTextDocument::print reports nothing itself; a printer that could not
    // be opened or written is left in the error state.
    if (m_printer->printerState() == QPrinter::Error) {
        const QString error =
            m_printer->outputFormat() == QPrinter::PdfFormat
                ? QStringLiteral("the file %1 could not be written").arg(m_printer->outputFileName())
                : QStringLiteral("the printer %1 did not accept the document").arg(m_printer->printerName());
        return {PrintResult::Status::Failed, error};
    }
    return {PrintResult::Status::Printed, QString()};
}

} // namespace qel

qel::PrintService* qelCreatePrintService()
{
    return new qel::QtPrintService();
}
