#include "platform/nametable.h"

#include "platform/asciitext.h"
#include "platform/filenames.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace qel::folderscan {

QString NameTable::at(qsizetype index) const
{
    const QByteArrayView name = bytes(index);
    return fs::decodeName(name.data(), name.size());
}

QStringList NameTable::toList() const
{
    QStringList names;
    names.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        names.append(at(i));
    return names;
}

void NameTable::reserve(qsizetype nameBytes)
{
    // A name and its record in a folder take sixteen bytes at least.
    m_bytes.reserve(nameBytes);
    m_spans.reserve(nameBytes / 16);
}

void NameTable::append(const char* bytes, qsizetype length)
{
    m_spans.append(Span{quint32(m_bytes.size()), quint32(length)});
    m_bytes.append(bytes, length);
    if (m_ascii && !ascii::isAscii(QByteArrayView(bytes, length)))
        m_ascii = false;
}

void NameTable::removeLast()
{
    m_bytes.truncate(m_spans.last().start);
    m_spans.removeLast();
}

void NameTable::sortCaseBlind()
{
    std::vector<quint32> order(static_cast<std::size_t>(size()));
    if (m_ascii) {
        // Plain ASCII names, by far the usual case: each name's first sixteen letters in lower
        // case, packed into two numbers, decide nearly every comparison; names alike that far
        // are compared whole. A name holds no zero byte, so a shorter one packs to less.
        struct Keyed {
            quint64 high;
            quint64 low;
            quint32 index;
        };
        std::vector<Keyed> keyed(order.size());
        for (qsizetype i = 0; i < size(); ++i) {
            const QByteArrayView name = bytes(i);
            quint64 part[2] = {0, 0};
            for (qsizetype k = 0; k < 16 && k < name.size(); ++k)
                part[k / 8] |= quint64(static_cast<unsigned char>(ascii::lower(name[k])))
                               << (8 * (7 - k % 8));
            keyed[std::size_t(i)] = Keyed{part[0], part[1], quint32(i)};
        }
        std::sort(keyed.begin(), keyed.end(), [this](const Keyed& a, const Keyed& b) {
            if (a.high != b.high)
                return a.high < b.high;
            if (a.low != b.low)
                return a.low < b.low;
            return ascii::caseBlindLess(bytes(a.index), bytes(b.index));
        });
        std::transform(keyed.begin(), keyed.end(), order.begin(), [](const Keyed& k) { return k.index; });
    } else {
        // Other names fold once each rather than once per comparison.
        std::iota(order.begin(), order.end(), quint32(0));
        std::vector<QString> names;
        std::vector<QString> folded;
        names.reserve(order.size());
        folded.reserve(order.size());
        for (qsizetype i = 0; i < size(); ++i) {
            names.push_back(at(i));
            folded.push_back(names.back().toCaseFolded());
        }
        std::sort(order.begin(), order.end(), [&names, &folded](quint32 a, quint32 b) {
            if (const int c = folded[a].compare(folded[b]); c != 0)
                return c < 0;
            return names[a] < names[b];
        });
    }
    QList<Span> sorted;
    sorted.reserve(size());
    for (const quint32 i : order)
        sorted.append(m_spans.at(i));
    m_spans = std::move(sorted);
    // Room made for the folder and not filled goes back.
    m_bytes.squeeze();
}

} // namespace qel::folderscan
