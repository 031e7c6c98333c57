"""A request to end is carried out at every moment, through the real program under Xvfb:
- while a box of the start-up load waits for an answer (a settings file whose value cannot be
  applied, or one that cannot be read), SIGTERM ends the program within seconds and leaves the
  settings file as it was;
- while the box of an exit save that could not write the settings waits (the settings folder's
  place taken by a FIFO, /dev/null or a plain file, Kivu.ini a link into a missing folder),
  SIGTERM, SIGHUP and SIGINT each end the program within seconds, what the box says is on its
  standard error too, and the settings file is as it was;
- during each kind of long work (packing a big ROM, unpacking an archive of many members, reading
  a folder of many files, loading a long games list), a window manager's close or SIGTERM is kept
  and carried out when the work ends: the program saves and ends, and the work is whole.
The program is stopped (SIGSTOP) once the work has begun, the request sent, and the program let go
on, so the request always meets the work however fast this machine is.
Usage: test_end_requests.py <QEL> <fake emulator>"""

import os
import signal
import sys
import time
import zipfile

import qelaccess as a11y
from qelsession import Session, read_ini, run_test, wait_for


def error_boxes(session):
    return session.xdotool("search", "--onlyvisible", "--name", r"^QEL \(Error\)$").split()


def open_files(pid):
    found = set()
    try:
        for fd in os.listdir("/proc/%d/fd" % pid):
            try:
                found.add(os.readlink("/proc/%d/fd/%s" % (pid, fd)))
            except OSError:
                pass
    except OSError:
        pass
    return found


def bytes_read(pid):
    with open("/proc/%d/io" % pid) as io:
        return next(int(line.split()[1]) for line in io if line.startswith("rchar:"))


def frozen_once(session, begun, request, what):
    """Waits until the long work has begun, stops the program, sends the request, and lets the
    program go on."""
    pid = session.process.pid
    assert wait_for(begun, 30, 0.001), "the work on %s never began" % what
    os.kill(pid, signal.SIGSTOP)
    try:
        request()
        time.sleep(0.5)  # time for the X server to hand a close to the stopped program's connection
    finally:
        os.kill(pid, signal.SIGCONT)


def startup_boxes(session):
    """Every settings file that brings a start-up box: SIGTERM ends the program and leaves it as
    it was."""
    ini = session.ini
    with open(ini, "rb") as f:
        good = f.read()
    cases = {
        "a value of the wrong kind": lambda: write(ini, good + b"VolSlider=abc\r\n"),
        "a missing folder": lambda: write(ini, good.replace(b"LastPath=", b"LastPath=/no/such/folder")),
        "a FIFO": lambda: os.mkfifo(ini),
        "/dev/zero": lambda: os.symlink("/dev/zero", ini),
        "a folder": lambda: os.mkdir(ini),
        "a link loop": lambda: os.symlink(ini, ini),
    }
    for name, make in cases.items():
        remove(ini)
        make()
        before = snapshot(ini)
        session.process = None
        session.start_without_window()
        assert wait_for(lambda: error_boxes(session), 30), "%s: no start-up box" % name
        session.process.send_signal(signal.SIGTERM)
        # A request to end while a start-up box waits ends QEL within seconds (design, ending).
        session.expect_exit(timeout=10, what=name)
        assert snapshot(ini) == before, "%s: the settings file changed" % name
    remove(ini)
    write(ini, good)


def exit_save_boxes(session):
    """Every settings place the exit save cannot write, with every signal that ends a session:
    the program ends while the box that says so waits, and says it on its standard error too."""
    config = session.env["XDG_CONFIG_HOME"]
    elsewhere = os.path.join(session.root, "elsewhere")
    os.mkdir(elsewhere)
    fifo, plain = os.path.join(elsewhere, "fifo"), os.path.join(elsewhere, "plain")
    os.mkfifo(fifo)
    write(plain, b"not a folder\n")
    link = os.path.join(elsewhere, "linked")
    os.makedirs(os.path.join(link, "QEL"))
    missing = os.path.join(session.root, "unmounted")
    os.symlink(os.path.join(missing, "Kivu.ini"), os.path.join(link, "QEL", "Kivu.ini"))
    # The settings folder's place, and the entry that the save could not write.
    cases = {
        "XDG_CONFIG_HOME a FIFO": (fifo, fifo),
        "XDG_CONFIG_HOME /dev/null": ("/dev/null", "/dev/null"),
        "XDG_CONFIG_HOME a plain file": (plain, plain),
        "Kivu.ini a link into a missing folder": (link, os.path.join(link, "QEL", "Kivu.ini")),
    }
    said = os.path.join(session.root, "stderr")
    try:
        for name, (place, watched) in cases.items():
            for ending in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
                what = "%s, %s" % (name, ending.name)
                session.env["XDG_CONFIG_HOME"] = place
                before = snapshot(watched)
                with open(said, "wb") as stderr:
                    session.start(stderr=stderr)
                # The first request closes the window: the exit save runs and cannot write.
                session.process.send_signal(signal.SIGTERM)
                assert wait_for(lambda: error_boxes(session), 30), "%s: no box of the exit save" % what
                session.process.send_signal(ending)
                assert session.wait_exit(10) == 0, what
                with open(said, "rb") as f:
                    output = f.read()
                assert b"qel: The settings could not be saved in " in output, "%s: %r" % (what, output)
                assert snapshot(watched) == before, "%s: the settings file changed" % what
                assert not os.path.lexists(missing), "%s: a folder was made through the link" % what
    finally:
        session.env["XDG_CONFIG_HOME"] = config


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        os.rmdir(path)
    elif os.path.lexists(path):
        os.remove(path)


def snapshot(path):
    """What a settings file is, without reading a FIFO or a device."""
    if os.path.islink(path):
        return ("link", os.readlink(path))
    if os.path.isdir(path):
        return ("folder",)
    if not os.path.isfile(path):
        return ("other", os.stat(path).st_mode)
    with open(path, "rb") as f:
        return ("file", f.read())


def ended_after_the_work(session, way):
    session.expect_exit(timeout=120, what="%s, after its work" % way)
    assert read_ini(session.ini).get("Options", {}).get("UseKivu") == "KIVU.EXE", "%s: no exit save" % way


def request(session, way):
    if way == "window close":
        window = session.main_window()
        return lambda: session.close_window(window)
    return lambda: session.process.send_signal(signal.SIGTERM)


def choose(session, radio):
    """Clicks an option button on its round mark: the rest of its row is no part of it."""
    box = radio.queryComponent().getExtents(a11y.pyatspi.DESKTOP_COORDS)
    session.click(box.x + 8, box.y + box.height // 2)
    assert wait_for(lambda: a11y.states(radio).contains(a11y.pyatspi.STATE_CHECKED), 30), "%r stayed unset" % radio.name


def rom_options(session):
    session.start()
    app = a11y.application()
    session.click(*a11y.centre(a11y.find(app, "page tab", "ROM Options")))
    return app


def pack(session, way):
    rom = os.path.join(session.roms, "Big.gb")
    write(rom, os.urandom(48 * 1024 * 1024))
    app = rom_options(session)
    choose(session, a11y.find(app, "radio button", "Show .GB files"))
    session.click(*a11y.centre(a11y.find(a11y.find(app, "list", "Files"), "list item", "Big.gb")))
    button = a11y.find(app, "push button", "Convert GB to ZIP")
    session.click(*a11y.centre(button))
    frozen_once(session, lambda: rom in open_files(session.process.pid), request(session, way), rom)
    ended_after_the_work(session, way)
    packed = os.path.join(session.roms, "Big.ZIP")
    with zipfile.ZipFile(packed) as archive:
        assert archive.testzip() is None, "%s: the archive is not whole" % way
    os.remove(packed)
    os.remove(rom)


def unpack(session, way):
    archive = os.path.join(session.roms, "Many.zip")
    members = ["m%05d.gb" % i for i in range(20000)]
    with zipfile.ZipFile(archive, "w") as out:
        for name in members:
            out.writestr(name, b"ROM " + name.encode())
    app = rom_options(session)
    choose(session, a11y.find(app, "radio button", "Show .ZIP files"))
    session.click(*a11y.centre(a11y.find(a11y.find(app, "list", "Files"), "list item", "Many.zip")))
    session.click(*a11y.centre(a11y.find(app, "push button", "Convert ZIP to xx")))
    frozen_once(session, lambda: archive in open_files(session.process.pid), request(session, way), archive)
    ended_after_the_work(session, way)
    missing = [name for name in members if not os.path.exists(os.path.join(session.roms, name))]
    assert not missing, "%s: %d members not unpacked" % (way, len(missing))
    for name in members:
        os.remove(os.path.join(session.roms, name))
    os.remove(archive)


def folder_read(session, way):
    folder = os.path.join(session.roms, "Many")
    if not os.path.isdir(folder):
        os.mkdir(folder)
        for i in range(60000):
            open(os.path.join(folder, "game %05d.gb" % i), "wb").close()
    app = rom_options(session)
    folders = a11y.find(app, "list", "Folder")
    item = wait_for(lambda: next((node for node in a11y.walk(folders) if node.name.strip() == "Many"), None), 30)
    assert item, "no folder 'Many' among %s" % [node.name for node in a11y.walk(folders)]
    session.click(*a11y.centre(item), repeat=2)
    if way == "window close":
        # The close comes after the double click in the program's X queue: it meets the read.
        request(session, way)()
    else:
        # A signal takes another way in; the read takes a moment only, so the request meets it,
        # or comes before it, and the program must end either way.
        wait_for(lambda: folder in open_files(session.process.pid), 5, 0.0005)
        request(session, way)()
    ended_after_the_work(session, way)
    if way == "window close":
        assert read_ini(session.ini)["Options"].get("LastPath") == folder, "%s: the folder was not read" % way
    write(session.ini, open(session.ini, "rb").read().replace(folder.encode(), session.roms.encode()))


def list_load(session, way):
    games_list = os.path.join(session.home, "GAMES.LST")
    saved = open(games_list, "rb").read()
    session.start()
    app = a11y.application()
    session.click(*a11y.centre(a11y.find(app, "page tab", "Games")))
    load = a11y.find(app, "push button", "Load")
    # Written once the controls are found: the accessibility tree of a list this long is slow to walk.
    block = "".join("* A Game With A Rather Long Title Number %d\r\n" % i for i in range(10000))
    with open(games_list, "w", encoding="latin-1") as f:
        for _ in range(50):
            f.write(block)
    pid = session.process.pid
    before, size = bytes_read(pid), os.path.getsize(games_list)
    session.click(*a11y.centre(load))
    # Frozen once the list is read: its sorting, in the background, comes next.
    frozen_once(session, lambda: bytes_read(pid) >= before + size, request(session, way), games_list)
    ended_after_the_work(session, way)
    write(games_list, saved)


def main():
    a11y.require_atspi()
    program, kivu = sys.argv[1:3]
    with Session(program, kivu, accessibility=True) as session:
        session.lay_out()
        works = (pack, unpack, folder_read, list_load)
        only = os.environ.get("QEL_E2E_ONLY")
        for boxes in (startup_boxes, exit_save_boxes):
            if not only or boxes.__name__ == only:
                boxes(session)
        for work in [w for w in works if not only or w.__name__ == only]:
            for way in ("window close", "SIGTERM"):
                work(session, way)


if __name__ == "__main__":
    run_test(main)
