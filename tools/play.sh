#!/bin/sh
# Sets up, builds and starts the game in its window, from the staged game
# folder build/game.  Installs only what playing needs; the build folder is
# configured exactly as the README's install commands configure it, so either
# can follow the other without a rebuild.  Switches pass through:
#   tools/play.sh /Q
set -eu
cd "$(dirname "$0")/.."
tools/setup-debian.sh play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
if ! cmake --build build --target help | grep -q '^zymolt_exe:'; then
    echo "The game's window needs SDL2, which CMake did not find." >&2
    echo "Install it with: sudo apt-get install libsdl2-dev   (then run tools/play.sh again)" >&2
    exit 1
fi
cmake --build build
cd build/game
exec ./ZYMOLT.EXE "$@"
