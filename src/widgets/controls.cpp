#include "widgets/controls.h"

#include "files/fileaccess.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QBuffer>
#include <QCompleter>
#include <QFocusEvent>
#include <QImageReader>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QtMath>

#include <algorithm>
#include <optional>
#include <utility>

namespace qel {

namespace {

// Option buttons keep their own grouping (so that one can be cleared from code), and the toolkit
// then presents them as check boxes. A screen reader should announce them as option buttons.
class OptionButtonAccessible : public QAccessibleWidget {
public:
    explicit OptionButtonAccessible(OptionButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = QString(button()->text()).remove(QLatin1Char('&'));
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    OptionButton* button() const { return static_cast<OptionButton*>(widget()); }
};

QAccessibleInterface* accessibleOptionButton(const QString& className, QObject* object)
{
    if (className == QLatin1String(OptionButton::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new OptionButtonAccessible(static_cast<OptionButton*>(object));
    return nullptr;
}

} // namespace

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    connect(this, &QCheckBox::toggled, this, [this](bool on) { emit valueChanged(on ? 1 : 0); });
}

OptionButton::OptionButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent)
{
    static const bool accessibleOptionButtons = (QAccessible::installFactory(accessibleOptionButton), true);
    Q_UNUSED(accessibleOptionButtons);
    setAutoExclusive(false);
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        for (OptionButton* other : std::as_const(m_group))
            if (other != this)
                other->setChecked(false);
        emit selected();
    });
}

void OptionButton::makeGroup(const QList<OptionButton*>& buttons)
{
    for (OptionButton* button : buttons)
        button->m_group = buttons;
}

void OptionButton::nextCheckState()
{
    if (!isChecked())
        setChecked(true);
}

PromptEdit::PromptEdit(const QString& prompt, QWidget* parent) : QLineEdit(prompt, parent), m_prompt(prompt)
{
}

void PromptEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!showsPrompt())
        return;
    // Only where the user brings the focus here: a window coming back to the front keeps the
    // box as it was left.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        m_pressTakesFocus = true;
        selectAll();
        break;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        selectAll();
        break;
    default:
        break;
    }
}

void PromptEdit::mousePressEvent(QMouseEvent* event)
{
    const bool select =
        std::exchange(m_pressTakesFocus, false) && showsPrompt() && event->button() == Qt::LeftButton;
    if (select) {
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

TextBox::TextBox(const QString& text, QWidget* parent) : PromptEdit(text, parent)
{
    setAlignment(Qt::AlignCenter);
    setCursorPosition(0);
}

ComboBox::ComboBox(const QString& placeholder, const QStringList& items, QWidget* parent) : QComboBox(parent)
{
    // Made editable by handing it its line edit, as setEditable() does, but without building the
    // drop-down list's window, which the toolkit then leaves until the list is first opened. That
    // window is most of what an editable box costs, and the main window makes a dozen at start-up.
    // For the same reason the size is the box's own (sizeHint) rather than a size-adjust policy,
    // since setting one builds the window too.
    auto* edit = new PromptEdit(placeholder, this);
    edit->setPalette(palette());
    // The toolkit gives an editable box a completer over its items, whose models cost as much
    // again. It is made when the box first takes the focus or a key (makeCompleter); until then a
    // completer of nothing stands in, so that the toolkit makes none of its own.
    m_standIn = new QCompleter(edit);
    edit->setCompleter(m_standIn);
    setLineEdit(edit);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    appendItems(items);
    setText(placeholder);
}

QSize ComboBox::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const QSize icon = iconSize();
    const QSize contents(ShownCharacters * metrics.horizontalAdvance(QLatin1Char('X')) + icon.width() + 4,
                         std::max({qCeil(QFontMetricsF(metrics).height()), 14, icon.height()}) + 2);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

QSize ComboBox::minimumSizeHint() const
{
    return sizeHint();
}

// The completer the toolkit would have made: the items, whatever their case, completed in the field.
void ComboBox::makeCompleter()
{
    if (m_completerMade)
        return;
    m_completerMade = true;
    auto* completer = new QCompleter(model(), lineEdit());
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCompletionColumn(modelColumn());
    setCompleter(completer);
    delete m_standIn; // unless the line edit has let it go already
}

void ComboBox::focusInEvent(QFocusEvent* event)
{
    makeCompleter();
    QComboBox::focusInEvent(event);
}

void ComboBox::keyPressEvent(QKeyEvent* event)
{
    makeCompleter();
    QComboBox::keyPressEvent(event);
}

void ComboBox::changeEvent(QEvent* event)
{
    // The toolkit answers a new font by building the drop-down list's window to hand it the font,
    // and every box gets one when the main window gives its own font to its controls. A list not
    // yet built takes the box's font when it is, so until then the box only lays itself out again.
    if (event->type() == QEvent::FontChange && !findChild<QAbstractItemView*>()) {
        // Past the combo box's own handling on purpose: that is what builds the window.
        QWidget::changeEvent(event); // NOLINT(bugprone-parent-virtual-call)
        return;
    }
    QComboBox::changeEvent(event);
}

void ComboBox::setText(const QString& text)
{
    const QSignalBlocker block(this);
    setCurrentIndex(findText(text, Qt::MatchExactly));
    setEditText(text);
}

void ComboBox::appendItem(const QString& item)
{
    appendItems({item});
}

void ComboBox::appendItems(const QStringList& items)
{
    if (items.isEmpty())
        return;
    // Adding to an empty list would select the first item and replace the text.
    const QString shown = currentText();
    const QSignalBlocker block(this);
    addItems(items);
    setText(shown);
}

PictureView::PictureView(QWidget* parent) : QLabel(parent)
{
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setScaledContents(true);
    setMinimumSize(48, 48);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

bool PictureView::loadPicture(const QString& path)
{
    // Read by the name's exact bytes: QImageReader would open the file through
    // QFile::encodeName, which names another file for a name that is not UTF-8.
    std::optional<QByteArray> bytes = fs::readFile(path);
    if (!bytes)
        return false;
    QBuffer buffer(&*bytes);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    setPixmap(QPixmap::fromImage(image));
    return true;
}

void PictureView::clearPicture()
{
    clear();
}

bool PictureView::hasPicture() const
{
    return !pixmap().isNull();
}

Line::Line(QWidget* parent, int thickness) : QFrame(parent)
{
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(thickness);
}

QStringList formFamilies()
{
    return {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")};
}

QLabel* makeLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

} // namespace qel
