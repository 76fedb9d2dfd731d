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


def one_run(binary, answering, folder):
    started = time.monotonic()
    child, master = pty.fork()
    if child == 0:
        os.chdir(folder)
        os.environ["TERM"] = "xterm-256color"
        os.execv(binary, [binary, "list.txt"])
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    output = bytearray()
    answered = False
    shown = None
    deadline = started + 5.0
    while shown is None and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.01)
        if not ready:
            continue
        output += os.read(master, 65536)
        if answering and not answered and b"\x1b[c" in output:
            os.write(master, b"\x1b[?62c")
            answered = True
        frame = output.find(BEGIN_FRAME)
        if frame >= 0 and b"Filename" in output[frame:]:
            shown = time.monotonic()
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
