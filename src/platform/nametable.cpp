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
    if (m_ascii) {
        // Plain ASCII names, by far the usual case, sort on their keys, each name's span carried
        // along and put back in place: no list of indexes and no second list of spans is made,
        // which for a folder of 50,000 names would be another 600 kB of fresh memory each read.
        struct Keyed {
            ascii::CaseBlindKey key;
            Span span;
        };
        std::vector<Keyed> keyed(static_cast<std::size_t>(size()));
        for (qsizetype i = 0; i < size(); ++i)
            keyed[std::size_t(i)] = Keyed{ascii::caseBlindKey(bytes(i)), m_spans.at(i)};
        const auto text = [this](const Span& span) {
            return QByteArrayView(m_bytes).sliced(span.start, span.length);
        };
        std::sort(keyed.begin(), keyed.end(), [&text](const Keyed& a, const Keyed& b) {
            if (!(a.key == b.key))
                return a.key < b.key;
            return ascii::caseBlindLess(text(a.span), text(b.span));
        });
        Span* spans = m_spans.data();
        for (const Keyed& k : keyed)
            *spans++ = k.span;
    } else {
        // Other names fold once each rather than once per comparison.
        std::vector<quint32> order(static_cast<std::size_t>(size()));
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
        QList<Span> sorted;
        sorted.reserve(size());
        for (const quint32 i : order)
            sorted.append(m_spans.at(i));
        m_spans = std::move(sorted);
    }
    // Room made for the folder and not filled goes back.
    m_bytes.squeeze();
}

} // namespace qel::folderscan
