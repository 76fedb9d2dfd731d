#!/usr/bin/env python3
"""Milliseconds from the start of coltag to its first frame, the listing, in
a pseudo-terminal that answers the capability query as xterm does at once,
or never (a silent terminal). The median of several runs is printed.

Usage: startup_time.py BINARY answering|silent [runs]
Prints: median-ms fastest-ms slowest-ms
"""
import os
import pty
import select
import signal
import statistics
import struct
import sys
import tempfile
import termios
import fcntl
import time

BEGIN_FRAME = b"\x1b[?2026h"


def start_in_pty(binary, arguments, folder=None, unset=()):
    """The binary started in an 80x25 pseudo-terminal as xterm-256color, with
    the environment variables named in unset taken away: (child, master)."""
    child, master = pty.fork()
    if child == 0:
        if folder is not None:
            os.chdir(folder)
        os.environ["TERM"] = "xterm-256color"
        for name in unset:
            os.environ.pop(name, None)
        os.execv(binary, [binary] + arguments)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return child, master


def await_frame(master, shown_text, answering, timeout):
    """The moment a frame that shows shown_text came, the capability query
    answered as xterm does meanwhile (or never); None after timeout seconds."""
    deadline = time.monotonic() + timeout
    output = bytearray()
    answered = False
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.01)
        if not ready:
            continue
        output += os.read(master, 65536)
        if answering and not answered and b"\x1b[c" in output:
            os.write(master, b"\x1b[?62c")
            answered = True
        frame = output.find(BEGIN_FRAME)
        if frame >= 0 and shown_text in output[frame:]:
            return time.monotonic()
    return None


def one_run(binary, answering, folder):
    started = time.monotonic()
    child, master = start_in_pty(binary, ["list.txt"], folder)
    shown = await_frame(master, b"Filename", answering, 5.0)
    os.kill(child, signal.SIGTERM)
    os.waitpid(child, 0)
    os.close(master)
    if shown is None:
        sys.exit("no listing within 5 s")
    return (shown - started) * 1000


def main():
    binary, mode = os.path.abspath(sys.argv[1]), sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "list.txt"), "w") as list_file:
            for n in range(1, 31):
                list_file.write(f"track{n:02d}.mp3  Artist number {n:<3} Title {n}\n")
        times = [one_run(binary, mode == "answering", folder) for _ in range(runs)]
    print(f"{statistics.median(times):.1f} {min(times):.1f} {max(times):.1f}")


if __name__ == "__main__":
    main()
