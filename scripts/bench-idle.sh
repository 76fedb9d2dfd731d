#!/usr/bin/env bash
# Wake-ups of an idle coltag, before and after the work in this tree: the
# voluntary context switches and processor ticks over a stretch of waiting in
# each of its three waits for keys (scripts/bench/idle_wakeups.py, on the
# bundled example in a pseudo-terminal that answers as xterm does). Then the
# same for coltag-window on an X display of its own under Xvfb
# (scripts/bench/idle_wakeups_window.py): the switches of all its threads,
# of its main thread alone, and how many threads it has.
# Usage: scripts/bench-idle.sh [before-revision] [seconds]
#        (default: merge-base with main, 10 seconds)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
before=${1:-$(git -C "$top" merge-base HEAD main)}
seconds=${2:-10}
# shellcheck source=scripts/bench/binaries.sh
. "$top/scripts/bench/binaries.sh"

printf '%-8s %-20s %10s %10s   (over %s s)\n' run wait switches cpu-ticks "$seconds"
for run in before after; do
    binary=$(binary_of "$run")
    python3 "$top/scripts/bench/idle_wakeups.py" "$binary" "$top/examples" "$seconds" |
        while read -r wait switches ticks; do
            printf '%-8s %-20s %10s %10s\n' "$run" "$wait" "$switches" "$ticks"
        done
done

command -v Xvfb >/dev/null || { echo "Xvfb is missing: scripts/needs.sh screenshot" >&2; exit 0; }
printf '\n%-8s %-20s %10s %10s %10s %8s   (coltag-window, over %s s)\n' \
    run wait switches main cpu-ticks threads "$seconds"
for run in before after; do
    binary=$(window_binary_of "$run")
    if [ -z "$binary" ]; then
        echo "$run: coltag-window is not built"
        continue
    fi
    /usr/bin/python3 "$top/scripts/bench/idle_wakeups_window.py" "$binary" "$top/examples" "$seconds" |
        while read -r wait switches main ticks threads; do
            printf '%-8s %-20s %10s %10s %10s %8s\n' "$run" "$wait" "$switches" "$main" "$ticks" "$threads"
        done
done
