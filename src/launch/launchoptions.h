#pragma once

#include "settings/settingschema.h"

#include <QString>

#include <array>

namespace qel {

// What the launch reads from the main window's controls, copied once per launch so that
// composing the command line never touches a widget. Field names are the controls' names;
// the defaults are what the controls show when the window opens, as the settings schema has them.
struct LaunchOptions {
    QString GBFormat = QLatin1String(schema::initial::GameFormat);
    QString VidBox = QLatin1String(schema::initial::VideoMode);
    QString SoundBox = QLatin1String(schema::initial::SoundOptions);
    QString StereoBox = QLatin1String(schema::initial::StereoMode);
    int VolSlider = schema::initial::LowestVolumeLevel;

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

    QString TModes = QLatin1String(schema::initial::TwoPlayerModes);
    QString BackBox = QLatin1String(schema::initial::Background);

    // Indexed from 1 like the controls; element 0 is unused.
    std::array<bool, 7> COption{}; // COption(1)..COption(6)
    std::array<QString, 6> CheatCode{QString(),
                                     QLatin1String(schema::initial::CheatCode),
                                     QLatin1String(schema::initial::CheatCode),
                                     QLatin1String(schema::initial::CheatCode),
                                     QLatin1String(schema::initial::CheatCode),
                                     QLatin1String(schema::initial::CheatCode)}; // CheatCode(1)..CheatCode(5)
    QString GGCombo = QLatin1String(schema::initial::CodeListPrompt);

    QString UseKivu = QLatin1String(schema::initial::EmulatorProgram);
};

} // namespace qel
