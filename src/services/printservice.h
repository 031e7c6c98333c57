#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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

// Printing through the printing module (QtPrintService in a library of its own), loaded the first
// time something is printed: the toolkit's printing support costs every start-up half a megabyte.
// A module that cannot be loaded fails the request with the reason.
class LoadedPrintService : public PrintService {
public:
    // The module's file: the one place it is loaded from.
    explicit LoadedPrintService(QString moduleFile);
    ~LoadedPrintService() override;

    PrintResult print(QWidget* owner, const QTextDocument& whole, const QTextDocument* selection) override;

private:
    QString m_moduleFile;
    std::unique_ptr<PrintService> m_loaded;
    QString m_loadError;
};

// Where the module lies for the program in `programFolder`: in the install's library folder when
// the program runs from its install folder (`installed`), beside the program otherwise, as in
// the build tree or an unpacked copy. Only there: the library folder next to a copy unpacked
// anywhere else may be one that every user can write.
QString printingModuleFile(const QString& programFolder, bool installed);

} // namespace qel
