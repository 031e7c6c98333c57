#include "reference/referencecontroller.h"

#include "browser/filelist.h"
#include "files/appfolder.h"
#include "files/filesystem.h"
#include "reference/abouttab.h"
#include "reference/boxarttab.h"
#include "reference/manualfile.h"
#include "reference/manualstab.h"
#include "reference/productinfo.h"
#include "services/desktopservices.h"
#include "services/messagebox.h"
#include "services/printservice.h"
#include "settings/settingschema.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <memory>

namespace qel {

namespace {

const QString ManualsPlaceholder = QLatin1String(schema::initial::Manuals);

} // namespace

ReferenceController::ReferenceController(ManualsTab& manuals, BoxArtTab& boxArt, AboutTab& about,
                                         MessageBox& messages, DesktopServices& desktop,
                                         PrintService* printing, const QString& applicationFolder,
                                         QObject* parent)
    : QObject(parent), m_manuals(manuals), m_boxArt(boxArt), m_about(about), m_messages(messages),
      m_desktop(desktop), m_printing(printing), m_applicationFolder(applicationFolder)
{
    connect(m_manuals.ViewMan(), &QPushButton::clicked, this, &ReferenceController::viewManual);
    connect(m_manuals.PrintMan(), &QPushButton::clicked, this, &ReferenceController::printManual);
    connect(m_boxArt.File3(), &FileList::fileClicked, this, &ReferenceController::showBoxArt);
    connect(m_about.Email(), &QPushButton::clicked, this, &ReferenceController::sendEmail);
    connect(m_about.HomePage(), &QPushButton::clicked, this, &ReferenceController::openHomePage);
    // Without a print service there is nothing Print could do.
    m_manuals.PrintMan()->setEnabled(m_printing != nullptr);
}

void ReferenceController::viewManual()
{
    const QString name = m_manuals.ManBox()->text();
    if (name == ManualsPlaceholder)
        return;
    const QString path = manuals::findManual(m_applicationFolder, name);
    if (path.isEmpty())
        return;
    const manuals::ManualText manual = manuals::readManual(path);
    if (!manual.ok) {
        // The view keeps what it showed, so Print still prints that.
        reportError(QStringLiteral("The manual %1 could not be read: %2.").arg(path, manual.error));
        return;
    }
    m_manuals.RichTextBox1()->setPlainText(manual.text);
}

void ReferenceController::printManual()
{
    // Only the manual named in the box has to exist: what is printed is the
    // text the view holds now, and the placeholder gets no test of its own.
    const QString name = m_manuals.ManBox()->text();
    if (manuals::findManual(m_applicationFolder, name).isEmpty())
        return;
    if (!m_printing)
        return;

    QTextEdit* view = m_manuals.RichTextBox1();
    const QTextDocument& whole = *view->document();
    std::unique_ptr<QTextDocument> selection;
    const QTextCursor cursor = view->textCursor();
    if (cursor.hasSelection()) {
        selection = std::make_unique<QTextDocument>();
        selection->setDefaultFont(whole.defaultFont());
        QTextCursor(selection.get()).insertFragment(cursor.selection());
    }
    const PrintResult result = m_printing->print(m_manuals.window(), whole, selection.get());
    if (result.status == PrintResult::Status::Failed)
        reportError(QStringLiteral("The manual could not be printed: %1.").arg(result.error));
}

void ReferenceController::showBoxArt()
{
    FileList* list = m_boxArt.File3();
    const QString path = fs::existingFile(joinPath(list->path(), list->fileName()));
    // A picture gone since the list was filled, or one that cannot be read as
    // a picture, leaves the last one shown.
    if (!path.isEmpty())
        m_boxArt.Image3()->loadPicture(path);
}

void ReferenceController::sendEmail()
{
    handOff(product::supportMailLink());
}

void ReferenceController::openHomePage()
{
    handOff(product::homePageLink());
}

void ReferenceController::handOff(const QUrl& url)
{
    if (!m_desktop.openUrl(url))
        reportError(handOffFailure(url));
}

void ReferenceController::reportError(const QString& text)
{
    m_messages.showError(text);
}

} // namespace qel
