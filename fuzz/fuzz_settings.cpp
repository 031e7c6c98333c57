// Parses arbitrary bytes as a settings file, and checks that what it holds
// survives a rewrite and that a value written into it reads back exactly.
#include "settings/inidocument.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qel::IniDocument document = qel::IniDocument::parse(bytes);
    const QString before = document.value(QStringLiteral("Options"), QStringLiteral("KivuPath"));

    // Unchanged documents write back byte for byte, whatever their line ends.
    if (document.toBytes() != bytes)
        std::abort();

    // Any one-line text round-trips, and other keys keep their values.
    const QString value =
        QString::fromUtf8(bytes.left(64)).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    document.setValue(QStringLiteral("Fav1"), QStringLiteral("Fav1"), value);
    const qel::IniDocument reread = qel::IniDocument::parse(document.toBytes());
    if (reread.value(QStringLiteral("Fav1"), QStringLiteral("Fav1")) != value)
        std::abort();
    if (reread.value(QStringLiteral("Options"), QStringLiteral("KivuPath")) != before)
        std::abort();
    return 0;
}
