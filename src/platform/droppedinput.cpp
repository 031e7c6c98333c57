/*
 * Drops the user's input application-wide while any DroppedInput lives, using two shared counters:
 * live holders and open questions. The first holder installs one event filter on the application
 * object and the last holder deletes it. The filter swallows the listed input events only while at
 * least one holder lives and no Question does. Nesting comes from the counting alone, so holders
 * and questions may be made and destroyed in any order.
 */
#include "platform/droppedinput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace qel {

namespace {

int g_holders = 0;
int g_questions = 0;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

class InputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true consumes the event before any object sees it. One open Question lets all
        // input through, even input meant for other windows.
        if (g_holders > 0 && g_questions == 0 && isUserInput(event->type()))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

InputFilter* g_filter = nullptr;

} // namespace

DroppedInput::DroppedInput()
{
    // The count rises even without an application object, but only the holder that takes it from
    // zero installs the filter; a first holder made before the application exists leaves input
    // unfiltered until the count falls back to zero.
    if (g_holders++ == 0 && QCoreApplication::instance()) {
        g_filter = new InputFilter;
        QCoreApplication::instance()->installEventFilter(g_filter);
    }
}

DroppedInput::~DroppedInput()
{
    if (--g_holders == 0 && g_filter) {
        delete g_filter; // takes itself out of the application's filters
        g_filter = nullptr;
    }
}

DroppedInput::Question::Question()
{
    ++g_questions;
}

DroppedInput::Question::~Question()
{
    --g_questions;
}

bool DroppedInput::isDropping()
{
    return g_holders > 0 && g_questions == 0;
}

bool DroppedInput::isQuestionOpen()
{
    return g_questions > 0;
}

} // namespace qel
