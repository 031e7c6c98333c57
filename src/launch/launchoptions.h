#pragma once

#include <QString>

#include <array>

namespace qel {

// What the launch reads from the main window's controls, copied once per launch so that
// composing the command line never touches a widget. Field names are the controls' names;
// the defaults are what the controls show when the window opens.
struct LaunchOptions {
    QString GBFormat = QStringLiteral("Game Format");
    QString VidBox = QStringLiteral("Video Mode");
    QString SoundBox = QStringLiteral("Sound Options");
    QString StereoBox = QStringLiteral("Stereo Mode");
    int VolSlider = 0;

    // Check boxes: ticked or not, whether or not the control is enabled.
    bool CRC = false;
    bool Delay = false;
    bool AutoFireA = false;
    bool AutoFireB = false;
    bool CaptSW = false;
    bool TwoPMode = false;
    bool NoJoy = false;
    bool DoCheat = false;
    bool BackRTS = false;

    QString TModes = QStringLiteral("Two Player Modes");
    QString BackBox = QStringLiteral("Background");

    // Indexed from 1 like the controls; element 0 is unused.
    std::array<bool, 7> COption{}; // COption(1)..COption(6)
    std::array<QString, 6> CheatCode{QString(),
                                     QStringLiteral("Enter Game Genie Code"),
                                     QStringLiteral("Enter Game Genie Code"),
                                     QStringLiteral("Enter Game Genie Code"),
                                     QStringLiteral("Enter Game Genie Code"),
                                     QStringLiteral("Enter Game Genie Code")}; // CheatCode(1)..CheatCode(5)
    QString GGCombo = QStringLiteral("Select Game Genie Code");

    QString UseKivu = QStringLiteral("Select EXE to use");
};

} // namespace qel
