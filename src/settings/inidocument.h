#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash> // std::hash<QString>
#include <QString>

#include <unordered_map>
#include <vector>

namespace qel {

// The text of the settings file, parsed: `[Section]` headers and `Key=value`
// lines in UTF-8. Section and key names compare without regard to case; when
// a name occurs twice, the first one counts.
//
// A value (or a name) is written as it stands unless that would not read back
// exactly: then it is written in double quotes, where \\, \", \n, \r, \t and
// \uXXXX are the only escapes. Outside quotes every character is literal, so
// `Path=C:\GAMES` and `Key=a=b;c` mean what they show.
//
// A line ends at a line feed, a carriage return, or the two together, as
// editors on any system leave them. Lines that cannot be parsed (hand edits,
// damaged bytes), comments and blank lines are kept byte for byte, line ends
// included, and unchanged entries keep their bytes too, so replacing one value
// never loses what the file held. A changed entry keeps its line's end; a new
// line takes the end most lines of the file have.
class IniDocument {
public:
    static IniDocument parse(const QByteArray& bytes);
    QByteArray toBytes() const;

    bool contains(const QString& section, const QString& key) const;
    // The stored value, or the empty text when the key is missing.
    QString value(const QString& section, const QString& key) const;
    // Replaces the value or adds the key (and the section). Returns false when
    // the key already held exactly this value, so nothing changed.
    bool setValue(const QString& section, const QString& key, const QString& value);

    // How a name or value appears in the file (exposed for tests and tools).
    static QString encodeSection(const QString& name);
    static QString encodeKey(const QString& name);
    static QString encodeValue(const QString& value);

private:
    enum class Kind { Other, Header, BadHeader, Entry };
    // None only for a last line that has no end.
    enum class LineEnd : unsigned char { None, LineFeed, CarriageReturnLineFeed, CarriageReturn };
    struct Line {
        QByteArray raw; // as in the file, without its line end
        LineEnd end = LineEnd::None;
        Kind kind = Kind::Other;
        QString name; // section or key name
        QString value;
    };
    struct Section {
        std::size_t insertAfter = 0; // last header or entry line of its first block
        std::unordered_map<QString, std::size_t> keys;
    };

    static Line parseLine(const QByteArray& raw);
    // Parses the line at the start of `rest` and moves `rest` past its end.
    static Line takeLine(QByteArrayView& rest);
    static QByteArrayView endBytes(LineEnd end);
    void reindex();
    // Puts a new line before m_lines[at]; the line before it gets an end when it has none.
    void insertLine(std::size_t at, Line line);

    std::vector<Line> m_lines;
    LineEnd m_newLineEnd = LineEnd::LineFeed;        // the end most of the file's lines have
    std::unordered_map<QString, Section> m_sections; // by case-folded name
    bool m_bom = false;
};

} // namespace qel
