"""Screenshots of every tab at the normal size and at twice the size, reached from the keyboard:
Tab from the focused Close button to the tab bar, then the arrow keys from tab to tab.
Usage: test_screenshots.py <QEL> <fake emulator> <output folder>"""

import hashlib
import os
import subprocess
import sys

from qelsession import Session, require, run_test, wait_for

TABS = ["Kivu Options", "ROM Options", "Favorites", "Cheat Codes", "Manuals", "Games", "Box Art", "About"]


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


def shoot(program, kivu, folder, scale):
    screen = "2560x2048x24" if scale == 2 else "1280x1024x24"
    with Session(program, kivu, scale=scale if scale != 1 else None, screen=screen) as session:
        # What one client leaves on the display is still there for the next: the server does
        # not reset between clients, so no client is dropped by a reset.
        subprocess.run(["xprop", "-root", "-f", "QEL_MARK", "8s", "-set", "QEL_MARK", "kept"],
                       env=session.env, check=True, timeout=20)
        mark = subprocess.run(["xprop", "-root", "QEL_MARK"], env=session.env, capture_output=True,
                              text=True, timeout=20).stdout
        assert '"kept"' in mark, "the display reset when its last client left: " + mark
        session.lay_out()
        window = session.start()
        _, _, width, height = session.geometry(window)
        screen_width, screen_height = (int(v) for v in screen.split("x")[:2])
        assert width <= screen_width and height <= screen_height, "the window is %dx%d on a %dx%d screen" % (
            width, height, screen_width, screen_height)
        # The window opens on the About tab with Close focused; Tab reaches the tab bar.
        session.key(window, "Tab")
        shots = {}
        for index in reversed(range(len(TABS))):
            if index != len(TABS) - 1:
                session.key(window, "Left")
            name = "%dx-%d-%s.png" % (scale, index + 1, TABS[index].lower().replace(" ", "-"))
            path = os.path.join(folder, name)
            previous = set(shots.values())
            # The picture changes once the tab is drawn.
            wait_for(lambda: digest(session.screenshot(window, path)) not in previous, 30)
            shots[name] = digest(path)
            print("wrote", path)
            # The window is fixed in size: one size from its first paint, whatever the tab.
            size = session.geometry(window)[2:]
            assert size == (width, height), "the window is %dx%d on %s, %dx%d at first" % (
                size + (TABS[index], width, height))
        assert len(set(shots.values())) == len(TABS), \
            "two tabs look the same: the arrow keys did not switch (%d different pictures of %d tabs)" % (
                len(set(shots.values())), len(TABS))
        return width, height


def main():
    require("import", "xprop")
    program, kivu, folder = sys.argv[1:4]
    os.makedirs(folder, exist_ok=True)
    normal = shoot(program, kivu, folder, 1)
    double = shoot(program, kivu, folder, 2)
    # Twice the size means about twice the width and height, not a clipped or squeezed window.
    for single, scaled in zip(normal, double):
        assert 1.8 * single <= scaled <= 2.2 * single, "window sizes %s at 1x, %s at 2x" % (normal, double)


if __name__ == "__main__":
    run_test(main)
