#!/usr/bin/env bash
# Builds coltag and runs it on the bundled example in a scratch folder, so
# that the files in examples/ stay as they are.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/needs.sh" build
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target coltag >/dev/null
scratch=${COLTAG_SCRATCH:-"$top/scratch"}
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$top"/examples/tracks.txt "$top"/examples/*.mp3 "$scratch"/
cd "$scratch"
echo "Example files copied to $scratch"
"$top/build/coltag" tracks.txt
