# Sourced by the benchmarks: builds coltag as it was at revision $before into
# a scratch folder, and as it is in this tree into build-bench/, in Release.
# Needs top and before; binary_of gives each binary's path.
jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build_binary() {  # source folder, build folder
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DCOLTAG_TESTS=OFF >/dev/null
    cmake --build "$2" --target coltag -j"$jobs" >/dev/null
}

mkdir "$work/before"
git -C "$top" archive "$before" | tar -x -C "$work/before"
build_binary "$work/before" "$work/before-build"
build_binary "$top" "$top/build-bench"

binary_of() {  # before|after
    if [ "$1" = before ]; then echo "$work/before-build/coltag"; else echo "$top/build-bench/coltag"; fi
}

# coltag-window of the same two trees, built on first need; empty where it
# is not built (no SDL2 or Unifont).
window_binary_of() {  # before|after
    local folder=$top/build-bench
    [ "$1" = before ] && folder=$work/before-build
    cmake --build "$folder" --target coltag-window -j"$jobs" >/dev/null 2>&1 || return 0
    echo "$folder/coltag-window"
}
