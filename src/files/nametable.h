#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace qel::folderscan {

// Names held once, for folders of tens of thousands of entries: their bytes as the file system
// gave them, one after another in one buffer, sorted without regard to case with the exact
// spelling breaking ties, as the lists show them. A name costs its own bytes and eight more;
// its text is made when it is asked for.
class NameTable {
public:
    qsizetype size() const { return m_spans.size(); }
    bool isEmpty() const { return m_spans.isEmpty(); }
    QByteArrayView bytes(qsizetype index) const
    {
        const Span span = m_spans.at(index);
        return QByteArrayView(m_bytes).sliced(span.start, span.length);
    }
    // The name as text, as fs::decodeName gives it.
    QString at(qsizetype index) const;
    QStringList toList() const;

    // Room for names of this many bytes in all, so that the table fills without being copied.
    void reserve(qsizetype nameBytes);
    void append(const char* bytes, qsizetype length);
    // Takes the name added last back out.
    void removeLast();
    void sortCaseBlind();

private:
    struct Span {
        quint32 start;
        quint32 length;
    };
    QByteArray m_bytes;
    QList<Span> m_spans;
    bool m_ascii = true;
};

} // namespace qel::folderscan
