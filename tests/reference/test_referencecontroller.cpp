/*
 * Drives the reference tabs of the main window through their widgets and checks what the user sees
 * and what reaches the services. The Manuals tab views and prints a manual named in its box,
 * looked up under the application's manuals folder; the Box Art tab lists and shows the pictures
 * of a folder; the About tab hands mail and home-page links to the desktop. Most tests use a
 * FrontendFixture whose message, printing and desktop services record calls instead of acting,
 * while a few swap in the real Qt print or desktop service to follow the whole path.
 */
#include "app/frontend.h"
#include "app/mainwindow.h"
#include "browser/filelist.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "reference/abouttab.h"
#include "reference/boxarttab.h"
#include "reference/manualstab.h"
#include "reference/productinfo.h"
#include "services/qtdesktop.h"
#include "services/qtprintservice.h"
#include "support/frontendfixture.h"
#include "support/pdftext.h"
#include "support/pictures.h"
#include "support/printers.h"
#include "support/scopedenv.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace qel;

namespace {

const QString Before = QStringLiteral("the text shown before");

// Fixture for the Manuals tab; tests write their files into fixture.app before calling start.
class Manuals : public ::testing::Test {
protected:
    void start()
    {
        fixture.start();
        tab = fixture.window().manuals();
        // Seeding the view with Before lets a test tell that a click left the view untouched.
        tab->RichTextBox1()->setPlainText(Before);
    }

    QString viewText() const { return tab->RichTextBox1()->toPlainText(); }

    // Selects the first occurrence of part in the view by placing the cursor at its start and
    // extending to its end with the anchor kept; fails the test when part is absent.
    void select(const QString& part)
    {
        const qsizetype at = viewText().indexOf(part);
        ASSERT_GE(at, 0) << qPrintable(part);
        QTextCursor cursor = tab->RichTextBox1()->textCursor();
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + part.size()), QTextCursor::KeepAnchor);
        tab->RichTextBox1()->setTextCursor(cursor);
    }

    test::FrontendFixture fixture;
    ManualsTab* tab = nullptr;
};

TEST_F(Manuals, ViewShowsTheNamedManualOnlyWhenItExists)
{
    fixture.app.write("Manuals/ZELDA.TXT", "Link to the past");
    fixture.app.write("Manuals/Manuals", "a file named like the placeholder");
    const struct {
        const char* box;
        QString shown;
    } cases[] = {
        {"zelda.txt", "Link to the past"}, // found without regard to case
        {"Manuals", Before},               // the placeholder is never viewed
        {"Gone.txt", Before},              // a missing manual: nothing happens
        {"*.TXT", Before},                 // names are not wildcards
        {"", Before},                      // the folder itself is no manual
    };
    for (const auto& c : cases) {
        // start runs again for each case, so every case begins from the Before text.
        start();
        tab->ManBox()->setText(c.box);
        tab->ViewMan()->click();
        EXPECT_EQ(viewText(), c.shown) << c.box;
        // No case raises a message, a missing manual included.
        EXPECT_TRUE(fixture.messages.shown().isEmpty()) << c.box;
    }
}

TEST_F(Manuals, ViewReplacesTheTextWithTheDecodedManual)
{
    const QString manual = QStringLiteral("Pok\u00e9mon Pinball\r\n\r\nTilt: \u00abB\u00bb");
    fixture.app.write("manuals/pokemon.txt", manual.toLocal8Bit());
    fixture.app.write("manuals/tetris.txt", "Rotate with A");
    start();
    tab->ManBox()->setText("pokemon.txt");
    tab->ViewMan()->click();
    // The locale-encoded file is decoded and its CR LF pairs show as single line breaks.
    EXPECT_EQ(viewText(), QStringLiteral("Pok\u00e9mon Pinball\n\nTilt: \u00abB\u00bb"));
    tab->ManBox()->setText("tetris.txt");
    tab->ViewMan()->click();
    EXPECT_EQ(viewText(), "Rotate with A");
}

TEST_F(Manuals, AManualTypedOrChosenFromTheListIsViewed)
{
    fixture.app.write("manuals/metroid.txt", "Samus");
    fixture.app.write("manuals/kirby.txt", "Dream Land");
    start();
    fixture.window().resize(800, 600);
    fixture.window().SSTab1()->setCurrentWidget(tab);
    fixture.window().show();
    // The window must be on screen for the simulated typing and mouse clicks to reach the widgets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window()));

    tab->ManBox()->lineEdit()->clear();
    QTest::keyClicks(tab->ManBox()->lineEdit(), "metroid.txt");
    QTest::mouseClick(tab->ViewMan(), Qt::LeftButton);
    EXPECT_EQ(viewText(), "Samus");

    // The list is filled from the manuals folder at start-up.
    fixture.frontend().loadSettings();
    // findText locates kirby.txt among the entries read from the folder; choosing it by index
    // checks the list path rather than typed text.
    const int row = tab->ManBox()->findText("kirby.txt");
    ASSERT_GE(row, 0);
    tab->ManBox()->setCurrentIndex(row);
    QTest::mouseClick(tab->ViewMan(), Qt::LeftButton);
    EXPECT_EQ(viewText(), "Dream Land");
}

// A manual named in Latin-1, or an application folder named so: View shows the manual.
TEST_F(Manuals, ViewShowsManualsWhoseNamesAreNotUtf8)
{
    fixture.app.write("manuals/tetris.txt", "Rotate with A");
    fixture.app.writeRaw("manuals/pok\xe9mon.txt", "Pinball");
    start();
    tab->ManBox()->setText("tetris.txt");
    tab->ViewMan()->click();
    // The name is given in upper case, so the Latin-1 file must be found by folding case on a name
    // that is not UTF-8.
    tab->ManBox()->setText(fs::upperCase(fs::decodeName("pok\xe9mon.txt")));
    tab->ViewMan()->click();
    EXPECT_EQ(viewText(), "Pinball");
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
}

TEST_F(Manuals, AManualThatCannotBeReadIsReportedAndTheViewKept)
{
    fixture.app.mkdir("manuals");
    // Reading a process's memory from its start fails for every user, root
    // included, although the link names an ordinary file.
    ASSERT_TRUE(QFile::link("/proc/self/mem", fixture.app.filePath("manuals/broken.txt")));
    start();
    tab->ManBox()->setText("broken.txt");
    tab->ViewMan()->click();
    // The view keeps Before while exactly one error box names the file.
    EXPECT_EQ(viewText(), Before);
    ASSERT_EQ(fixture.messages.shown().size(), 1);
    // 16 is the style decoded as an OK button with the Critical icon.
    EXPECT_EQ(fixture.messages.shown()[0].style, 16);
    EXPECT_EQ(fixture.messages.shown()[0].title, "QEL (Error)");
    EXPECT_TRUE(fixture.messages.shown()[0].text.contains("broken.txt"));
}

TEST_F(Manuals, PrintNeedsOnlyTheNamedManualAndPrintsWhatTheViewHolds)
{
    fixture.app.write("manuals/zelda.txt", "Link to the past");
    fixture.app.write("manuals/metroid.txt", "Samus");
    // Print looks only for a file of the box's name and, when it exists, prints the view, which
    // still holds the zelda manual viewed first.
    const struct {
        const char* box;
        bool placeholderFile;
        bool printed;
    } cases[] = {
        {"metroid.txt", false, true}, // prints the view, not the named manual
        {"METROID.TXT", false, true}, {"Gone.txt", false, false},
        {"Manuals", false, false}, // no file of that name
        {"Manuals", true, true},   // no test of the placeholder itself
    };
    for (const auto& c : cases) {
        // Written only in the last case, so earlier cases see no Manuals file.
        if (c.placeholderFile)
            fixture.app.write("manuals/Manuals", "a file named like the placeholder");
        fixture.printing.requests.clear();
        start();
        tab->ManBox()->setText("zelda.txt");
        tab->ViewMan()->click();
        tab->ManBox()->setText(c.box);
        tab->PrintMan()->click();
        ASSERT_EQ(fixture.printing.requests.size(), c.printed ? 1 : 0) << c.box;
        if (c.printed) {
            EXPECT_EQ(fixture.printing.requests[0].wholeText, "Link to the past") << c.box;
            // With nothing selected, printing offers no selection choice.
            EXPECT_FALSE(fixture.printing.requests[0].selectionOffered) << c.box;
        }
        EXPECT_TRUE(fixture.messages.shown().isEmpty()) << c.box;
    }
}

TEST_F(Manuals, PrintOffersTheSelectionWhenTextIsSelected)
{
    fixture.app.write("manuals/zelda.txt", "Link to the past\nHyrule castle");
    start();
    tab->ManBox()->setText("zelda.txt");
    tab->ViewMan()->click();
    select("the past\nHyrule");
    tab->PrintMan()->click();
    ASSERT_EQ(fixture.printing.requests.size(), 1);
    EXPECT_TRUE(fixture.printing.requests[0].selectionOffered);
    // The selection is passed with its line break, while wholeText keeps the full view.
    EXPECT_EQ(fixture.printing.requests[0].selectionText, "the past\nHyrule");
    EXPECT_EQ(fixture.printing.requests[0].wholeText, "Link to the past\nHyrule castle");
}

TEST_F(Manuals, ACancelledPrintIsQuietAndAFailedOneIsReported)
{
    fixture.app.write("manuals/zelda.txt", "Link");
    start();
    tab->ManBox()->setText("zelda.txt");
    // Each answerNext sets how the next print request ends; no View is clicked, so the view still
    // holds Before.
    fixture.printing.answerNext({PrintResult::Status::Cancelled, QString()});
    tab->PrintMan()->click();
    EXPECT_TRUE(fixture.messages.shown().isEmpty());

    fixture.printing.answerNext({PrintResult::Status::Failed, QStringLiteral("the printer lp0 is on fire")});
    tab->PrintMan()->click();
    ASSERT_EQ(fixture.messages.shown().size(), 1);
    EXPECT_EQ(fixture.messages.shown()[0].style, 16);
    EXPECT_EQ(fixture.messages.shown()[0].title, "QEL (Error)");
    // The failure text from the print service is passed on inside the error message.
    EXPECT_TRUE(fixture.messages.shown()[0].text.contains("the printer lp0 is on fire"));
}

// View and Print through the real print path; only the user's part of the
// dialog is played by the test, which sends the output to a PDF file.
TEST(ManualsPrinting, TheViewOrItsSelectionEndsUpInThePrintedDocument)
{
    // An empty selected string means no selection; printed is the text read back from the PDF,
    // with line breaks as spaces and the page number last.
    const struct {
        const char* selected; // nothing selected when empty
        const char* printed;
    } cases[] = {
        {"", "Link to the past Hyrule castle Ganon's tower 1"},
        {"castle\nGanon", "castle Ganon 1"},
    };
    for (const auto& c : cases) {
        test::FrontendFixture fixture;
        fixture.app.write("manuals/zelda.txt", "Link to the past\nHyrule castle\nGanon's tower");
        const QString pdf = fixture.app.filePath("printed.pdf");
        // The callback plays the user in the print dialog: it points the printer at a PDF file and
        // accepts by returning true.
        QtPrintService printing([&](QPrintDialog& dialog) {
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(pdf);
            return true;
        });
        // A copy of the fixture's services with only printing swapped, given to a Frontend of its
        // own.
        Services services = fixture.services();
        services.printing = &printing;
        Frontend frontend(services);
        ManualsTab* tab = frontend.window().manuals();

        tab->ManBox()->setText("zelda.txt");
        tab->ViewMan()->click();
        if (*c.selected) {
            const QString part = QString::fromUtf8(c.selected);
            const int at = int(tab->RichTextBox1()->toPlainText().indexOf(part));
            QTextCursor cursor = tab->RichTextBox1()->textCursor();
            cursor.setPosition(at);
            cursor.setPosition(at + int(part.size()), QTextCursor::KeepAnchor);
            tab->RichTextBox1()->setTextCursor(cursor);
        }
        tab->PrintMan()->click();
        // The page number stands at the foot of the page.
        EXPECT_EQ(test::pdfText(pdf), QString::fromUtf8(c.printed)) << c.selected;
        EXPECT_TRUE(fixture.messages.shown().isEmpty());
    }
}

// A one-pixel GIF whose only colour is pure blue (Qt writes no GIF itself).
const QByteArray BlueGif = QByteArray::fromHex("474946383961010001008000000000ff000000"
                                               "2c00000000010001000002024401003b");

// Shows the main window on the Box Art tab before each test, since rows are picked with real mouse
// clicks; art is the folder the tests fill with pictures.
class BoxArt : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.start();
        tab = fixture.window().boxArt();
        fixture.window().SSTab1()->setCurrentWidget(tab);
        fixture.window().resize(800, 600);
        fixture.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window()));
    }

    void click(const QString& name)
    {
        // Picks the row of name by clicking the centre of its visual rectangle after scrolling it
        // into view, then asserts the list took the click.
        FileList* list = tab->File3();
        const qsizetype row = list->names().indexOf(name);
        ASSERT_GE(row, 0) << qPrintable(name);
        const QModelIndex index = list->model()->index(int(row), 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        ASSERT_EQ(list->fileName(), name);
    }

    // The colour of the picture shown; an invalid colour when nothing is shown.
    QColor shown() const { return test::shownColour(tab->Image3()); }

    test::FrontendFixture fixture;
    test::TempFolder art;
    BoxArtTab* tab = nullptr;
};

TEST_F(BoxArt, ListsJpgAndGifPicturesWithoutRegardToCase)
{
    art.write("red.jpg", test::pictureBytes(Qt::red));
    art.write("BLUE.GIF", BlueGif);
    art.write("Cover.JpG", test::pictureBytes(Qt::red));
    art.write("notes.txt", "not a picture");
    art.write("scan.bmp");
    ASSERT_TRUE(tab->File3()->setPath(art.path()));
    // Only jpg and gif names are listed, in any case, with the text and bmp files left out.
    EXPECT_EQ(tab->File3()->names(), QStringList({"BLUE.GIF", "Cover.JpG", "red.jpg"}));
}

TEST_F(BoxArt, AClickShowsThePictureAndAnUnusableOneKeepsTheLast)
{
    art.write("red.jpg", test::pictureBytes(Qt::red));
    art.write("blue.gif", BlueGif);
    art.write("damaged.jpg", test::pictureBytes(Qt::red).left(20));
    art.write("empty.jpg");
    art.write("vanished.jpg", test::pictureBytes(Qt::red));
    ASSERT_TRUE(tab->File3()->setPath(art.path()));
    // Removed after the listing, so the name stays in the list but its file is gone when clicked.
    QFile::remove(art.filePath("vanished.jpg"));

    click("red.jpg");
    EXPECT_EQ(shown(), QColor(Qt::red));
    click("blue.gif");
    EXPECT_EQ(shown(), QColor(Qt::blue));
    for (const char* unusable : {"damaged.jpg", "empty.jpg", "vanished.jpg"}) {
        click(unusable);
        // A truncated, an empty and a removed picture each leave the blue picture shown and raise
        // no message.
        EXPECT_EQ(shown(), QColor(Qt::blue)) << unusable;
    }
    click("red.jpg");
    EXPECT_EQ(shown(), QColor(Qt::red));
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
}

// Pictures named in Latin-1, or kept in a folder named so, show as any other.
TEST_F(BoxArt, PicturesWhoseNamesAreNotUtf8AreShown)
{
    art.write("blue.gif", BlueGif);
    art.writeRaw("caf\xe9.jpg", test::pictureBytes(Qt::red));
    art.writeRaw("caf\xe9/blue.gif", BlueGif);
    art.writeRaw("caf\xe9/red.jpg", test::pictureBytes(Qt::red));
    ASSERT_TRUE(tab->File3()->setPath(art.path()));
    click("blue.gif");
    click(fs::decodeName("caf\xe9.jpg"));
    EXPECT_EQ(shown(), QColor(Qt::red));

    // The list's path is set to a folder whose name is decoded from raw bytes.
    ASSERT_TRUE(tab->File3()->setPath(art.path() + '/' + fs::decodeName("caf\xe9")));
    click("blue.gif");
    EXPECT_EQ(shown(), QColor(Qt::blue));
    click("red.jpg");
    EXPECT_EQ(shown(), QColor(Qt::red));
    EXPECT_TRUE(fixture.messages.shown().isEmpty());
}

// With no support address and no home page set, Email starts a message with the subject QEL and
// no address, and HomePage opens QEL's README.
TEST(AboutContacts, TheButtonsOpenTheMailAndHomePageLinks)
{
    const struct {
        const char* button;
        QString link;
    } cases[] = {
        {"Email", product::supportEmail().isEmpty() ? QString("mailto:?subject=QEL")
                                                    : "mailto:" + product::supportEmail() + "?subject=QEL"},
        {"HomePage",
         product::homePage().isEmpty() ? product::homePageLink().toString() : product::homePage()},
    };
    for (const auto& c : cases) {
        test::FrontendFixture fixture;
        fixture.start();
        AboutTab* about = fixture.window().about();
        QPushButton* button = QString(c.button) == "Email" ? about->Email() : about->HomePage();
        button->click();
        ASSERT_EQ(fixture.desktop.urls.size(), 1) << c.button;
        EXPECT_EQ(fixture.desktop.urls[0].toString(), c.link) << c.button;
        // Only links reach the desktop service; no file is opened.
        EXPECT_TRUE(fixture.desktop.files.isEmpty());
        EXPECT_TRUE(fixture.messages.shown().isEmpty());
    }
    // Without a home page, the README link must be a local file that exists.
    if (product::homePage().isEmpty()) {
        const QUrl readme = product::homePageLink();
        EXPECT_TRUE(readme.isLocalFile());
        EXPECT_TRUE(readme.toLocalFile().endsWith("/README.md"));
        EXPECT_TRUE(QFileInfo(readme.toLocalFile()).isFile()) << qPrintable(readme.toLocalFile());
    }
}

// The real hand-off, on a desktop with nothing to take it (no xdg-open, no browser on the search
// path): each button says what could not be opened and what would open it.
TEST(AboutContacts, WithNothingToTakeTheLinksTheButtonsSaySo)
{
    test::TempFolder empty;
    // An empty folder as PATH and empty browser variables leave the real desktop service nothing
    // to open links with.
    test::ScopedEnv path("PATH", empty.path().toLocal8Bit());
    test::ScopedEnv browser("BROWSER", QByteArray());
    test::ScopedEnv defaultBrowser("DEFAULT_BROWSER", QByteArray());
    QtDesktopServices desktop;
    test::FrontendFixture fixture;
    Services services = fixture.services();
    services.desktop = &desktop;
    Frontend frontend(services);
    AboutTab* about = frontend.window().about();

    about->Email()->click();
    about->HomePage()->click();

    // Each click adds one error; only the first text is fixed exactly, while the second is checked
    // by its start and one part.
    ASSERT_EQ(fixture.messages.shown().size(), 2);
    EXPECT_EQ(fixture.messages.shown()[0].text,
              "No program is set to write e-mail, so no new message could be "
              "started. Install xdg-utils and a mail program.");
    EXPECT_TRUE(fixture.messages.shown()[1].text.startsWith("No program is set to "))
        << qPrintable(fixture.messages.shown()[1].text);
    EXPECT_TRUE(fixture.messages.shown()[1].text.contains("Install xdg-utils"));
    for (const auto& shown : fixture.messages.shown()) {
        EXPECT_EQ(shown.style, 16);
        EXPECT_EQ(shown.title, "QEL (Error)");
    }
}

} // namespace
