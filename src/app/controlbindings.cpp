/*
 * Builds, for each row of the settings schema, a binding that reads one window control's value as
 * text and writes text back into it, checking the text by the row's kind. The constructor finds
 * controls by object name in one walk of the window and binds each row whose name matches exactly
 * one control of the row's kind. It gathers every disagreement between schema and window, then
 * throws a single logic_error naming them all. Bindings sit in a vector in schema order, with a
 * hash from key to position for lookups by key. The lambdas capture raw control pointers, so a
 * binding is usable only while its control lives.
 */
#include "app/controlbindings.h"

#include "app/startuperror.h"
#include "browser/drivelist.h"
#include "browser/folderlist.h"
#include "settings/settingvalues.h"
#include "widgets/controls.h"

#include <QList>
#include <QSet>
#include <QSlider>
#include <QWidget>

#include <stdexcept>

namespace qel {

namespace {

using Result = std::optional<BindingFailure>;

ControlBinding checkBox(const QString& key, CheckBox* box)
{
    return {key, schema::Kind::CheckBox, [box] { return checkBoxText(box->value()); },
            [box](const QString& text) -> Result {
                const QString reason = QStringLiteral("a check box takes 0 or 1.");
                bool ok = false;
                const int value = checkBoxValue(text, &ok);
                // Text that checkBoxValue cannot parse is a type mismatch, while a number such as
                // 2 parses but fails as an invalid value; both give the same reason and leave the
                // box unchanged.
                if (!ok)
                    return BindingFailure{StartupError::TypeMismatch, reason};
                if (value != 0 && value != 1)
                    return BindingFailure{StartupError::InvalidPropertyValue, reason};
                box->setValue(value);
                return std::nullopt;
            }};
}

// A list or a text box: any text is taken as it is.
template <typename Control> ControlBinding text(const QString& key, Control* control)
{
    return {key, schema::Kind::Text, [control] { return control->text(); },
            [control](const QString& text) -> Result {
                control->setText(text);
                return std::nullopt;
            }};
}

ControlBinding option(const QString& key, OptionButton* button)
{
    return {key, schema::Kind::Option, [button] { return optionText(button->value()); },
            [button](const QString& text) -> Result {
                bool ok = false;
                const bool value = optionValue(text, &ok);
                // Only unreadable text fails here; any value optionValue reads is a bool and so is
                // always accepted.
                if (!ok)
                    return BindingFailure{StartupError::TypeMismatch,
                                          QStringLiteral("a file-type option takes True or False.")};
                button->setValue(value);
                return std::nullopt;
            }};
}

ControlBinding slider(const QString& key, QSlider* volume)
{
    return {key, schema::Kind::Slider, [volume] { return sliderText(volume->value()); },
            [volume](const QString& text) -> Result {
                bool ok = false;
                const qint32 value = sliderValue(text, &ok);
                // The reason is built from the slider's own limits, so a slider ranging 0 to 10
                // reports "from 0 to 10"; unparsed text and an out-of-range number share it but
                // differ in error kind.
                const QString range = QStringLiteral("the volume takes a whole number from %1 to %2.")
                                          .arg(volume->minimum())
                                          .arg(volume->maximum());
                if (!ok)
                    return BindingFailure{StartupError::TypeMismatch, range};
                if (value < volume->minimum() || value > volume->maximum())
                    return BindingFailure{StartupError::InvalidPropertyValue, range};
                volume->setValue(value);
                return std::nullopt;
            }};
}

ControlBinding drive(const QString& key, DriveList* list)
{
    return {key, schema::Kind::Drive, [list] { return list->drive(); },
            [list](const QString& text) -> Result {
                // The drive list itself decides whether the text names an available drive; a false
                // answer becomes DeviceUnavailable.
                if (!list->setDrive(text))
                    return BindingFailure{StartupError::DeviceUnavailable,
                                          QStringLiteral("that drive is not available.")};
                return std::nullopt;
            }};
}

ControlBinding folder(const QString& key, FolderList* list)
{
    return {key, schema::Kind::Folder, [list] { return list->path(); },
            [list](const QString& text) -> Result {
                if (!list->setPath(text))
                    return BindingFailure{StartupError::PathNotFound,
                                          QStringLiteral("that folder does not exist or cannot be opened.")};
                return std::nullopt;
            }};
}

// The row's binding to the control when the control is of the row's kind.
std::optional<ControlBinding> bind(const schema::Setting& row, QWidget* control)
{
    const QString key = QLatin1String(row.key);
    // Each kind accepts only its own control classes, and Text accepts either a ComboBox or a
    // TextBox; any other class breaks out to nullopt, which the constructor files under otherKind.
    switch (row.kind) {
    case schema::Kind::CheckBox:
        if (auto* box = qobject_cast<CheckBox*>(control))
            return checkBox(key, box);
        break;
    case schema::Kind::Text:
        if (auto* list = qobject_cast<ComboBox*>(control))
            return text(key, list);
        if (auto* box = qobject_cast<TextBox*>(control))
            return text(key, box);
        break;
    case schema::Kind::Option:
        if (auto* button = qobject_cast<OptionButton*>(control))
            return option(key, button);
        break;
    case schema::Kind::Slider:
        if (auto* volume = qobject_cast<QSlider*>(control))
            return slider(key, volume);
        break;
    case schema::Kind::Drive:
        if (auto* list = qobject_cast<DriveList*>(control))
            return drive(key, list);
        break;
    case schema::Kind::Folder:
        if (auto* list = qobject_cast<FolderList*>(control))
            return folder(key, list);
        break;
    }
    return std::nullopt;
}

// A row as a failure names it: the key, and its control's name where that differs.
QString described(const schema::Setting& row)
{
    const QString key = QLatin1String(row.key);
    const QString name = schema::controlName(row);
    // A key "A" whose control is named "B" reads "A (B)"; when both match, only the key is shown.
    return name == key ? key : QStringLiteral("%1 (%2)").arg(key, name);
}

// The controls under the window that carry each row's control name, found in one walk.
QHash<QString, QList<QWidget*>> controlsNamed(QWidget& window, std::span<const schema::Setting> rows)
{
    QHash<QString, QList<QWidget*>> named;
    for (const schema::Setting& row : rows)
        named.insert(schema::controlName(row), {});
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // findChildren searches at every depth, so two controls with one name anywhere under the
        // window both land in the list and the row is reported as twice.
        const auto found = named.find(control->objectName());
        if (found != named.end())
            found->append(control);
    }
    return named;
}

// The rows the schema and the window disagree about, by what is wrong with them.
struct Disagreements {
    QStringList missing;   // no control carries the row's name
    QStringList twice;     // more than one control does
    QStringList shared;    // an earlier row named the same control
    QStringList otherKind; // the control is not of the row's kind

    void throwIfAny() const
    {
        QStringList said;
        const auto say = [&said](const char* what, const QStringList& which) {
            if (!which.isEmpty())
                said << QLatin1String(what) + QStringLiteral(": ") + which.join(QStringLiteral(", "));
        };
        say("no control for", missing);
        say("more than one control for", twice);
        say("a control another row names for", shared);
        say("another kind of control for", otherKind);
        // All four lists go into one message, e.g. "no control for A, B; more than one control for
        // C", so one failure reports every mismatch at once.
        if (!said.isEmpty())
            throw std::logic_error(
                QStringLiteral("The settings schema and the window's controls disagree: %1")
                    .arg(said.join(QStringLiteral("; ")))
                    .toStdString());
    }
};

} // namespace

ControlBindings::ControlBindings(QWidget& window) : ControlBindings(window, schema::settings()) {}

ControlBindings::ControlBindings(QWidget& window, std::span<const schema::Setting> rows)
{
    const QHash<QString, QList<QWidget*>> named = controlsNamed(window, rows);
    Disagreements wrong;
    QSet<QString> taken;
    for (const schema::Setting& row : rows) {
        const QString name = schema::controlName(row);
        // A row naming an already taken control is recorded as shared but still goes through the
        // checks below; the throw at the end keeps the object from being used.
        if (taken.contains(name))
            wrong.shared << described(row);
        taken.insert(name);
        const QList<QWidget*> controls = named.value(name);
        if (controls.isEmpty()) {
            wrong.missing << described(row);
        } else if (controls.size() > 1) {
            wrong.twice << described(row);
        } else if (std::optional<ControlBinding> binding = bind(row, controls.front())) {
            // The index is taken before push_back, so it is the binding's position in m_bindings;
            // QHash::insert replaces, so a key bound twice maps to the later binding.
            m_index.insert(binding->key, qsizetype(m_bindings.size()));
            m_bindings.push_back(std::move(*binding));
        } else {
            wrong.otherKind << described(row);
        }
    }
    // Throwing only after every row is checked makes the message list all problems, not just the
    // first.
    wrong.throwIfAny();
}

QStringList ControlBindings::keys() const
{
    // Keys come out in schema order, and only for rows that were bound.
    QStringList keys;
    for (const ControlBinding& binding : m_bindings)
        keys << binding.key;
    return keys;
}

const ControlBinding& ControlBindings::at(const QString& key) const
{
    const auto found = m_index.constFind(key);
    // An unbound key throws out_of_range naming it instead of returning some default binding.
    if (found == m_index.cend())
        throw std::out_of_range("no control is bound to the key " + key.toStdString());
    return m_bindings[size_t(*found)];
}

} // namespace qel
