#include "app/controlbindings.h"

#include "app/mainwindow.h"
#include "app/startuperror.h"
#include "browser/drivelist.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "cheats/cheatstab.h"
#include "favorites/favoritestab.h"
#include "kivuoptions/kivuoptionstab.h"
#include "reference/abouttab.h"
#include "reference/manualstab.h"
#include "settings/settingvalues.h"

#include <QSlider>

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

std::vector<ControlBinding> windowBindings(MainWindow& window)
{
    KivuOptionsTab& kivu = *window.kivuOptions();
    RomOptionsTab& rom = *window.romOptions();
    CheatsTab& cheats = *window.cheats();
    AboutTab& about = *window.about();

    std::vector<ControlBinding> bindings;
    const auto add = [&bindings](ControlBinding binding) { bindings.push_back(std::move(binding)); };
    add(checkBox(QStringLiteral("CaptSW"), kivu.CaptSW()));
    add(checkBox(QStringLiteral("BackRTS"), about.BackRTS()));
    add(text(QStringLiteral("CommandLine"), window.KVCommand()));
    add(text(QStringLiteral("ManBox"), window.manuals()->ManBox()));
    add(text(QStringLiteral("UseKivu"), kivu.UseKivu()));
    add(text(QStringLiteral("VidBox"), kivu.VidBox()));
    add(text(QStringLiteral("BackBox"), kivu.BackBox()));
    add(text(QStringLiteral("SoundBox"), kivu.SoundBox()));
    add(text(QStringLiteral("StereoBox"), kivu.StereoBox()));
    add(slider(QStringLiteral("VolSlider"), kivu.VolSlider()));
    add(text(QStringLiteral("LastGame"), window.LastGame()));
    add(text(QStringLiteral("GBFormat"), rom.GBFormat()));
    add(drive(QStringLiteral("LastDrive"), rom.Drive1()));
    add(folder(QLatin1String(schema::LastFolderKey), rom.Dir1()));
    add(checkBox(QStringLiteral("CRC"), kivu.CRC()));
    add(checkBox(QStringLiteral("Delay"), kivu.Delay()));
    add(checkBox(QStringLiteral("NoJoy"), kivu.NoJoy()));
    add(checkBox(QStringLiteral("AutoFireA"), kivu.AutoFireA()));
    add(checkBox(QStringLiteral("AutoFireB"), kivu.AutoFireB()));
    add(checkBox(QStringLiteral("TwoPMode"), kivu.TwoPMode()));
    add(text(QStringLiteral("TModes"), kivu.TModes()));
    // Only the ticks: the folders picked for RTS and SAV files have keys of their own.
    add(checkBox(QStringLiteral("RTSDir"), kivu.RTSDir()));
    add(checkBox(QStringLiteral("SAVDir"), kivu.SAVDir()));
    add(checkBox(QStringLiteral("UseFav"), window.favorites()->UseFav()));
    add(checkBox(QStringLiteral("InTray"), about.InTray()));
    add(checkBox(QStringLiteral("StartWin"), about.StartWin()));
    add(checkBox(QStringLiteral("Cheat"), cheats.DoCheat()));
    for (int i = 1; i <= CheatsTab::CodeSlots; ++i)
        add(checkBox(QStringLiteral("COption%1").arg(i), cheats.COption(i)));
    for (int i = 1; i <= CheatsTab::CodeSlots; ++i)
        add(text(QStringLiteral("CheatCode%1").arg(i), cheats.CheatCode(i)));
    for (int i = 1; i <= CheatsTab::CodeSlots; ++i)
        add(text(QStringLiteral("GGDesc%1").arg(i), cheats.GGDesc(i)));
    for (int i = 1; i <= schema::StoredFileTypes; ++i)
        add(option(QStringLiteral("Ext%1").arg(i), rom.Ext(i)));
    return bindings;
}

[[noreturn]] void disagree(const QString& what, const QStringList& keys)
{
    throw std::logic_error(QStringLiteral("The control bindings and the settings schema disagree: %1: %2")
                               .arg(what, keys.join(QStringLiteral(", ")))
                               .toStdString());
}

} // namespace

ControlBindings::ControlBindings(MainWindow& window) : ControlBindings(windowBindings(window)) {}

ControlBindings::ControlBindings(const std::vector<ControlBinding>& bindings)
{
    QHash<QString, ControlBinding> byKey;
    QStringList twice;
    for (const ControlBinding& binding : bindings) {
        if (byKey.contains(binding.key))
            twice << binding.key;
        byKey.insert(binding.key, binding);
    }
    if (!twice.isEmpty())
        disagree(QStringLiteral("bound twice"), twice);

    QStringList unbound;
    QStringList otherKind;
    for (const schema::Setting& row : schema::settings()) {
        const auto found = byKey.find(QLatin1String(row.key));
        if (found == byKey.end()) {
            unbound << QLatin1String(row.key);
            continue;
        }
        if (found->kind != row.kind)
            otherKind << found->key;
        m_index.insert(found->key, qsizetype(m_bindings.size()));
        m_bindings.push_back(std::move(*found));
        byKey.erase(found);
    }
    if (!unbound.isEmpty())
        disagree(QStringLiteral("no control for"), unbound);
    if (!byKey.isEmpty()) {
        QStringList unknown = byKey.keys();
        unknown.sort();
        disagree(QStringLiteral("not in the schema"), unknown);
    }
    if (!otherKind.isEmpty())
        disagree(QStringLiteral("another kind of control for"), otherKind);
}

QStringList ControlBindings::keys() const
{
    QStringList keys;
    for (const ControlBinding& binding : m_bindings)
        keys << binding.key;
    return keys;
}

const ControlBinding& ControlBindings::at(const QString& key) const
{
    const auto found = m_index.constFind(key);
    if (found == m_index.cend())
        throw std::out_of_range("no control is bound to the key " + key.toStdString());
    return m_bindings[size_t(*found)];
}

} // namespace qel
