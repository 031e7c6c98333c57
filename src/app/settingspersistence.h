#pragma once

#include "app/services.h"
#include "cheats/codelist.h"
#include "collection/gameslist.h"

#include <QHash>
#include <QList>
#include <QString>

#include <future>

namespace qel {

class ControlBindings;
class MainWindow;

// A stored setting, or a list file, that the load could not apply.
struct SettingsProblem {
    QString key;    // the key in section "Options"; empty for a list file
    QString stored; // the stored text that could not be applied
    int number = 0; // the run-time error number the start-up handler shows
    QString reason; // why, in words a person can act on

    // One line for the start-up error message.
    QString description() const;
};

// The text of one start-up error that lists every problem, one per line.
QString describeSettingsProblems(const QList<SettingsProblem>& problems);

// Throws one StartupError for the problems when there are any, so that the
// start-up error handler reports them together; returns otherwise.
void throwSettingsProblems(const QList<SettingsProblem>& problems);

// Moves the main window's settings between the controls and the settings
// store: the whole restore at start-up, including the lists that come from
// disk, and the save at exit.
//
// A stored value that cannot be applied (not a number, not a truth value, a
// number the control does not take, a drive or folder that is gone) does not
// end the load: the key is skipped, the load goes on with the next one, and
// LoadSettings returns the problem. Until the user changes that control, the
// save writes the stored text back unchanged, so an unusable value never
// turns into an initial state behind the user's back.
class SettingsPersistence {
public:
    // The bindings are the window's; they outlive this.
    SettingsPersistence(MainWindow& window, const ControlBindings& bindings, const Services& services);
    ~SettingsPersistence();

    // LoadSettings: fills the lists from disk, then restores every key in
    // the schema's restore order, then the favourite slots and the
    // collection; each restored value runs its control's handler when it changes
    // the control. Returns what could not be applied (empty when all went well).
    QList<SettingsProblem> LoadSettings();

    // SaveSettings: brings the start-with-the-desktop entry in line with
    // StartWin, then writes every key of section "Options" in table order.
    // A settings file that could not be written is said in a message box.
    void SaveSettings();

    // ShowKivuInfo for this window.
    void ShowKivuInfo(const QString& folder);

    // The keys SaveSettings writes, in the order it writes them.
    QStringList savedKeys() const;

private:
    struct Kept {
        QString stored; // the text the store held at start-up
        QString shown;  // what the control showed when the load ended
    };

    void restore(const QString& key);
    void fillLists(const QString& emulatorFolder, std::future<CodeList>& codeList);
    void restoreSlots();
    void restoreCollection(std::future<GamesList::Lines>& lines);
    QString read(const QString& key) const;

    MainWindow& m_window;
    const ControlBindings& m_bindings;
    Services m_services;
    QList<SettingsProblem> m_problems;
    QHash<QString, Kept> m_kept;
};

} // namespace qel
