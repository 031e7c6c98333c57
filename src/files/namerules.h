#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The rules of names as the program compares them, the file system's case ignored: the same
// name, wildcard patterns, and the upper case of the program's own decisions. Pure: no file is
// asked.
namespace qel::fs {

// Upper-cases for the program's own decisions (kinds, extensions, derived names). A letter
// is upper-cased only where lower-casing the result gives the letter back, so every name the
// program derives this way is found again by the case-blind lookups (filesystem.h).
QString upperCase(const QString& text);

// True when two names are the same without regard to case (code point by code point).
bool sameName(QStringView a, QStringView b);

// The spellings of `name` among `names`, without regard to case: the exact one first, then the
// others in code-point order, so that a choice among them never depends on the order in which a
// folder happens to be read.
QStringList spellingsOf(const QString& name, const QStringList& names);

// True when `name` matches the wildcard `pattern` (`*` any run, `?` one
// character), without regard to case.
bool wildcardMatch(QStringView name, QStringView pattern);

// True when `name` matches one of the `;`-separated wildcard patterns.
bool matchesAnyPattern(QStringView name, const QStringList& patterns);
QStringList splitPatterns(const QString& patternList);

} // namespace qel::fs
