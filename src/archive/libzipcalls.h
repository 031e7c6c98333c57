#pragma once

#include <QString>

#include <memory>
#include <zip.h>

namespace qel::libzip {

// The calls into libzip that packing and unpacking make. The library is loaded the first time
// they are needed rather than with the program: it brings libcrypto and four compression
// libraries, which cost every start-up about 3 ms and 1.5 MB, and most sessions never touch an
// archive. The declarations still come from libzip's header, so every call keeps its exact type.
#define QEL_LIBZIP_CALLS(X)                                                                                  \
    X(zip_close)                                                                                             \
    X(zip_compression_method_supported)                                                                      \
    X(zip_discard)                                                                                           \
    X(zip_error_code_zip)                                                                                    \
    X(zip_error_fini)                                                                                        \
    X(zip_error_init)                                                                                        \
    X(zip_fclose)                                                                                            \
    X(zip_file_add)                                                                                          \
    X(zip_file_get_error)                                                                                    \
    X(zip_file_get_external_attributes)                                                                      \
    X(zip_file_rename)                                                                                       \
    X(zip_file_replace)                                                                                      \
    X(zip_file_set_external_attributes)                                                                      \
    X(zip_fopen_index)                                                                                       \
    X(zip_fread)                                                                                             \
    X(zip_get_error)                                                                                         \
    X(zip_get_name)                                                                                          \
    X(zip_get_num_entries)                                                                                   \
    X(zip_name_locate)                                                                                       \
    X(zip_open)                                                                                              \
    X(zip_open_from_source)                                                                                  \
    X(zip_register_progress_callback_with_state)                                                             \
    X(zip_set_file_compression)                                                                              \
    X(zip_source_file)                                                                                       \
    X(zip_source_file_create)                                                                                \
    X(zip_source_free)                                                                                       \
    X(zip_stat_index)                                                                                        \
    X(zip_stat_init)

struct Calls {
// The argument is a function's name, declared as a member of the same name: it cannot be
// parenthesised.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define QEL_LIBZIP_POINTER(name) decltype(&::name) name = nullptr;
    QEL_LIBZIP_CALLS(QEL_LIBZIP_POINTER)
#undef QEL_LIBZIP_POINTER
};

// Loads every call from the library file (a name the system's loader looks up, or a path). Null,
// with the reason in `error`, when the file cannot be loaded or lacks one of the calls.
std::unique_ptr<const Calls> load(const QString& file, QString* error);

// The calls of the libzip the program was built with, loaded on the first use from any thread
// and kept. Null when that library cannot be loaded; loadError() says why.
const Calls* calls();
QString loadError();

// The calls, for code reached only after calls() has answered with them (packing and unpacking
// check it first).
inline const Calls& lz()
{
    return *calls();
}

} // namespace qel::libzip
