#!/usr/bin/env bash
# Times coltag's reading of a 100 MB track list against cat reading the same
# file, for a list with LF line ends and one with CR LF: each figure is the
# fastest of several whole runs, the file already in the page cache.
#   index   the line index a run makes first: line starts, widest line, UTF-8
#   passes  the index and both passes as a run makes them, the Filename block
#           over lines 2 to 23 and a field over its rows (no file exists)
#   bytes   the lines split into their bytes and nothing more
#   survey  the UTF-8 survey of the whole list alone
# Usage: scripts/bench-reading.sh [runs]   (default 7)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build="$top/build-bench"
readers="index passes bytes survey"

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCOLTAG_TESTS=OFF >/dev/null
cmake --build "$build" --target reading_bench -j"$(nproc)" >/dev/null
bench="$build/reading_bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Lines like those of a track list, 60 to 100 bytes, some with UTF-8 names.
make_list() {  # file
    LC_ALL=C awk 'BEGIN {
        srand(7)
        split("Miles Davis|Sigur R\303\263s|Mot\303\266rhead|The Beatles|Bj\303\266rk|" \
              "Caetano Veloso|Ennio Morricone|Nina Simone|Kraftwerk|Beyonc\303\251", artist, "|")
        split("So What|Hopp\303\255polla|Ace of Spades|Come Together|J\303\263ga|" \
              "Cucurrucucu Paloma|The Ecstasy of Gold|Feeling Good|Das Model|Halo|" \
              "Blue in Green|Svefn-g-englar|Overkill|Something|Hyperballad", title, "|")
        split("Kind of Blue|\303\201g\303\246tis byrjun|Ace of Spades|Abbey Road|Homogenic|" \
              "Fina Estampa|The Good, the Bad and the Ugly|I Put a Spell on You", album, "|")
        size = 0
        for (n = 1; size < 100000000; ++n) {
            line = sprintf("track%04d.mp3  %-16s %-20s %s  %4d",
                           n % 10000, artist[int(rand() * 10) + 1],
                           title[int(rand() * 15) + 1], album[int(rand() * 8) + 1],
                           1955 + int(rand() * 60))
            if (rand() < 0.5) line = line sprintf("  %d:%02d", 2 + int(rand() * 8), int(rand() * 60))
            print line
            size += length(line) + 1
        }
    }' >"$1"
}

fastest() {  # command...: the fastest of $runs runs, in microseconds
    local best=0 start end took
    for _ in $(seq "$runs"); do
        start=${EPOCHREALTIME/./}
        "$@" >/dev/null
        end=${EPOCHREALTIME/./}
        took=$((end - start))
        if [ "$best" = 0 ] || [ "$took" -lt "$best" ]; then best=$took; fi
    done
    echo "$best"
}

mb_per_s() {  # bytes, microseconds
    awk -v b="$1" -v us="$2" 'BEGIN { printf "%.0f", b / us }'
}

make_list "$work/lf.txt"
sed 's/$/\r/' "$work/lf.txt" >"$work/crlf.txt"

printf '%-6s %-8s %10s %10s\n' "ends" "reader" "MB/s" "vs cat"
for ends in lf crlf; do
    list="$work/$ends.txt"
    bytes=$(stat -c %s "$list")
    cat "$list" >/dev/null
    cat_us=$(fastest cat "$list")
    printf '%-6s %-8s %10s\n' "$ends" "cat" "$(mb_per_s "$bytes" "$cat_us")"
    for reader in $readers; do
        us=$(fastest "$bench" "$reader" "$list")
        printf '%-6s %-8s %10s %10s\n' "$ends" "$reader" "$(mb_per_s "$bytes" "$us")" \
            "$(awk -v a="$us" -v c="$cat_us" 'BEGIN { printf "%.2fx", a / c }')"
    done
done
echo "($(stat -c %s "$work/lf.txt") bytes with LF ends, fastest of $runs runs; 1 MB = 10^6 bytes)"
