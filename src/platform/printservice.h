#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPrintDialog;
class QPrinter;
class QTextDocument;
class QWidget;

namespace qel {

// How one print request ended.
struct PrintResult {
    enum class Status { Printed, Cancelled, Failed };
    Status status = Status::Printed;
    QString error; // why printing failed, in words for the user
};

// Printing a text: the print dialog, then the application's printer.
class PrintService {
public:
    virtual ~PrintService() = default;
    // Shows the print dialog without a page-range choice; when there is a
    // `selection`, the dialog also offers printing only the selection and
    // preselects it. Prints what the user chose on the printer chosen. A
    // cancelled dialog prints nothing.
    virtual PrintResult print(QWidget* owner, const QTextDocument& whole, const QTextDocument* selection) = 0;
};

// The real printing, on QPrintDialog and one QPrinter kept for the whole
// session, so that the printer and settings chosen once are offered again.
class QtPrintService : public PrintService {
public:
    // The dialog step: shows the prepared dialog and returns true when the
    // user accepts it. The dialog works on the service's printer.
    using DialogStep = std::function<bool(QPrintDialog& dialog)>;

    QtPrintService();
    explicit QtPrintService(DialogStep dialogStep);
    ~QtPrintService() override;

    PrintResult print(QWidget* owner, const QTextDocument& whole, const QTextDocument* selection) override;

private:
    std::unique_ptr<QPrinter> m_printer;
    DialogStep m_dialogStep;
};

} // namespace qel
