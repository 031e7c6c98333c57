#pragma once

#include "services/printservice.h"

#include <functional>
#include <memory>

class QPrintDialog;
class QPrinter;

namespace qel {

// The real printing, on QPrintDialog and one QPrinter kept for the whole
// session, so that the printer and settings chosen once are offered again.
// Built into the printing module (libqelprinting), which the program loads
// when it first prints (LoadedPrintService).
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

// The module's one entry: a new QtPrintService, which the caller owns.
extern "C" qel::PrintService* qelCreatePrintService();
