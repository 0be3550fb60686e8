#!/bin/sh
# End-to-end test of the window host under a virtual X display: the game
# starts in its window, reaches the title picture, quits on "3" with status 0
# and leaves its closing text on standard output.
#
#   window_test.sh ZYMOLT.EXE GAME_FOLDER BMP_MATCH
# Run it inside a display (xvfb-run); exits 77 (skipped) without one or
# without xdotool.
set -u
exe=$1 game=$2 match=$3

command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zymolt-window-XXXXXX")
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- standard error of the game:"; cat "$work/err.txt" 2>/dev/null
    exit 1
}

# A copy of the game folder, so the staged files stay as they are.
cp "$game"/* "$work"/ || fail "cannot copy the game folder"
cp "$exe" "$work/ZYMOLT.EXE"
cd "$work" || exit 1

SDL_AUDIODRIVER=dummy ZYMOLT_SCREENSHOT="$work/shot.bmp" ./ZYMOLT.EXE >out.txt 2>err.txt &
pid=$!

window=$(timeout 30 xdotool search --sync --name '^Zymolt$' | head -n 1)
[ -n "$window" ] || fail "no window titled Zymolt appeared"
xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard"

# Start-up waits end on a key; keys other than the menu's are ignored there.
title=
i=0
while [ $i -lt 60 ]; do
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "the game ended before the title"
    if [ -f shot.bmp ] && "$match" shot.bmp ZYMOLT.DA1 >/dev/null 2>&1; then
        title=yes
        break
    fi
    xdotool key x
    i=$((i + 1))
done
[ -n "$title" ] || fail "the title picture never appeared (last: $("$match" shot.bmp ZYMOLT.DA1 2>&1))"

xdotool key 3
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 300 ]; do
    sleep 0.1
    i=$((i + 1))
done
kill -0 "$pid" 2>/dev/null && fail "the game did not end after 3"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status, not 0"

want=$(head -n 1 ZYMOLT.DA6 | tr -d '\r')
got=$(head -n 1 out.txt)
[ "$got" = "$want" ] || fail "standard output starts with '$got', not '$want'"
warnings=$(grep -c "no sound" err.txt)
[ "$warnings" -eq 1 ] || fail "$warnings warnings about the missing sound, not one"
echo "PASS"
