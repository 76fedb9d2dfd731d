#!/usr/bin/env bash
# Real MP3s tagged by coltag and read back by other programs: six files made
# with lame, some carrying an ID3v2.4 tag (mid3v2) or an ID3v2.3 tag
# (mutagen) with a cover, lyrics and a TXXX frame, one with a cover larger
# than a page and one without room left. A batch with a layout that has no
# "id3v2" key tags one copy with --id3v2 --track and another with --id3v2=3
# --track; then mid3v2 -l, eyeD3 and ffprobe show what each file holds.
#   scripts/read-back-mp3s.sh [build folder] [folder to keep the files in]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
coltag=${1:-$top/build}/coltag
[ -x "$coltag" ] || { echo "no $coltag: build first" >&2; exit 1; }
for tool in lame mid3v2 eyeD3 ffprobe convert; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: apt-get install lame python3-mutagen eyed3 ffmpeg imagemagick" >&2
        exit 1
    }
done
if [ -n "${2:-}" ]; then
    work=$2
    mkdir -p "$work"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
cd "$work"

make_files() {
    /usr/bin/python3 - <<'PY'
import math, struct, wave
with wave.open("tone.wav", "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(44100)
    samples = bytearray()
    for n in range(44100 * 2):
        value = int(8000 * math.sin(2 * math.pi * 440 * n / 44100))
        samples += struct.pack("<hh", value, value)
    out.writeframes(bytes(samples))
PY
    convert -size 64x64 gradient:red-blue cover.png
    convert -size 300x300 plasma:fractal -quality 95 big.jpg
    lame --quiet -b 128 tone.wav plain.mp3
    lame --quiet -b 128 --add-id3v2 --tt "Old title" --ta "Old artist" --ty 1999 --tn 3 \
        --tc "lame comment" tone.wav lame23.mp3
    for name in v24pic v24tight v23pic v23big; do cp plain.mp3 "$name.mp3"; done
    mid3v2 -t "Old title" -a "Old artist" -A "Old album" -y 1999 -T 9/9 \
        -c "":"Old comment":"eng" -p cover.png:Cover:3:image/png --TXXX "MOOD:calm" \
        --USLT "lyrics:la la la:eng" v24pic.mp3
    /usr/bin/python3 - <<'PY'
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TYER, COMM, APIC, TXXX, USLT, TRCK, Encoding

def tag(name, version, picture, padding):
    tag = ID3()
    tag.add(TIT2(encoding=Encoding.UTF16, text="Old title"))
    tag.add(TPE1(encoding=Encoding.UTF16, text="Old artist"))
    tag.add(TALB(encoding=Encoding.UTF16, text="Old album"))
    tag.add(COMM(encoding=Encoding.UTF16, lang="eng", desc="", text="Old comment"))
    tag.add(TRCK(encoding=Encoding.LATIN1, text="9"))
    tag.add(TXXX(encoding=Encoding.UTF16, desc="MOOD", text="calm"))
    tag.add(USLT(encoding=Encoding.UTF16, lang="eng", desc="lyrics", text="la la la"))
    mime = "image/jpeg" if picture.endswith(".jpg") else "image/png"
    with open(picture, "rb") as data:
        tag.add(APIC(encoding=Encoding.UTF16, mime=mime, type=3, desc="Cover", data=data.read()))
    if version == 3:
        tag.add(TYER(encoding=Encoding.UTF16, text="1999"))
    tag.save(name, v2_version=version, v1=2 if version == 3 else 0, padding=lambda info: padding)

tag("v24tight.mp3", 4, "cover.png", 0)
tag("v23pic.mp3", 3, "cover.png", 2048)
tag("v23big.mp3", 3, "big.jpg", 4096)
PY
    cat > list.txt <<'LIST'
plain    01    2004 Łódź Nocą            Noc w Łodzi, a title longer than thirty
lame23   2.    2005 Кино                 Группа крови
v24pic   3/12  2006 東京事変                 閃光少女
v24tight A4    2007 Sigur Rós            Glósóli
v23pic   5/6   2008 Band                 Title
v23big   06    2009 Zażółć               gęślą jaźń
LIST
    cat > l.layout <<'JSON'
{"version": 1, "encoding": "utf-8", "long-names": false, "prefix": "", "suffix": ".mp3",
 "filename": {"left": 1, "right": 8, "first-line": 1, "last-line": "last"},
 "track": {"left": 10, "right": 14, "rows": "filename"},
 "year": {"left": 16, "right": 19, "rows": "filename"},
 "artist": {"left": 21, "right": 40, "rows": "filename"},
 "title": {"left": 42, "right": 80, "rows": "filename"},
 "album": "skipped", "comment": "skipped"}
JSON
}

# The audio between the tags byte for byte as it was, and every frame other
# than the fields coltag writes as it was (a v2.3 year is TYER, a v2.4 one
# TDRC; TCON is what mutagen makes of the ID3v1 genre).
compare() {
    /usr/bin/python3 - "$1" <<'PY'
import sys
from mutagen.id3 import ID3, ID3NoHeaderError

def audio(path):
    data = open(path, "rb").read()
    start = 0
    if data[:3] == b"ID3":
        size = data[6:10]
        start = 10 + (size[0] << 21 | size[1] << 14 | size[2] << 7 | size[3])
    end = len(data) - (128 if data[-128:-125] == b"TAG" else 0)
    return data[start:end]

def others(path):
    try:
        tag = ID3(path)
    except ID3NoHeaderError:
        return {}
    written = ("TIT2", "TPE1", "TDRC", "TYER", "TRCK", "TCON")
    # Their texts, not their encodings: ID3v2.3 has no UTF-8.
    return {key: frame.pprint() + repr(getattr(frame, "data", b""))
            for key, frame in tag.items() if key[:4] not in written}

name = sys.argv[1]
print("audio as it was:", audio(name) == audio(name + ".orig"))
before, after = others(name + ".orig"), others(name)
print("other frames as they were:", before == after,
      "" if before == after else sorted(set(before.items()) ^ set(after.items())))
PY
}

show() {
    local name=$1
    echo "---- $name"
    compare "$name"
    echo "mid3v2 -l:"
    mid3v2 -l "$name" | sed -e 's/^/  /' -e 's/\(APIC=.\{0,60\}\).*/\1/'
    echo "eyeD3:"
    eyeD3 --no-color "$name" 2>&1 | grep -E "ID3 v|title|artist|album|track|recording date|release date|Comment|UserTextFrame|Lyrics|Image|Description|\[Description" |
        sed 's/^/  /'
    echo "eyeD3 -1 (ID3v1):"
    eyeD3 --no-color -1 "$name" 2>&1 | grep -E "title|artist|album|track|recording date" | sed 's/^/  /'
    echo "ffprobe:"
    ffprobe -v error -show_entries format_tags:stream=codec_name,codec_type:stream_disposition=attached_pic \
        -of default=noprint_wrappers=1 "$name" | sed 's/^/  /'
}

for option in --id3v2 --id3v2=3; do
    echo "======== coltag $option --track"
    make_files
    for name in plain lame23 v24pic v24tight v23pic v23big; do cp "$name.mp3" "$name.mp3.orig"; done
    "$coltag" "$option" --track --layout l.layout --batch --overwrite=all list.txt
    for name in plain lame23 v24pic v24tight v23pic v23big; do show "$name.mp3"; done
done
