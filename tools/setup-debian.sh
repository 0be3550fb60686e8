#!/bin/sh
# Installs the Debian packages that are missing, quietly.  Uses sudo when not
# run as root.
#
#   tools/setup-debian.sh play    what building and playing the game needs
#   tools/setup-debian.sh test    that and what the tests, sanitizers, fuzzers,
#                                 benchmarks and package checks need (default)
set -eu

# Building and playing: compiler, CMake, Ninja, SDL2 (window, keyboard,
# sound) and libpng (the icon and the headless host's snapshots).
PLAY="cmake ninja-build g++ libsdl2-dev libpng-dev"
# Testing on top: formatting and static checks, clang with its fuzzing
# runtime, GoogleTest, Google Benchmark, a virtual X display with key presses,
# the package tools, and the browser version's compiler, Chromium and Firefox,
# and the WebSocket client that drives both.
TEST="clang clang-format clang-tidy libclang-rt-14-dev git libgtest-dev libgmock-dev libbenchmark-dev \
xvfb xdotool xauth dpkg-dev python3 \
emscripten chromium firefox-esr python3-websocket"

case "${1:-test}" in
    play) PACKAGES=$PLAY ;;
    test) PACKAGES="$PLAY $TEST" ;;
    *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "These Debian packages are needed:$missing" >&2
    echo "Install them as root (apt-get install$missing) and run this again." >&2
    exit 1
fi
echo "Installing missing Debian packages:$missing"
# Only what is missing, without the recommended extras; apt's and dpkg's
# progress goes to a log that is shown only when something fails.
log=$(mktemp "${TMPDIR:-/tmp}/zymolt-setup-XXXXXX")
trap 'rm -f "$log"' EXIT
if ! { $SUDO apt-get update -qq && $SUDO env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends $missing; } >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "Could not install:$missing" >&2
    echo "Install them with apt-get (needs root and network) and run this again." >&2
    exit 1
fi
