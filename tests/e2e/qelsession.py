"""Runs the real QEL program on a private X display, from an application folder laid out like a
user's, and offers what a test needs to drive it like a person: windows, keys, clicks, screenshots,
the emulator's record and the settings file. Everything started here is stopped on leaving the
`with` block, also when a test fails or is ended by a signal."""

import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77  # CTest's SKIP_RETURN_CODE for the suite


class Skip(Exception):
    pass


def wait_for(condition, timeout=30.0, interval=0.1):
    """Polls `condition` until it returns something true or the time is up; returns its last value."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(interval)


def _raise_on_signal(signum, _frame):
    raise SystemExit(128 + signum)


def run_test(body):
    """Runs a test body: exit status 0 on success, 1 on a failed check, SKIP when a tool is missing."""
    signal.signal(signal.SIGTERM, _raise_on_signal)
    signal.signal(signal.SIGINT, _raise_on_signal)
    try:
        body()
    except Skip as reason:
        print("SKIPPED:", reason)
        raise SystemExit(SKIP)
    except AssertionError as failure:
        print("FAILED:", failure)
        raise SystemExit(1)
    print("PASSED")


def on_own_bus():
    """Runs this script again inside a session bus and a runtime folder of its own, then ends with
    its status. The accessibility bus puts its socket in the runtime folder (in ~/.cache without
    one), so two tests that shared it would take each other's bus away when run side by side.
    Call it before anything connects to a bus."""
    if os.environ.get("QEL_E2E_OWN_BUS") == "1":
        return
    runner = shutil.which("dbus-run-session")
    if runner is None:
        print("SKIPPED: dbus-run-session is not installed")
        raise SystemExit(SKIP)
    runtime = tempfile.mkdtemp(prefix="qel-bus-")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, QEL_E2E_OWN_BUS="1")
    try:
        status = subprocess.call([runner, "--", sys.executable, *sys.argv], env=env)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    raise SystemExit(status)


def require(*tools):
    for tool in tools:
        if shutil.which(tool) is None:
            raise Skip(tool + " is not installed")


def read_fake_kivu_record(path):
    """Each start of the fake emulator: (program, folder, input, arguments), oldest first."""
    try:
        with open(path, "rb") as f:
            fields = f.read().split(b"\0")[:-1]
    except FileNotFoundError:
        return []
    runs, i = [], 0
    while i + 4 <= len(fields):
        program, folder, given = (x.decode() for x in fields[i:i + 3])
        count = int(fields[i + 3])
        arguments = [x.decode() for x in fields[i + 4:i + 4 + count]]
        runs.append((program, folder, given, arguments))
        i += 4 + count
    return runs


def read_ini(path):
    """The settings file as {section: {key: value}}, keys as written."""
    sections, current = {}, None
    try:
        with open(path, encoding="latin-1") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return sections
    for line in lines:
        line = line.strip()
        if line.startswith("["):
            current = sections.setdefault(line.strip("[]"), {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current[key] = value
    return sections


class Session:
    """One private X server with the program's folders; `start()` runs the program on it."""

    def __init__(self, program, fake_kivu, fake_romtally=None, scale=None, accessibility=False,
                 screen="1280x1024x24"):
        require("Xvfb", "xdotool")
        self.program = program
        self.fake_kivu = fake_kivu
        self.fake_romtally = fake_romtally or os.environ.get("QEL_E2E_FAKE_ROMTALLY")
        self.scale = scale
        self.accessibility = accessibility
        self.screen = screen
        self.process = None
        self.helpers = []
        self.xvfb = None
        self.root = tempfile.mkdtemp(prefix="qel-e2e-")
        self.home = os.path.join(self.root, "app")
        self.config = os.path.join(self.root, "config")
        self.roms = os.path.join(self.root, "Games", "Game Boy")
        self.record = os.path.join(self.root, "kivu-record")
        self.runtime = os.path.join(self.root, "runtime")
        os.mkdir(self.runtime, 0o700)

    # -- the user's folders ---------------------------------------------------------------------

    def write(self, relative, data, base=None):
        path = os.path.join(base or self.home, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("latin-1"))
        return path

    def lay_out(self, options=None):
        """An application folder with the emulator, the lister and the data files, a ROM folder with
        names in mixed case, and a settings file that points at both."""
        os.makedirs(self.home)
        kivu = os.path.join(self.home, "KIVU.EXE")
        shutil.copy(self.fake_kivu, kivu)
        os.chmod(kivu, 0o755)
        if self.fake_romtally:
            shutil.copy(self.fake_romtally, os.path.join(self.home, "ROMTALLY.EXE"))
            os.chmod(os.path.join(self.home, "ROMTALLY.EXE"), 0o755)
        self.write("codes.txt", "Tetris,00A-17B-C49,Always long bar\r\nAlleyway,01B-28C,Extra paddles\r\n")
        self.write("GAMES.LST", "Alleyway\r\n* Tetris\r\nKirby's Dream Land\r\n")
        self.write("manuals/Tetris.txt", "TETRIS\r\n\r\nFit the falling pieces together.\r\n")
        self.write("art/Bricks.gif", _tiny_gif())
        self.write("BOXART/Tetris.jpg", b"not a picture")
        for name in ("Tetris.gb", "alleyway.GB", "Kirby's Dream Land.gb", "Pokemon Yellow.gbc",
                     "SGB Pack.sgb", "Tetris.rts"):
            self.write(name, b"ROM", base=self.roms)
        drive = subprocess.run(["df", "--output=target", self.roms], capture_output=True,
                               text=True).stdout.split()[-1]
        settings = {"KivuPath": self.home, "UseKivu": "KIVU.EXE", "LastDrive": drive,
                    "LastPath": self.roms}
        settings.update(options or {})
        self.write("QEL/Kivu.ini", "[Options]\r\n" +
                   "".join("%s=%s\r\n" % item for item in settings.items()), base=self.config)

    def use_dos_stand_in(self, source):
        """The emulator becomes the DOS stand-in assembled from `source` with nasm, run in real
        DOSBox, which keeps its configuration in a home of the test's own and has no sound card
        here; the drive folders go to a temporary folder of the test's own."""
        emulator = os.path.join(self.home, "KIVU.EXE")
        os.remove(emulator)
        subprocess.run(["nasm", "-f", "bin", "-o", emulator, source], check=True)
        self.env["HOME"] = os.path.join(self.root, "home")
        self.env["SDL_AUDIODRIVER"] = "dummy"
        self.env["TMPDIR"] = os.path.join(self.root, "tmp")
        os.makedirs(self.env["TMPDIR"], exist_ok=True)

    @property
    def ini(self):
        return os.path.join(self.config, "QEL", "Kivu.ini")

    def kivu_runs(self):
        return read_fake_kivu_record(self.record)

    # -- processes ------------------------------------------------------------------------------

    def __enter__(self):
        # -displayfd: the server writes its display number once it accepts clients, so the
        # number is the signal that it is ready. -noreset: without it the server resets whenever
        # its last client leaves, and a program that connects during the reset is dropped.
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-noreset", "-screen", "0",
                                      self.screen, "-nolisten", "tcp"], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        number = self.xvfb.stdout.readline().decode().strip()
        if not number:
            self.__exit__(None, None, None)
            raise AssertionError("the X server did not start")
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_QPA_PLATFORM", "QT_QPA_FONTDIR"):
            self.env.pop(name, None)
        if not self.accessibility:
            # No desktop's tray or accessibility bus but what the test starts itself.
            self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        else:
            self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            self.env["QT_ACCESSIBILITY"] = "1"
        self.env.update({"DISPLAY": ":" + number, "QT_QPA_PLATFORM": "xcb", "QEL_HOME": self.home,
                         "XDG_CONFIG_HOME": self.config,
                         "XDG_CONFIG_DIRS": os.path.join(self.config, "system"),
                         "XDG_RUNTIME_DIR": self.runtime,
                         "QEL_SPLASH_MS": "100", "QEL_FAKE_KIVU_RECORD": self.record})
        if self.scale:
            self.env["QT_SCALE_FACTOR"] = str(self.scale)
        os.environ["DISPLAY"] = self.env["DISPLAY"]  # for the accessibility client in this process
        if self.accessibility and shutil.which("dbus-update-activation-environment"):
            # The bus started the accessibility services with the display of whoever ran the
            # test (or none); they must watch this one.
            subprocess.call(["dbus-update-activation-environment", "DISPLAY=" + self.env["DISPLAY"]],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self

    def start(self, arguments=(), stderr=None):
        """Starts the program and waits for its main window; `stderr`, a file open for writing,
        takes what the program writes to its standard error."""
        self.process = subprocess.Popen([self.program, *arguments], env=self.env, stderr=stderr)
        window = wait_for(self.main_window, 60)
        assert window, "the main window never appeared within 60 seconds; the program %s" % (
            "is still running" if self.process.poll() is None else "ended with status %s" % self.process.poll())
        return window

    def start_without_window(self, arguments=()):
        """Starts the program without waiting for its window (a start-up box comes first)."""
        self.process = subprocess.Popen([self.program, *arguments], env=self.env)

    def helper(self, arguments):
        process = subprocess.Popen(arguments, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.helpers.append(process)
        return process

    def wait_exit(self, timeout=60):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end within %s seconds" % timeout)

    def expect_exit(self, status=0, timeout=60, what=""):
        """Waits for the program to end and checks its exit status, saying what it was."""
        ended = self.wait_exit(timeout)
        assert ended == status, "%sthe program ended with status %s, not %s" % (
            what + ": " if what else "", ended, status)

    def __exit__(self, *_):
        for process in [self.process, *self.helpers, self.xvfb]:
            if process is None or process.poll() is not None:
                continue
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self._end_emulators()
        shutil.rmtree(self.root, ignore_errors=True)
        return False

    def _end_emulators(self):
        kivu = os.path.join(self.home, "KIVU.EXE")
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open("/proc/%s/cmdline" % entry, "rb") as f:
                        if f.read().split(b"\0")[0].decode() == kivu:
                            os.kill(int(entry), signal.SIGKILL)
                except (OSError, ValueError):
                    pass

    # -- the display ----------------------------------------------------------------------------

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True,
                                timeout=20)
        return result.stdout.strip()

    def main_window(self):
        """The shown main window's id (its title starts with the product's name and copyright)."""
        found = self.xdotool("search", "--onlyvisible", "--name", r"^QEL \(c\)").split()
        return found[0] if found else None

    def xprop(self, window, name):
        """A property of the window as xprop prints it ("" when it has none)."""
        result = subprocess.run(["xprop", "-id", str(window), name], env=self.env, capture_output=True,
                                text=True, timeout=20)
        return result.stdout.strip()

    def close_window(self, window):
        """Asks the window to close as a window manager's close button does: a WM_DELETE_WINDOW
        message of the WM_PROTOCOLS kind sent to it (Xvfb runs no window manager)."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.env["DISPLAY"].encode())
        assert display, "no connection to the X server"

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                        ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

        event = ClientMessage(type=33, window=int(window), format=32,
                              message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0))
        event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        x11.XCloseDisplay(display)

    def cursor_image(self):
        """The pointer's shape as the X server shows it now: its size, hot spot and pixels."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XFree.argtypes = [ctypes.c_void_p]

        class CursorImage(ctypes.Structure):
            _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                        ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                        ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                        ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]

        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
        xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.env["DISPLAY"].encode())
        assert display, "no connection to the X server"
        try:
            image = xfixes.XFixesGetCursorImage(display).contents
            pixels = tuple(image.pixels[i] for i in range(image.width * image.height))
            shape = (image.width, image.height, image.xhot, image.yhot, pixels)
            x11.XFree(ctypes.addressof(image))
            return shape
        finally:
            x11.XCloseDisplay(display)

    def geometry(self, window):
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", window).splitlines() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def key(self, window, *keys):
        # There is no window manager to activate windows: give the window the keyboard directly.
        self.xdotool("windowfocus", "--sync", window)
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(0.05)

    def click(self, x, y, button=1, repeat=1):
        # `mousemove --sync` to where the pointer already is waits for a move that never comes.
        if self.xdotool("getmouselocation").split()[:2] != ["x:%d" % x, "y:%d" % y]:
            self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("click", "--repeat", str(repeat), "--delay", "60", str(button))

    def screenshot(self, window, path):
        subprocess.run(["import", "-window", window, path], env=self.env, check=True, timeout=30,
                       capture_output=True)
        return path


def _tiny_gif():
    """A 1x1 GIF, a real picture for the background list."""
    return (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00"
            b"\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")
