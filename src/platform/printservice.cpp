/*
 * Supplies printing from a module loaded on the first print request. Each module file is tried in
 * order, and the first that exports qelCreatePrintService creates the service that handles every
 * later call.
 */
#include "platform/printservice.h"

#include <QLibrary>

namespace qel {

LoadedPrintService::LoadedPrintService(QStringList moduleFiles) : m_moduleFiles(std::move(moduleFiles)) {}

LoadedPrintService::~LoadedPrintService() = default;

PrintResult LoadedPrintService::print(QWidget* owner, const QTextDocument& whole,
                                      const QTextDocument* selection)
{
    // Loading is tried once: success fills m_loaded and failure fills m_loadError, so neither
    // later path retries.
    if (!m_loaded && m_loadError.isEmpty()) {
        QStringList reasons;
        for (const QString& file : m_moduleFiles) {
            // Kept loaded for the rest of the program: a QLibrary unloads nothing when it goes.
            QLibrary module(file);
            using Create = PrintService* (*)();
            if (const auto create = reinterpret_cast<Create>(module.resolve("qelCreatePrintService"))) {
                m_loaded.reset(create());
                break;
            }
            // Each failed file's reason is gathered for the single message shown when none loads.
            reasons << module.errorString();
        }
        if (!m_loaded)
            m_loadError =
                QStringLiteral("printing is not available (%1)").arg(reasons.join(QStringLiteral("; ")));
    }
    if (!m_loaded)
        return {PrintResult::Status::Failed, m_loadError};
    return m_loaded->print(owner, whole, selection);
}

QStringList printingModuleFiles(const QString& programFolder)
{
    const QString name = QStringLiteral(QEL_PRINTING_MODULE_NAME);
    // The module subfolder is tried before the program folder itself.
    return {programFolder + QStringLiteral("/" QEL_PRINTING_MODULE_DIR "/") + name,
            programFolder + QLatin1Char('/') + name};
}

} // namespace qel
