#!/bin/sh
# End-to-end test of the window host played with a gamepad alone, under a
# virtual X display, without a single keyboard event: SDL's virtual game
# controller (ZYMOLT_TEST_PAD) is plugged in, the start-up waits are cut
# short with a button, the on-screen keypad chooses "1" and level 1, the
# D-pad and the left stick move the piece and A turns it (read off the
# screenshots), the pad is pulled out and plugged in again during the game,
# Back ends it, the keypad types a name and X enters it; the name is in the
# saved table, a button leaves the high-score screen, the keypad quits with
# "3", and a button closes the ended window with status 0.
#
#   sdl_pad_test.sh ZYMOLT.EXE GAME_FOLDER BMP_MATCH WELL_CELLS
# Run it inside a display (xvfb-run); exits 77 (skipped) without one or
# without xdotool.
set -u
exe=$1 game=$2 match=$3 cells=$4

command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zymolt-pad-XXXXXX")
pid=
cleanup() {
    exec 3>&- 2>/dev/null
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- standard error of the game:"; cat "$work/err.txt" 2>/dev/null
    echo "--- the host's log:"; grep -v present "$work/host.log" 2>/dev/null | tail -n 60
    exit 1
}

find "$game" -maxdepth 1 -type f -exec cp {} "$work"/ \; && cp "$exe" "$work/ZYMOLT.EXE" || fail "cannot copy the game folder"
cd "$work" || exit 1
# Every place below zero: any finished game gets in.
: >ZYMOLT.DA4
for i in 1 2 3 4 5 6 7 8 9 10; do printf 'NOBODY\r\n -1 \r\n 1 \r\n 0 \r\n' >>ZYMOLT.DA4; done
mkfifo pad || fail "cannot make the pad's pipe"

SDL_AUDIODRIVER=dummy ZYMOLT_SCREENSHOT="$work/shot.bmp" ZYMOLT_HOST_LOG="$work/host.log" \
    ZYMOLT_TEST_PAD="$work/pad" ./ZYMOLT.EXE >out.txt 2>err.txt &
pid=$!
exec 3>pad  # the game reads the pad's script from the other end
window=$(timeout 30 xdotool search --sync --name '^Zymolt$' | head -n 1)
[ -n "$window" ] || fail "no window titled Zymolt appeared"
# A gamepad's events go to the window that has the focus, as keys do.
xdotool windowfocus --sync "$window" || fail "cannot focus the window"

# Once the game has gone, a line to its pipe fails instead of ending the test.
trap '' PIPE
say() { echo "$*" >&3 2>/dev/null; }
tap() {
    say button "$1" 1
    sleep 0.05
    say button "$1" 0
    sleep 0.15
}
# Waits up to $2 tenths of a second for the command $1 to succeed.
until_true() {
    i=0
    until eval "$1"; do
        i=$((i + 1))
        [ $i -le "$2" ] || return 1
        kill -0 "$pid" 2>/dev/null || fail "the game ended early"
        sleep 0.1
    done
}
showing() { "$match" shot.bmp "$@" >/dev/null 2>&1; }
piece() { "$cells" shot.bmp LEVEL1.PIC 2>/dev/null | sed -n "s/^$1 //p"; }
# The piece as two looks 0.2 s apart agree (a screenshot may catch it half drawn).
steady_piece() {
    i=0
    while [ $i -lt 30 ]; do
        first=$(piece "$1")
        sleep 0.2
        [ -n "$first" ] && [ "$(piece "$1")" = "$first" ] && { echo "$first"; return; }
        i=$((i + 1))
    done
}

say attach
# ---- The start-up waits end on a button; the title.
i=0
until showing ZYMOLT.DA1; do
    i=$((i + 1))
    [ $i -le 60 ] || fail "the title picture never appeared"
    kill -0 "$pid" 2>/dev/null || fail "the game ended before the title"
    tap a
    sleep 0.5
done
sleep 1.5  # the title's tones

# ---- The keypad: "1" plays, "1" again is level 1.
tap start
tap a
until_true "showing ZYMOLT.DA2" 50 || fail "the keypad's 1 did not open the level choice"
tap a
until_true '[ -n "$(piece left)" ]' 50 || fail "no piece rose in the well"
tap start  # the keypad closes: the pad plays
left=$(steady_piece left)
shape=$(steady_piece shape)

# ---- Two columns right with the D-pad, one back with the stick.
tap dpright
tap dpright
until_true '[ "$(piece left)" = $((left + 2)) ]' 60 ||
    fail "the D-pad did not move the piece two columns right (from $left to $(piece left))"
say axis leftx -30000
sleep 0.1
say axis leftx 0
until_true '[ "$(piece left)" = $((left + 1)) ]' 60 ||
    fail "the stick did not move the piece one column left (at $(piece left))"

# ---- A turns it: the square and the one-cell bomb look the same turned.
tap a
case "$shape" in
    "0,0 0,1 1,0 1,1" | "0,0") ;;
    *) until_true '[ "$(piece shape)" != "$shape" ]' 60 || fail "A did not turn the piece ($shape)" ;;
esac

# ---- Pulled out and plugged in again during the game; Back ends it.
say detach
sleep 0.3
say attach
sleep 0.5
tap back
until_true "showing ZYMOLT.DA5 90" 100 || fail "no new-high-score screen after Back"

# ---- The name with the keypad (left at "1"): P, A, D; X enters it.
tap start
tap dpdown
tap dpdown
for _ in 1 2 3 4 5; do tap dpright; done
tap a
tap dpup
for _ in 1 2 3 4 5; do tap dpleft; done
tap a
for _ in 1 2 3; do tap dpright; done
tap a
tap x
until_true 'grep -q "^PAD" ZYMOLT.DA4' 100 || fail "the name PAD is not in the saved table"
until_true "showing ZYMOLT.DA3 80" 100 || fail "no high-score screen"
sleep 0.5

# ---- A button leaves the table; the keypad's 3 quits (from D: up, left).
tap a
until_true "showing ZYMOLT.DA1" 100 || fail "a button did not bring back the title"
tap dpup
tap dpleft
tap a
closing=$(head -n 1 ZYMOLT.DA6 | tr -d '\r')
until_true 'grep -qF "$closing" out.txt' 200 || fail "the keypad's 3 did not quit"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the window closed by itself after the program ended"
say button y 1
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
kill -0 "$pid" 2>/dev/null && fail "a button did not close the ended window"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
if grep -v '^zymolt: no sound' err.txt | grep -q .; then fail "unexpected lines on standard error"; fi
echo "PASS"
