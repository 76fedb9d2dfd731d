#!/usr/bin/env bash
# Makes sure the Debian packages for a kind of work are installed:
#   scripts/needs.sh build|test|package|lint|screenshot ...
# build: compiling coltag; test: the tests too; package: making the .deb;
# lint: checking the .deb and the manual page. As root it installs what is
# missing (apt-get update, then apt-get install -y); otherwise it prints the
# apt-get line to run and exits 1.
set -euo pipefail

packages=()
for work in "$@"; do
    case $work in
        build) packages+=(cmake g++ make pkg-config libicu-dev libncurses-dev nlohmann-json3-dev libtag1-dev) ;;
        test) packages+=(cmake g++ make pkg-config libicu-dev libncurses-dev nlohmann-json3-dev libtag1-dev libgtest-dev tmux python3-mutagen strace unifont libsdl2-dev ncurses-bin ncurses-term) ;;
        package) packages+=(cmake g++ make pkg-config libicu-dev libncurses-dev nlohmann-json3-dev libtag1-dev dpkg-dev file) ;;
        lint) packages+=(lintian mandoc) ;;
        screenshot) packages+=(xvfb xterm python3-xlib imagemagick) ;;
        *)
            echo "needs.sh: unknown kind of work '$work' (build, test, package, lint, screenshot)" >&2
            exit 1
            ;;
    esac
done

if ! command -v dpkg-query >/dev/null; then
    echo "Not a Debian system: make sure these are installed: ${packages[*]}" >&2
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    [[ " ${missing[*]} " == *" $package "* ]] && continue
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages; install them as root with:" >&2
    echo "apt-get install ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y "${missing[@]}"
