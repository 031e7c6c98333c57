/*
 * Keeps a window out of the taskbar under X11 by appending _NET_WM_STATE_SKIP_TASKBAR to the
 * window's _NET_WM_STATE property. Both atoms are looked up on the toolkit's own X connection. The
 * property is read first, so the atom is appended only when it is absent, and the request is
 * flushed at once. Without XCB support the call does nothing.
 */
#include "services/windowhints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace qel {

#if QT_CONFIG(xcb)
namespace {

// Replies from libxcb are allocated with malloc and belong to the caller, hence free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// With only_if_exists 0 the server makes the name when needed; a failed reply gives XCB_ATOM_NONE.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool holdsAtom(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t atom)
{
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr));
    // A missing property, or one that is not a list of 32-bit atoms, counts as not holding the
    // atom.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length comes in bytes, so dividing by the atom's size gives the number of atoms.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, atom) != atoms + count;
}

} // namespace
#endif

void leaveOutOfTaskbar(QWidget& window)
{
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without an X11 application, as under Wayland, the window is left as it is.
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t state = atomNamed(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const auto id = xcb_window_t(window.winId());
    // Checking first keeps repeated calls from appending the atom again.
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE ||
        holdsAtom(connection, id, state, skipTaskbar))
        return;
    // Added to the states already asked for: the toolkit keeps what it finds there when it maps
    // the window.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skipTaskbar);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

} // namespace qel
