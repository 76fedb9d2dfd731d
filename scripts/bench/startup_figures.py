#!/usr/bin/env python3
"""Start-up of two coltag binaries side by side, run in turn (A B A B ...)
so that a machine whose speed drifts moves both alike: the wall time of
`--version`, the time from the start to the first frame of a run on a list
read as bytes (in a pseudo-terminal that answers the capability query as
xterm does at once), and the peak resident memory of each: /usr/bin/time's
for `--version`, and for the run its VmHWM in /proc at the first frame,
after which ESC ends it. Each time is the median of its runs, a ratio the
median of the ratios pair by pair, and a peak the largest of the runs.

Usage: startup_figures.py BINARY_A BINARY_B [runs]
"""
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_time import await_frame, start_in_pty  # noqa: E402


def version_run(binary):
    null = os.open(os.devnull, os.O_WRONLY)
    started = time.monotonic()
    child = os.posix_spawn(binary, [binary, "--version"], os.environ,
                           file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
    os.waitpid(child, 0)
    elapsed = (time.monotonic() - started) * 1000
    os.close(null)
    peak = subprocess.run(["/usr/bin/time", "-f", "%M", binary, "--version"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return elapsed, int(peak.stderr.split()[-1])


def high_water_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def listing_run(binary, folder):
    started = time.monotonic()
    child, master = start_in_pty(binary, ["list.txt"], folder, unset=("COLORTERM",))
    shown = await_frame(master, b"Filename", True, 5.0)
    peak = high_water_kib(child)
    if shown is None:
        os.kill(child, signal.SIGTERM)
    else:
        os.write(master, b"\x1b")
    # The pseudo-terminal is read until the child has gone, so that its
    # last frames never block it.
    while True:
        finished, _ = os.waitpid(child, os.WNOHANG)
        if finished:
            break
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                os.read(master, 65536)
            except OSError:
                pass
        if time.monotonic() > started + 10:
            os.kill(child, signal.SIGKILL)
    os.close(master)
    if shown is None:
        sys.exit(f"{binary}: no listing within 5 s")
    return (shown - started) * 1000, peak


def main():
    binaries = [os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    figures = {name: ([], []) for name in ("--version", "first frame")}
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "list.txt"), "w") as list_file:
            for n in range(1, 31):
                list_file.write(f"track{n:02d}.mp3  Artist number {n:<3} Title {n}\n")
        for _ in range(runs + 1):  # the first round only warms the caches
            for index, binary in enumerate(binaries):
                figures["--version"][index].append(version_run(binary))
                figures["first frame"][index].append(listing_run(binary, folder))
    print(f"A = {binaries[0]}\nB = {binaries[1]}\n{runs} runs each, in turn\n")
    print(f"{'':12} {'A ms':>7} {'B ms':>7} {'A/B':>6}   {'A peak KiB':>10} {'B peak KiB':>10}")
    for name, (a, b) in figures.items():
        a, b = a[1:], b[1:]
        ratio = statistics.median(x[0] / y[0] for x, y in zip(a, b))
        print(f"{name:12} {statistics.median(x[0] for x in a):7.2f} "
              f"{statistics.median(y[0] for y in b):7.2f} {ratio:6.2f}   "
              f"{max(x[1] for x in a):10d} {max(y[1] for y in b):10d}")


if __name__ == "__main__":
    main()
