#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace qel {

class MessageBox;

// A failure in a step of the main window's load sequence (or in what the step
// calls, such as the settings load). Throwing one abandons the operation; the
// start-up error handler reports it and goes on with the next step.
//
// The numbers follow the run-time error numbers users of the program know;
// three of them have a meaning of their own to the handler.
class StartupError : public std::exception {
public:
    // A control the step needs is missing from the window.
    static constexpr int ControlMissing = 339;
    // The step used the main window after it had been closed.
    static constexpr int WindowClosed = 364;
    // The step set a property that cannot be changed.
    static constexpr int ReadOnlyProperty = 383;

    // Numbers for the other failures.
    static constexpr int InvalidArgument = 5;
    static constexpr int OutOfMemory = 7;
    static constexpr int OutOfRange = 9;
    static constexpr int TypeMismatch = 13; // a stored text is not the number or truth value wanted
    static constexpr int Unexpected = 51;   // anything without a number of its own
    static constexpr int FileNotFound = 53;
    static constexpr int DeviceUnavailable = 68;
    static constexpr int PermissionDenied = 70;
    static constexpr int DiskNotReady = 71;
    static constexpr int PathFileAccess = 75;
    static constexpr int PathNotFound = 76;
    static constexpr int InvalidPropertyValue = 380; // a value the control does not accept

    StartupError(int number, QString description);

    int number() const { return m_number; }
    QString description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

    // The exception being handled, as a start-up error: a StartupError as it
    // is, anything else with a number and a description of its own. Call only
    // inside a catch block.
    static StartupError fromCurrentException();

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

// What the start-up error handler shows for an error (style 16, title
// "QEL (Error)"), or nothing for the errors it passes over silently.
std::optional<QString> startupErrorMessage(int number, const QString& description);

// Runs one step under the start-up error handler: a failure stops the step,
// is reported (or passed over) by its number, and the caller goes on.
// Returns false when the step failed.
bool runStartupStep(MessageBox& messages, const std::function<void()>& step);

// The control, or a ControlMissing error naming it when the window lacks it.
template <typename Control> Control* requiredControl(Control* control, const char* name)
{
    if (!control)
        throw StartupError(StartupError::ControlMissing,
                           QString::fromLatin1(name) + QStringLiteral(" is missing."));
    return control;
}

} // namespace qel
