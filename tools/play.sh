#!/bin/sh
# Sets up, builds and starts the game in its window, from the staged game folder.
set -eu
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
cd build/game
if [ -x ./ZYMOLT.EXE ]; then
    exec ./ZYMOLT.EXE "$@"
fi
echo "The window host was not built; running the headless zymolt-sim instead." >&2
exec ../hosts/sim/zymolt-sim "$@"
