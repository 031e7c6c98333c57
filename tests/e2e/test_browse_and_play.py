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
        assert wait_for(lambda: a11y.states(crc).contains(a11y.pyatspi.STATE_CHECKED), 30), \
            "CRC not ticked after the click; its states: %s" % a11y.states(crc).getStates()
        session.click(*a11y.centre(a11y.find(app, "page tab", "ROM Options")))
        files = a11y.find(app, "list", "Files")
        item = a11y.find(files, "list item", "Tetris.gb")
        # Every ROM of the folder is listed under its own name, the save state too.
        names = {node.name for node in a11y.walk(files)}
        assert {"alleyway.GB", "Kirby's Dream Land.gb", "Tetris.gb"} <= names, "the file list shows %s" % sorted(names)
        session.click(*a11y.centre(item), repeat=2)

        assert wait_for(session.kivu_runs, 60), "the emulator never ran; its record %s" % (
            "exists but is empty" if os.path.exists(session.record) else "was never written")
        program_name, folder, _, arguments = session.kivu_runs()[0]
        assert program_name == os.path.join(session.home, "KIVU.EXE"), "the emulator ran as %s" % program_name
        # The emulator starts in its own folder and gets the game as it is on disk, as one argument,
        # and opens it.
        assert folder == session.home, "the emulator ran in %s, not in %s" % (folder, session.home)
        assert arguments and arguments[-1] == game, "the emulator got %s, not the game last" % arguments
        with open(session.record + ".games", "rb") as f:
            opened = f.read().split(b"\0")[0]
        assert opened == os.path.realpath(game).encode(), "the emulator opened %r, not the game" % opened
        assert "-crc" in arguments, "no -crc in the arguments %s" % arguments
        assert len(session.kivu_runs()) == 1, "the emulator ran %s" % session.kivu_runs()

        last_game = a11y.find(app, "text", "Last game")
        assert wait_for(lambda: a11y.text_of(last_game) == game, 30), \
            "Last game shows %r, not %r" % (a11y.text_of(last_game), game)
        command = a11y.text_of(a11y.find(app, "text", "Kivu command line"))
        assert command.startswith(os.path.join(session.home, "KIVU.EXE") + " "), command
        assert command.endswith('"%s"' % game), "the command line %r does not end in the quoted game" % command

        # Close from the keyboard: the Close button's mnemonic.
        session.key(window, "alt+o")
        session.expect_exit()
        saved = read_ini(session.ini).get("Options", {})
        assert saved.get("LastGame") == game, "the exit save wrote %s" % saved
        assert saved.get("LastPath") == session.roms, "the exit save wrote %s" % saved
        assert saved.get("CRC") == "1", "the exit save wrote %s" % saved

        # The next start brings the game and the folder back.
        session.start()
        app = a11y.application()
        last_game = a11y.find(app, "text", "Last game")
        assert wait_for(lambda: a11y.text_of(last_game) == game, 30), \
            "after the restart Last game shows %r, not %r" % (a11y.text_of(last_game), game)
        session.click(*a11y.centre(a11y.find(app, "page tab", "ROM Options")))
        a11y.find(a11y.find(app, "list", "Files"), "list item", "Tetris.gb")
        crc = a11y.find(app, "check box", "Enable CRC Checking", showing=False)
        assert a11y.states(crc).contains(a11y.pyatspi.STATE_CHECKED), \
            "CRC came back unticked; the settings hold %s" % read_ini(session.ini).get("Options", {})
        session.process.terminate()
        session.expect_exit()


if __name__ == "__main__":
    run_test(main)
