#!/usr/bin/python3
"""Starts the real program with the dev service on this session bus's AT-SPI registry and reads each
page's accessibility tree as a screen reader would: every control that can take the focus or be
activated needs a role and a name, and no two controls shown at once may share a name.

Usage: accessibility_tree.py VELLORA DEVSERVICE
Run inside a private session bus (dbus-run-session) on an X display.
"""

import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

# Tabs by index, then the pages pushed over them (each over the previous one: only the top one shows).
TABS = [0, 1, 2, 3, 4]
PAGES = ["account", "timers", "emitters", "passport", "recording"]
TIMEOUT = 60.0
# Names that show a pushed page and the shortcuts sheet have come (the back button, the close button).
BACK = "Indietro"
CLOSE = "Chiudi"
# The settings' largest text size.
TEXT_SIZE_150 = "Dimensione del testo 150 %"
# The now-playing bar's button while a station plays.
PAUSE = "Pausa"
# What the program tells when a station starts, and when a title comes on air.
ANNOUNCED = "Ora in ascolto: "
ON_AIR = "In onda: "


class Failure(Exception):
    pass


def wait_for(what, predicate, timeout=TIMEOUT, pause=0.25):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(pause)


class Automation:
    """The program's automation socket: one JSON line each way."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.sock.settimeout(30)
        self.buffer = b""

    def send(self, command):
        self.sock.sendall(json.dumps(command).encode() + b"\n")
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise Failure("the program closed its automation socket")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def call(self, op, *args):
        answer = self.send({"cmd": "call", "op": op, "args": list(args)})
        if not answer.get("ok"):
            raise Failure("%s%r failed: %s" % (op, args, answer.get("error")))
        return answer.get("result")

    def state(self):
        return self.send({"cmd": "state"})["result"]


def start_service(binary, folder):
    service = subprocess.Popen([binary, "--port", "0", "--data", folder], stdout=subprocess.PIPE)
    line = service.stdout.readline().decode()
    match = re.match(r"listening on (\d+)", line)
    if not match:
        service.kill()
        raise Failure("the dev service did not start: %r" % line)
    return service, "http://127.0.0.1:%s" % match.group(1)


def start_program(binary, origin, folder):
    env = dict(os.environ)
    for name in ("home", "config", "data", "cache", "runtime"):
        os.makedirs(os.path.join(folder, name), mode=0o700, exist_ok=True)
    env.update(
        HOME=os.path.join(folder, "home"),
        XDG_CONFIG_HOME=os.path.join(folder, "config"),
        XDG_DATA_HOME=os.path.join(folder, "data"),
        XDG_CACHE_HOME=os.path.join(folder, "cache"),
        XDG_RUNTIME_DIR=os.path.join(folder, "runtime"),
        VELLORA_SERVICE_ORIGIN=origin,
        VELLORA_AUTOMATION_SOCKET=os.path.join(folder, "automation.sock"),
        VELLORA_MPV_AO="null",
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        QT_ACCESSIBILITY="1",
    )
    program = subprocess.Popen([binary], env=env)
    path = env["VELLORA_AUTOMATION_SOCKET"]

    def connect():
        if program.poll() is not None:
            raise Failure("the program ended with %s" % program.returncode)
        try:
            return Automation(path)
        except OSError:
            return None

    return program, wait_for("the automation socket", connect)


def controls(application, pyatspi):
    """The shown controls under `application`: (role name, name, path) of each focusable or actionable one.
    Qt 6.4 withholds the name of a password field over AT-SPI, so such a field takes the name of the label
    read just before it, if any, marked as such."""
    found = []
    label = None

    def visit(node, path):
        nonlocal label
        states = node.getState()
        if not states.contains(pyatspi.STATE_SHOWING):
            return
        role = node.getRoleName()
        if role == "label" and node.name:
            label = node.name
        actionable = False
        try:
            actionable = node.queryAction().nActions > 0
        except NotImplementedError:
            pass
        # A label is read, not used: Qt offers it an action all the same.
        if role != "label" and (states.contains(pyatspi.STATE_FOCUSABLE) or actionable):
            where = path + "/" + role
            if not node.name:
                box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
                where += " at %d,%d %dx%d" % (box.x, box.y, box.width, box.height)
            name = node.name or ""
            if not name and role == "password text" and label:
                name = "(label) " + label
            found.append((role, name, where))
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                visit(child, path + "/" + role)

    visit(application, "")
    return found


def showing(name, count=None):
    """A condition on a reading: some control's name holds `name`, or exactly `count` controls are named so."""
    def holds(found):
        names = [shown for _, shown, _ in found]
        return names.count(name) == count if count is not None else any(name in shown for shown in names)
    return holds


def stable_controls(application, pyatspi, expected):
    """Reads the tree until two readings agree and `expected` holds for them, if given (a page loads and
    slides in; an object may go away while it is read)."""
    last = None

    def reading():
        nonlocal last
        try:
            now = controls(application, pyatspi)
        except Exception:  # an object that went away while it was read: read again
            last = None
            return None
        agreed = now if now == last and (expected is None or expected(now)) else None
        last = now
        return agreed

    try:
        return wait_for("a settled tree", reading, pause=0.5)
    except Failure:
        shown = sorted(name for _, name, _ in last or [])
        raise Failure("the tree did not settle as expected; last read: %r" % shown)


def alert_names(application, pyatspi):
    """The names of the alerts under `application`, where the program tells what changed."""
    names = []

    def visit(node):
        if node.getRole() == pyatspi.ROLE_ALERT and node.name:
            names.append(node.name)
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                visit(child)

    try:
        visit(application)
    except Exception:  # an object that went away while it was read
        return []
    return names


def told_in_alert(app, root, pyatspi):
    told = app.state().get("announcement") or ""
    return (told.startswith(ANNOUNCED) or told.startswith(ON_AIR)) and told in alert_names(root, pyatspi)


def play_any(app):
    """Plays the first station of the catalog and waits until it plays."""
    for station_id in range(1, 100):
        if app.send({"cmd": "call", "op": "play", "args": [station_id]}).get("ok"):
            wait_for("station %d playing" % station_id, lambda: app.state().get("isPlaying"))
            return
    raise Failure("no station in the catalog")


def faults_of(found):
    faults = []
    for role, name, path in found:
        if role in ("", "unknown", "invalid", "filler"):
            faults.append("no role: %r at %s" % (name, path))
        if not name.strip():
            faults.append("no name: %s" % path)
    seen = {}
    for role, name, path in found:
        if name.strip():
            seen.setdefault(name, []).append(path)
    for name, paths in seen.items():
        if len(paths) > 1:
            faults.append("%d controls named %r: %s" % (len(paths), name, ", ".join(paths)))
    return faults


def main():
    vellora, devservice = sys.argv[1], sys.argv[2]
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    work = tempfile.mkdtemp(prefix="vellora-a11y.")
    service = program = None
    try:
        import pyatspi  # after the launcher: it reads the accessibility bus's address from the session bus

        service, origin = start_service(devservice, os.path.join(work, "service"))
        program, app = start_program(vellora, origin, os.path.join(work, "profile"))
        wait_for("the shell", lambda: app.state().get("shellShown"))

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                child = desktop.getChildAtIndex(index)
                if child is not None and child.name and "vellora" in child.name.lower():
                    return child
            return None

        root = wait_for("the program on the accessibility bus", application)
        readings = []
        for tab in TABS:
            app.call("selectTab", tab)
            wait_for("tab %d" % tab, lambda: app.state().get("tabIndex") == tab)
            readings.append(("tab %d" % tab, stable_controls(root, pyatspi, None)))

        # With a station playing, the bar joins every page, and the station is announced.
        app.call("selectTab", 0)
        play_any(app)
        readings.append(("tab 0 playing", stable_controls(root, pyatspi, showing(PAUSE, count=1))))
        # The alert carries what the program told last: the station, or already its title on air.
        wait_for("the announcement in an alert", lambda: told_in_alert(app, root, pyatspi))
        for tab in TABS[1:]:
            app.call("selectTab", tab)
            wait_for("tab %d" % tab, lambda: app.state().get("tabIndex") == tab)
            readings.append(("tab %d playing" % tab, stable_controls(root, pyatspi, showing(PAUSE, count=1))))
        # The settings at the largest text size, which the program keeps; it takes no other size.
        app.call("setTextScale", 150)
        if app.send({"cmd": "call", "op": "setTextScale", "args": [130]}).get("ok"):
            raise Failure("a text size of 130 % was taken")
        wait_for("the text size", lambda: app.state().get("textScale") == 150)
        readings.append(("tab 4 at 150 %", stable_controls(root, pyatspi, showing(TEXT_SIZE_150, count=1))))

        for page in PAGES:
            app.call("openPage", page)
            readings.append(("page " + page, stable_controls(root, pyatspi, showing(BACK, count=1))))
        app.call("openPage", "shortcuts")
        readings.append(("shortcuts sheet", stable_controls(root, pyatspi, showing(CLOSE, count=1))))

        failures = []
        for where, found in readings:
            print("%s: %d controls" % (where, len(found)))
            if os.environ.get("VELLORA_A11Y_DUMP"):
                for role, name, path in found:
                    print("   %-14s %r" % (role, name))
            failures += ["%s: %s" % (where, fault) for fault in faults_of(found)]
        for line in failures:
            print("FAIL " + line)
        app.send({"cmd": "quit"})
        program.wait(timeout=20)
        return 1 if failures else 0
    except Failure as failure:
        print("FAIL " + str(failure))
        return 1
    finally:
        for process in (program, service, launcher):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()


if __name__ == "__main__":
    sys.exit(main())
