#!/bin/sh
# Sets up, builds and starts the game in its window, from the staged game folder.
# Switches pass through: tools/play.sh /Q
set -eu
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if cmake --build build --target help | grep -q '^zymolt_exe:'; then
    cmake --build build --target zymolt_exe game_folder
    cd build/game
    exec ./ZYMOLT.EXE "$@"
fi
echo "The window host could not be built (SDL2 missing); running the headless zymolt-sim instead." >&2
cmake --build build --target zymolt-sim game_folder
cd build/game
exec ../hosts/sim/zymolt-sim "$@"
