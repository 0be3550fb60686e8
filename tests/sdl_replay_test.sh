#!/bin/sh
# End-to-end test of the window host's recordings under a virtual X display:
#   - a session played with keys sent by xdotool (a game at level 1 whose
#     pieces come from a test control, rows removed, a new high score
#     named, quitting) is kept in replays/ as a session that entered the
#     table;
#   - zymolt-sim replays that recording to the same final screen and the same
#     high-score table, byte for byte;
#   - the window host replays it too, at its speed to the same final screen,
#     and ignores the keyboard except to stop: a key ends the replay at once;
#     the player's table stays untouched and no new recording is made.
#
#   sdl_replay_test.sh ZYMOLT.EXE GAME_FOLDER BMP_MATCH ZYMOLT_SIM
# Run it inside a display (xvfb-run); exits 77 (skipped) without one or
# without xdotool.
set -u
exe=$1 game=$2 match=$3 sim=$4

command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zymolt-replay-test-XXXXXX")
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- standard error of the game:"; cat "$work/game/err.txt" 2>/dev/null
    exit 1
}

mkdir "$work/game" && find "$game" -maxdepth 1 -type f -exec cp {} "$work/game"/ \; &&
    cp "$exe" "$work/game/ZYMOLT.EXE" || fail "cannot copy the game folder"
cd "$work/game" || exit 1
# A table that any result above 5 enters.
: >ZYMOLT.DA4
for place in 1 2 3 4 5 6 7 8 9 10; do
    printf 'LOW%s\r\n %s \r\n 1 \r\n 0 \r\n' "$place" $((11 - place)) >>ZYMOLT.DA4
done
cp ZYMOLT.DA4 table-before.da4

# The opening's pieces, in the order the game asks for random fractions:
# flat fours at columns 2, 6 and 10 and a square at 14 fill the top row,
# three more fours fill it again; 0 for the colour of each removed row.
I="0,0.3" O="0.5,0"
random="$I,$I,$I,$O,$I,$I,$I,0,$I,$I,$I,0,$I,$I"

ZYMOLT_TEST_RANDOM=$random SDL_AUDIODRIVER=dummy ZYMOLT_SCREENSHOT="$(pwd)/shot.bmp" \
    ./ZYMOLT.EXE >out.txt 2>err.txt &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^Zymolt$' | head -n 1)
[ -n "$window" ] || fail "no window titled Zymolt appeared"
xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard"
i=0
until [ -f shot.bmp ] && "$match" shot.bmp ZYMOLT.DA1 >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -le 60 ] || fail "the title picture never appeared"
    kill -0 "$pid" 2>/dev/null || fail "the game ended before the title"
    xdotool key x
    sleep 1
done

# Level 1; each piece is moved, pushed to the top, and settles at the end
# of its interval, when the next one comes in.
xdotool key 1
sleep 1
xdotool key 1
sleep 1.5
for shift in -4 0 4 8 -4 0 4; do
    moves=
    if [ "$shift" -lt 0 ]; then
        moves=$(yes Left | head -n $((-shift)) | tr '\n' ' ')
    elif [ "$shift" -gt 0 ]; then
        moves=$(yes Right | head -n "$shift" | tr '\n' ' ')
    fi
    # shellcheck disable=SC2086
    [ -n "$moves" ] && xdotool key --delay 40 $moves
    # shellcheck disable=SC2046
    xdotool key --delay 40 $(yes Up | head -n 18 | tr '\n' ' ')
    sleep 1.8
done
xdotool key Escape
sleep 3
xdotool type --delay 80 XVFB
xdotool key Return
sleep 3
xdotool key space
sleep 2
xdotool key 3
i=0
until grep -qF "$(head -n 1 ZYMOLT.DA6 | tr -d '\r')" out.txt 2>/dev/null; do
    i=$((i + 1))
    [ $i -le 100 ] || fail "the closing text never reached standard output"
    sleep 0.1
done
sleep 1
xdotool key space
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
kill -0 "$pid" 2>/dev/null && fail "the window did not close"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status, not 0"

grep -q "XVFB" ZYMOLT.DA4 || fail "the new high score is not in the table: $(cat ZYMOLT.DA4)"
set -- replays/*-table.zrc
[ $# -eq 1 ] && [ -f "$1" ] || fail "not one recording of a session that entered the table: $(ls replays)"
recording=$1
[ "$(ls replays | wc -l)" -eq 1 ] || fail "more than one recording: $(ls replays)"

# ---- zymolt-sim: the same final screen and the same table.
"$sim" --dir . --replay "$recording" --final-table "$work/sim-table.da4" --results "$work/results.txt" \
    >"$work/sim-out.txt" 2>"$work/sim-err.txt"
simstatus=$?
[ "$simstatus" -eq 0 ] || fail "zymolt-sim's replay ended with $simstatus: $(cat "$work/sim-err.txt")"
cmp -s "$work/sim-out.txt" out.txt || fail "zymolt-sim's final screen differs from the window's:
$(diff "$work/sim-out.txt" out.txt)"
cmp -s "$work/sim-table.da4" ZYMOLT.DA4 || fail "zymolt-sim's table differs from the window's"
grep -q "^Game 1: score [1-9][0-9]*, rows [1-9][0-9]*, level 1" "$work/results.txt" ||
    fail "the results do not show the game: $(cat "$work/results.txt")"

# Sends KEY to the replay's window ($window, process $pid), which must then
# end within 10 s with status 0 (WHAT: what the key should do; ERR: the
# replay's standard error), leaving the player's table and the recordings as
# they were.
replay_ends_on_a_key() {
    xdotool windowfocus --sync "$window" || fail "cannot give the replay's window the keyboard"
    xdotool key "$1"
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    kill -0 "$pid" 2>/dev/null && fail "a key did not $2"
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || fail "the replay ended with $status: $(cat "$3")"
    cmp -s ZYMOLT.DA4 table-before.da4 || fail "the replay wrote the player's table"
    [ "$(ls replays | wc -l)" -eq 1 ] || fail "the replay was recorded: $(ls replays)"
}

# ---- The window host replays it at its speed to the same final screen,
# writes nothing, and keeps the last screen until a key, as the session did.
cp table-before.da4 ZYMOLT.DA4
SDL_AUDIODRIVER=dummy ./ZYMOLT.EXE --replay "$recording" >out3.txt 2>err3.txt &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^Zymolt - replay of' | head -n 1)
[ -n "$window" ] || fail "no replay window appeared"
i=0
until grep -qF "$(head -n 1 ZYMOLT.DA6 | tr -d '\r')" out3.txt 2>/dev/null; do
    i=$((i + 1))
    [ $i -le 1200 ] || fail "the replay never reached the closing text"
    kill -0 "$pid" 2>/dev/null || fail "the replay ended before the closing text: $(cat err3.txt)"
    sleep 0.1
done
sleep 0.5
cmp -s out3.txt out.txt || fail "the window's replay ends on another screen:
$(diff out3.txt out.txt)"
kill -0 "$pid" 2>/dev/null || fail "the replay's window closed before a key"
replay_ends_on_a_key space "close the replay's window" err3.txt

# ---- Replayed again, a key stops it at once; nothing is written.
SDL_AUDIODRIVER=dummy ./ZYMOLT.EXE --replay "$recording" >out2.txt 2>err2.txt &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^Zymolt - replay of' | head -n 1)
[ -n "$window" ] || fail "no replay window appeared"
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the replay ended by itself within 3 s"
replay_ends_on_a_key x "stop the replay" err2.txt
echo "PASS"
