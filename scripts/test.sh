#!/usr/bin/env bash
# Builds coltag and runs every test: once in a plain build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/needs.sh" test
jobs=$(nproc)

run() {  # build folder, extra cmake options
    local dir=$1
    shift
    cmake -S "$top" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs"
}

run "$top/build" -DCMAKE_BUILD_TYPE=Release -DCOLTAG_TESTS=ON
if [ "${COLTAG_SKIP_SANITIZERS:-}" != 1 ]; then
    run "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DCOLTAG_SANITIZE=ON -DCOLTAG_TESTS=ON
fi
