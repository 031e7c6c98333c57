"""Reads the running program through the accessibility tree (AT-SPI): what a screen reader sees,
and where each control is on the screen. A script that loads this module runs on a session bus
of its own, and starts the program with accessibility on."""

from qelsession import Skip, on_own_bus, wait_for

# The accessibility client connects as it loads: first move onto the script's own bus.
on_own_bus()

try:
    import pyatspi
except ImportError:  # the test is skipped, not failed, on a machine without the bindings
    pyatspi = None


def require_atspi():
    if pyatspi is None:
        raise Skip("python3-pyatspi is not installed")


def _application_names(desktop):
    names = []
    for app in desktop:
        try:
            names.append("%s (%d children)" % (app.name, app.childCount))
        except Exception as error:
            names.append("unreadable: %s" % error)
    return names


def application(name="QEL", timeout=30):
    """The program's node in the accessibility tree, once it shows its main window."""
    desktop = pyatspi.Registry.getDesktop(0)

    def find():
        for app in desktop:
            try:
                if app is not None and app.name == name and app.childCount > 0:
                    return app
            except Exception:
                continue
        return None
    app = wait_for(find, timeout, 0.25)
    assert app is not None, "the program never appeared in the accessibility tree; it holds: %s" % (
        ", ".join(_application_names(desktop)) or "nothing")
    return app


def walk(node):
    """Every node below `node`, depth first."""
    for child in node:
        if child is None:
            continue
        yield child
        yield from walk(child)


def find(root, role=None, name=None, showing=True, timeout=10):
    """The first node with that role name ("push button", "page tab", "list item"...) and name."""
    def search():
        for node in walk(root):
            try:
                if role is not None and node.getRoleName() != role:
                    continue
                if name is not None and node.name != name:
                    continue
                if showing and not node.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                return node
            except Exception:
                continue
        return None
    node = wait_for(search, timeout, 0.25)
    assert node is not None, "no %s named %r" % (role or "control", name)
    return node


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def states(node):
    return node.getState()
