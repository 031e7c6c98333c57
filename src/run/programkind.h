#pragma once

#include <QString>

namespace qel {

// What kind of program a file is, as its headers tell; it decides what runs it.
enum class ProgramKind {
    Native,    // anything else: a Linux program or script, which the system starts itself
    Dos,       // "MZ" with no newer header (or one of a DOS extender), or a .COM file
    Windows16, // "MZ" with an NE header: 16-bit Windows, which wine runs as a 32-bit program
    Windows32, // "MZ" with a PE header whose optional header is PE32
    Windows64, // PE32+
};

// Reads the headers of the file at `path` (its exact bytes as the name). A file that cannot
// be read counts as Native: starting it is then the system's to refuse.
ProgramKind programKind(const QString& path);

// True for the kinds wine can run only with its 32-bit support.
inline bool needs32BitWine(ProgramKind kind)
{
    return kind == ProgramKind::Windows16 || kind == ProgramKind::Windows32;
}

inline bool isWindows(ProgramKind kind)
{
    return kind == ProgramKind::Windows16 || kind == ProgramKind::Windows32 || kind == ProgramKind::Windows64;
}

} // namespace qel
