#!/bin/sh
# End-to-end test of the window host under a virtual X display:
#   - the game starts in its window, reaches the title picture and quits on
#     "3"; the closing text is on standard output at once and stays in the
#     window, whose title says the game has ended, until a click; status 0;
#   - a game folder without LEVEL7.PIC: the missing-file screen stays in the
#     window for as long as no key comes, then one key ends it with status 0;
#     the sound libraries print nothing of their own on standard error;
#   - a damaged ZYMOLT.DA4: the failure and the file's name on the screen and
#     on standard error, status 1 after a key;
#   - given the closing tool, a run at the title: the break keys and Alt+Enter
#     leave it running, and closing the window ends it at once with status 0,
#     nothing on standard output and the high-score file untouched.
#
#   sdl_window_test.sh ZYMOLT.EXE GAME_FOLDER BMP_MATCH [CLOSE_WINDOW]
# Run it inside a display (xvfb-run); exits 77 (skipped) without one or
# without xdotool.
set -u
exe=$1 game=$2 match=$3 close=${4:-}
ended_title="Zymolt has ended - press a key or click to close"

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
    echo "--- standard error of the game:"; cat err.txt 2>/dev/null
    exit 1
}

# A copy of the game folder for each run, so the staged files stay as they
# are; the run starts in it.
game_folder() {
    mkdir "$work/$1" && find "$game" -maxdepth 1 -type f -exec cp {} "$work/$1"/ \; && cp "$exe" "$work/$1/ZYMOLT.EXE" ||
        fail "cannot copy the game folder"
    cd "$work/$1" || exit 1
}

# Starts the game in the current folder (extra environment as arguments) and
# waits for its window.
start() {
    rm -f shot.bmp
    env "$@" ZYMOLT_SCREENSHOT="$(pwd)/shot.bmp" ./ZYMOLT.EXE >out.txt 2>err.txt &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name '^Zymolt$' | head -n 1)
    [ -n "$window" ] || fail "no window titled Zymolt appeared"
    xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard"
}

# Starts the game and brings it to the title picture.
start_to_title() {
    start SDL_AUDIODRIVER=dummy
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

# Waits up to $2 seconds for the program to end with `$1` in its final text
# screen on standard output, then checks that the window stays with the
# ended title for a few seconds more.
wait_for_last_screen() {
    i=0
    until grep -qF "$1" out.txt 2>/dev/null; do
        i=$((i + 1))
        [ $i -le $(($2 * 10)) ] || fail "'$1' never reached standard output"
        kill -0 "$pid" 2>/dev/null || fail "the window closed by itself"
        sleep 0.1
    done
    sleep 4
    kill -0 "$pid" 2>/dev/null || fail "the window closed by itself after the program ended"
    name=$(xdotool getwindowname "$window")
    [ "$name" = "$ended_title" ] || fail "the window's title is '$name', not '$ended_title'"
}

# ---- Quitting: the closing text stays until a click.
game_folder quit
start_to_title
xdotool key 3
wait_for_last_screen "$(head -n 1 ZYMOLT.DA6 | tr -d '\r')" 30
xdotool mousemove --window "$window" 100 100 click 1
wait_for_end 50 || fail "a click did not close the window"
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
warnings=$(grep -c "no sound" err.txt)
[ "$warnings" -eq 1 ] || fail "$warnings warnings about the missing sound, not one"

# ---- A missing file: its screen stays until a key.  The sound device is
# the machine's own (none on a test machine): whatever happens, every line
# on standard error is the game's.
game_folder missing
rm LEVEL7.PIC
start
xdotool key x  # shortens the start-up pause
wait_for_last_screen "File missing:  LEVEL7.PIC" 30
xdotool key space
wait_for_end 50 || fail "a key did not close the missing-file screen"
[ "$status" -eq 0 ] || fail "exit status $status after the missing-file screen, not 0"
if grep -v '^zymolt: ' err.txt | grep -q .; then
    fail "lines on standard error that are not the game's"
fi

# ---- A damaged high-score table: the failure names the file.
game_folder damaged
printf ' 1 \r\n' >ZYMOLT.DA4
start_to_title
xdotool key 2  # the high-score table is loaded
wait_for_last_screen "Input past end of file: ZYMOLT.DA4" 20
grep -qx "zymolt: Input past end of file: ZYMOLT.DA4" err.txt ||
    fail "standard error does not name the failure and the file"
xdotool key Return
wait_for_end 50 || fail "a key did not close the window after the failure"
[ "$status" -eq 1 ] || fail "exit status $status after the failure, not 1"

if [ -n "$close" ]; then
    game_folder close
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
