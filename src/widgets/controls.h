#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>

#include <type_traits>

// The control kinds the main window is built from. They keep the behaviours
// the rest of the program relies on: a check box or option button set from
// code runs its handler only when its value changes; an option button can be
// cleared from code; a text set from code runs no handler.
namespace qel {

// A check box whose value is 0 or 1. Handlers connect to `valueChanged`,
// which fires for the user's click and for a change made from code.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption = QString(), QWidget* parent = nullptr);
    int value() const { return isChecked() ? 1 : 0; }
    void setValue(int value) { setChecked(value != 0); }

signals:
    void valueChanged(int value);
};

// An option button of a group in which at most one is set. Unlike a plain
// auto-exclusive radio button it can be cleared from code. `selected` fires
// when it becomes set, by the user or from code.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(const QString& caption = QString(), QWidget* parent = nullptr);
    bool value() const { return isChecked(); }
    void setValue(bool value) { setChecked(value); }

    // Joins the buttons into one group: setting one clears the others.
    static void makeGroup(const QList<OptionButton*>& buttons);

signals:
    void selected();

protected:
    // A click on a set button leaves it set, as in any option group.
    void nextCheckState() override;

private:
    QList<OptionButton*> m_group;
};

// A line edit whose first text is its placeholder, held as its real text (a launch reads what
// stands in the box). While the box shows that text, taking the focus (a click or Tab) selects
// the whole text, so what the user types replaces it rather than landing inside it.
class PromptEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PromptEdit(const QString& prompt = QString(), QWidget* parent = nullptr);
    QString prompt() const { return m_prompt; }
    bool showsPrompt() const { return !m_prompt.isEmpty() && text() == m_prompt; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_prompt;
    // The press that gave the box the focus: it selects, rather than placing the caret.
    bool m_pressTakesFocus = false;
};

// A one-line text box, centred unless made left-aligned; `text` is its placeholder.
class TextBox : public PromptEdit {
    Q_OBJECT
public:
    explicit TextBox(const QString& text = QString(), QWidget* parent = nullptr);
};

// An editable drop-down whose field shows a placeholder text until something
// is chosen. Adding items never changes the text shown.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(const QString& placeholder, const QStringList& items = {}, QWidget* parent = nullptr);
    QString text() const { return currentText(); }
    void setText(const QString& text);
    void appendItem(const QString& item);
    void appendItems(const QStringList& items);

    // Room for twelve characters and an icon, whatever the items.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int ShownCharacters = 12;

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void makeCompleter();

    QPointer<QCompleter> m_standIn;
    bool m_completerMade = false;
};

// A picture stretched to the size of the view, inside a single-line border.
class PictureView : public QLabel {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);
    // Shows the picture of the file; returns false and leaves the view as it
    // was when the file cannot be read as a picture.
    bool loadPicture(const QString& path);
    void clearPicture();
    bool hasPicture() const;
};

// A straight line, horizontal by default.
class Line : public QFrame {
    Q_OBJECT
public:
    explicit Line(QWidget* parent = nullptr, int thickness = 1);
};

// A captioned frame; disabling it leaves its children's own enabled states
// intact, as QWidget already does.
using Frame = QGroupBox;

// The faces the program's windows are drawn in: Tahoma, as on the desktop the program was made
// for, then the faces that stand in for it where it is not installed.
QStringList formFamilies();

// A label that sizes itself to its text.
QLabel* makeLabel(const QString& text, const QString& objectName, QWidget* parent = nullptr);

// Names a widget for code (objectName) and for screen readers.
template <typename W>
W* named(W* widget, const QString& objectName, const QString& accessibleName = QString())
{
    widget->setObjectName(objectName);
    if constexpr (std::is_base_of_v<QWidget, W>) {
        if (!accessibleName.isEmpty())
            widget->setAccessibleName(accessibleName);
    }
    return widget;
}

} // namespace qel
