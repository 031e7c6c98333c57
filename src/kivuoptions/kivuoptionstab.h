/*
 * Declares the tab widget that holds the emulator's options; callers reach each control through an
 * accessor named as the control is named in makeControls. The pointers are set by the constructor,
 * and the widgets belong to the tab through Qt's parent chain once layOut has placed them in
 * layouts installed on the tab and its frame.
 */
#pragma once

#include "widgets/controls.h"

#include <QPushButton>
#include <QSlider>
#include <QWidget>

namespace qel {

class FileList;

// Tab "Kivu Options": the emulator's options inside the frame KivuFrame.
class KivuOptionsTab : public QWidget {
    Q_OBJECT
public:
    explicit KivuOptionsTab(QWidget* parent = nullptr);

    // The accessors are const yet hand out non-const pointers, so a caller may change any control
    // through a const tab.
    Frame* KivuFrame() const { return m_kivuFrame; }
    ComboBox* VidBox() const { return m_vidBox; }
    ComboBox* SoundBox() const { return m_soundBox; }
    ComboBox* StereoBox() const { return m_stereoBox; }
    QSlider* VolSlider() const { return m_volSlider; }
    CheckBox* CRC() const { return m_crc; }
    CheckBox* Delay() const { return m_delay; }
    CheckBox* AutoFireA() const { return m_autoFireA; }
    CheckBox* AutoFireB() const { return m_autoFireB; }
    CheckBox* TwoPMode() const { return m_twoPMode; }
    ComboBox* TModes() const { return m_tModes; }
    CheckBox* NoJoy() const { return m_noJoy; }
    CheckBox* CaptSW() const { return m_captSW; }
    ComboBox* UseKivu() const { return m_useKivu; }
    QPushButton* ChooseKivu() const { return m_chooseKivu; }
    ComboBox* BackBox() const { return m_backBox; }
    QPushButton* PrevBack() const { return m_prevBack; }
    FileList* File2() const { return m_file2; }
    PictureView* Image1() const { return m_image1; }
    CheckBox* RTSDir() const { return m_rtsDir; }
    QPushButton* CfgRTS() const { return m_cfgRTS; }
    CheckBox* SAVDir() const { return m_savDir; }
    QPushButton* CfgSAV() const { return m_cfgSAV; }
    CheckBox* TwoPJ() const { return m_twoPJ; }
    CheckBox* JOYB() const { return m_joyB; }
    QPushButton* KVCommands() const { return m_kvCommands; }

private:
    // Creates the controls; it must run before layOut, which uses every pointer it sets.
    void makeControls();
    void layOut();

    // Uninitialised until makeControls runs, which the constructor does first.
    Frame* m_kivuFrame;
    ComboBox* m_vidBox;
    ComboBox* m_soundBox;
    ComboBox* m_stereoBox;
    QSlider* m_volSlider;
    CheckBox* m_crc;
    CheckBox* m_delay;
    CheckBox* m_autoFireA;
    CheckBox* m_autoFireB;
    CheckBox* m_twoPMode;
    ComboBox* m_tModes;
    CheckBox* m_noJoy;
    CheckBox* m_captSW;
    ComboBox* m_useKivu;
    QPushButton* m_chooseKivu;
    ComboBox* m_backBox;
    QPushButton* m_prevBack;
    FileList* m_file2;
    PictureView* m_image1;
    CheckBox* m_rtsDir;
    QPushButton* m_cfgRTS;
    CheckBox* m_savDir;
    QPushButton* m_cfgSAV;
    CheckBox* m_twoPJ;
    CheckBox* m_joyB;
    QPushButton* m_kvCommands;
};

} // namespace qel
