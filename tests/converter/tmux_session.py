"""Driving coltag in a real terminal: a tmux session of 80x25 on a private
server, keys sent as a user types them, the screen read back."""

import os
import subprocess
import tempfile
import time

TOP = os.environ.get("COLTAG_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BINARY = os.environ.get("COLTAG_BINARY", os.path.join(TOP, "build", "coltag"))


class TmuxSession:
    def __init__(self, command, columns=80, rows=25, alternate_screen=True):
        self.socket = "coltag-test-%d-%d" % (os.getpid(), time.monotonic_ns())
        self.tmux(
            "new-session", "-d", "-x", str(columns), "-y", str(rows), "-s", "t",
            "bash --norc --noprofile -c 'sleep 0.2; %s; echo EXIT=$?; sleep 60'" % command,
        )
        if not alternate_screen:  # as on the Linux console
            self.tmux("set-option", "-t", "t", "alternate-screen", "off")

    def tmux(self, *arguments):
        return subprocess.run(
            ["tmux", "-L", self.socket, "-f", "/dev/null"] + list(arguments),
            check=True, capture_output=True, text=True,
        ).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "t")

    def screen_with_colours(self):
        """The screen with the SGR sequences that tmux gives its colours."""
        return self.tmux("capture-pane", "-p", "-e", "-t", "t")

    def wait_for(self, text, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            shown = self.screen()
            if text in shown:
                return shown
            time.sleep(0.05)
        raise AssertionError("%r never shown; the screen:\n%s" % (text, self.screen()))

    def keys(self, *keys, times=1):
        for _ in range(times):
            self.tmux("send-keys", "-t", "t", *keys)
            time.sleep(0.03)

    def type(self, text):
        self.tmux("send-keys", "-t", "t", "-l", text)
        time.sleep(0.05)

    def mark(self, moves):
        """Keys (tmux names, each with how many times), then Enter."""
        for keys, times in moves:
            self.keys(keys, times=times)
        self.keys("Enter")

    def mark_example_blocks(self):
        """On the example's list: the names (rows 4-7, columns 1-7) with .mp3
        typed after them, the artists and the titles; the run then waits in
        the Album step."""
        self.wait_for("Select the block of Filename!")
        self.mark([("C-Down", 3), ("S-Up", 15), ("S-Right", 6)])
        self.wait_for("+SelectedArea+")
        self.keys("Right")
        self.type(".mp3")
        self.wait_for("+SelectedArea+.mp3")
        self.keys("Enter")
        self.wait_for("Select the block of Artist!")
        self.mark([("Right", 3), ("S-Right", 9)])  # columns 10-19
        self.wait_for("Select the block of Title!")
        self.mark([("Right", 4), ("S-Right", 23)])  # columns 23-46
        self.wait_for("Select the block of Album!")

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def read_v1_tag(path):
    """The ID3v1 tag of a file as an independent reader sees it."""
    from mutagen.id3 import ID3

    tag = ID3(path)
    assert tag.version[0] == 1, tag.version
    return {key: str(value) for key, value in tag.items()}


def scratch_folder():
    return tempfile.mkdtemp(prefix="coltag-tmux-")
