#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for the given seconds (default 60)
# on a copy of its seed corpus, as many at once as there are cores. Exits
# non-zero when a target crashed or found a broken promise; the input that
# did it is kept in build-fuzz/findings/<target>/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
targets=(input_decode description_reading key_state)
command -v clang++ >/dev/null ||
    { echo "clang++ is missing: apt-get install clang" >&2; exit 1; }

# The fuzzer's runtime comes with libclang-rt-14-dev, which clang pulls in.
probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer - -o "$probe/probe" 2>/dev/null ||
    { rm -rf "$probe"; echo "clang++ cannot link libFuzzer: apt-get install libclang-rt-14-dev" >&2; exit 1; }
rm -rf "$probe"

build=$top/build-fuzz
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCOLTAG_FUZZ=ON -DCOLTAG_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzz}"

# The description target writes files on every run: memory is faster than a disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    work=$(mktemp -d -p /dev/shm)
else
    work=$(mktemp -d)
fi
trap 'rm -rf "$work"' EXIT

run() {  # target
    local target=$1 findings=$build/findings/$1
    mkdir -p "$work/corpus/$target" "$work/tmp/$target" "$findings"
    cp "$top/tests/fuzz/corpus/$target"/* "$work/corpus/$target/"
    TMPDIR=$work/tmp/$target "$build/tests/fuzz/${target}_fuzz" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work/corpus/$target" >"$work/$target.log" 2>&1
}

declare -A running=()
failed=0
finish() {  # pid
    local pid=$1 target=${running[$1]}
    unset "running[$1]"
    if wait "$pid"; then
        echo "$target: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$work/$target.log")"
    else
        echo "$target: FAILED; the input is in $build/findings/$target/" >&2
        tail -n 40 "$work/$target.log" >&2
        failed=1
    fi
}

for target in "${targets[@]}"; do
    while [ ${#running[@]} -ge "$(nproc)" ]; do
        for pid in "${!running[@]}"; do
            finish "$pid"
            break
        done
    done
    run "$target" &
    running[$!]=$target
done
for pid in "${!running[@]}"; do
    finish "$pid"
done
exit $failed
