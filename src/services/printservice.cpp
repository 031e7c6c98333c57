#include "services/printservice.h"

#include "files/filenames.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace qel {

LoadedPrintService::LoadedPrintService(QString moduleFile) : m_moduleFile(std::move(moduleFile)) {}

LoadedPrintService::~LoadedPrintService() = default;

PrintResult LoadedPrintService::print(QWidget* owner, const QTextDocument& whole,
                                      const QTextDocument* selection)
{
    if (!m_loaded && m_loadError.isEmpty()) {
        struct stat st {};
        if (::stat(fs::encodeName(m_moduleFile).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
            m_loadError =
                QStringLiteral("printing is not available: its module %1 is not there").arg(m_moduleFile);
        } else {
            // Loaded by its file alone, with no other names tried, and kept for the rest of the program.
            const QByteArray file = fs::encodeName(m_moduleFile);
            void* module = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
            using Create = PrintService* (*)();
            const auto create =
                module ? reinterpret_cast<Create>(::dlsym(module, "qelCreatePrintService")) : nullptr;
            if (create) {
                m_loaded.reset(create());
            } else {
                // The loader's reason starts with the file's name, which the message already gives;
                // decoded as names are, so that a name that is not UTF-8 is recognised.
                QString reason = fs::decodeName(QByteArray(::dlerror()));
                if (reason.startsWith(m_moduleFile + QStringLiteral(": ")))
                    reason = reason.mid(m_moduleFile.size() + 2);
                m_loadError =
                    QStringLiteral("printing is not available: its module %1 could not be loaded (%2)")
                        .arg(m_moduleFile, reason);
            }
        }
    }
    if (!m_loaded)
        return {PrintResult::Status::Failed, m_loadError};
    return m_loaded->print(owner, whole, selection);
}

QString printingModuleFile(const QString& programFolder, bool installed)
{
    const QString name = QStringLiteral(QEL_PRINTING_MODULE_NAME);
    if (installed)
        return programFolder + QStringLiteral("/" QEL_PRINTING_MODULE_DIR "/") + name;
    return programFolder + QLatin1Char('/') + name;
}

} // namespace qel
