"""Drives the installed program's window as a user does with the mouse, through what a screen reader
sees of it, on the display it is given (xvfb-run). Starts the program, does what it is asked, closes
the window with its Close button, and prints each message box it met as "message<TAB>title<TAB>text".
  window_actions.py PROGRAM tick       ticks "Start QEL with the desktop"
  window_actions.py PROGRAM untick     unticks it
  window_actions.py PROGRAM handoffs   presses HomePage and Email, with nothing on the search path
                                       that could open a link"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import qelaccess as a11y  # noqa: E402 (it moves this script onto a session bus of its own first)
from qelsession import wait_for  # noqa: E402


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=20).stdout.strip()


def click(node):
    x, y = a11y.centre(node)
    xdotool("mousemove", "--sync", str(x), str(y))
    xdotool("click", "1")


def message_boxes(app):
    """The message boxes shown now: (title, text), the box's own node for its OK button."""
    boxes = []
    for node in a11y.walk(app):
        try:
            if node.getRoleName() in ("alert", "dialog") and node.getState().contains(a11y.pyatspi.STATE_SHOWING):
                texts = [child.name for child in a11y.walk(node) if child.getRoleName() == "label" and child.name]
                boxes.append((node.name, " ".join(texts), node))
        except Exception:
            continue
    return boxes


def answer_messages(app, seen):
    for title, text, node in message_boxes(app):
        print("message\t%s\t%s" % (title, text.replace("\n", " ")), flush=True)
        seen.append(text)
        click(a11y.find(node, "push button", None))


def main():
    program, action = sys.argv[1:3]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QEL_SPLASH_MS="0")
    if action == "handoffs":
        env["PATH"] = tempfile.mkdtemp(prefix="qel-no-programs-")
        for name in ("BROWSER", "DEFAULT_BROWSER"):
            env.pop(name, None)
    process = subprocess.Popen([program], env=env)
    try:
        app = a11y.application()
        seen = []
        if action in ("tick", "untick"):
            box = a11y.find(app, "check box", "Start QEL with the desktop")
            wanted = action == "tick"
            if a11y.states(box).contains(a11y.pyatspi.STATE_CHECKED) != wanted:
                click(box)
            assert wait_for(lambda: a11y.states(box).contains(a11y.pyatspi.STATE_CHECKED) == wanted, 5), \
                "the box did not change"
        elif action == "handoffs":
            for button in ("HomePage", "Email"):
                click(a11y.find(app, "push button", button))
                wait_for(lambda: message_boxes(app), 10)
                answer_messages(app, seen)
        click(a11y.find(app, "push button", "Close"))
        # The exit save may have something to say before the program ends.
        end = time.monotonic() + 30
        while process.poll() is None and time.monotonic() < end:
            answer_messages(app, seen)
            time.sleep(0.2)
        assert process.wait(10) == 0, "the program did not end normally"
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


if __name__ == "__main__":
    main()
