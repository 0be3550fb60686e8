#!/bin/sh
# Makes the README's screenshots with the headless zymolt-sim: the title, the
# level selection, a game in progress and the high-score table.  Nothing is
# drawn by hand: a scripted run of the real program takes every picture.
#
#   tools/screenshots.sh [BUILD_FOLDER]      (default: build)
#
# Builds zymolt-sim and the game folder in BUILD_FOLDER when it is configured,
# runs the program in a scratch copy of the game folder (so the high-score
# table there stays untouched) and writes docs/images/*.png.  KEEP=1 keeps
# the scratch folder (with the script it ran) for a look afterwards.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
if [ -f "$build/build.ninja" ] || [ -f "$build/Makefile" ]; then
    cmake --build "$build" --target zymolt-sim game_folder >/dev/null
fi
sim=$build/hosts/sim/zymolt-sim
[ -x "$sim" ] && [ -f "$build/game/PIECE.DAT" ] || {
    echo "no zymolt-sim or game folder in $build: configure and build it first" >&2
    exit 2
}
sim=$(cd "$(dirname "$sim")" && pwd)/zymolt-sim
out=$(pwd)/docs/images
mkdir -p "$out"

work=$(mktemp -d "${TMPDIR:-/tmp}/zymolt-shots-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cp "$build"/game/* "$work"/
# The program only checks that its own file is there; the window host is not
# needed for the pictures, so a build without it gets an empty stand-in.
[ -e "$work/ZYMOLT.EXE" ] || : >"$work/ZYMOLT.EXE"

# The game: level 4 (a rise every 14 ticks), sound off so that no tone holds
# the program up.  The random list deals the pieces and their turns: two
# fractions for each piece in the order they come in (the first piece, then
# each preview), and after the fifth lock, which fills the top row and removes
# it, one more for the colour of the points.  Each piece comes in at column 6;
# three ticks later it is moved to its column and pushed to the top, and it
# settles when its interval runs out.  The last piece is still rising when the
# picture is taken.
#
#   piece          fractions    column
#   I flat         0, .25       2
#   I flat         0, .25       6
#   T              .125, 0      10
#   O              .5, 0        13
#   J              .75, 0       14   top row full: removed
#   S              .25, 0       2    (then .5, the colour of the points)
#   L              .625, .25    5
#   Z              .375, 0      8
#   I upright      0, 0         12
#   O              .5, 0        6
#   T stem up      .125, .5     3
#   L              .625, .75    9
#   Z upright      .375, .25    13   (still rising)
#   J              .75, 0            (in the preview)
random=0,.25,0,.25,.125,0,.5,0,.75,0,.25,0,.5,.625,.25,.375,0,0,0,.5,0,.125,.5,.625,.75,.375,.25,.75,0
columns="2 6 10 13 14 2 5 8 12 6 3 9"
rising_column=13

script=$work/shots.txt
{
    echo "250 shot $work/title.png"
    echo "300 key 1"
    echo "300.5 shot $work/level-select.png"
    echo "301 key 4"
    start=301
    n=0
    for column in $columns; do
        at=$((start + n * 14 + 3))
        moves=$((column - 6))
        while [ $moves -lt 0 ]; do echo "$at key Left"; moves=$((moves + 1)); done
        while [ $moves -gt 0 ]; do echo "$at key Right"; moves=$((moves - 1)); done
        i=0
        # A quarter tick apart: the key queue holds 15 presses.
        while [ $i -lt 18 ]; do echo "$((at + 1 + i / 4)).$((i % 4 * 25)) key Up"; i=$((i + 1)); done
        n=$((n + 1))
    done
    at=$((start + n * 14 + 3))
    moves=$((rising_column - 6))
    while [ $moves -gt 0 ]; do echo "$at key Right"; moves=$((moves - 1)); done
    echo "$((at + 60)) shot $work/game.png"
    echo "$((at + 65)) key Esc"
    echo "$((at + 100)) shot $work/high-scores.png"
    echo "$((at + 110)) key Space"
    echo "$((at + 130)) key 3"
} >"$script"

(cd "$work" && "$sim" --random "$random" --script "$script" /Q >/dev/null)
for shot in title level-select game high-scores; do
    cp "$work/$shot.png" "$out/$shot.png"
done
echo "wrote $(ls "$out" | wc -l) pictures to docs/images"
