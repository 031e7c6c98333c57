/*
 * Loads libzip on first use through QLibrary and resolves every call named in QEL_LIBZIP_CALLS
 * into one Calls table. The outcome, the table or the reason it failed, is computed once and
 * shared by calls() and loadError().
 */
#include "archive/libzipcalls.h"

#include <QLibrary>

namespace qel::libzip {

namespace {

struct Loaded {
    std::unique_ptr<const Calls> calls;
    QString error;
};

const Loaded& loaded()
{
    // A function-local static is initialised once even when several threads ask first, so the
    // library is loaded at most once.
    static const Loaded result = [] {
        Loaded l;
        l.calls = load(QStringLiteral(QEL_LIBZIP_FILE), &l.error);
        return l;
    }();
    return result;
}

} // namespace

std::unique_ptr<const Calls> load(const QString& file, QString* error)
{
    // Kept loaded for the rest of the program: a QLibrary unloads nothing when it goes.
    QLibrary library(file);
    if (!library.load()) {
        *error = library.errorString();
        return nullptr;
    }
    auto calls = std::make_unique<Calls>();
// Each call is resolved by its own name; the first one missing discards the whole table and names
// the library file and the call in the error.
#define QEL_LIBZIP_RESOLVE(name)                                                                             \
    calls->name = reinterpret_cast<decltype(&::name)>(library.resolve(#name));                               \
    if (!calls->name) {                                                                                      \
        *error = QStringLiteral("%1 has no %2").arg(library.fileName(), QLatin1String(#name));               \
        return nullptr;                                                                                      \
    }
    QEL_LIBZIP_CALLS(QEL_LIBZIP_RESOLVE)
#undef QEL_LIBZIP_RESOLVE
    return calls;
}

const Calls* calls()
{
    return loaded().calls.get();
}

QString loadError()
{
    return loaded().error;
}

} // namespace qel::libzip
