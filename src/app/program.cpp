#include "app/program.h"

#include "app/frontend.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "app/startupcontroller.h"
#include "browser/folderlist.h"
#include "browser/romoptionstab.h"
#include "files/readahead.h"
#include "settings/settingschema.h"
#include "settings/settingsstore.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qel {

namespace {

void giveBackFreedMemory()
{
#ifdef __GLIBC__
    // The start-up's reads ran on worker threads, whose heaps keep what they freed (the
    // last folder's read, the lists' lines) for those threads to use again; an idle program
    // would hold it for nothing.
    malloc_trim(0);
#endif
}

} // namespace

Program::Program(const Services& services, QStringList argumentsAfterProgram, QObject* parent)
    : QObject(parent), m_services(services), m_arguments(std::move(argumentsAfterProgram))
{
}

Program::~Program() = default;

void Program::start()
{
    if (m_services.settings)
        m_readAhead = std::make_unique<folderscan::ReadAhead>(
            m_services.settings->read(schema::Options, QLatin1String(schema::LastFolderKey)));
    m_splash = std::make_unique<Splash>();
    connect(m_splash.get(), &Splash::finished, this, &Program::loadMainWindow);
    m_splash->show();
}

void Program::loadMainWindow()
{
    // The splash is still inside its own signal here.
    m_splash.release()->deleteLater();
    if (m_ended)
        return;
    m_frontend = std::make_unique<Frontend>(m_services);
    connect(&m_frontend->startup(), &StartupController::ended, this, [this] {
        // Already ended by a request that came while a box of the exit save waited.
        if (m_ended)
            return;
        m_ended = true;
        emit ended();
    });
    FolderList& folders = *m_frontend->window().romOptions()->Dir1();
    folders.setReadAhead(std::move(m_readAhead));
    emit frontendCreated(m_frontend.get());
    m_frontend->startup().load(m_arguments);
    // Not asked during the load: the folder shown is another one.
    folders.setReadAhead(nullptr);
    giveBackFreedMemory();
}

void Program::requestEnd()
{
    if (m_ended)
        return;
    // Once the window is unloaded its exit work runs, and what waits for events there is a box of
    // the exit save (a file it could not write): at a logout nobody answers it, so the program
    // ends now, leaving every event loop, the box's too. The box's text went to standard error.
    if (m_frontend && !m_frontend->startup().isUnloaded()) {
        m_frontend->startup().unload();
        return;
    }
    m_ended = true;
    emit ended();
}

} // namespace qel
