#!/usr/bin/env bash
# Installs the build into a scratch root and checks what lands there: the
# program, the ID3v2 module it loads for --id3v2 (where the program looks for
# it, from its own folder), its manual page, the bash completion and the
# copyright, and nothing else (no test, no benchmark).
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
expected="usr/bin/coltag
usr/lib/coltag/coltag-id3v2.so
usr/share/bash-completion/completions/coltag
usr/share/doc/coltag/changelog.gz
usr/share/doc/coltag/copyright
usr/share/man/man1/coltag.1.gz"
installed=$(cd "$root" && find . -type f -printf '%P\n' | sort)
[ "$installed" = "$expected" ] || fail "installed files:"$'\n'"$installed"

manual=$root/usr/share/man/man1/coltag.1.gz
gzip -t "$manual" || fail "the manual page is no gzip file"
zcat "$manual" | grep -qx '\.Dt COLTAG 1' || fail "the manual page is not coltag(1)"
# Warnings and errors only: the style notes also depend on which manual pages
# this machine has (the ones SEE ALSO names).
if command -v mandoc >/dev/null; then
    zcat "$manual" | mandoc -Tlint -Wwarning || fail "mandoc -Tlint finds fault with the manual page"
fi

version=$("$root/usr/bin/coltag" --version)
[[ $version =~ ^coltag\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
last=$("$root/usr/bin/coltag" --help | tail -n 1)
[ "$last" = "See coltag(1) for more." ] || fail "--help ends with '$last'"

# What the completion offers for the words typed so far, the last one being
# completed.
offers() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _coltag
    echo "${COMPREPLY[*]}"
}
expect() {  # offers, words...
    local want=$1
    shift
    local got
    got=$(offers "$@")
    [ "$got" = "$want" ] || fail "completing '$*' offers '$got', not '$want'"
}
# shellcheck source=/dev/null
source "$root/usr/share/bash-completion/completions/coltag"
complete -p coltag | grep -q -- '-F _coltag' || fail "no completion for coltag"
expect "-l -n -b -2 -t --long-names --dry-run --encoding --any-file --layout --save-layout --batch --overwrite --id3v2 --track --colours --help --version --" coltag -
expect "--track" coltag --tr
expect "--id3v2" coltag --id
expect "4 3" coltag --id3v2 =
expect "3" coltag -n --id3v2 = 3
expect "" coltag --id3v2 ""
expect "--long-names" coltag --lo
expect "--any-file" coltag --an
expect "utf-8 latin1 cp437" coltag --encoding ""
expect "latin1" coltag -n --encoding L
expect "cp437" coltag --encoding = c
expect "utf-8 latin1 cp437" coltag --encoding =
expect "ask all none" coltag --overwrite =
expect "16 256 24bit" coltag --colours =
expect "24bit" coltag -n --colours 24
expect "--colours" coltag --col
expect "none" coltag --layout x -b --overwrite n
expect "last" coltag --layout l
expect "" coltag list.txt ""
expect "" coltag -- -
echo "installed as expected"
