#pragma once

#include "widgets/controls.h"

#include <QPushButton>
#include <QWidget>

namespace qel {

// Tab "About": title, version, the emulator's description, the program's
// own switches and the contact buttons.
class AboutTab : public QWidget {
    Q_OBJECT
public:
    explicit AboutTab(QWidget* parent = nullptr);

    QLabel* AppTitle() const { return m_appTitle; }
    QLabel* VerLabel() const { return m_verLabel; }
    // The copyright line, under the title.
    QLabel* Label7() const { return m_label7; }
    // The maker's name.
    QLabel* Label4() const { return m_label4; }
    // The maker's company.
    QLabel* Label5() const { return m_label5; }
    // The chosen emulator program's path.
    TextBox* Text5() const { return m_text5; }
    // The emulator program's size in bytes.
    TextBox* Text6() const { return m_text6; }
    // The emulator program's date and time, in the locale's short format.
    TextBox* Text7() const { return m_text7; }
    QPushButton* SendTray() const { return m_sendTray; }
    CheckBox* BackRTS() const { return m_backRTS; }
    CheckBox* NoSave() const { return m_noSave; }
    CheckBox* StartWin() const { return m_startWin; }
    CheckBox* InTray() const { return m_inTray; }
    QPushButton* HomePage() const { return m_homePage; }
    QPushButton* Email() const { return m_email; }

private:
    // Each makes its part of the tab and lays out what is inside it.
    QLayout* makeHeader();
    QLayout* makeTrademarks();
    QWidget* makeProductFrame();
    QWidget* makeKivuFrame();
    QWidget* makeOptionsFrame();
    QWidget* makeContactFrame();

    QLabel* m_appTitle;
    QLabel* m_label7;
    QLabel* m_verLabel;
    QLabel* m_label4;
    QLabel* m_label5;
    TextBox* m_text5;
    TextBox* m_text6;
    TextBox* m_text7;
    QPushButton* m_sendTray;
    CheckBox* m_backRTS;
    CheckBox* m_noSave;
    CheckBox* m_startWin;
    CheckBox* m_inTray;
    QPushButton* m_homePage;
    QPushButton* m_email;
};

} // namespace qel
