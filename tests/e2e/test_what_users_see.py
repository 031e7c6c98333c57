"""What a user sees of the real program under Xvfb, read from the X server:
- the main window asks the window manager for no taskbar button of its own (_NET_WM_STATE);
- a start-up box stands in the middle of the screen, like every other box;
- over every question the pointer is the normal one: the question that unpacking asks about a
  member that is already there shows the same pointer as the idle window, not the busy one.
Usage: test_what_users_see.py <QEL> <fake emulator>"""

import os
import signal
import sys
import time
import zipfile

import qelaccess as a11y
from qelsession import Session, run_test, wait_for

SCREEN = (1280, 1024)


def windows_named(session, pattern):
    return session.xdotool("search", "--onlyvisible", "--name", pattern).split()


def window_states(session, window):
    return session.xprop(window, "_NET_WM_STATE")


def no_taskbar_button(session):
    window = session.start()
    assert "_NET_WM_STATE_SKIP_TASKBAR" in window_states(session, window), \
        "the window states are %r" % window_states(session, window)
    session.process.terminate()
    session.expect_exit()


def startup_box_centred(session):
    with open(session.ini, "rb") as f:
        good = f.read()
    kept = b"".join(line for line in good.splitlines(True) if not line.startswith(b"VolSlider="))
    with open(session.ini, "wb") as f:
        f.write(kept + b"VolSlider=abc\r\n")
    session.start_without_window()
    boxes = wait_for(lambda: windows_named(session, r"^QEL \(Error\)$"), 30)
    assert boxes, "no start-up box; the program %s" % (
        "is still running" if session.process.poll() is None else "ended with %s" % session.process.poll())
    # Placed once shown: the geometry it keeps.
    x, y, width, height = settled_geometry(session, boxes[0])
    centre = (x + width // 2, y + height // 2)
    # Within a few lines of the middle (the toolkit places a box before its last layout pass),
    # far from the corner where a box over a window not shown yet stood.
    assert all(abs(c - s // 2) <= 64 for c, s in zip(centre, SCREEN)), \
        "the box's centre %s is not near the middle of the %s screen" % (centre, SCREEN)
    session.process.send_signal(signal.SIGTERM)
    session.expect_exit(timeout=10, what="SIGTERM while the start-up box waits")
    with open(session.ini, "wb") as f:
        f.write(good)


def settled_geometry(session, window, timeout=30):
    """The window's place and size once two reads a moment apart agree."""
    last = [session.geometry(window)]

    def settled():
        time.sleep(0.2)
        now = session.geometry(window)
        same = now == last[0]
        last[0] = now
        return same
    wait_for(settled, timeout)
    return last[0]


def pointer_over(session, window):
    x, y, width, height = session.geometry(window)
    session.xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2))
    time.sleep(1)  # long past the moment the busy pointer would come
    return session.cursor_image()


def normal_pointer_over_the_unpack_question(session):
    archive = os.path.join(session.roms, "Tetris.zip")
    with zipfile.ZipFile(archive, "w") as out:
        out.writestr("Tetris.gb", b"NEWER ROM")
    window = session.start()
    idle = pointer_over(session, window)
    app = a11y.application()
    session.click(*a11y.centre(a11y.find(app, "page tab", "ROM Options")))
    radio = a11y.find(app, "radio button", "Show .ZIP files")
    box = radio.queryComponent().getExtents(a11y.pyatspi.DESKTOP_COORDS)
    session.click(box.x + 8, box.y + box.height // 2)
    session.click(*a11y.centre(a11y.find(a11y.find(app, "list", "Files"), "list item", "Tetris.zip")))
    session.click(*a11y.centre(a11y.find(app, "push button", "Convert ZIP to xx")))
    title = "^VBUnzip - File already exists$"
    question = wait_for(lambda: next(iter(windows_named(session, title)), None), 60)
    assert question, "no question about the member that is there; boxes shown: %s" % windows_named(session, "^QEL")
    pointer = pointer_over(session, question)
    assert pointer == idle, "not the normal pointer over the question: %dx%d, hot spot %d,%d" % pointer[:4]
    session.key(question, "n")
    assert wait_for(lambda: not windows_named(session, title), 30), "the question stayed after the answer No"
    session.process.terminate()
    session.expect_exit()
    with open(os.path.join(session.roms, "Tetris.gb"), "rb") as f:
        kept = f.read()
    assert kept == b"ROM", "overwritten though the answer was No: the ROM holds %r" % kept
    os.remove(archive)


def main():
    a11y.require_atspi()
    program, kivu = sys.argv[1:3]
    with Session(program, kivu, accessibility=True, screen="%dx%dx24" % SCREEN) as session:
        session.lay_out()
        no_taskbar_button(session)
        startup_box_centred(session)
        normal_pointer_over_the_unpack_question(session)


if __name__ == "__main__":
    run_test(main)
