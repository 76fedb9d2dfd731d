#!/usr/bin/env python3
"""Wake-ups of an idle coltag: voluntary context switches and processor time
over a stretch of waiting, read from /proc/PID, in each of its three waits
for keys (the Filename selection, "Expand filename" and "Confirm"). The
binary runs on the bundled example in a pseudo-terminal that answers the
capability query as xterm does and types xterm's keys.

Usage: idle_wakeups.py BINARY EXAMPLE-FOLDER [seconds]
Prints, for each wait: name switches cpu-ticks
"""
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

CTRL_DOWN = b"\x1b[1;5B"  # LeftShift+Down on a press-only terminal
SHIFT_UP = b"\x1b[1;2A"  # RightShift+Up
SHIFT_RIGHT = b"\x1b[1;2C"  # RightShift+Right
RIGHT = b"\x1b[C"
END_FRAME = b"\x1b[?2026l"


def read_until(master, output, text, limit_seconds=5.0):
    """Reads until output holds text; a caller clears output first."""
    deadline = time.monotonic() + limit_seconds
    while text not in output and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                output += os.read(master, 65536)
            except OSError:
                break  # the program has ended
    if text not in output:
        sys.exit(f"never shown: {text!r} in {bytes(output[-300:])!r}")


def step(master, output, key):
    """One key, once the screen shows the step before: the selector drops
    keys typed ahead of a step."""
    output.clear()
    os.write(master, key)
    read_until(master, output, END_FRAME)


def send(master, output, keys, shown):
    for key in keys[:-1]:
        step(master, output, key)
    output.clear()
    os.write(master, keys[-1])
    read_until(master, output, shown)


def idle(pid, master, seconds):
    def sample():
        with open(f"/proc/{pid}/status") as status:
            switches = next(int(line.split()[1]) for line in status
                            if line.startswith("voluntary_ctxt_switches"))
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return switches, int(fields[11]) + int(fields[12])
    before = sample()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:  # drain output without typing
        ready, _, _ = select.select([master], [], [], deadline - time.monotonic())
        if ready:
            os.read(master, 65536)
    after = sample()
    return after[0] - before[0], after[1] - before[1]


def main():
    binary, example = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    with tempfile.TemporaryDirectory() as folder:
        for name in os.listdir(example):
            shutil.copy(os.path.join(example, name), folder)
        child, master = pty.fork()
        if child == 0:
            os.chdir(folder)
            os.environ["TERM"] = "xterm-256color"
            os.execv(binary, [binary, "tracks.txt"])
        fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        output = bytearray()
        read_until(master, output, b"\x1b[c")
        os.write(master, b"\x1b[?62c")
        read_until(master, output, b"Filename")
        time.sleep(0.2)
        print("filename-selection", *idle(child, master, seconds))
        keys = [CTRL_DOWN] * 3 + [SHIFT_UP] * 15 + [SHIFT_RIGHT] * 6 + [b"\r"]
        send(master, output, keys, b"Expand filename")
        time.sleep(0.2)
        print("expand-filename", *idle(child, master, seconds))
        # Frames send only what changed: the prompt's field name.
        send(master, output, [RIGHT, b".mp3\r"], b"Artist")
        send(master, output, [b"\r"], b"Title")  # the Artist block as it stands
        for field in (b"Album", b"Comment", b"Year"):
            send(master, output, [b"\x1b"], field)  # a lone ESC skips a field
        send(master, output, [b"\x1b"], b"Confirm")
        time.sleep(0.2)
        print("confirm", *idle(child, master, seconds))
        os.kill(child, signal.SIGTERM)
        os.waitpid(child, 0)
        os.close(master)


if __name__ == "__main__":
    main()
