#include "app/settingspersistence.h"

#include "app/controlbindings.h"
#include "app/favoritescontroller.h"
#include "app/mainwindow.h"
#include "app/startuperror.h"
#include "browser/filelist.h"
#include "cheats/cheatstab.h"
#include "cheats/codelist.h"
#include "collection/collectioncontroller.h"
#include "collection/gamestab.h"
#include "favorites/favoritestab.h"
#include "favorites/slotsection.h"
#include "files/appfolder.h"
#include "files/filesystem.h"
#include "kivuoptions/kivuoptionscontroller.h"
#include "kivuoptions/kivuoptionstab.h"
#include "reference/abouttab.h"
#include "reference/boxarttab.h"
#include "reference/manualfile.h"
#include "reference/manualstab.h"
#include "services/messagebox.h"
#include "services/startentry.h"
#include "settings/settingschema.h"
#include "settings/settingsstore.h"
#include "work/longwork.h"
#include "work/workers.h"

#include <chrono>

namespace qel {

namespace {

// What a read started on a worker gave. One that has ended, as it usually has by the time it
// is wanted, is taken at once: handing the wait to another worker would only add two wake-ups,
// each of which waits for its turn on a busy machine.
template <typename T> T resultOf(std::future<T>& read)
{
    if (read.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        return read.get();
    return LongWork::result([&read] { return read.get(); });
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString SettingsProblem::description() const
{
    if (key.isEmpty())
        return reason;
    return QStringLiteral("Setting %1 (%2) was not restored: %3").arg(key, quoted(stored), reason);
}

QString describeSettingsProblems(const QList<SettingsProblem>& problems)
{
    QStringList lines;
    for (const SettingsProblem& problem : problems)
        lines << problem.description();
    // A lone carriage return is the line break of the program's messages.
    return lines.join(QLatin1Char('\r'));
}

void throwSettingsProblems(const QList<SettingsProblem>& problems)
{
    if (!problems.isEmpty())
        throw StartupError(problems.first().number, describeSettingsProblems(problems));
}

SettingsPersistence::SettingsPersistence(MainWindow& window, const ControlBindings& bindings,
                                         const Services& services)
    : m_window(window), m_bindings(bindings), m_services(services)
{
}

SettingsPersistence::~SettingsPersistence() = default;

QStringList SettingsPersistence::savedKeys() const
{
    return m_bindings.keys();
}

QString SettingsPersistence::read(const QString& key) const
{
    return m_services.settings->read(schema::Options, key);
}

void SettingsPersistence::restore(const QString& key)
{
    const QString stored = read(key);
    if (stored.isEmpty())
        return;
    if (const std::optional<BindingFailure> failure = m_bindings.at(key).apply(stored))
        m_problems << SettingsProblem{key, stored, failure->number, failure->reason};
}

void SettingsPersistence::fillLists(const QString& emulatorFolder, std::future<CodeList>& codeList)
{
    const QString app = m_services.applicationFolder;
    KivuOptionsTab& kivu = *m_window.kivuOptions();

    // A folder is read once: a step runs when it finds at least one matching file.
    const QStringList programs = fs::matchingFiles(emulatorFolder, QStringLiteral("*.exe"));
    if (!programs.isEmpty()) {
        kivu.File2()->setPath(emulatorFolder);
        kivu.UseKivu()->appendItems(programs);
    }

    const QStringList backgrounds = fs::matchingFiles(backgroundsFolder(app), QStringLiteral("*.gif"));
    if (!backgrounds.isEmpty())
        kivu.BackBox()->appendItems(backgrounds);

    const QString boxArt = joinPath(app, QStringLiteral("BOXART"));
    if (fs::exists(joinPath(boxArt, QStringLiteral("*.jpg"))))
        m_window.boxArt()->File3()->setPath(boxArt);

    const QStringList manuals = fs::matchingFiles(manuals::manualsFolder(app), QStringLiteral("*.txt"));
    if (!manuals.isEmpty())
        m_window.manuals()->ManBox()->appendItems(manuals);

    ComboBox* codes = m_window.cheats()->GGCombo();
    CodeList list = resultOf(codeList);
    if (!list.found)
        codes->setText(codeListMissingText());
    else if (!list.error.isEmpty())
        m_problems << SettingsProblem{QString(), QString(), StartupError::PathFileAccess, list.error};
    else
        m_window.cheats()->showCodeList(std::move(list.lines));
}

void SettingsPersistence::restoreSlots()
{
    for (int slot = 1; slot <= FavoritesTab::SlotCount; ++slot) {
        const QString path =
            m_services.settings->read(favorites::slotSection(slot), favorites::slotPathKey(slot));
        if (!path.isEmpty())
            FavoritesController::showSlot(m_window, slot, path);
    }
}

void SettingsPersistence::restoreCollection(std::future<GamesList::Lines>& lines)
{
    const GamesList games(m_services.applicationFolder);
    if (games.existingPath().isEmpty())
        return;
    const QString error = ShowCollection(*m_window.games()->checklist(), games, resultOf(lines));
    if (!error.isEmpty())
        m_problems << SettingsProblem{QString(), QString(), StartupError::PathFileAccess, error};
}

QList<SettingsProblem> SettingsPersistence::LoadSettings()
{
    m_problems.clear();
    m_kept.clear();

    const QString emulatorFolder = schema::emulatorFolder(*m_services.settings, m_services.applicationFolder);
    // Said once, here: the exit save then quietly writes nothing.
    if (const QString notSaving = m_services.settings->problem(); !notSaving.isEmpty())
        m_problems << SettingsProblem{QString(), QString(), StartupError::PathFileAccess, notSaving};

    // The two big files, the code list and the games list, are read (and the games sorted) on
    // worker threads from here on, while the window's lists are filled from the folders:
    // on a machine of two cores the load then takes about the longer of the two, not their sum.
    const QString app = m_services.applicationFolder;
    std::future<CodeList> codes = onWorker([app] { return readCodeList(app); });
    std::future<GamesList::Lines> games = onWorker([app] { return GamesList(app).loadLines(); });

    // Every list is filled before any key is applied, so that the restored
    // choices land in lists that already hold their items.
    fillLists(emulatorFolder, codes);

    // The emulator's file details are shown as soon as the chosen program's
    // key is back, ahead of the remaining keys.
    const QStringList order = schema::restoreOrder();
    for (const QString& key : order.first(schema::EmulatorChosenRank))
        restore(key);
    ShowKivuInfo(emulatorFolder);
    for (const QString& key : order.sliced(schema::EmulatorChosenRank))
        restore(key);
    restoreSlots();
    restoreCollection(games);

    // What a control shows once everything is restored is what it shows
    // for a stored value it could not take, until the user changes it.
    for (const SettingsProblem& problem : std::as_const(m_problems)) {
        if (!problem.key.isEmpty())
            m_kept.insert(problem.key, Kept{problem.stored, m_bindings.at(problem.key).shown()});
    }
    return m_problems;
}

void SettingsPersistence::SaveSettings()
{
    // What the exit save says goes to standard error too: a request to end (a logout) while its
    // box waits ends the program, and the box with it.
    EchoedMessageBox messages(*m_services.messages);

    // A failed update is said once: the box then shows what is true, and that is what is saved.
    const bool startWithDesktop = m_window.about()->StartWin()->value() == 1;
    const QString problem = m_services.startEntry->update(startWithDesktop, m_services.startCommand);
    if (!problem.isEmpty()) {
        messages.showError(problem);
        m_window.about()->StartWin()->setValue(startWithDesktop ? 0 : 1);
    }

    // Every key in one durable replacement of the file: an exit on a slow disk makes one synced
    // write, not one a key, and a kill leaves the old settings or the new ones, never a mix.
    SettingsStore& settings = *m_services.settings;
    SettingsStore::Batch batch(settings);
    for (const ControlBinding& b : m_bindings.all()) {
        QString value = b.shown();
        const auto kept = m_kept.constFind(b.key);
        if (kept != m_kept.cend() && kept->shown == value)
            value = kept->stored;
        settings.write(schema::Options, b.key, value);
    }
    // The last chance to hear of it: these settings are gone when the program ends.
    if (!batch.commit() && !settings.writeProblem().isEmpty())
        messages.showError(settings.writeProblem());
}

void SettingsPersistence::ShowKivuInfo(const QString& folder)
{
    qel::ShowKivuInfo(*m_window.kivuOptions(), *m_window.about(), folder);
}

} // namespace qel
