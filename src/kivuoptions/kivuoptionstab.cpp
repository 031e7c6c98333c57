/*
 * Builds the "Kivu Options" tab: the constructor first creates every control with its starting
 * value, then arranges them inside the KivuFrame frame. makeControls takes starting selections
 * from schema::initial and list items from the choices tables, so the tab opens showing the
 * defaults the settings schema knows. layOut reads every member pointer makeControls set, so the
 * two must run in that order. The frame holds a top row of two columns, choosers on the left and
 * switches on the right, above a row where the screenshot list and the picture preview share the
 * width.
 */
#include "kivuoptions/kivuoptionstab.h"

#include "browser/filelist.h"
#include "settings/choices.h"
#include "settings/settingschema.h"
#include "widgets/fullnametips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qel {

namespace {

// Every small button gets the same width whatever its caption, the width of the text "MMM" plus 8
// pixels: if that text is 30 pixels wide, "..." and "P" are both 38 pixels wide.
QPushButton* smallButton(const QString& caption, const QString& name, const QString& accessible)
{
    auto* button = named(new QPushButton(caption), name, accessible);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 8);
    return button;
}

} // namespace

KivuOptionsTab::KivuOptionsTab(QWidget* parent) : QWidget(parent)
{
    makeControls();
    layOut();
}

void KivuOptionsTab::makeControls()
{
    m_kivuFrame = named(new Frame(tr("Kivu Options")), "KivuFrame");
    m_vidBox = named(new ComboBox(schema::initial::VideoMode, choices::items(choices::VideoModes)), "VidBox",
                     "Video mode");
    m_soundBox = named(new ComboBox(schema::initial::SoundOptions, choices::items(choices::SoundOptions)),
                       "SoundBox", "Sound");
    m_stereoBox = named(new ComboBox(schema::initial::StereoMode, choices::items(choices::StereoModes)),
                        "StereoBox", "Stereo mode");
    m_volSlider = named(new QSlider(Qt::Horizontal), "VolSlider", "Volume");
    // Sixteen volume levels, 0 to 15; a page step of 1 makes Page Up and Page Down move one level,
    // as the arrow keys do.
    m_volSlider->setRange(0, 15);
    m_volSlider->setValue(schema::initial::LowestVolumeLevel);
    m_volSlider->setPageStep(1);
    m_volSlider->setTickPosition(QSlider::TicksBelow);
    m_crc = named(new CheckBox("Enable CRC Checking"), "CRC");
    m_delay = named(new CheckBox("Delay Screen Refresh"), "Delay");
    m_autoFireA = named(new CheckBox("Enable Autofire for button A"), "AutoFireA");
    m_autoFireB = named(new CheckBox("Enable Autofire for button B"), "AutoFireB");
    m_twoPMode = named(new CheckBox("Enable 2 Player Mode (Super Gameboy)"), "TwoPMode");
    m_tModes = named(new ComboBox(schema::initial::TwoPlayerModes, choices::items(choices::TwoPlayerModes)),
                     "TModes", "Two player mode");
    // Starts disabled, as TwoPMode starts unticked; the launch command reads TModes only when
    // TwoPMode is ticked and the format is a Super Game Boy one.
    m_tModes->setEnabled(false);
    m_noJoy = named(new CheckBox("Disable Joystick"), "NoJoy");
    m_captSW = named(new CheckBox("Capture SGB Border (screenshots)"), "CaptSW");
    m_useKivu = named(new ComboBox(schema::initial::EmulatorProgram), "UseKivu", "Emulator program");
    m_chooseKivu = smallButton("...", "ChooseKivu", "Choose the emulator folder");
    m_backBox = named(new ComboBox(schema::initial::Background, {"None"}), "BackBox", "Background picture");
    m_prevBack = smallButton("P", "PrevBack", "Preview background");
    // Lists only files matching "*.BMP"; the tips set up next show each entry's full name.
    m_file2 = named(new FileList("*.BMP"), "File2", "Kivu screen shots");
    showFullNamesAsTips(*m_file2);
    m_file2->setToolTip("View/Edit Kivu Screen Shots");
    m_image1 = named(new PictureView, "Image1", "Picture preview");
    m_rtsDir = named(new CheckBox("RTS Directory"), "RTSDir");
    m_cfgRTS = smallButton("...", "CfgRTS", "Choose the RTS folder");
    m_savDir = named(new CheckBox("SAV Directory"), "SAVDir");
    m_cfgSAV = smallButton("...", "CfgSAV", "Choose the SAV folder");
    m_twoPJ = named(new CheckBox("Use -2PJ"), "TwoPJ");
    m_joyB = named(new CheckBox("Use -JOYB"), "JOYB");
    m_kvCommands = named(new QPushButton("Kivu &Commands"), "KVCommands", "Kivu Commands");
}

void KivuOptionsTab::layOut()
{
    // Left column: the choosers and the volume; right column: switches.
    auto* left = new QGridLayout;
    // Rows 0 to 7; the controls span all three columns except in rows 5 and 6, where column 2
    // holds the small button beside its list.
    left->addWidget(m_vidBox, 0, 0, 1, 3);
    left->addWidget(m_soundBox, 1, 0, 1, 3);
    left->addWidget(m_stereoBox, 2, 0, 1, 3);
    auto* volume = new QHBoxLayout;
    volume->addWidget(makeLabel("Min", "Label2"));
    volume->addWidget(m_volSlider, 1);
    volume->addWidget(makeLabel("Max", "Label3"));
    left->addLayout(volume, 3, 0, 1, 3);
    left->addWidget(m_tModes, 4, 0, 1, 3);
    left->addWidget(m_useKivu, 5, 0, 1, 2);
    left->addWidget(m_chooseKivu, 5, 2);
    left->addWidget(m_backBox, 6, 0, 1, 2);
    left->addWidget(m_prevBack, 6, 2);
    left->addWidget(m_kvCommands, 7, 0, 1, 3);
    // Only column 0 stretches, so extra width goes to the lists and never widens the fixed-width
    // buttons.
    left->setColumnStretch(0, 1);

    auto* switches = new QVBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(m_crc), static_cast<QWidget*>(m_delay), static_cast<QWidget*>(m_autoFireA),
          static_cast<QWidget*>(m_autoFireB), static_cast<QWidget*>(m_twoPMode),
          static_cast<QWidget*>(m_noJoy), static_cast<QWidget*>(m_captSW)})
        switches->addWidget(w);
    // One row per folder: its switch, its chooser button, then one more command-line switch.
    auto* dirs = new QGridLayout;
    dirs->addWidget(m_rtsDir, 0, 0);
    dirs->addWidget(m_cfgRTS, 0, 1);
    dirs->addWidget(m_twoPJ, 0, 2);
    dirs->addWidget(m_savDir, 1, 0);
    dirs->addWidget(m_cfgSAV, 1, 1);
    dirs->addWidget(m_joyB, 1, 2);
    switches->addLayout(dirs);
    // Keeps the switches packed at the top when the column is taller than they need.
    switches->addStretch(1);

    auto* shots = new QHBoxLayout;
    shots->addWidget(m_file2, 1);
    shots->addWidget(m_image1, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(switches, 1);
    auto* frameLayout = new QVBoxLayout(m_kivuFrame);
    frameLayout->addLayout(top);
    // Stretch 1 sends the frame's spare height to the screenshot row rather than to the controls
    // above it.
    frameLayout->addLayout(shots, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_kivuFrame);
}

} // namespace qel
