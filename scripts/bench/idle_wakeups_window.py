#!/usr/bin/python3
"""Wake-ups of an idle coltag-window: voluntary context switches of all its
threads and their processor time over a stretch of waiting, read from
/proc/PID, in each of its three waits for keys (the Filename selection,
"Expand filename" and "Confirm"). The binary runs on the bundled example on
an X display of its own (Xvfb), with keys pressed through XTest.

Usage: idle_wakeups_window.py BINARY EXAMPLE-FOLDER [seconds]
Prints, for each wait: name switches main-thread-switches cpu-ticks threads
Needs Xvfb and python3-xlib.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

SETTLE = 1.0  # after the keys of a step, for the window to show it


def free_display():
    for number in range(140, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            return f":{number}"
    sys.exit("no free X display number")


def open_display(name):
    for _ in range(100):
        try:
            return display.Display(name)
        except Exception:  # the server is still starting
            time.sleep(0.05)
    sys.exit(f"Xvfb did not start on {name}")


def find_window(screen, title):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        pending = [screen.screen().root]
        while pending:
            window = pending.pop()
            if window.get_wm_name() == title:
                return window
            pending.extend(window.query_tree().children)
        time.sleep(0.1)
    sys.exit(f"no window named {title!r}")


class Keys:
    def __init__(self, screen):
        self.screen = screen

    def code(self, name):
        return self.screen.keysym_to_keycode(XK.string_to_keysym(name))

    def event(self, kind, name):
        xtest.fake_input(self.screen, kind, self.code(name))
        self.screen.sync()
        time.sleep(0.04)

    def tap(self, name, count=1):
        for _ in range(count):
            self.event(X.KeyPress, name)
            self.event(X.KeyRelease, name)

    def held(self, modifier, name, count):
        self.event(X.KeyPress, modifier)
        self.tap(name, count)
        self.event(X.KeyRelease, modifier)


def threads(pid):
    return os.listdir(f"/proc/{pid}/task")


def switches(pid, task):
    try:
        with open(f"/proc/{pid}/task/{task}/status") as status:
            return next(int(line.split()[1]) for line in status
                        if line.startswith("voluntary_ctxt_switches"))
    except FileNotFoundError:
        return 0  # a thread that ended meanwhile


def idle(pid, seconds):
    def sample():
        every = sum(switches(pid, task) for task in threads(pid))
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return every, switches(pid, str(pid)), int(fields[11]) + int(fields[12])
    before = sample()
    time.sleep(seconds)
    after = sample()
    return (*(now - then for now, then in zip(after, before)), len(threads(pid)))


def main():
    binary, example = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    name = free_display()
    server = subprocess.Popen(["Xvfb", name, "-screen", "0", "1440x800x24"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        screen = open_display(name)
        with tempfile.TemporaryDirectory() as folder:
            for entry in os.listdir(example):
                shutil.copy(os.path.join(example, entry), folder)
            environment = dict(os.environ, DISPLAY=name)
            environment.pop("WAYLAND_DISPLAY", None)
            program = subprocess.Popen([binary, "tracks.txt"], cwd=folder, env=environment,
                                       stdout=subprocess.DEVNULL)
            find_window(screen, "coltag")
            # No window manager: the keys go where the pointer is.
            screen.screen().root.warp_pointer(100, 100)
            screen.sync()
            time.sleep(SETTLE)
            print("filename-selection", *idle(program.pid, seconds))
            keys = Keys(screen)
            keys.held("Shift_L", "Down", 3)
            keys.held("Shift_R", "Up", 15)
            keys.held("Shift_R", "Right", 6)
            keys.tap("Return")
            time.sleep(SETTLE)
            print("expand-filename", *idle(program.pid, seconds))
            keys.tap("Right")
            for key in ("period", "m", "p", "3", "Return"):
                keys.tap(key)
            time.sleep(0.3)
            keys.tap("Return")  # the Artist block as it stands
            for _ in range(4):  # Title, Album, Comment and Year skipped
                time.sleep(0.3)
                keys.tap("Escape")
            time.sleep(SETTLE)
            print("confirm", *idle(program.pid, seconds))
            program.terminate()
            try:
                program.wait(timeout=5)
            except subprocess.TimeoutExpired:  # a build that sleeps through signals
                program.kill()
                program.wait()
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
