#!/bin/sh
# End-to-end test of the window host under a virtual X display: the game
# starts in its window, reaches the title picture, quits on "3" with status 0
# and leaves its closing text on standard output.  Then, given the closing
# tool, a second run at the title: the break keys and Alt+Enter leave it
# running, and closing the window ends it at once with status 0, nothing on
# standard output and the high-score file untouched.
#
#   sdl_window_test.sh ZYMOLT.EXE GAME_FOLDER BMP_MATCH [CLOSE_WINDOW]
# Run it inside a display (xvfb-run); exits 77 (skipped) without one or
# without xdotool.
set -u
exe=$1 game=$2 match=$3 close=${4:-}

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

# Starts the game and brings it to the title picture.
start_to_title() {
    rm -f shot.bmp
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
}

# Waits up to $1 tenths of a second for the game to end; its status in $status.
wait_for_end() {
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt "$1" ]; do
        sleep 0.1
        i=$((i + 1))
    done
    kill -0 "$pid" 2>/dev/null && return 1
    wait "$pid"
    status=$?
    pid=
    return 0
}

start_to_title
xdotool key 3
wait_for_end 300 || fail "the game did not end after 3"
[ "$status" -eq 0 ] || fail "exit status $status, not 0"

want=$(head -n 1 ZYMOLT.DA6 | tr -d '\r')
got=$(head -n 1 out.txt)
[ "$got" = "$want" ] || fail "standard output starts with '$got', not '$want'"
warnings=$(grep -c "no sound" err.txt)
[ "$warnings" -eq 1 ] || fail "$warnings warnings about the missing sound, not one"

if [ -n "$close" ]; then
    start_to_title
    # The break guard holds the break keys; Alt+Enter is the window's own.
    xdotool key ctrl+c ctrl+Pause alt+Return
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "a break key or Alt+Enter ended the game"
    "$close" "$window" || fail "cannot ask the window to close"
    wait_for_end 20 || fail "closing the window did not end the game within 2 s"
    [ "$status" -eq 0 ] || fail "exit status $status after closing the window, not 0"
    [ ! -s out.txt ] || fail "closing the window left text on standard output"
    cmp -s ZYMOLT.DA4 "$game/ZYMOLT.DA4" || fail "closing the window changed ZYMOLT.DA4"
fi
echo "PASS"
