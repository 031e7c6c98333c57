"""A DOS game's saves are never lost, whenever the user ends QEL. The real program under Xvfb runs a
DOS stand-in in real DOSBox that waits for the test's go-ahead, then appends to its battery save,
renames its old state to a backup and writes a new one, as emulators of its era do. A window close,
SIGTERM or SIGHUP sent while it waits is held until the run has ended and its files are home, and
then carried out. QEL killed during a run: its next start brings the files home and says so once.
Usage: test_dos_saves.py <QEL> <fake emulator> <DOS stand-in source>"""

import glob
import os
import signal
import sys
import time

from qelsession import Session, require, run_test, wait_for

GAME = "Super Mario Land"


def dosbox_running(temporary):
    """True while a DOSBox with a drive in `temporary` runs."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                words = f.read().split(b"\0")
        except OSError:
            continue
        if os.path.basename(words[0]) == b"dosbox" and any(temporary.encode() in w for w in words):
            return True
    return False


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


class DosGame:
    """The game with its saves beside it, and the stand-in's script and go-ahead."""

    def __init__(self, session, script):
        self.session = session
        self.temporary = os.path.join(session.root, "tmp")
        self.go = os.path.join(session.home, "GO.TXT")
        os.makedirs(self.temporary, exist_ok=True)
        with open(os.path.join(session.home, "SCRIPT.TXT"), "wb") as f:
            f.write(script)

    def lay_out(self):
        for name in os.listdir(self.session.roms):
            if name.startswith(GAME):
                os.remove(os.path.join(self.session.roms, name))
        if os.path.exists(self.go):
            os.remove(self.go)
        self.session.write(GAME + ".sav", b"BATTERY", base=self.session.roms)
        self.session.write(GAME + ".rts", b"OLD STATE", base=self.session.roms)
        return self.session.write(GAME + ".gb", b"ROM", base=self.session.roms)

    def beside(self, extension):
        return read(os.path.join(self.session.roms, GAME + extension))

    def running(self):
        return glob.glob(os.path.join(self.temporary, "qel-dos-*", "RUN")) and dosbox_running(self.temporary)

    def go_ahead(self):
        with open(self.go, "wb") as f:
            f.write(b"GO")

    def drive_folders(self):
        return glob.glob(os.path.join(self.temporary, "qel-dos-*"))


def end_request(session, way):
    if way == "window close":
        session.close_window(session.main_window())
    else:
        session.process.send_signal(getattr(signal, way))


def held_until_the_files_are_home(session, game, way):
    game_path = game.lay_out()
    session.start([game_path])
    assert wait_for(game.running, 30), "the DOS run never started"
    time.sleep(1)  # the stand-in is waiting for its go-ahead now
    end_request(session, way)
    time.sleep(2)
    assert session.process.poll() is None, "%s: QEL ended while the DOS program ran" % way
    assert game.drive_folders(), "%s: the drive folder went while the DOS program ran" % way
    game.go_ahead()
    session.expect_exit(what=way)
    assert game.beside(".sav") == b"BATTERY+MORE", (way, game.beside(".sav"))
    assert game.beside(".BAK") == b"OLD STATE", (way, game.beside(".BAK"))
    assert game.beside(".rts") == b"NEW STATE", (way, game.beside(".rts"))
    assert not game.drive_folders(), "%s: the drive folders stayed: %s" % (way, game.drive_folders())


def killed_and_brought_home_at_the_next_start(session, game):
    game_path = game.lay_out()
    session.start([game_path])
    assert wait_for(game.running, 30), "the DOS run never started"
    state = lambda: [read(p) for p in glob.glob(os.path.join(game.temporary, "qel-dos-*", "D", "*.RTS"))]
    assert wait_for(lambda: b"KILLED STATE" in state(), 60), "the drive's save states hold %s" % state()
    session.process.kill()
    session.process.wait()
    game.go_ahead()
    assert wait_for(lambda: not dosbox_running(game.temporary), 30), "DOSBox did not end"
    assert game.beside(".rts") == b"OLD STATE", "brought home by nobody yet, but the state holds %r" % game.beside(".rts")

    session.start()
    boxes = wait_for(lambda: session.xdotool("search", "--onlyvisible", "--name", "^QEL$").split(), 60)
    assert boxes, "the next start said nothing"
    assert game.beside(".rts") == b"KILLED STATE", "the state beside the game holds %r" % game.beside(".rts")
    assert not game.drive_folders(), "the drive folders stayed: %s" % game.drive_folders()
    session.key(boxes[0], "Return")
    session.process.terminate()
    session.expect_exit(what="after the box at the next start")

    session.start()
    time.sleep(2)
    shown = session.xdotool("search", "--onlyvisible", "--name", "^QEL$")
    assert not shown, "said twice: a box %s shows at the start after" % shown
    session.process.terminate()
    session.expect_exit(what="at the start after")


def main():
    program, kivu, source = sys.argv[1:4]
    require("dosbox", "nasm")
    with Session(program, kivu) as session:
        session.lay_out()
        session.use_dos_stand_in(source)

        game = DosGame(session, b"P C:\\GO.TXT\r\nA *.SAV +MORE\r\nR *.RTS *.BAK\r\nW *.RTS NEW STATE\r\n")
        for way in ("window close", "SIGTERM", "SIGHUP"):
            held_until_the_files_are_home(session, game, way)

        game = DosGame(session, b"W *.RTS KILLED STATE\r\nP C:\\GO.TXT\r\n")
        killed_and_brought_home_at_the_next_start(session, game)


if __name__ == "__main__":
    run_test(main)
