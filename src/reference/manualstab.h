/*
 * Declares the Manuals tab; its accessors hand out the widgets the constructor creates, so other
 * code can connect and fill them.
 */
#pragma once

#include "widgets/controls.h"

#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace qel {

// Tab "Manuals": a manual chooser, a text view and printing.
class ManualsTab : public QWidget {
    Q_OBJECT
public:
    explicit ManualsTab(QWidget* parent = nullptr);

    Frame* Frame7() const { return m_frame7; }
    QPushButton* PrintMan() const { return m_printMan; }
    QPushButton* ViewMan() const { return m_viewMan; }
    ComboBox* ManBox() const { return m_manBox; }
    QTextEdit* RichTextBox1() const { return m_richTextBox1; }

private:
    // Each is set once in the constructor, and the tab's layouts give the tab ownership of it.
    Frame* m_frame7;
    QPushButton* m_printMan;
    QPushButton* m_viewMan;
    ComboBox* m_manBox;
    QTextEdit* m_richTextBox1;
};

} // namespace qel
