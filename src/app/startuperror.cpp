/*
 * Turns any failure inside a load step into a numbered StartupError and reports it. runStartupStep
 * runs the step and catches whatever it throws. fromCurrentException rethrows that exception to
 * give it a number and a description. startupErrorMessage then picks the text for the error box,
 * or returns nothing for numbers that are passed over silently.
 */
#include "app/startuperror.h"

#include "services/messagebox.h"

#include <new>
#include <stdexcept>

namespace qel {

StartupError::StartupError(int number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
{
}

StartupError StartupError::fromCurrentException()
{
    try {
        // Rethrowing the active exception lets the catch clauses below sort it by type. With no
        // exception in flight, this throw calls std::terminate.
        throw;
    } catch (const StartupError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return StartupError(OutOfMemory,
                            QStringLiteral("Out of memory. Close other programs and start QEL again."));
    } catch (const std::out_of_range& error) {
        // The standard exception's message is converted from the local 8-bit encoding.
        return StartupError(OutOfRange, QString::fromLocal8Bit(error.what()));
    } catch (const std::invalid_argument& error) {
        return StartupError(InvalidArgument, QString::fromLocal8Bit(error.what()));
    } catch (const std::exception& error) {
        return StartupError(Unexpected, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return StartupError(Unexpected,
                            QStringLiteral("An unexpected failure stopped this part of the start-up. "
                                           "Restart QEL; if it happens again, check its settings file."));
    }
}

std::optional<QString> startupErrorMessage(int number, const QString& description)
{
    // For example, number 53 with description "x" gives "Error Code: 53", a carriage return, then
    // "Error Description: x".
    switch (number) {
    case StartupError::ControlMissing:
        return QStringLiteral("Required controls not correctly registered or found");
    case StartupError::WindowClosed:
    case StartupError::ReadOnlyProperty:
        return std::nullopt;
    default:
        return QStringLiteral("Error Code: ") + QString::number(number) + QLatin1Char('\r') +
               QStringLiteral("Error Description: ") + description;
    }
}

bool runStartupStep(MessageBox& messages, const std::function<void()>& step)
{
    std::optional<StartupError> failure;
    try {
        step();
        return true;
    } catch (...) {
        // The conversion has to happen inside the catch block, because fromCurrentException needs
        // an active exception to rethrow.
        failure = StartupError::fromCurrentException();
    }
    // Shown outside the catch: the box runs an event loop of its own.
    if (const std::optional<QString> text = startupErrorMessage(failure->number(), failure->description()))
        messages.showError(*text);
    return false;
}

} // namespace qel
