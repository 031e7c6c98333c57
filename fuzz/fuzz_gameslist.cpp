// Reads arbitrary bytes as a games list and applies the Update rules with
// every tick state: a line left as it was must come back byte for byte.
#include "collection/collectionrules.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<qel::CollectionItem> items;
    for (const QByteArray& line : qel::collection::splitLines(bytes)) {
        qel::CollectionItem item = qel::collection::makeItem(line);
        if (item.line != line)
            std::abort();
        // Unchanged ticks write the line back unchanged.
        if (qel::collection::lineForUpdate(line, item.checked) != line)
            std::abort();
        item.checked = !item.checked;
        items << item;
    }
    const QByteArray written = qel::collection::composeGamesList(qel::collection::sortedItems(items));
    if (qel::collection::splitLines(written).size() != items.size())
        std::abort();
    return 0;
}
