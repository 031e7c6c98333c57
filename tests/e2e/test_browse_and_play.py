"""A person's session: browse to a ROM, double-click it, the emulator runs with the expected command
line; close the window from the keyboard; the next start shows the same game, folder and options.
Controls are found through the accessibility tree, then clicked with the mouse.
Usage: test_browse_and_play.py <QEL> <fake emulator>"""

import os
import sys

import qelaccess as a11y
from qelsession import Session, read_ini, run_test, wait_for


def main():
    a11y.require_atspi()
    program, kivu = sys.argv[1:3]
    with Session(program, kivu, accessibility=True) as session:
        session.lay_out()
        game = os.path.join(session.roms, "Tetris.gb")

        window = session.start()
        app = a11y.application()
        # An option ticked with the mouse goes into the command line and is kept.
        session.click(*a11y.centre(a11y.find(app, "page tab", "Kivu Options")))
        crc = a11y.find(app, "check box", "Enable CRC Checking")
        session.click(*a11y.centre(crc))
        assert wait_for(lambda: a11y.states(crc).contains(a11y.pyatspi.STATE_CHECKED), 5), "CRC not ticked"
        session.click(*a11y.centre(a11y.find(app, "page tab", "ROM Options")))
        files = a11y.find(app, "list", "Files")
        item = a11y.find(files, "list item", "Tetris.gb")
        # Every ROM of the folder is listed under its own name, the save state too.
        names = {node.name for node in a11y.walk(files)}
        assert {"alleyway.GB", "Kirby's Dream Land.gb", "Tetris.gb"} <= names, names
        session.click(*a11y.centre(item), repeat=2)

        assert wait_for(session.kivu_runs, 20), "the emulator never ran"
        program_name, folder, _, arguments = session.kivu_runs()[0]
        assert program_name == os.path.join(session.home, "KIVU.EXE"), program_name
        # The emulator starts in its own folder and gets the game as it is on disk, as one argument,
        # and opens it.
        assert folder == session.home, folder
        assert arguments and arguments[-1] == game, arguments
        with open(session.record + ".games", "rb") as f:
            assert f.read().split(b"\0")[0] == os.path.realpath(game).encode(), "the emulator found no game"
        assert "-crc" in arguments, arguments
        assert len(session.kivu_runs()) == 1, session.kivu_runs()

        last_game = a11y.find(app, "text", "Last game")
        assert wait_for(lambda: a11y.text_of(last_game) == game, 5), a11y.text_of(last_game)
        command = a11y.text_of(a11y.find(app, "text", "Kivu command line"))
        assert command.startswith(os.path.join(session.home, "KIVU.EXE") + " "), command
        assert command.endswith('"%s"' % game), command

        # Close from the keyboard: the Close button's mnemonic.
        session.key(window, "alt+o")
        assert session.wait_exit() == 0
        saved = read_ini(session.ini).get("Options", {})
        assert saved.get("LastGame") == game, saved
        assert saved.get("LastPath") == session.roms, saved
        assert saved.get("CRC") == "1", saved

        # The next start brings the game and the folder back.
        session.start()
        app = a11y.application()
        last_game = a11y.find(app, "text", "Last game")
        assert wait_for(lambda: a11y.text_of(last_game) == game, 5), a11y.text_of(last_game)
        session.click(*a11y.centre(a11y.find(app, "page tab", "ROM Options")))
        a11y.find(a11y.find(app, "list", "Files"), "list item", "Tetris.gb")
        crc = a11y.find(app, "check box", "Enable CRC Checking", showing=False)
        assert a11y.states(crc).contains(a11y.pyatspi.STATE_CHECKED), "CRC came back unticked"
        session.process.terminate()
        assert session.wait_exit() == 0


if __name__ == "__main__":
    run_test(main)
