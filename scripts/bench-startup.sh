#!/usr/bin/env bash
# Start-up of coltag before and after: the time of --version, the time to the
# first frame of a run on a list read as bytes, and the peak memory of each,
# the two binaries run in turn (scripts/bench/startup_figures.py).
# Usage: scripts/bench-startup.sh [before-revision] [runs]
#   (default: the last revision before ICU was linked, 20 runs)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
first_icu=$(git -C "$top" log --format=%H -S'find_package(ICU' -- CMakeLists.txt | tail -n 1)
before=${1:-$first_icu~1}
# shellcheck source=scripts/bench/binaries.sh
. "$top/scripts/bench/binaries.sh"
python3 "$top/scripts/bench/startup_figures.py" "$(binary_of after)" "$(binary_of before)" "${2:-20}"
