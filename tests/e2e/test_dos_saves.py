"""A DOS game's saves are never lost, whenever the user ends QEL. The real program under Xvfb runs a
DOS stand-in in real DOSBox that waits for the test's go-ahead, then appends to its battery save,
renames its old state to a backup and writes a new one, as emulators of its era do. A window close,
SIGTERM or SIGHUP sent while it waits is held until the run has ended and its files are home, and
then carried out. QEL killed during a run: its next start brings the files home and says so once.
QEL killed while its DOSBox plays on: a start meanwhile leaves the run alone, and the start after
DOSBox has ended brings everything home; with the game's folder away (a stick unplugged) nothing is
made, the run waits and is said, and it comes home once the folder is back.
Usage: test_dos_saves.py <QEL> <fake emulator> <DOS stand-in source>"""

import glob
import os
import pwd
import shutil
import signal
import subprocess
import sys
import time

from qelsession import Session, require, run_test, wait_for

GAME = "Super Mario Land"


def dosbox_running(temporary):
    """True while a DOSBox with a drive in `temporary` (the drives' folder) runs."""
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
        # The drives live in the user's own state folder, whatever TMPDIR says.
        session.env["XDG_STATE_HOME"] = os.path.join(session.root, "state")
        self.temporary = os.path.join(session.root, "state", "QEL")
        self.go = os.path.join(session.home, "GO.TXT")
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


def said_boxes(session):
    return session.xdotool("search", "--onlyvisible", "--name", "^QEL$").split()


def start_and_read_what_is_said(session):
    """Starts QEL and returns the ids of the boxes its start-up shows after the window (closing
    them), or None for none. A start-up error box (the last folder is away too) is closed first."""
    session.start_without_window()

    def window_or_error():
        errors = session.xdotool("search", "--onlyvisible", "--name", r"^QEL \(Error\)$").split()
        if errors:
            session.key(errors[0], "Return")
            return None
        return session.main_window()

    assert wait_for(window_or_error, 30), "the main window never appeared"
    boxes = wait_for(lambda: said_boxes(session), 5)
    if boxes:
        session.key(boxes[0], "Return")
    session.process.terminate()
    assert session.wait_exit() == 0, "QEL did not end on SIGTERM"
    return boxes or None


def killed_while_dosbox_plays_on(session, game):
    game_path = game.lay_out()
    session.start([game_path])
    assert wait_for(game.running, 30), "the DOS run never started"
    state = lambda: [read(p) for p in glob.glob(os.path.join(game.temporary, "qel-dos-*", "D", "*.RTS"))]
    assert wait_for(lambda: b"KILLED STATE" in state(), 30), "the stand-in never wrote its state: %r" % state()
    session.process.kill()
    session.process.wait()
    assert dosbox_running(game.temporary), "DOSBox ended with QEL"

    # A start while DOSBox plays on leaves the live run alone and says nothing of it.
    assert start_and_read_what_is_said(session) is None, "a start said something of a live run"
    assert dosbox_running(game.temporary), "DOSBox ended"
    assert b"KILLED STATE" in state(), "the live run's drive was touched: %r" % state()
    assert game.beside(".rts") == b"OLD STATE", "brought home under a live run: %r" % game.beside(".rts")

    # DOSBox goes on saving, then ends; the game's folder is away (a stick unplugged).
    game.go_ahead()
    assert wait_for(lambda: not dosbox_running(game.temporary), 30), "DOSBox did not end"
    roms = session.roms
    os.rename(roms, roms + " (unplugged)")
    try:
        boxes = start_and_read_what_is_said(session)
        assert boxes, "a start with the game's folder away said nothing"
        assert not os.path.exists(roms), "a folder was made where the game's folder was"
        assert game.drive_folders(), "the waiting run was removed"
    finally:
        os.rename(roms + " (unplugged)", roms)

    assert start_and_read_what_is_said(session), "the start that brought the files home said nothing"
    assert game.beside(".rts") == b"KILLED STATE", "state: %r" % game.beside(".rts")
    assert game.beside(".sav") == b"BATTERY+AFTER", "battery save: %r" % game.beside(".sav")
    assert not game.drive_folders(), "left: %r" % game.drive_folders()


class OtherUser:
    """A second local user, made for the test and removed after it (needs root)."""

    NAME = "qel-e2e-other"

    def __enter__(self):
        subprocess.run(["userdel", self.NAME], capture_output=True)
        subprocess.run(["useradd", "--no-create-home", "--shell", "/bin/sh", self.NAME], check=True)
        return self

    def __exit__(self, *_):
        subprocess.run(["userdel", self.NAME], capture_output=True)

    def run(self, *command):
        subprocess.run(list(command), check=True, user=self.NAME)


def another_user_plants_links(session, other):
    """A game in a folder another local user can write: during the run that user swaps the battery
    save for a link to the player's private file, or the whole game folder for a link to the
    player's private folder. Nothing is written through either; the emulator's files are kept."""
    os.chmod(session.root, 0o711)
    secret = os.path.join(session.root, "secret.sav")
    private = os.path.join(session.root, "private")
    os.makedirs(private, exist_ok=True)
    os.chmod(private, 0o700)
    share = os.path.join(session.root, "share")
    for swap in ("save", "folder"):
        with open(secret, "wb") as f:
            f.write(b"PRIVATE")
        os.chmod(secret, 0o600)
        shutil.rmtree(share, ignore_errors=True)
        folder = os.path.join(share, "roms")
        os.makedirs(folder)
        os.chmod(share, 0o777)
        os.chmod(folder, 0o777)
        for extension, data in ((".gb", b"ROM"), (".sav", b"BATTERY")):
            with open(os.path.join(folder, GAME + extension), "wb") as f:
                f.write(data)
        go = os.path.join(session.home, "GO.TXT")
        if os.path.exists(go):
            os.remove(go)
        with open(os.path.join(session.home, "SCRIPT.TXT"), "wb") as f:
            f.write(b"P C:\\GO.TXT\r\nA *.SAV +MORE\r\nW D:\\NEW.TXT NEW\r\n")
        drives = os.path.join(session.root, "state", "QEL")

        session.start([os.path.join(folder, GAME + ".gb")])
        assert wait_for(lambda: dosbox_running(drives), 30), "the DOS run never started"
        if swap == "save":
            other.run("rm", "-f", os.path.join(folder, GAME + ".sav"))
            other.run("ln", "-s", secret, os.path.join(folder, GAME + ".sav"))
        else:
            other.run("mv", folder, folder + ".old")
            other.run("ln", "-s", private, folder)
        with open(go, "wb") as f:
            f.write(b"GO")
        errors = wait_for(lambda: session.xdotool("search", "--onlyvisible", "--name", r"^QEL \(Error\)$").split(), 30)
        assert errors, "%s swapped: nothing was said of the files kept" % swap
        with open(secret, "rb") as f:
            assert f.read() == b"PRIVATE", "%s swapped: written through the link" % swap
        assert os.listdir(private) == [], "%s swapped: written into the private folder: %r" % (swap, os.listdir(private))
        kept = glob.glob(os.path.join(drives, "qel-dos-*", "Kept", GAME + ".sav"))
        assert kept, "%s swapped: the emulator's save was not kept: %r" % (swap, glob.glob(os.path.join(drives, "*", "*")))
        with open(kept[0], "rb") as f:
            assert f.read() == b"BATTERY+MORE", "%s swapped: kept save %r" % (swap, f.read())
        session.key(errors[0], "Return")
        session.process.terminate()
        assert session.wait_exit() == 0, "%s swapped: QEL did not end" % swap
        shutil.rmtree(drives)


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

        game = DosGame(session, b"W *.RTS KILLED STATE\r\nP C:\\GO.TXT\r\nA *.SAV +AFTER\r\n")
        killed_while_dosbox_plays_on(session, game)

        if os.geteuid() == 0 and shutil.which("useradd"):
            with OtherUser() as other:
                another_user_plants_links(session, other)
        else:
            print("the second local user's part needs root and useradd: not run")


if __name__ == "__main__":
    run_test(main)
