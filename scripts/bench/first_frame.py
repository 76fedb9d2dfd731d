#!/usr/bin/env python3
"""Milliseconds from the start of coltag to its first frame that shows the
listing of a given list, in a pseudo-terminal that answers the capability
query at once: the median, fastest and slowest of several runs.

Usage: first_frame.py BINARY LIST [runs]
"""
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import sys
import termios
import time

BEGIN_FRAME = b"\x1b[?2026h"


def first_line_text(listing):
    """Columns 2 to 8 of the list's first line, which the listing shows in
    one colour whether or not the Filename block's highlight is on column 1
    yet (an ASCII first line)."""
    with open(listing, "rb") as text:
        line = text.readline(200).rstrip(b"\r\n")
    return line[1:8]


def one_run(binary, listing, shown_text):
    started = time.monotonic()
    child, master = pty.fork()
    if child == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execv(binary, [binary, listing])
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    output = bytearray()
    answered = False
    shown = None
    deadline = started + 20.0
    while shown is None and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.01)
        if not ready:
            continue
        output += os.read(master, 65536)
        if not answered and b"\x1b[c" in output:
            os.write(master, b"\x1b[?62c")
            answered = True
        frame = output.find(BEGIN_FRAME)
        if frame >= 0 and shown_text in output[frame:]:
            shown = time.monotonic()
    os.kill(child, signal.SIGTERM)
    os.waitpid(child, 0)
    os.close(master)
    if shown is None:
        sys.exit("no listing within 20 s")
    return (shown - started) * 1000


def main():
    binary, listing = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    shown_text = first_line_text(listing)
    times = [one_run(binary, listing, shown_text) for _ in range(runs)]
    print(f"{statistics.median(times):.1f} {min(times):.1f} {max(times):.1f}")


if __name__ == "__main__":
    main()
