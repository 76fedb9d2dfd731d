#!/usr/bin/env bash
# Bytes that coltag sends the terminal, before and after the work in this
# tree: its first output (and in how many frames), and the frame of a
# one-column step of the 22-row filename block, in 24-bit, 256 and 16 colours
# (for a binary from before the 256 colours, the 256colours run is in 16),
# where terminfo says the terminal erases in the background colour (bce, as
# xterm's entries do), and once more in 24-bit where it does not (tmux's).
# Each binary runs in a pseudo-terminal (scripts/bench/frame_bytes.py) that
# answers the capability query as xterm does. Then the time from the start
# to the first frame (scripts/bench/startup_time.py, median of 10 runs), with
# a terminal that answers at once and with one that never answers.
# Usage: scripts/bench-frames.sh [before-revision]   (default: merge-base with main)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
before=${1:-$(git -C "$top" merge-base HEAD main)}
# shellcheck source=scripts/bench/binaries.sh
. "$top/scripts/bench/binaries.sh"

printf '%-8s %-16s %12s %7s %10s\n' run colours first-bytes frames step-bytes
for run in before after; do
    binary=$(binary_of "$run")
    for colours in truecolour 256colours 16colours truecolour-nobce; do
        read -r first frames step < <(python3 "$top/scripts/bench/frame_bytes.py" "$binary" "$colours")
        printf '%-8s %-16s %12s %7s %10s\n' "$run" "$colours" "$first" "$frames" "$step"
    done
done

printf '\n%-8s %-10s %10s %10s %10s\n' run terminal median-ms fastest slowest
for run in before after; do
    binary=$(binary_of "$run")
    for terminal in answering silent; do
        read -r median fastest slowest < <(python3 "$top/scripts/bench/startup_time.py" "$binary" "$terminal")
        printf '%-8s %-10s %10s %10s %10s\n' "$run" "$terminal" "$median" "$fastest" "$slowest"
    done
done
