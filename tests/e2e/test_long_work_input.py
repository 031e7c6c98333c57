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


def holds_open(pid, path):
    real = os.path.realpath(path)
    try:
        fds = os.listdir("/proc/%d/fd" % pid)
        return any(os.path.realpath("/proc/%d/fd/%s" % (pid, fd)) == real for fd in fds)
    except OSError:
        return False


def main():
    a11y.require_atspi()
    program, kivu = sys.argv[1:3]
    with Session(program, kivu, accessibility=True) as session:
        session.lay_out()
        session.start()
        app = a11y.application()
        big_games_list(session, 1500000)
        games_list = os.path.join(session.home, "GAMES.LST")

        # Alt+O (the Close button) pressed while the Games tab loads its list: dropped.
        session.click(*a11y.centre(a11y.find(app, "page tab", "Games")))
        load = a11y.find(app, "push button", "Load")
        session.click(*a11y.centre(load))
        assert wait_for(lambda: holds_open(session.process.pid, games_list), 10), "the list was never read"
        session.xdotool("key", "--clearmodifiers", "alt+o")
        wait_for(lambda: not holds_open(session.process.pid, games_list), 30)
        time.sleep(2)
        assert session.process.poll() is None, "a key pressed during the load closed the program"

        # A request to end during the next load is kept and carried out once the list is in.
        session.click(*a11y.centre(load))
        assert wait_for(lambda: holds_open(session.process.pid, games_list), 10), "the list was never read"
        session.process.send_signal(signal.SIGTERM)
        assert session.wait_exit(60) == 0
        assert read_ini(session.ini).get("Options", {}).get("UseKivu") == "KIVU.EXE"


if __name__ == "__main__":
    run_test(main)
