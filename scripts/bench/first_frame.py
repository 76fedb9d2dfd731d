#!/usr/bin/env python3
"""Milliseconds from the start of coltag to its first frame on a given list,
in a pseudo-terminal that answers the capability query at once: the median,
fastest and slowest of several runs.

Usage: first_frame.py BINARY LIST [runs]
"""
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_time import one_run  # noqa: E402


def main():
    binary, listing = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    with tempfile.TemporaryDirectory() as folder:
        os.symlink(listing, os.path.join(folder, "list.txt"))
        times = [one_run(binary, True, folder) for _ in range(runs)]
    print(f"{statistics.median(times):.1f} {min(times):.1f} {max(times):.1f}")


if __name__ == "__main__":
    main()
