#include "app/program.h"

#include "app/frontend.h"
#include "app/splash.h"
#include "app/startupcontroller.h"
#include "platform/folderscan.h"
#include "settings/settingsstore.h"

namespace qel {

Program::Program(const Services& services, QStringList argumentsAfterProgram, QObject* parent)
    : QObject(parent), m_services(services), m_arguments(std::move(argumentsAfterProgram))
{
}

Program::~Program() = default;

void Program::start()
{
    // The folder shown last is read while the splash shows and the window is built.
    if (m_services.settings)
        folderscan::readahead::start(
            m_services.settings->read(QStringLiteral("Options"), QStringLiteral("LastPath")));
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
        m_ended = true;
        emit ended();
    });
    emit frontendCreated(m_frontend.get());
    m_frontend->startup().load(m_arguments);
    folderscan::readahead::drop();
}

void Program::requestEnd()
{
    if (m_ended)
        return;
    if (m_frontend) {
        m_frontend->startup().unload();
        return;
    }
    m_ended = true;
    emit ended();
}

} // namespace qel
