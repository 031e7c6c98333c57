#pragma once

#include "app/frontend.h"
#include "app/mainwindow.h"
#include "settings/settingsstore.h"
#include "support/fakedesktop.h"
#include "support/fakemessagebox.h"
#include "support/fakeprintservice.h"
#include "support/fakeprocessrunner.h"
#include "support/fakestartentry.h"
#include "support/faketrayicon.h"
#include "support/tempfolder.h"

#include <memory>

namespace qel::test {

// A front end wired to fakes: a temporary application folder (`app`), a
// settings file inside it, and recording message box, runner, desktop and
// folder picker. Build the front end after laying out files with `start()`.
class FrontendFixture {
public:
    FrontendFixture();

    Frontend& start();
    Frontend& frontend() { return *m_frontend; }
    MainWindow& window() { return m_frontend->window(); }
    Services services();

    TempFolder app;
    FakeMessageBox messages;
    FakeProcessRunner processes;
    FakeDesktop desktop;
    FakeFolderPicker folders;
    FakeTrayIcon tray;
    FakePrintService printing;
    FakeStartEntry startEntry;
    SettingsStore settings;

private:
    std::unique_ptr<Frontend> m_frontend;
};

} // namespace qel::test
