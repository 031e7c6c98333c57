#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <span>

// The items of the option lists and the words each puts on the emulator's
// command line, side by side: the tabs show the items, the launch reads the
// words. An empty word puts nothing on the command line.
namespace qel::choices {

struct Choice {
    const char* item;
    const char* token;
};

inline constexpr Choice VideoModes[] = {
    {"320x200 with title screen", "-video 0 "},
    {"320x200 without title screen", "-video 1 "},
    {"360x144", "-video 2 "},
    {"180x144", "-video 3 "},
    {"256x200 with title screen", "-video 4 "},
    {"256x200 without title screen", "-video 5 "},
};

inline constexpr Choice SoundOptions[] = {{"No Sound", ""}, {"Adlib", "-sound 1 "}};

inline constexpr Choice StereoModes[] = {
    {"Mono", "-stereo 0 "}, {"Normal", "-stereo 1 "}, {"Reversed", "-stereo 2 "}};

inline constexpr Choice TwoPlayerModes[] = {{"1P Keyboard / 2P Joystick", "-2p "},
                                            {"1P Joystick / 2P Keyboard", "-2pk "}};

inline constexpr Choice GameFormats[] = {
    {"Gameboy", "-gb "}, {"Super Gameboy", "-sgb "}, {"Color Gameboy", "-cgb "},
    {"Compressed", ""},  {"Screenshots", ""},
};
// GameFormats' items by their place, for the rules that pick one (the file-type filter).
enum GameFormat : std::size_t { Gameboy, SuperGameboy, ColorGameboy, Compressed, Screenshots };

// The items of a list, in its order.
inline QStringList items(std::span<const Choice> choices)
{
    QStringList texts;
    for (const Choice& choice : choices)
        texts << QLatin1String(choice.item);
    return texts;
}

// The text of one item.
inline QString item(std::span<const Choice> choices, std::size_t index)
{
    return QLatin1String(choices[index].item);
}

// The words of the item that reads exactly as text; empty for any other text.
inline QString token(std::span<const Choice> choices, const QString& text)
{
    for (const Choice& choice : choices)
        if (text == QLatin1String(choice.item))
            return QLatin1String(choice.token);
    return QString();
}

} // namespace qel::choices
