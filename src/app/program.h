#pragma once

#include "app/services.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace qel {

namespace folderscan {
class ReadAhead;
}
class Frontend;
class Splash;

// One run of the program: the splash first, then the main window with its
// load sequence, until the main window is unloaded.
class Program : public QObject {
    Q_OBJECT
public:
    Program(const Services& services, QStringList argumentsAfterProgram, QObject* parent = nullptr);
    ~Program() override;

    // Shows the splash; the main window follows when the splash's time is up.
    void start();

    // A request to end from outside the window (a termination signal, the
    // desktop session's end): the main window is closed the normal way, with
    // its exit save. During the splash nothing has been loaded, so there is
    // nothing to save and the program ends at once; so it does while a box of
    // the exit save waits for an answer that a logout never gives.
    void requestEnd();

    Splash* splash() const { return m_splash.get(); }
    Frontend* frontend() const { return m_frontend.get(); }

signals:
    // The main window exists; its load sequence runs next.
    void frontendCreated(Frontend* frontend);
    // The program has done its exit work and ends.
    void ended();

private:
    void loadMainWindow();

    Services m_services;
    QStringList m_arguments;
    // The folder shown last, read while the splash shows and the window is built.
    std::unique_ptr<folderscan::ReadAhead> m_readAhead;
    std::unique_ptr<Splash> m_splash;
    std::unique_ptr<Frontend> m_frontend;
    bool m_ended = false;
};

} // namespace qel
