#!/usr/bin/env bash
# Wake-ups of an idle coltag, before and after the work in this tree: the
# voluntary context switches and processor ticks over a stretch of waiting in
# each of its three waits for keys (scripts/bench/idle_wakeups.py, on the
# bundled example in a pseudo-terminal that answers as xterm does).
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
