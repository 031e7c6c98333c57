/*
 * Builds the front end's Services from the fixture's fakes and temporary folder, and owns the
 * front end that start() makes.
 */
#include "support/frontendfixture.h"

namespace qel::test {

// app is declared before settings, so the folder exists when the settings path is made from it.
FrontendFixture::FrontendFixture() : settings(app.filePath("config/QEL/Kivu.ini")) {}

Services FrontendFixture::services()
{
    Services s;
    s.messages = &messages;
    s.processes = &processes;
    s.desktop = &desktop;
    s.folders = &folders;
    s.settings = &settings;
    s.applicationFolder = app.path();
    s.startCommand = {app.filePath("QEL")};
    s.tray = &tray;
    s.printing = &printing;
    s.startEntry = &startEntry;
    return s;
}

Frontend& FrontendFixture::start()
{
    m_frontend = std::make_unique<Frontend>(services());
    return *m_frontend;
}

} // namespace qel::test
