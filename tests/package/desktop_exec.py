#!/usr/bin/env python3
"""Prints the command line of a desktop entry's Exec key, one argument per line, as a desktop
launcher reads it: the string escapes first, then the quoting of arguments. Field codes are
not expanded (an autostart entry has none)."""
import sys

STRING_ESCAPES = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}


def exec_value(path):
    in_main_group = False
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            line = line.rstrip("\n")
            if line.startswith("["):
                in_main_group = line == "[Desktop Entry]"
            elif in_main_group and line.startswith("Exec="):
                return line[len("Exec="):]
    raise SystemExit("%s has no Exec key" % path)


def unescape_string(value):
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value) and value[i + 1] in STRING_ESCAPES:
            out.append(STRING_ESCAPES[value[i + 1]])
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def split_arguments(command):
    arguments, current, i = [], None, 0
    while i < len(command):
        c = command[i]
        if c == '"':
            current = current or ""
            i += 1
            while i < len(command) and command[i] != '"':
                if command[i] == "\\" and i + 1 < len(command) and command[i + 1] in '"`$\\':
                    i += 1
                current += command[i]
                i += 1
            if i == len(command):
                raise SystemExit("unterminated quote in Exec")
        elif c == " ":
            if current is not None:
                arguments.append(current)
            current = None
        else:
            current = (current or "") + c
        i += 1
    if current is not None:
        arguments.append(current)
    return [argument.replace("%%", "%") for argument in arguments]


if __name__ == "__main__":
    for argument in split_arguments(unescape_string(exec_value(sys.argv[1]))):
        print(argument)
