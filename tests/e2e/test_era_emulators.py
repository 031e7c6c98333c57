"""An emulator of its era, run by the real program under Xvfb: a DOS stand-in assembled with nasm
runs in real DOSBox, opens the game under a DOS name and writes a save state that ends up beside the
game; without DOSBox on the search path, the real window says so in a "QEL (Error)" box and nothing
runs.
Usage: test_era_emulators.py <QEL> <fake emulator> <DOS stand-in source>"""

import os
import re
import subprocess
import sys

from qelsession import Session, require, run_test, wait_for


def dos_runs(path):
    """The DOS stand-in's records: one dict of its "name<TAB>value" lines a run."""
    try:
        with open(path, "rb") as f:
            lines = f.read().decode("latin-1").split("\r\n")
    except FileNotFoundError:
        return []
    runs, run = [], {}
    for line in lines:
        name, _, value = line.partition("\t")
        if name == "end":
            runs.append(run)
            run = {}
        elif name:
            run[name] = value
    return runs


def error_boxes(session):
    return session.xdotool("search", "--onlyvisible", "--name", r"^QEL \(Error\)$").split()


def main():
    program, kivu, source = sys.argv[1:4]
    require("dosbox", "nasm")
    with Session(program, kivu) as session:
        session.lay_out()
        session.use_dos_stand_in(source)
        record = os.path.join(session.home, "RECORD.TXT")
        game = session.write("Super Mario Land 2.sgb", b"R" * 321, base=session.roms)
        session.write("Super Mario Land.sgb", b"NEIGHBOUR", base=session.roms)

        session.start([game])
        assert wait_for(lambda: dos_runs(record), 60), "the DOS program never ran; error boxes: %s" % error_boxes(session)
        run = dos_runs(record)[0]
        # a short name of the game's own: its first letters and a digest of its whole name
        assert re.fullmatch(r" -gb -video 0 -volume 0 D:\\SUPE[0-9A-Z]{4}\.SGB", run.get("tail", "")), \
            "the DOS run recorded %s" % run
        assert run.get("folder") == "C:\\", "the DOS run recorded %s" % run
        assert run.get("opened") == "321", "not the right game: %s" % run
        state = os.path.join(session.roms, "Super Mario Land 2.RTS")
        assert wait_for(lambda: os.path.exists(state), 30), "no save state beside the game; the folder holds %s" % os.listdir(session.roms)
        with open(state, "rb") as f:
            saved = f.read()
        assert saved == b"saved by the DOS stand-in\r\n", "the save state holds %r" % saved
        assert not os.path.exists(os.path.join(session.roms, "Super Mario Land.RTS")), \
            "the neighbour got a save state; the folder holds %s" % os.listdir(session.roms)
        assert not error_boxes(session), "an error was shown: %s" % error_boxes(session)
        session.process.terminate()
        session.expect_exit()

        # No DOSBox on the search path: said, and nothing runs.
        os.remove(record)
        empty = os.path.join(session.root, "no-dosbox")
        os.mkdir(empty)
        session.process = subprocess.Popen([session.program, game], env=dict(session.env, PATH=empty))
        assert wait_for(session.main_window, 30), "the main window never appeared"
        assert wait_for(lambda: error_boxes(session), 60), "no error box without DOSBox"
        assert not dos_runs(record), "the DOS program ran without DOSBox: %s" % dos_runs(record)
        session.process.terminate()
        session.wait_exit()


if __name__ == "__main__":
    run_test(main)
