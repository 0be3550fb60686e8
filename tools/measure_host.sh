#!/bin/sh
# Measures the window host ZYMOLT.EXE under a virtual X display:
#   - CPU use and resident memory at the main menu over 20 s, for each of the
#     two ways of presenting (the window surface and SDL's renderer), and of
#     an idle SDL window that only waits for events, the floor;
#   - key-to-screen latency: from a key press reaching the host to the first
#     present after it, for arrow keys during a game;
#   - the title sweep as recorded through SDL's disk audio driver, tone by
#     tone against the frequencies and lengths the program asks for.
#
#   tools/measure_host.sh [BUILD_FOLDER]      (default: build)
# Needs xvfb-run and xdotool; the build folder must hold the staged game
# (ZYMOLT.EXE and its files) and the tools zymolt-bmp-match and
# zymolt-tone-report.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
game=$build/game
match=$build/tools/host_measure/zymolt-bmp-match
report=$build/tools/host_measure/zymolt-tone-report
idle=$build/tools/host_measure/zymolt-idle-window
for f in "$game/ZYMOLT.EXE" "$match" "$report" "$idle"; do
    [ -x "$f" ] || { echo "missing $f: build the project first" >&2; exit 2; }
done
game=$(cd "$game" && pwd) match=$(cd "$(dirname "$match")" && pwd)/zymolt-bmp-match
report=$(cd "$(dirname "$report")" && pwd)/zymolt-tone-report
idle=$(cd "$(dirname "$idle")" && pwd)/zymolt-idle-window

if [ -z "${ZYMOLT_MEASURE_INSIDE:-}" ]; then
    # Again, inside a virtual display of its own.
    ZYMOLT_MEASURE_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zymolt-measure-XXXXXX")
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
find "$game" -maxdepth 1 -type f -exec cp {} "$work"/ \;
cd "$work"

# Starts the game with the given environment, waits for the title and the
# end of the title sweep.
start_to_menu() {
    rm -f shot.bmp
    env "$@" ZYMOLT_SCREENSHOT="$work/shot.bmp" ./ZYMOLT.EXE >out.txt 2>err.txt &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name '^Zymolt$' | head -n 1)
    xdotool windowfocus --sync "$window"
    i=0
    until [ -f shot.bmp ] && "$match" shot.bmp ZYMOLT.DA1 >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -lt 60 ] || { echo "the title never appeared" >&2; exit 1; }
        sleep 1
        xdotool key x
    done
    sleep 3  # the sweep lasts one second
}

stop_game() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}

cpu_ticks() {  # user + system clock ticks of the process
    awk '{ print $14 + $15 }' "/proc/$pid/stat"
}

# SDL's disk audio driver paces itself in whole milliseconds: by default 10 ms
# for each 512-frame buffer of 10.67 ms, a clock 6.7% fast, far beyond any
# sound card.  11 ms makes it run a little slow instead, as real devices may.
disk="SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=11"

hz=$(getconf CLK_TCK)
echo "== Idle at the menu, 20 s (audio through the disk driver into /dev/null)"
for presenter in surface renderer; do
    start_to_menu ZYMOLT_PRESENTER=$presenter $disk SDL_DISKAUDIOFILE=/dev/null
    t0=$(cpu_ticks)
    sleep 20
    t1=$(cpu_ticks)
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
    cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) * 100 / (hz * 20) }')
    echo "$presenter: CPU $cpu % of one core, resident $((rss / 1024)) MiB (peak $((hwm / 1024)) MiB)"
    stop_game
done
"$idle" &
pid=$!
timeout 30 xdotool search --sync --name '^Idle window$' >/dev/null
sleep 3
t0=$(cpu_ticks)
sleep 20
t1=$(cpu_ticks)
cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) * 100 / (hz * 20) }')
echo "an idle SDL window that only waits for events: CPU $cpu % of one core"
stop_game

echo "== Key to screen: arrow keys in a game (window surface)"
start_to_menu SDL_AUDIODRIVER=dummy ZYMOLT_HOST_LOG="$work/host.log"
xdotool key 1
sleep 2
xdotool key 5
sleep 3
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
    xdotool key Left
    sleep 0.3
    xdotool key Right
    sleep 0.3
done
stop_game
awk '
    /key 0,75$/ || /key 0,77$/ { pending = $1; next }
    /present/ && pending != "" { d = $1 - pending; n++; sum += d; if (d > max) max = d; pending = "" }
    END { if (n) printf "%d keys: mean %.1f ms, worst %.1f ms from key to present\n", n, sum / n, max }
' host.log

echo "== Title sweep through the disk audio driver (48 kHz mono float)"
start_to_menu $disk SDL_DISKAUDIOFILE="$work/sweep.raw"
stop_game
"$report" sweep.raw 48000 f32 | tail -n 3
echo "(full table: $report FILE 48000 f32)"
