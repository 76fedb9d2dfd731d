#!/usr/bin/env bash
# What a long list costs, before and after, for track lists of 1 MB, 100 MB
# and 1 GB (lines of 60 to 100 bytes, some with UTF-8 names, in the page
# cache):
#   first    ms from the start to the first frame, in a pseudo-terminal
#            (scripts/bench/first_frame.py, median of 5 runs)
#   batch    ms of a whole run with a layout and --batch, which reads the list
#            as every run does (its reading chosen, its lines counted, both
#            passes) and tags the 21 tracks on lines 2 to 22 (none of whose
#            files exist), fastest of 3 runs, and that time against cat's
#   peak     the batch run's peak resident memory
# Usage: scripts/bench-long-lists.sh [before-revision] [sizes in MB...]
#   (default: the last revision whose listing showed only the screen's rows;
#    sizes 1 100 1000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
before=${1:-b2fbfe3}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 100 1000)
# shellcheck source=scripts/bench/binaries.sh
. "$top/scripts/bench/binaries.sh"

make_list() {  # file, megabytes
    LC_ALL=C awk -v limit="$(($2 * 1000000))" 'BEGIN {
        srand(7)
        split("Miles Davis|Sigur R\303\263s|Mot\303\266rhead|The Beatles|Bj\303\266rk|" \
              "Caetano Veloso|Ennio Morricone|Nina Simone|Kraftwerk|Beyonc\303\251", artist, "|")
        split("So What|Hopp\303\255polla|Ace of Spades|Come Together|J\303\263ga|" \
              "Blue in Green|Svefn-g-englar|Overkill|Something|Hyperballad", title, "|")
        print "Album: The Long List"
        size = 21
        for (n = 1; size < limit; ++n) {
            line = sprintf("track%06d.mp3  %-16s %-20s %4d", n, artist[int(rand() * 10) + 1],
                           title[int(rand() * 10) + 1], 1955 + int(rand() * 60))
            if (rand() < 0.5) line = line sprintf("  %d:%02d", 2 + int(rand() * 8), int(rand() * 60))
            print line
            size += length(line) + 1
        }
    }' >"$1"
}

cat >"$work/long.layout" <<'LAYOUT'
{
  "version": 1,
  "encoding": "detect",
  "long-names": false,
  "prefix": "",
  "suffix": "",
  "filename": {"left": 1, "right": 12, "first-line": 2, "last-line": 22},
  "artist": {"left": 16, "right": 31, "rows": "filename"},
  "title": {"left": 33, "right": 52, "rows": "filename"},
  "album": {"left": 8, "right": 20, "line": 1},
  "comment": "skipped",
  "year": {"left": 54, "right": 57, "rows": "filename"}
}
LAYOUT

fastest() {  # command...: the fastest of 3 runs, in microseconds
    local best=0 start end took
    for _ in 1 2 3; do
        start=${EPOCHREALTIME/./}
        "$@" >/dev/null 2>&1 || true
        end=${EPOCHREALTIME/./}
        took=$((end - start))
        if [ "$best" = 0 ] || [ "$took" -lt "$best" ]; then best=$took; fi
    done
    echo "$best"
}

printf '%-6s %-7s %10s %10s %8s %10s %9s\n' size run first-ms batch-ms cat-ms batch/cat peak-MB
for megabytes in "${sizes[@]}"; do
    list="$work/list-$megabytes.txt"
    make_list "$list" "$megabytes"
    cat "$list" >/dev/null
    cat_us=$(fastest cat "$list")
    for run in before after; do
        binary=$(binary_of "$run")
        read -r first _ _ < <(python3 "$top/scripts/bench/first_frame.py" "$binary" "$list" 5)
        batch_us=$(cd "$work" && fastest "$binary" --layout long.layout --batch "$list")
        peak_kb=$(cd "$work" && { /usr/bin/time -f %M "$binary" --layout long.layout --batch \
            "$list" 2>&1 >/dev/null || true; } | tail -1)
        printf '%-6s %-7s %10s %10.1f %8.1f %10.2f %9.1f\n' "${megabytes}MB" "$run" "$first" \
            "$(awk -v u="$batch_us" 'BEGIN { print u / 1000 }')" \
            "$(awk -v u="$cat_us" 'BEGIN { print u / 1000 }')" \
            "$(awk -v a="$batch_us" -v c="$cat_us" 'BEGIN { print a / c }')" \
            "$(awk -v k="$peak_kb" 'BEGIN { print k / 1024 }')"
    done
    rm -f "$list"
done
