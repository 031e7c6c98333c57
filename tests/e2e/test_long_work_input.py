"""What a person types or clicks while QEL works on something long is dropped, not acted on
afterwards against what the window shows by then; a request to end given meanwhile is kept and
carried out when the work ends.
Usage: test_long_work_input.py <QEL> <fake emulator>"""

import os
import signal
import sys
import time

import qelaccess as a11y
from qelsession import Session, read_ini, run_test, wait_for


def big_games_list(session, lines):
    block = "".join("* A Game With A Rather Long Title Number %d\r\n" % i for i in range(10000))
    with open(os.path.join(session.home, "GAMES.LST"), "w", encoding="latin-1") as f:
        for _ in range(lines // 10000):
            f.write(block)


def bytes_read(pid):
    with open("/proc/%d/io" % pid) as io:
        return next(int(line.split()[1]) for line in io if line.startswith("rchar:"))


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime and stime


def wait_until_idle(pid, timeout=120):
    """Waits until the program has used no more than a tick of processor time for a second."""
    end = time.monotonic() + timeout
    last = cpu_ticks(pid)
    while time.monotonic() < end:
        time.sleep(1)
        now = cpu_ticks(pid)
        if now - last <= 1:
            return True
        last = now
    return False


def frozen_during_load(session, load, games_list, action):
    """Presses Load, waits until the list has been read (its sorting, in the background, comes
    next), and does `action` with the program stopped: what it does then reaches the program
    while the sorting runs, however fast this machine sorts."""
    pid = session.process.pid
    before = bytes_read(pid)
    size = os.path.getsize(games_list)
    session.click(*a11y.centre(load))
    assert wait_for(lambda: bytes_read(pid) >= before + size, 60, 0.002), \
        "the list was never read: %d of its %d bytes" % (bytes_read(pid) - before, size)
    os.kill(pid, signal.SIGSTOP)
    try:
        action()
        # Time for the X server to hand the input to the stopped program's connection.
        time.sleep(0.5)
    finally:
        os.kill(pid, signal.SIGCONT)


def main():
    a11y.require_atspi()
    program, kivu = sys.argv[1:3]
    with Session(program, kivu, accessibility=True) as session:
        session.lay_out()
        session.start()
        app = a11y.application()
        big_games_list(session, 500000)
        games_list = os.path.join(session.home, "GAMES.LST")

        # Alt+O (the Close button) pressed while the Games tab loads its list: dropped.
        session.click(*a11y.centre(a11y.find(app, "page tab", "Games")))
        load = a11y.find(app, "push button", "Load")
        frozen_during_load(session, load, games_list,
                           lambda: session.xdotool("key", "--clearmodifiers", "alt+o"))
        assert wait_until_idle(session.process.pid), "the load never ended"
        assert session.process.poll() is None, "a key pressed during the load closed the program"

        # A request to end during the next load is kept and carried out once the list is in.
        frozen_during_load(session, load, games_list, lambda: session.process.send_signal(signal.SIGTERM))
        session.expect_exit()
        saved = read_ini(session.ini).get("Options", {})
        assert saved.get("UseKivu") == "KIVU.EXE", "no exit save after the load; the settings hold %s" % saved

if __name__ == "__main__":
    run_test(main)
