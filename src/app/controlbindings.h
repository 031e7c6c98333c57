#pragma once

#include "settings/settingschema.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class QWidget;

namespace qel {

// Why a stored text could not be set on its control.
struct BindingFailure {
    int number = 0; // the run-time error number the start-up handler shows
    QString reason; // why, in words a person can act on
};

// One settings key and the control that shows its value.
struct ControlBinding {
    QString key;
    schema::Kind kind = schema::Kind::Text; // the kind of control, as the schema has it
    // The control's value as the store keeps it.
    std::function<QString()> shown;
    // Sets the control from a stored text, which runs the control's handler
    // when the value changes. A text the control cannot take leaves it as it
    // is and says why.
    std::function<std::optional<BindingFailure>(const QString&)> apply;
};

// The rows of the settings schema bound to the window's controls, each to
// the control whose object name the row gives, with one set of checks per
// kind of control (check box, list, text box, option button, volume slider,
// drive list, folder list). The settings load and save use every key of it;
// a favourite slot's snapshot uses the keys it names.
class ControlBindings {
public:
    // Binds every row of the settings schema to its control in the window.
    explicit ControlBindings(QWidget& window);
    // Binds the rows, in their order, each to the one control under the
    // window that carries the row's control name. A row whose control is
    // missing, a name two controls carry, a control two rows name, or a
    // control of another kind than the row's throws std::logic_error naming
    // them all: the schema and the window must agree before anything is read
    // or saved.
    ControlBindings(QWidget& window, std::span<const schema::Setting> rows);

    // Every binding, in the order the settings save writes them.
    const std::vector<ControlBinding>& all() const { return m_bindings; }
    // The keys of all(), in that order.
    QStringList keys() const;
    // The binding of a key of the table; std::out_of_range for any other key.
    const ControlBinding& at(const QString& key) const;

private:
    std::vector<ControlBinding> m_bindings;
    QHash<QString, qsizetype> m_index;
};

} // namespace qel
