#!/usr/bin/env bash
# Makes the example's MP3 files: half a second of MPEG-1 Layer III silence
# each (20 frames of 417 bytes at 128 kbit/s, 44.1 kHz), and for one of them
# an old ID3v1 tag, so that a run also meets the overwrite question.
set -euo pipefail
out=${1:-"$(dirname "$0")/../examples"}
mkdir -p "$out"

frame() {
    printf '\xff\xfb\x90\x00'
    head -c 413 /dev/zero
}

silence() {
    for _ in $(seq 20); do frame; done
}

field() {  # text, width: the text padded with spaces
    printf "%-$2.$2s" "$1"
}

old_tag() {
    printf 'TAG'
    field "Untitled" 30
    field "Unknown" 30
    field "" 30
    field "1999" 4
    field "" 30
    printf '\x0c'
}

for n in 01 02 03 04; do
    silence > "$out/track$n.mp3"
done
old_tag >> "$out/track03.mp3"
