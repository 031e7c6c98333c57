/*
 * Reads and edits an INI file while keeping every line's bytes. parse splits the bytes at each CR,
 * LF or CR LF, parseLine sorts each line into header, damaged header, entry or other, and reindex
 * maps case-folded section and key names to line numbers. Lookups go through that index. setValue
 * rewrites an entry's line in place, inserts one after a section's first block, or appends a new
 * section, then reindexes. toBytes writes the byte order mark, each raw line and its own end back,
 * quoting with backslash escapes any name or value the reader would misread.
 */
#include "settings/inidocument.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace qel {

namespace {

// Which part of a line a text is written into; each part has its own characters that the reader
// would misread.
enum class Part { Section, Key, Value };

bool isControl(char16_t c)
{
    // Tab counts as a control here, so a tab forces quotes when writing, though parseLine accepts
    // a tab in a line it reads.
    return c < 0x20 || c == 0x7f;
}

// A surrogate without its partner cannot be written as UTF-8.
bool isLoneSurrogate(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

bool needsQuotes(QStringView text, Part part)
{
    // An empty key or section is written as a pair of quotes; a bare empty key would leave '='
    // first on the line, which parseLine rejects. An empty value can stand bare.
    if (text.isEmpty())
        return part != Part::Value;
    // The reader trims blanks around names and values and takes a leading
    // quote as the start of a quoted text.
    if (text.front().isSpace() || text.back().isSpace() || text.front() == u'"')
        return true;
    // A key starting like a header or a comment would be read as one.
    if (part == Part::Key && (text.front() == u'[' || text.front() == u';' || text.front() == u'#'))
        return true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (isControl(c) || isLoneSurrogate(text, i))
            return true;
        // A bare key ends at the line's first '=', so a key holding one needs quotes.
        if (part == Part::Key && c == u'=')
            return true;
        if (part == Part::Section && (c == u'[' || c == u']'))
            return true;
    }
    return false;
}

QString quoted(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'"':
            out += u"\\\"";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        default:
            if (isControl(c) || isLoneSurrogate(text, i))
                out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
            else
                out += QChar(c);
        }
    }
    out += u'"';
    return out;
}

QString encode(const QString& text, Part part)
{
    return needsQuotes(text, part) ? quoted(text) : text;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads a quoted text starting at text[pos] == '"'; on success `pos` is just
// past the closing quote.
bool unquote(QStringView text, qsizetype& pos, QString& out)
{
    out.clear();
    qsizetype i = pos + 1;
    while (i < text.size()) {
        const QChar c = text[i++];
        if (c == u'"') {
            pos = i;
            return true;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash as the last character leaves no escape to read, so the text fails.
        if (i >= text.size())
            return false;
        const QChar e = text[i++];
        switch (e.unicode()) {
        case u'\\':
        case u'"':
            out += e;
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'u': {
            if (i + 4 > text.size())
                return false;
            char16_t code = 0;
            for (const qsizetype end = i + 4; i < end; ++i) {
                const int digit = hexDigit(text[i]);
                if (digit < 0)
                    return false;
                code = char16_t(code * 16 + digit);
            }
            out += QChar(code);
            break;
        }
        default:
            // Any other escape fails the whole text instead of being kept as it stands.
            return false;
        }
    }
    return false;
}

// A name or value: either a whole quoted text or the trimmed text as it stands.
bool decodeWhole(QStringView text, QString& out)
{
    text = text.trimmed();
    if (text.startsWith(u'"')) {
        qsizetype pos = 0;
        // Nothing but blanks may follow the closing quote: "a" b fails.
        return unquote(text, pos, out) && pos == text.size();
    }
    out = text.toString();
    return true;
}

bool isBlank(const QByteArray& raw)
{
    return raw.trimmed().isEmpty();
}

// Names are compared case-folded, so [Options] and [OPTIONS] are one section.
QString folded(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

QString IniDocument::encodeSection(const QString& name)
{
    return encode(name, Part::Section);
}

QString IniDocument::encodeKey(const QString& name)
{
    return encode(name, Part::Key);
}

QString IniDocument::encodeValue(const QString& value)
{
    return encode(value, Part::Value);
}

// Sorts one line, taken without its end; raw always keeps the bytes, so toBytes writes the line
// back unchanged whatever kind it gets.
IniDocument::Line IniDocument::parseLine(const QByteArray& raw)
{
    Line line;
    line.raw = raw;

    // Stateless: a damaged line must not spoil the next one. A U+FEFF at the
    // start of a line is a character of the name, not a byte order mark.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(raw);
    // Invalid UTF-8, or any control other than tab, marks the line damaged; it keeps its bytes but
    // is not read.
    bool damaged = decoder.hasError();
    for (const QChar c : text)
        damaged = damaged || (isControl(c.unicode()) && c != u'\t');
    if (damaged) {
        // A damaged header still ends the section before it, so that its keys
        // are not taken for keys of that section.
        if (raw.trimmed().startsWith('['))
            line.kind = Kind::BadHeader;
        return line;
    }

    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty() || t.front() == u';' || t.front() == u'#')
        return line;

    if (t.front() == u'[') {
        line.kind = Kind::BadHeader;
        // The closing bracket is required, and the name between may be quoted: [ "My Part" ] names
        // My Part, and [] names the empty section.
        if (t.back() == u']' && t.size() >= 2 && decodeWhole(t.mid(1, t.size() - 2), line.name))
            line.kind = Kind::Header;
        return line;
    }

    QString key;
    qsizetype afterKey = 0;
    // A quoted key may hold '=' and must be followed, after any blanks, by '='.
    if (t.front() == u'"') {
        if (!unquote(t, afterKey, key))
            return line;
        while (afterKey < t.size() && t[afterKey].isSpace())
            ++afterKey;
        if (afterKey >= t.size() || t[afterKey] != u'=')
            return line;
    } else {
        afterKey = t.indexOf(u'=');
        // No '=' gives -1 and a leading '=' gives 0; either leaves no key.
        if (afterKey <= 0)
            return line;
        key = t.left(afterKey).trimmed().toString();
    }
    QString value;
    // Everything after the first '=' is the value: a= gives an empty value, while a="x gives no
    // entry at all.
    if (!decodeWhole(t.mid(afterKey + 1), value))
        return line;
    line.kind = Kind::Entry;
    line.name = key;
    line.value = value;
    return line;
}

QByteArrayView IniDocument::endBytes(LineEnd end)
{
    switch (end) {
    case LineEnd::LineFeed:
        return "\n";
    case LineEnd::CarriageReturnLineFeed:
        return "\r\n";
    case LineEnd::CarriageReturn:
        return "\r";
    case LineEnd::None:
        break;
    }
    return {};
}

IniDocument::Line IniDocument::takeLine(QByteArrayView& rest)
{
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    const qsizetype length = std::find_if(rest.begin(), rest.end(), isBreak) - rest.begin();
    Line line = parseLine(rest.first(length).toByteArray());
    if (length < rest.size()) {
        // LF alone, CR then LF, or a lone CR. For a CR LF b, the line a ends in CR LF and b is
        // left, to end with None.
        if (rest[length] == '\n')
            line.end = LineEnd::LineFeed;
        else if (length + 1 < rest.size() && rest[length + 1] == '\n')
            line.end = LineEnd::CarriageReturnLineFeed;
        else
            line.end = LineEnd::CarriageReturn;
    }
    // The slice skips the line and its end's one or two bytes; a last line with no end skips
    // nothing more.
    rest = rest.sliced(length + endBytes(line.end).size());
    return line;
}

IniDocument IniDocument::parse(const QByteArray& bytes)
{
    IniDocument doc;
    QByteArrayView rest(bytes);
    // A UTF-8 byte order mark is taken off and remembered, so that toBytes puts it back.
    if (rest.startsWith("\xEF\xBB\xBF")) {
        doc.m_bom = true;
        rest = rest.sliced(3);
    }
    std::array<std::size_t, 4> endCounts{};
    while (!rest.isEmpty()) {
        doc.m_lines.push_back(takeLine(rest));
        ++endCounts[std::size_t(doc.m_lines.back().end)];
    }
    // New lines end as most of the file's lines do, so that they match what its editor left;
    // the end met first wins a tie.
    std::size_t most = 0;
    for (const Line& line : doc.m_lines) {
        // Only a strictly larger count replaces the choice: two LF lines followed by two CR LF
        // lines keep LF.
        if (line.end != LineEnd::None && endCounts[std::size_t(line.end)] > most) {
            doc.m_newLineEnd = line.end;
            most = endCounts[std::size_t(line.end)];
        }
    }
    doc.reindex();
    return doc;
}

// Each line's raw bytes and its own end, so a parsed file with no edits comes back byte for byte.
QByteArray IniDocument::toBytes() const
{
    QByteArray out;
    if (m_bom)
        out += "\xEF\xBB\xBF";
    for (const Line& line : m_lines) {
        out += line.raw;
        out.append(endBytes(line.end));
    }
    return out;
}

void IniDocument::reindex()
{
    m_sections.clear();
    Section* current = nullptr;
    bool firstBlock = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        switch (line.kind) {
        case Kind::Header: {
            // A section that appears twice reads as one; new keys go to its first block.
            const auto [it, inserted] = m_sections.try_emplace(folded(line.name));
            current = &it->second;
            // Only the header that made the index entry opens the first block; a repeated header's
            // entries are indexed but never move insertAfter.
            firstBlock = inserted;
            // insertAfter starts at the header and follows each entry of the first block, so a new
            // key goes below that block's last entry, ahead of any comments or blanks after it.
            if (inserted)
                current->insertAfter = i;
            break;
        }
        case Kind::BadHeader:
            // What follows a damaged header belongs to no section we can name.
            current = nullptr;
            break;
        case Kind::Entry:
            // Entries before any header, or after a damaged one, stay in the lines but cannot be
            // looked up.
            if (current) {
                // try_emplace keeps the first: when a key appears twice, both reads and writes use
                // its first line.
                current->keys.try_emplace(folded(line.name), i);
                if (firstBlock)
                    current->insertAfter = i;
            }
            break;
        case Kind::Other:
            break;
        }
    }
}

bool IniDocument::contains(const QString& section, const QString& key) const
{
    const auto s = m_sections.find(folded(section));
    return s != m_sections.end() && s->second.keys.count(folded(key)) != 0;
}

QString IniDocument::value(const QString& section, const QString& key) const
{
    const auto s = m_sections.find(folded(section));
    if (s == m_sections.end())
        return QString();
    const auto k = s->second.keys.find(folded(key));
    return k == s->second.keys.end() ? QString() : m_lines[k->second].value;
}

void IniDocument::insertLine(std::size_t at, Line line)
{
    // Only the last line can lack an end, and a line now follows it.
    if (at > 0 && m_lines[at - 1].end == LineEnd::None)
        m_lines[at - 1].end = m_newLineEnd;
    line.end = m_newLineEnd;
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(at), std::move(line));
}

// Returns whether the document changed; false only when the key already holds exactly this value.
bool IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const auto entryLine = [&value](const QString& name) {
        Line line;
        line.kind = Kind::Entry;
        line.name = name;
        line.value = value;
        // Key and value are quoted where needed: key a=b with value " x" gives the raw line
        // "a=b"=" x".
        line.raw = (encodeKey(name) + u'=' + encodeValue(value)).toUtf8();
        return line;
    };

    const auto s = m_sections.find(folded(section));
    if (s != m_sections.end()) {
        const auto k = s->second.keys.find(folded(key));
        if (k != s->second.keys.end()) {
            Line& line = m_lines[k->second];
            if (line.value == value)
                return false;
            // The key keeps the spelling the file already has, and the line its end.
            const LineEnd end = line.end;
            line = entryLine(line.name);
            line.end = end;
            return true;
        }
        // Inserting shifts every later line's number, so the index is rebuilt; the in-place
        // rewrite above shifts none and needs no rebuild.
        insertLine(s->second.insertAfter + 1, entryLine(key));
        reindex();
        return true;
    }

    // A new section at the end is set off by a blank line unless the file already ends in one.
    if (!m_lines.empty() && !isBlank(m_lines.back().raw))
        insertLine(m_lines.size(), Line());
    Line header;
    header.kind = Kind::Header;
    header.name = section;
    // A section name holding a bracket is quoted: x] gives the header ["x]"].
    header.raw = (u'[' + encodeSection(section) + u']').toUtf8();
    insertLine(m_lines.size(), std::move(header));
    insertLine(m_lines.size(), entryLine(key));
    reindex();
    return true;
}

} // namespace qel
