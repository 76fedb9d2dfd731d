#!/usr/bin/env bash
# The cost of an in-place ID3v2 update of 22 files: coltag --id3v2 in a batch
# against mid3v2 (python3-mutagen) and kid3-cli, where installed, doing the
# same update (artist and title) one file at a time. Prints the system calls
# (strace -c -f) and the wall time of each, and their ratios to coltag's.
#   scripts/bench-id3v2.sh [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
coltag=${1:-$top/build}/coltag
[ -x "$coltag" ] || { echo "no $coltag: build first" >&2; exit 1; }
command -v strace >/dev/null || { echo "strace is missing: apt-get install strace" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 22 files with an ID3v2.4 tag (a 2 KB cover, 1 KiB of padding) and an ID3v1
# tag, so that every tool updates both in place.
make_files() {
    /usr/bin/python3 - <<'PY'
from mutagen.id3 import ID3, TIT2, TPE1, APIC
frame = b"\xff\xfb\x90\x64" + b"m" * 413
with open("list.txt", "w") as listing:
    for n in range(1, 23):
        name = "t%02d.mp3" % n
        with open(name, "wb") as target:
            target.write(frame * 200)
        tag = ID3()
        tag.add(TIT2(encoding=3, text="Old"))
        tag.add(TPE1(encoding=3, text="Old"))
        tag.add(APIC(encoding=3, mime="image/png", type=3, desc="", data=b"x" * 2000))
        tag.save(name, v2_version=4, v1=2, padding=lambda info: 1024)
        listing.write("%s Artist %02d   Title %02d\n" % (name, n, n))
PY
}
cat > l.layout <<'JSON'
{"version": 1, "encoding": "detect", "long-names": false, "prefix": "", "suffix": "",
 "filename": {"left": 1, "right": 7, "first-line": 1, "last-line": "last"},
 "artist": {"left": 9, "right": 17, "rows": "filename"},
 "title": {"left": 21, "right": 28, "rows": "filename"},
 "album": "skipped", "comment": "skipped", "year": "skipped", "id3v2": 4}
JSON

run_coltag() { "$coltag" --layout l.layout --batch --overwrite=all list.txt >/dev/null; }
run_mid3v2() {
    for n in $(seq -w 1 22); do mid3v2 -a "Artist $n" -t "Title $n" "t$n.mp3" >/dev/null; done
}
run_kid3() {
    for n in $(seq -w 1 22); do
        kid3-cli -c "set artist 'Artist $n' 2" -c "set title 'Title $n' 2" "t$n.mp3" >/dev/null
    done
}

export coltag
export -f run_coltag run_mid3v2 run_kid3

# Calls of the whole run, and milliseconds of the best of three.
measure() {
    make_files
    strace -f -c -o calls.txt bash -c "$1"
    local calls
    calls=$(awk '/total$/ {print $4}' calls.txt)
    local best=
    for _ in 1 2 3; do
        make_files
        local start end
        start=$(date +%s%N)
        "$1"
        end=$(date +%s%N)
        local ms=$(((end - start) / 1000000))
        [ -z "$best" ] || [ "$ms" -lt "$best" ] && best=$ms
    done
    echo "$calls $best"
}

read -r coltag_calls coltag_ms < <(measure run_coltag)
printf '%-10s %8s calls (%5.1f a file) %6s ms\n' coltag "$coltag_calls" \
    "$(echo "$coltag_calls / 22" | bc -l)" "$coltag_ms"
for tool in mid3v2 kid3-cli; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed: left out"
        continue
    fi
    runner=run_mid3v2
    [ "$tool" = kid3-cli ] && runner=run_kid3
    read -r calls ms < <(measure "$runner")
    printf '%-10s %8s calls (%5.1f a file) %6s ms: %.0fx the calls, %.0fx the time\n' "$tool" \
        "$calls" "$(echo "$calls / 22" | bc -l)" "$ms" \
        "$(echo "$calls / $coltag_calls" | bc -l)" "$(echo "$ms / ($coltag_ms + 1)" | bc -l)"
done
