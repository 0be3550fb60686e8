#!/bin/sh
# Sets up, builds and starts the game in its window, from the staged game
# folder build-play/game.  Installs only what playing needs; the build folder
# is the "play" preset's (CMakePresets.json), as in the README's install
# commands, so either can follow the other without a rebuild.  The
# development build ("dev", with the tests) has a folder of its own, build.
# Switches pass through:
#   tools/play.sh /Q
set -eu
cd "$(dirname "$0")/.."
tools/setup-debian.sh play
cmake --preset play >/dev/null
if ! cmake --build --preset play --target help | grep -q '^zymolt_exe:'; then
    echo "The game's window needs SDL2, which CMake did not find." >&2
    echo "Install it with: sudo apt-get install libsdl2-dev   (then run tools/play.sh again)" >&2
    exit 1
fi
cmake --build --preset play
cd build-play/game
exec ./ZYMOLT.EXE "$@"
