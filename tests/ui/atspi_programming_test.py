#!/usr/bin/python3
"""The whole programming by keyboard alone, read back as a screen reader reads it.

    atspi_programming_test.py BIN_DIR WITH_WINDOW_MANAGER

runs de4prog (BIN_DIR/de4prog) on a virtual X display under a window manager, in a D-Bus
session of its own with the accessibility bus, its Com1 on a virtual station
(`de4tool simulate`), and drives it with real key events (xdotool): Space opens the port,
Tab walks to a tone box and the settings grid, digits and Enter fill the sheet, Alt and
Enter start "ПРОГРАМУВАННЯ", Enter closes its box, Ctrl+plus and Ctrl+0 zoom. Each step is checked in the
accessibility tree (AT-SPI): which control has the focus and its name, a cell's row,
column and value, the box's kind and text; at the end the station's memory holds what was
typed. Exits 77 (skipped) where AT-SPI, its Python binding, Xvfb, the window manager or
xdotool is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
INNER = "DE4_ATSPI_INNER"


def skip(reason):
    print("skipped: " + reason + " (scripts/bootstrap installs it)")
    sys.exit(SKIP)


def outer(bin_dir, with_window_manager):
    """Checks what the test needs, then runs it again on a display, in a D-Bus session."""
    for tool in ("Xvfb", "openbox", "xdotool", "dbus-run-session"):
        if shutil.which(tool) is None:
            skip(tool + " is not installed")
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        skip("at-spi2-core is not installed")
    try:
        import pyatspi  # noqa: F401  pylint: disable=import-outside-toplevel,unused-import
    except ImportError:
        skip("python3-pyatspi is not installed")
    env = dict(os.environ, **{INNER: "1"})
    command = [with_window_manager, "dbus-run-session", "--", sys.executable,
               os.path.abspath(__file__), bin_dir]
    sys.exit(subprocess.run(command, env=env, check=False).returncode)


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=10.0):
    """probe()'s first true answer within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = probe()
        except Exception:  # pylint: disable=broad-except
            found = None  # the tree changes under the reader; ask again
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure("waited in vain for " + what)
        time.sleep(0.05)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "30"] + list(keys), check=True)


class Window:
    """de4prog as the accessibility tree shows it."""

    def __init__(self, pyatspi):
        self.atspi = pyatspi
        self.app = wait_for("de4prog on the accessibility bus", self.find_app, 20.0)

    def find_app(self):
        for app in self.atspi.Registry.getDesktop(0):
            if app is not None and app.name == "de4prog":
                return app
        return None

    def nodes(self, node=None):
        node = node or self.app
        yield node
        for child in node:
            if child is not None:
                yield from self.nodes(child)

    def find(self, role, name=None):
        for node in self.nodes():
            if node.getRoleName() == role and (name is None or node.name == name):
                return node
        return None

    def focused(self):
        """The control with the focus (a grid's cells keep a focused state they had)."""
        for node in self.nodes():
            if node.getState().contains(self.atspi.STATE_FOCUSED) and \
                    node.getRoleName() not in ("frame", "table cell"):
                return node
        return None

    def current_command(self):
        """The menu bar's command the keyboard is on."""
        bar = self.find("menu bar")
        for item in bar:
            state = item.getState()
            if state.contains(self.atspi.STATE_FOCUSED) or \
                    state.contains(self.atspi.STATE_SELECTED):
                return item.name
        return None

    def focus_on(self, role, name):
        """Tab until the control `name` has the focus (at most 20 times)."""
        for _ in range(20):
            now = self.focused()
            if now is not None and now.getRoleName() == role and now.name == name:
                return now
            key("Tab")
            time.sleep(0.1)
        raise Failure("Tab never reached the " + role + " " + repr(name))

    def cell(self, table_name, row, col):
        table = self.find("table", table_name).queryTable()
        cell = table.getAccessibleAt(row, col)
        return cell.name, cell.description

    def box(self):
        """The message box open now: its name, its description and the text of its label."""
        for node in self.nodes():
            if node.getRoleName() in ("alert", "dialog"):
                texts = [n.name for n in self.nodes(node) if n.getRoleName() == "label"]
                return node.name, node.description, [t for t in texts if t]
        return None


def check(what, got, expected):
    if got != expected:
        raise Failure("%s: %r, expected %r" % (what, got, expected))
    print("ok: %s: %r" % (what, got))


# The settings typed row by row, and the two channels the channel count asks for.
SETTINGS = ["3", "6", "2", "1", "12", "60", "5", "2", "314159"]
CHANNELS = [("151825", "151850"), ("152100", "152125")]


def fill_settings(window):
    window.focus_on("table", "ПАРАМЕТРИ")
    check("the current cell as announced", window.cell("ПАРАМЕТРИ", 1, 1)[0],
          "РІВЕНЬ ПШ ,0..7, ЗНАЧЕННЯ: порожньо")
    for row, value in enumerate(SETTINGS, start=1):
        key(*list(value), "Return", "Down")
        wait_for("row %d to take %s" % (row, value),
                 lambda r=row, v=value: window.cell("ПАРАМЕТРИ", r, 1)[0].endswith(": " + v), 5.0)
    check("the power cell", window.cell("ПАРАМЕТРИ", 2, 1),
          ("РІВЕНЬ ПОТУЖНОСТІ,0..7, ЗНАЧЕННЯ: 6",
           "Enter або F2 відкриває редагування, Delete стирає значення"))


def fill_channels(window):
    window.focus_on("table", "Частоти каналів")
    for row, (receive, send) in enumerate(CHANNELS, start=1):
        key(*list(receive), "Return", "Right", *list(send), "Return", "Left", "Down")
        wait_for("channel %d to take its frequencies" % row,
                 lambda r=row, s=send: window.cell("Частоти каналів", r, 2)[0].endswith(s), 5.0)
    check("channel 2's send frequency", window.cell("Частоти каналів", 2, 2)[0],
          "КАНАЛ 2, ЧАСТОТА ПЕРЕДАЧІ: 152125")


def program(window):
    """Alt, then Enter on the first command, "ПРОГРАМУВАННЯ"; the boxes on the way closed
    with Enter. The text of the last box."""
    key("alt")
    wait_for("the menu bar's first command", lambda: window.current_command() ==
             "ПРОГРАМУВАННЯ", 3.0)
    key("Return")
    texts = []
    while True:
        try:
            shown = wait_for("a box", window.box, 20.0 if not texts else 3.0)
        except Failure:
            if texts:
                return texts
            raise
        print("box:", shown)
        texts.append(shown)
        key("Return")
        wait_for("the box to close", lambda: window.box() != shown, 5.0)


def active_window_name():
    return subprocess.run(["xdotool", "getactivewindow", "getwindowname"], check=False,
                          capture_output=True, text=True).stdout.strip()


def window_width():
    """The width of the active window, as the X server has it."""
    shown = subprocess.run(["xdotool", "getactivewindow", "getwindowgeometry"], check=True,
                           capture_output=True, text=True).stdout
    size = [line.split()[1] for line in shown.splitlines() if "Geometry:" in line][0]
    return int(size.split("x")[0])


def zoom(work):
    """Ctrl+plus twice makes the window half as large again, and the settings keep the
    zoom; Ctrl+0 gives back the designed size."""
    designed = window_width()
    key("ctrl+plus", "ctrl+plus")
    wait_for("the window at 150 %", lambda: abs(window_width() - designed * 1.5) <= 2, 5.0)
    print("ok: the window %d wide, %d at 150 %%" % (designed, window_width()))
    settings = os.path.join(work, "config", "de4prog", "de4prog.ini")
    with open(settings, encoding="utf-8") as kept:
        check("the zoom kept", [line.strip() for line in kept if line.startswith("zoom=")],
              ["zoom=150"])
    key("ctrl+0")
    wait_for("the window as designed", lambda: window_width() == designed, 5.0)


def station_memory(bin_dir, memory):
    shown = subprocess.run([os.path.join(bin_dir, "de4tool"), "show", memory], check=True,
                           capture_output=True, text=True).stdout
    return [line.split() for line in shown.splitlines()]


def run(bin_dir, work):
    import pyatspi  # pylint: disable=import-outside-toplevel
    memory = os.path.join(work, "memory.dat")
    link = os.path.join(work, "station")
    station = subprocess.Popen([os.path.join(bin_dir, "de4tool"), "simulate", "--link", link,
                                "--memory", memory], stdout=subprocess.PIPE)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               DE4_JOURNAL=os.path.join(work, "journal.jsonl"))
    window_process = None
    try:
        station.stdout.readline()
        wait_for("the station's link", lambda: os.path.islink(link))
        window_process = subprocess.Popen([os.path.join(bin_dir, "de4prog"), "--com1", link],
                                          env=env)
        window = Window(pyatspi)
        com1 = wait_for("Com1 with the focus", lambda: window.focused() if
                        window.focused() is not None and window.focused().name == "Com1"
                        else None)
        # The keys go to the window the X server has active.
        wait_for("the window active", lambda: "ПРОГРАМУВАННЯ" in active_window_name())
        check("Com1's description", com1.description,
              "Відкриває порт; пристрій вибирає контекстне меню")
        key("space")
        wait_for("Com1 checked", lambda: window.find("radio button", "Com1").getState()
                 .contains(pyatspi.STATE_CHECKED), 5.0)
        tone = window.focus_on("check box", "2100 Гц, РЕМ")
        check("the tone box's description", tone.description, "Передача тонального виклику")
        key("space")
        wait_for("the tone box checked",
                 lambda: window.focused().getState().contains(pyatspi.STATE_CHECKED), 3.0)
        fill_settings(window)
        fill_channels(window)
        boxes = program(window)
        check("the result box", boxes[-1], ("Повідомлення", "Програмування завершено",
                                            ["Програмування завершено"]))
        shown = station_memory(bin_dir, memory)
        check("the station's power", [r for r in shown if r[:2] == ["РІВЕНЬ", "ПОТУЖНОСТІ,0..7"]],
              [["РІВЕНЬ", "ПОТУЖНОСТІ,0..7", "6"]])
        check("the station's password", [r for r in shown if r[:1] == ["ПАРОЛЬ"]],
              [["ПАРОЛЬ", "314159"]])
        check("the station's channel 2", [r for r in shown if r[:2] == ["КАНАЛ", "2"]],
              [["КАНАЛ", "2", "152100", "кГц", "152125", "кГц"]])
        check("the station's first tone", [r for r in shown if r[:2] == ["[x]", "2100"]][:1],
              [["[x]", "2100", "РЕМ"]])
        zoom(work)
    finally:
        for process in (window_process, station):
            if process is not None:
                process.terminate()
                process.wait(10)


def main():
    bin_dir = sys.argv[1]
    if os.environ.get(INNER) != "1":
        outer(bin_dir, sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="de4atspi.") as work:
        try:
            run(bin_dir, work)
        except Failure as failure:
            print("FAILED: " + str(failure))
            sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main()
