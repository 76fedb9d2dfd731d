#!/usr/bin/env python3
"""Milliseconds from the start of coltag to its first frame that shows the
listing of a given list, in a pseudo-terminal that answers the capability
query at once: the median, fastest and slowest of several runs.

Usage: first_frame.py BINARY LIST [runs]
"""
import os
import signal
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_time import await_frame, start_in_pty  # noqa: E402


def first_line_text(listing):
    """Columns 2 to 8 of the list's first line, which the listing shows in
    one colour whether or not the Filename block's highlight is on column 1
    yet (an ASCII first line)."""
    with open(listing, "rb") as text:
        line = text.readline(200).rstrip(b"\r\n")
    return line[1:8]


def one_run(binary, listing, shown_text):
    started = time.monotonic()
    child, master = start_in_pty(binary, [listing])
    shown = await_frame(master, shown_text, True, 20.0)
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
