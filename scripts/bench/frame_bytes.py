#!/usr/bin/env python3
"""Bytes that coltag sends a terminal: its first output, and the frame of a
one-column step of the 22-row filename block (the Right key), counted from
a run of the binary in a pseudo-terminal that answers as xterm does.

Usage: frame_bytes.py BINARY truecolour|256colours|16colours|truecolour-nobce
  truecolour: TERM=xterm-256color and COLORTERM=truecolor
  256colours: TERM=xterm-256color, no COLORTERM
  16colours:  TERM=xterm, no COLORTERM
  truecolour-nobce: TERM=tmux-256color and COLORTERM=truecolor, an entry
    without bce (erases in the default colours), unlike xterm's
The terminal gives no name when asked, so only these tell the colours.
Prints: first-output-bytes first-output-frames step-bytes
"""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import tempfile
import termios
import time

BEGIN_FRAME = b"\x1b[?2026h"
QUIET_SECONDS = 0.3


def read_until_quiet(master, output, limit_seconds=5.0):
    """Appends what comes until the program has said nothing for a while."""
    deadline = time.monotonic() + limit_seconds
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], QUIET_SECONDS)
        if not ready:
            return
        try:
            chunk = os.read(master, 65536)
        except OSError:
            return
        if not chunk:
            return
        output += chunk


def read_until(master, output, text, limit_seconds=5.0):
    deadline = time.monotonic() + limit_seconds
    while text not in output and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            output += os.read(master, 65536)
    return text in output


def description_file(folder):
    path = os.path.join(folder, "list.txt")
    with open(path, "w") as list_file:
        for n in range(1, 31):
            list_file.write(f"track{n:02d}.mp3  Artist number {n:<3} Title of the song {n}\n")
    return path


# TERM and COLORTERM of each colour mode.
ENVIRONMENTS = {
    "truecolour": ("xterm-256color", "truecolor"),
    "256colours": ("xterm-256color", None),
    "16colours": ("xterm", None),
    "truecolour-nobce": ("tmux-256color", "truecolor"),
}


def start(binary, mode, folder):
    term, colorterm = ENVIRONMENTS[mode]
    child, master = pty.fork()
    if child == 0:
        os.chdir(folder)
        os.environ["TERM"] = term
        if colorterm:
            os.environ["COLORTERM"] = colorterm
        else:
            os.environ.pop("COLORTERM", None)
        os.execv(binary, [binary, "list.txt"])
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return child, master


def main():
    binary, mode = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        description_file(folder)
        if mode not in ENVIRONMENTS:
            sys.exit("frame_bytes.py: the mode is truecolour, 256colours, 16colours or "
                     "truecolour-nobce")
        child, master = start(binary, mode, folder)
        output = bytearray()
        if not read_until(master, output, b"\x1b[c"):
            sys.exit("no capability query")
        os.write(master, b"\x1b[?62c")
        query_end = output.find(b"\x1b[c") + 3
        read_until_quiet(master, output)
        first = bytes(output[query_end:])
        first_frames = first.count(BEGIN_FRAME)
        first_bytes = len(first) - max(first.find(BEGIN_FRAME), 0)
        step_start = len(output)
        os.write(master, b"\x1b[C")
        read_until_quiet(master, output)
        step = bytes(output[step_start:])
        os.kill(child, signal.SIGTERM)
        read_until_quiet(master, output, 2.0)
        os.waitpid(child, 0)
        os.close(master)
    print(first_bytes, first_frames, len(step))


if __name__ == "__main__":
    main()
