#include "services/qtprintservice.h"
#include "support/pdftext.h"
#include "support/printers.h"
#include "support/tempfolder.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace qel;

namespace {

// A manual long enough to need several pages, with a first and a last line
// that show whether the whole of it was printed.
QString longManual()
{
    QStringList lines{QStringLiteral("Pok\u00e9mon Pinball manual")};
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Line %1 of the flipper controls").arg(i);
    lines << QStringLiteral("Omega the end");
    return lines.join('\n');
}

// The real print path with the user's part of the dialog played by the test:
// it records what the dialog offered, sends the output to a PDF file, may
// change the range, and accepts or cancels.
class RealPrinting : public ::testing::Test {
protected:
    struct Offered {
        QAbstractPrintDialog::PrintDialogOptions options;
        QPrinter::PrintRange range;
        QString outputFile;
    };

    RealPrinting()
        : service([this](QPrintDialog& dialog) {
              QPrinter* printer = dialog.printer();
              offered.append({dialog.options(), printer->printRange(), printer->outputFileName()});
              printer->setOutputFormat(QPrinter::PdfFormat);
              printer->setOutputFileName(outputFile);
              if (userRange)
                  printer->setPrintRange(*userRange);
              return accept;
          })
    {
        whole.setPlainText(longManual());
    }

    // A document holding the given part of `whole`, as a view's selection.
    std::unique_ptr<QTextDocument> selectionOf(const QString& part)
    {
        const qsizetype at = whole.toPlainText().indexOf(part);
        EXPECT_GE(at, 0);
        QTextCursor cursor(&whole);
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + part.size()), QTextCursor::KeepAnchor);
        auto selection = std::make_unique<QTextDocument>();
        QTextCursor(selection.get()).insertFragment(cursor.selection());
        return selection;
    }

    test::TempFolder folder;
    QString outputFile = folder.filePath("manual.pdf");
    bool accept = true;
    std::optional<QPrinter::PrintRange> userRange;
    QList<Offered> offered;
    QTextDocument whole;
    QtPrintService service;
};

TEST_F(RealPrinting, WithoutASelectionTheWholeTextIsPrintedOnEveryPage)
{
    const PrintResult result = service.print(nullptr, whole, nullptr);
    EXPECT_EQ(result.status, PrintResult::Status::Printed);

    ASSERT_EQ(offered.size(), 1);
    EXPECT_FALSE(offered[0].options.testFlag(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(offered[0].options.testFlag(QAbstractPrintDialog::PrintSelection));
    EXPECT_EQ(offered[0].range, QPrinter::AllPages);

    const QString text = test::pdfText(outputFile);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Pok\u00e9mon Pinball manual Line 1 of")))
        << qPrintable(text.left(80));
    EXPECT_TRUE(text.contains("Line 150 of the flipper controls Omega the end"))
        << qPrintable(text.right(80));
}

TEST_F(RealPrinting, ASelectionIsOfferedPreselectedAndPrintedAlone)
{
    const auto selection = selectionOf("of the flipper controls\nLine 8");
    const PrintResult result = service.print(nullptr, whole, selection.get());
    EXPECT_EQ(result.status, PrintResult::Status::Printed);

    ASSERT_EQ(offered.size(), 1);
    EXPECT_FALSE(offered[0].options.testFlag(QAbstractPrintDialog::PrintPageRange));
    EXPECT_TRUE(offered[0].options.testFlag(QAbstractPrintDialog::PrintSelection));
    EXPECT_EQ(offered[0].range, QPrinter::Selection);

    const QString text = test::pdfText(outputFile);
    EXPECT_TRUE(text.startsWith("of the flipper controls Line 8")) << qPrintable(text);
    EXPECT_FALSE(text.contains("Pinball")) << qPrintable(text);
    EXPECT_FALSE(text.contains("Omega")) << qPrintable(text);
}

TEST_F(RealPrinting, TheUserMayStillChooseTheWholeTextInTheDialog)
{
    userRange = QPrinter::AllPages;
    const auto selection = selectionOf("Line 8");
    EXPECT_EQ(service.print(nullptr, whole, selection.get()).status, PrintResult::Status::Printed);
    const QString text = test::pdfText(outputFile);
    EXPECT_TRUE(text.contains("Pinball manual")) << qPrintable(text.left(80));
    EXPECT_TRUE(text.contains("Omega the end")) << qPrintable(text.right(80));
}

TEST_F(RealPrinting, CancellingTheDialogPrintsNothing)
{
    accept = false;
    const PrintResult result = service.print(nullptr, whole, nullptr);
    EXPECT_EQ(result.status, PrintResult::Status::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(outputFile));
}

TEST_F(RealPrinting, AnOutputThatCannotBeWrittenIsReportedAsAFailure)
{
    outputFile = folder.filePath("no such folder/manual.pdf");
    const PrintResult result = service.print(nullptr, whole, nullptr);
    EXPECT_EQ(result.status, PrintResult::Status::Failed);
    EXPECT_TRUE(result.error.contains(outputFile)) << qPrintable(result.error);

    // The next request on a good file prints again and reports no failure.
    outputFile = folder.filePath("manual.pdf");
    EXPECT_EQ(service.print(nullptr, whole, nullptr).status, PrintResult::Status::Printed);
    EXPECT_TRUE(test::pdfText(outputFile).contains("Omega the end"));
}

TEST_F(RealPrinting, ThePrinterIsKeptButEachDialogStartsFromItsOwnRange)
{
    const auto selection = selectionOf("Line 8");
    ASSERT_EQ(service.print(nullptr, whole, selection.get()).status, PrintResult::Status::Printed);
    ASSERT_EQ(service.print(nullptr, whole, nullptr).status, PrintResult::Status::Printed);

    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[1].range, QPrinter::AllPages);
    EXPECT_FALSE(offered[1].options.testFlag(QAbstractPrintDialog::PrintSelection));
    // The second dialog shows the output the user chose the first time.
    EXPECT_EQ(offered[1].outputFile, outputFile);
    EXPECT_TRUE(test::pdfText(outputFile).contains("Omega the end"));
}

// The dialog as the user sees it, options shown: the page choices a user can
// reach, by their captions.
QStringList reachablePageChoices(QPrintDialog& dialog)
{
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text().contains(QStringLiteral("Options")))
            button->click();
    }
    QStringList choices;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        const QString caption = button->text().remove(QLatin1Char('&'));
        const bool aboutPages =
            caption.startsWith(QStringLiteral("Pages")) || caption.startsWith(QStringLiteral("Print all")) ||
            caption == QStringLiteral("Selection") || caption == QStringLiteral("Current Page");
        if (aboutPages && button->isVisible() && button->isEnabled())
            choices << caption;
    }
    // Numbers of pages, apart from the number of copies.
    for (QAbstractSpinBox* box : dialog.findChildren<QAbstractSpinBox*>()) {
        if (box->isVisible() && box->isEnabled() && box->objectName() != QStringLiteral("copies"))
            choices << QStringLiteral("page number box ") + box->objectName();
    }
    return choices;
}

// Through Qt's own dialog: a page range is not there to choose, with or
// without a selection; what is there prints as chosen.
TEST(PrintDialog, OffersNoPageRangeOnlyTheWholeTextOrTheSelection)
{
    test::TempFolder folder;
    const QString pdf = folder.filePath("manual.pdf");
    QTextDocument whole;
    whole.setPlainText(longManual());
    QTextDocument selection;
    selection.setPlainText(QStringLiteral("Line 8 of the flipper controls"));
    QStringList offered;
    QtPrintService service([&](QPrintDialog& dialog) {
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(pdf);
        offered = reachablePageChoices(dialog);
        dialog.hide();
        return true;
    });

    ASSERT_EQ(service.print(nullptr, whole, nullptr).status, PrintResult::Status::Printed);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Print all")});
    EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("Omega the end")));

    ASSERT_EQ(service.print(nullptr, whole, &selection).status, PrintResult::Status::Printed);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Print all"), QStringLiteral("Selection")}));
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Line 8 of the flipper controls"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Omega"))) << qPrintable(text);
}

// The program prints through the printing module it loads on first use: the real dialog, played
// here as the user would (a PDF file as the printer, then Print), and the text in the file.
TEST(LoadedPrinting, PrintsThroughTheModuleLoadedOnFirstUse)
{
    test::TempFolder folder;
    const QString pdf = folder.filePath("manual.pdf");
    QTextDocument whole;
    whole.setPlainText(longManual());
    LoadedPrintService service(QStringLiteral(QEL_PRINTING_MODULE_FILE));
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // No printer here but the PDF file one, which the dialog offers first; its file is typed in.
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers && file);
        ASSERT_TRUE(printers->currentText().contains(QStringLiteral("PDF")));
        file->setText(pdf);
        answered = true;
        dialog->accept();
    });
    const PrintResult result = service.print(nullptr, whole, nullptr);
    EXPECT_EQ(result.status, PrintResult::Status::Printed) << qPrintable(result.error);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("Omega the end")));
}

TEST(LoadedPrinting, AModuleThatCannotBeLoadedFailsTheRequestNamingItsFile)
{
    test::TempFolder folder;
    const QString missing = folder.filePath("libqelprinting.so");
    const QString broken = folder.write("libqel-not-a-library.so", "text");
    QTextDocument whole;
    whole.setPlainText(longManual());
    struct Case {
        QString file;
        QString says;
    };
    for (const Case& c :
         {Case{missing, "printing is not available: its module " + missing + " is not there"},
          Case{broken, "printing is not available: its module " + broken + " could not be loaded ("}}) {
        LoadedPrintService service(c.file);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const PrintResult result = service.print(nullptr, whole, nullptr);
            EXPECT_EQ(result.status, PrintResult::Status::Failed);
            EXPECT_TRUE(result.error.startsWith(c.says)) << qPrintable(result.error);
            // no other file, made up by the loader's name variations, is quoted
            EXPECT_EQ(result.error.count(".so"), 1) << qPrintable(result.error);
        }
    }
}

// Only an installed program loads from the install's library folder; a copy anywhere else loads
// the module beside itself, never from a library folder next to it that others may write.
TEST(LoadedPrinting, TheModuleComesFromTheInstallOnlyForTheInstalledProgram)
{
    const QString name = QFileInfo(QStringLiteral(QEL_PRINTING_MODULE_FILE)).fileName();
    const QString installed = printingModuleFile("/usr/bin", true);
    EXPECT_TRUE(installed.startsWith("/usr/bin/../")) << qPrintable(installed);
    EXPECT_TRUE(installed.endsWith("/qel/" + name)) << qPrintable(installed);
    EXPECT_EQ(printingModuleFile("/srv/shared/bin", false), "/srv/shared/bin/" + name);
}

} // namespace
