"""What a screen reader and a keyboard user get: on every tab each control that can take the focus
has a name to speak, Tab visits each of them, and the buttons with a caption have a mnemonic.
Tabs are switched from the keyboard only.
Usage: test_accessibility.py <QEL> <fake emulator>"""

import re
import sys

import qelaccess as a11y
from qelsession import Session, run_test, wait_for

TABS = ["Kivu Options", "ROM Options", "Favorites", "Cheat Codes", "Manuals", "Games", "Box Art", "About"]
# Roles whose nodes are parts of a control that the control itself names (items of a list, etc.).
# Buttons that need no mnemonic: those with a symbol for a caption ("...", "P"), spoken by the name
# of what they do, and the packing button, whose caption the program rewrites for each file type.
WITHOUT_MNEMONIC = {"Choose the emulator folder", "Preview background", "Choose the RTS folder",
                    "Choose the SAV folder"}
PACKING = re.compile(r"^Convert \S+ to ZIP$")
# What some controls are announced as: option buttons as such, not as check boxes.
ROLES = {"ROM Options": {"Show .GB files": "radio button", "Show All files": "radio button"},
         "Favorites": {"Favorite slot 1": "radio button", "Favorite slot 5": "radio button"},
         "Cheat Codes": {"Use cheat code 1": "check box", "Use Cheat Codes": "check box"}}
PARTS = {"list item", "table cell", "menu item", "menu", "page tab", "scroll bar", "tree item"}


def describe(node):
    try:
        return "%s %r" % (node.getRoleName(), node.name)
    except Exception:
        return "?"


def focusable_controls(app):
    """The controls shown now that can take the focus, in the tree's order."""
    found = []
    for node in a11y.walk(app):
        try:
            state = node.getState()
            if (state.contains(a11y.pyatspi.STATE_SHOWING) and state.contains(a11y.pyatspi.STATE_FOCUSABLE)
                    and node.getRoleName() not in PARTS and node.parent.getRoleName() != "combo box"):
                found.append(node)
        except Exception:
            continue
    return found


def has_focus(node):
    return node.getState().contains(a11y.pyatspi.STATE_FOCUSED)


def focused(nodes):
    """The control that has the focus, itself or, for a combo box, through its edit field. (The
    current tab and a list's current item stay marked as focused when the focus has gone.)"""
    for node in nodes:
        try:
            if has_focus(node):
                return node
            if node.getRoleName() == "combo box" and any(
                    child is not None and child.getRoleName() == "text" and has_focus(child) for child in node):
                return node
        except Exception:
            continue
    return None


def mnemonic_of(node):
    try:
        action = node.queryAction()
        return " ".join(action.getKeyBinding(i) for i in range(action.nActions))
    except NotImplementedError:
        return ""


def main():
    a11y.require_atspi()
    program, kivu = sys.argv[1:3]
    problems = []
    with Session(program, kivu, accessibility=True) as session:
        # The favourite and cheat panels enabled, the first file type chosen.
        session.lay_out({"UseFav": "1", "Cheat": "1", "Ext1": "True"})
        window = session.start()
        app = a11y.application()
        # The window opens on the About tab with Close focused; Tab reaches the tab bar, and the
        # arrow keys walk from tab to tab.
        session.key(window, "Tab")
        tab_bar = a11y.find(app, "page tab list")
        for index in reversed(range(len(TABS))):
            if index != len(TABS) - 1:
                session.key(window, "Left")
            # The tab bar is named after its current tab.
            assert wait_for(lambda: tab_bar.name == TABS[index], 30), \
                "the arrow keys did not reach the tab %s, the tab bar shows %r\n  %s" % (
                    TABS[index], tab_bar.name, "\n  ".join(problems))
            controls = focusable_controls(app)
            for name, role in ROLES.get(TABS[index], {}).items():
                node = a11y.find(app, None, name)
                if node.getRoleName() != role:
                    problems.append("%s: %r is a %s, not a %s" % (TABS[index], name, node.getRoleName(), role))
            if TABS[index] == "ROM Options" and not a11y.find(app, None, "Show .GB files").getState().contains(
                    a11y.pyatspi.STATE_CHECKED):
                problems.append("ROM Options: the chosen file type is not announced as checked")
            mnemonics = {}
            for node in controls:
                if not node.name.strip():
                    problems.append("%s: a %s without a name" % (TABS[index], node.getRoleName()))
                if node.getRoleName() != "push button" or not node.getState().contains(
                        a11y.pyatspi.STATE_ENABLED):
                    continue
                mnemonic = mnemonic_of(node).lower()
                if mnemonic.startswith("alt+"):
                    mnemonics.setdefault(mnemonic, []).append(node.name)
                elif any(c.isalpha() for c in node.name) and node.name not in WITHOUT_MNEMONIC \
                        and not PACKING.match(node.name):
                    problems.append("%s: the button %r has no mnemonic" % (TABS[index], node.name))
            for mnemonic, names in mnemonics.items():
                if len(names) > 1:
                    problems.append("%s: %s is the mnemonic of %s" % (TABS[index], mnemonic, names))

            # Tab from the tab bar round the window back to it; every enabled control comes in turn.
            # Containers (the tab widget) hand the focus to their controls.
            wanted = [n for n in controls if n.getState().contains(a11y.pyatspi.STATE_ENABLED)
                      and n.getRoleName() != "filler"]
            visited = []
            current = focused(wanted)
            assert current is not None and current.getRoleName() == "page tab list", \
                "the tab bar lost the focus to %s" % (
                    "nothing" if current is None else "%s %r" % (current.getRoleName(), current.name))
            for _ in range(len(wanted) + 5):
                session.key(window, "Tab")
                before = current

                def moved():
                    now = focused(wanted)
                    return now if now != before else None
                current = wait_for(moved, 3, 0.05)
                if current is None:
                    problems.append("%s: Tab left the window's controls after %s" %
                                    (TABS[index], [describe(n) for n in visited]))
                    break
                if current.getRoleName() == "page tab list":
                    break
                visited.append(current)
            # After the tab's controls comes the row below the tabs, left to right, Close last:
            # Close holds the focus when the window opens and is followed by the tab bar.
            tail = [n.name for n in visited[-4:]]
            if tail != ["Play", "Clear Last Game", "Kivu command line", "Close"]:
                problems.append("%s: the row below the tabs comes in the order %s" % (TABS[index], tail))
            # Within the tab, no control comes before one that stands above it in the same column.
            boxes = [(n, n.queryComponent().getExtents(a11y.pyatspi.DESKTOP_COORDS)) for n in visited[:-4]]
            for later, (node, box) in enumerate(boxes):
                for other, other_box in boxes[later + 1:]:
                    above = other_box.y + other_box.height <= box.y
                    same_column = other_box.x < box.x + box.width and box.x < other_box.x + other_box.width
                    if above and same_column:
                        problems.append("%s: Tab reaches %s before %s, which stands above it" %
                                        (TABS[index], describe(node), describe(other)))
            missed = [describe(n) for n in wanted if n not in visited and n.getRoleName() != "page tab list"]
            if missed:
                problems.append("%s: Tab never reaches %s" % (TABS[index], missed))
            print("%s: %s" % (TABS[index], ", ".join(describe(n) for n in visited)))
    assert not problems, "\n  " + "\n  ".join(problems)


if __name__ == "__main__":
    run_test(main)
