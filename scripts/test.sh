#!/usr/bin/env bash
# Builds coltag and runs every test: once in a plain build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
for tool in cmake make g++; do
    command -v "$tool" >/dev/null ||
        { echo "$tool is missing: apt-get install cmake g++ make libicu-dev libgtest-dev tmux python3-mutagen" >&2; exit 1; }
done
jobs=$(nproc)

run() {  # build folder, extra cmake options
    local dir=$1
    shift
    cmake -S "$top" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run "$top/build" -DCMAKE_BUILD_TYPE=Release
if [ "${COLTAG_SKIP_SANITIZERS:-}" != 1 ]; then
    run "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DCOLTAG_SANITIZE=ON
fi
