"""Every job without the mouse: real key presses from xdotool on the real program. Tab walks the
focus to the file list, type-ahead and the arrows pick a ROM, the menu key and Shift+F10 open its
menu at that row, Enter plays it once confirmed, Escape closes a menu, Ctrl+Tab and Ctrl+PageDown
change tabs from anywhere, Space ticks a game and the Update button's mnemonic writes the list.
The focus is read through the accessibility tree; nothing is clicked.
Usage: test_keyboard.py <QEL> <fake emulator>"""

import os
import sys

import qelaccess as a11y
from qelsession import Session, run_test, wait_for


# Parts of controls: the current tab and a list's current item stay marked as focused when the
# focus has gone.
PARTS = {"list item", "table cell", "menu item", "menu", "page tab", "scroll bar", "tree item"}


def focused(app):
    """The control that has the keyboard focus (a combo box through its edit field), or None."""
    for node in a11y.walk(app):
        try:
            state = node.getState()
            if (not state.contains(a11y.pyatspi.STATE_SHOWING) or node.getRoleName() in PARTS
                    or node.getRoleName() == "frame"):
                continue
            if state.contains(a11y.pyatspi.STATE_FOCUSED):
                return node
            if node.getRoleName() == "combo box" and any(
                    child is not None and child.getRoleName() == "text"
                    and child.getState().contains(a11y.pyatspi.STATE_FOCUSED) for child in node):
                return node
        except Exception:
            continue
    return None


def describe(node):
    return "nothing" if node is None else "%s %r" % (node.getRoleName(), node.name)


def tab_to(session, window, app, role, name, presses=80):
    """Presses Tab until the focus is on that control; fails naming where the focus went."""
    seen = []
    for _ in range(presses):
        node = focused(app)
        if node is not None and node.getRoleName() == role and node.name == name:
            return node
        seen.append(describe(node))
        session.key(window, "Tab")
    raise AssertionError("Tab never reached the %s %r; the focus went to: %s" % (role, name, ", ".join(seen)))


def selected_tab(app):
    """The tab shown: the tab bar is named after its current tab."""
    for node in a11y.walk(app):
        try:
            if node.getRoleName() == "page tab list":
                return node.name
        except Exception:
            continue
    return None


def box_titled(session, title):
    found = session.xdotool("search", "--onlyvisible", "--name", "^%s$" % title.replace("(", r"\(").replace(")", r"\)"))
    return found.split()[0] if found else None


def shown_windows(session):
    return set(session.xdotool("search", "--onlyvisible", "--name", ".*").split())


def menu_open(session, before):
    """Whether a pop-up menu shows: a window that was not there `before` (a menu has no title of
    its own to find it by)."""
    return bool(shown_windows(session) - before)


def main():
    a11y.require_atspi()
    program, kivu = sys.argv[1:3]
    with Session(program, kivu, accessibility=True) as session:
        session.lay_out()
        game = os.path.join(session.roms, "Tetris.gb")
        window = session.start()
        app = a11y.application()

        # The window opens on the About tab; Ctrl+Tab twice: past the last comes the first.
        assert wait_for(lambda: selected_tab(app) == "About", 30), \
            "the window opened on the %r tab" % selected_tab(app)
        session.key(window, "ctrl+Tab", "ctrl+Tab")
        shown = wait_for(lambda: selected_tab(app) == "ROM Options", 30)
        assert shown, "Ctrl+Tab twice from About showed %r, not ROM Options" % selected_tab(app)

        # Tab to the file list; type-ahead picks the ROM.
        tab_to(session, window, app, "list", "Files")
        session.key(window, "Home", "t", "e", "t")
        item = a11y.find(a11y.find(app, "list", "Files"), "list item", "Tetris.gb")
        picked = wait_for(lambda: a11y.states(item).contains(a11y.pyatspi.STATE_SELECTED), 30)
        assert picked, "type-ahead 'tet' did not select Tetris.gb; the focus is on %s" % describe(focused(app))

        # The menu key opens the file menu at that row; Escape closes it and nothing happens.
        before = shown_windows(session)
        session.key(window, "Menu")
        assert wait_for(lambda: menu_open(session, before), 30), \
            "the menu key opened no file menu; the focus is on %s" % describe(focused(app))
        session.key(window, "Escape")
        assert wait_for(lambda: not menu_open(session, before), 30), "Escape left the file menu open"
        assert not session.kivu_runs(), "the emulator ran after Escape: %s" % session.kivu_runs()

        # Shift+F10 opens it too; Down, Enter: Play asks first, "y" answers Yes, and the game runs.
        session.key(window, "shift+F10")
        assert wait_for(lambda: menu_open(session, before), 30), \
            "Shift+F10 opened no file menu; the focus is on %s" % describe(focused(app))
        session.key(window, "Down", "Return")
        box = wait_for(lambda: box_titled(session, "QEL (Play)"), 30)
        assert box, "Play from the menu asked nothing (no box titled 'QEL (Play)')"
        session.key(box, "y")
        assert wait_for(session.kivu_runs, 30), "the emulator never ran after Yes"
        runs = session.kivu_runs()
        assert runs[0][3][-1:] == [game], "the emulator got %s, not the game %s" % (runs[0][3], game)

        # Ctrl+Tab from inside the list shows the next tab; Ctrl+PageDown three more: the Games tab.
        wait_for(lambda: focused(app) is not None, 30)
        session.key(window, "ctrl+Tab")
        shown = wait_for(lambda: selected_tab(app) == "Favorites", 30)
        assert shown, "Ctrl+Tab from the file list showed %r, not Favorites" % selected_tab(app)
        session.key(window, "ctrl+Next", "ctrl+Next", "ctrl+Next")
        shown = wait_for(lambda: selected_tab(app) == "Games", 30)
        assert shown, "Ctrl+PageDown three times showed %r, not Games" % selected_tab(app)
        session.key(window, "ctrl+Prior")
        shown = wait_for(lambda: selected_tab(app) == "Manuals", 30)
        assert shown, "Ctrl+PageUp showed %r, not Manuals" % selected_tab(app)
        session.key(window, "ctrl+Next")
        assert wait_for(lambda: selected_tab(app) == "Games", 30), "Ctrl+PageDown did not come back to Games"

        # Space ticks the game at the current row ("Alleyway", second in the sorted list), and
        # Alt+U updates the list; Enter closes the box that says so.
        tab_to(session, window, app, "list", "Games in the collection")
        session.key(window, "Home", "Down", "space", "alt+u")
        box = wait_for(lambda: box_titled(session, "QEL (Information)"), 30)
        assert box, "Update said nothing"
        session.key(box, "Return")
        gone = wait_for(lambda: box_titled(session, "QEL (Information)") is None, 30)
        assert gone, "Enter did not close the box"
        with open(os.path.join(session.home, "GAMES.LST"), "rb") as f:
            written = f.read()
        assert written == b"* Tetris\r\n* Alleyway\r\nKirby's Dream Land\r\n", "GAMES.LST holds %r" % written

        session.process.terminate()
        status = session.wait_exit()
        assert status == 0, "QEL ended with status %s" % status


if __name__ == "__main__":
    run_test(main)
