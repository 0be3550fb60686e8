#!/bin/sh
# Checks that the game installs and starts the way players get it:
#
#   1. `cmake --install` into a scratch prefix; the launcher `zymolt` is run
#      under a virtual X display with a fresh HOME: it must make the player's
#      own game folder, start the game there, survive a short game and quit
#      with status 0 and the closing text.
#   2. The Debian package from cpack: its control data (the SDL2 runtime as a
#      dependency, never the -dev package) and its file list.
#   3. When run as root (or with sudo) and no zymolt package is installed yet:
#      dpkg -i, the same start as in 1 with `zymolt` from the PATH, dpkg -r.
#
#   tools/check-package.sh [BUILD_FOLDER]      (default: build)
#
# Needs xvfb-run and xdotool (tools/setup-debian.sh installs them) and a build
# folder configured with the window host.  KEEP=1 keeps the scratch folder
# (the runs' output, the control data, the dpkg log).
set -eu

if [ "${1:-}" = "--inside-display" ]; then
    # One start of the game under the virtual display (see play_once below).
    launcher=$2
    out=$3
    SDL_AUDIODRIVER=dummy "$launcher" >"$out.stdout" 2>"$out.stderr" &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name '^Zymolt$' | head -n 1) || true
    if [ -z "$window" ]; then
        echo "no game window appeared" >&2
        kill "$pid" 2>/dev/null || true
        exit 1
    fi
    xdotool windowfocus --sync "$window"
    # Any key ends the start-up pauses and is otherwise ignored, also at
    # the menu.
    for _ in 1 2 3 4; do xdotool key x; sleep 1; done
    sleep 2                     # the title sound
    xdotool key 1; sleep 1      # play
    xdotool key 1; sleep 3      # at level 1, for a few rises
    xdotool key Escape; sleep 2 # end the game: the high scores
    xdotool key space; sleep 1  # back to the title
    xdotool key 3               # quit
    sleep 6                     # the closing text's pause
    # The window keeps the closing text until a key.
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the window closed by itself after 3 was pressed" >&2
        exit 1
    fi
    xdotool key space
    i=0
    while kill -0 "$pid" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 30 ]; then
            echo "the game did not end after 3 and a key were pressed" >&2
            kill "$pid" 2>/dev/null || true
            exit 1
        fi
        sleep 1
    done
    status=0
    wait "$pid" || status=$?
    echo "$status" >"$out.status"
    exit 0
fi

cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || { echo "$build is not a configured build folder" >&2; exit 2; }
build=$(cd "$build" && pwd)
for tool in xvfb-run xdotool dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (tools/setup-debian.sh)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zymolt-package-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# Starts the game through `launcher` with HOME=`home` under a virtual display,
# plays briefly, quits, and checks what a player would see.
play_once() {
    launcher=$1 home=$2 data=$3 label=$4
    mkdir -p "$home"
    out="$work/run-$label"
    if ! env -u XDG_DATA_HOME HOME="$home" \
        xvfb-run -a -s "-screen 0 1024x768x24" "$root/tools/check-package.sh" \
        --inside-display "$launcher" "$out"; then
        fail "$label: the game did not start and quit (stderr: $(cat "$out.stderr" 2>/dev/null))"
        return
    fi
    status=$(cat "$out.status")
    [ "$status" = 0 ] && pass "$label: quit with status 0" || fail "$label: exit status $status"
    # The closing text's first line (the file has CR LF line ends).
    if grep -qF "$(head -n 1 "$data/ZYMOLT.DA6" | tr -d '\r')" "$out.stdout"; then
        pass "$label: closing text shown"
    else
        fail "$label: no closing text on standard output"
    fi
    game="$home/.local/share/zymolt"
    if [ -f "$game/ZYMOLT.DA4" ] && [ ! -L "$game/ZYMOLT.DA4" ] && [ -w "$game/ZYMOLT.DA4" ] &&
        cmp -s "$game/ZYMOLT.DA4" "$data/ZYMOLT.DA4"; then
        pass "$label: the player's own copy of the high-score table"
    else
        fail "$label: no writable copy of the high-score table in $game"
    fi
    for f in ZYMOLT.EXE PIECE.DAT ZYMOLT.DA1 LEVEL1.PIC LEVEL10.PIC ZYMOLT.DA6; do
        [ -e "$game/$f" ] || fail "$label: $f missing from the player's game folder"
    done
}

echo "== build"
# What is installed; cpack builds the rest of the project itself.
cmake --build "$build" --target zymolt_exe game_folder icon >/dev/null
[ -x "$build/game/ZYMOLT.EXE" ] || { echo "the window host ZYMOLT.EXE is not built in $build" >&2; exit 2; }

echo "== cmake --install into a scratch prefix"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/zymolt lib/zymolt/ZYMOLT.EXE share/zymolt/PIECE.DAT share/zymolt/ZYMOLT.DA4 \
    share/zymolt/ZYMOLT.DA6 share/zymolt/LEVEL10.PIC share/applications/zymolt.desktop \
    share/icons/hicolor/128x128/apps/zymolt.png share/doc/zymolt/copyright; do
    [ -e "$prefix/$f" ] || fail "install: $f missing"
done
# Debian's machine-readable form, with the licence of LICENSE.
if head -n 1 "$prefix/share/doc/zymolt/copyright" 2>/dev/null |
    grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
    grep -qx "License: Expat" "$prefix/share/doc/zymolt/copyright" &&
    grep -qF " Permission is hereby granted, free of charge" "$prefix/share/doc/zymolt/copyright"; then
    pass "install: the copyright file"
else
    fail "install: share/doc/zymolt/copyright is not a machine-readable copyright file"
fi
cmp -s "$prefix/share/zymolt/ZYMOLT.DA4" data/ZYMOLT.DA4 &&
    pass "install: the delivered high-score table" || fail "install: ZYMOLT.DA4 is not the delivered table"
play_once "$prefix/bin/zymolt" "$work/home-install" "$prefix/share/zymolt" install
# The installed files stay as they were.
cmp -s "$prefix/share/zymolt/ZYMOLT.DA4" data/ZYMOLT.DA4 ||
    fail "install: the installed high-score table was changed"

echo "== Debian package"
(cd "$build" && rm -f ./*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { fail "cpack made no package"; exit 1; }
echo "$deb"
dpkg-deb -I "$deb" >"$work/control"
sed -n '/^ [A-Z][A-Za-z-]*:/,$p' "$work/control"
depends=$(sed -n 's/^ *Depends: //p' "$work/control")
case "$depends" in *libsdl2-2.0-0*) pass "package: depends on the SDL2 runtime" ;;
    *) fail "package: no dependency on libsdl2-2.0-0" ;; esac
case "$depends" in *-dev*) fail "package: depends on a -dev package" ;; esac
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/files"
for f in ./usr/bin/zymolt ./usr/lib/zymolt/ZYMOLT.EXE ./usr/share/zymolt/PIECE.DAT \
    ./usr/share/zymolt/ZYMOLT.DA4 ./usr/share/zymolt/LEVEL1.PIC \
    ./usr/share/applications/zymolt.desktop ./usr/share/icons/hicolor/128x128/apps/zymolt.png \
    ./usr/share/doc/zymolt/copyright; do
    grep -qx "$f" "$work/files" || fail "package: $f missing"
done
# A summary and a long description of several lines.
lines=$(sed -n '/^ Description:/,/^ [A-Z][A-Za-z-]*:/p' "$work/control" | grep -c .)
[ "$lines" -ge 5 ] && pass "package: a long description" || fail "package: no long description"
pass "package: $(grep -c . "$work/files") entries"

echo "== dpkg -i, start, dpkg -r"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo="sudo -n"
else
    sudo=none
fi
if [ "$sudo" = none ]; then
    echo "skipped: needs root or sudo"
elif dpkg-query -W -f='${Status}' zymolt 2>/dev/null | grep -q "install ok installed"; then
    echo "skipped: a zymolt package is installed already; not touching it"
else
    if $sudo dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then
        pass "dpkg -i"
        launcher=$(command -v zymolt || true)
        [ "$launcher" = /usr/bin/zymolt ] || fail "zymolt is not /usr/bin/zymolt on the PATH"
        play_once zymolt "$work/home-package" /usr/share/zymolt package
        $sudo dpkg -r zymolt >>"$work/dpkg.log" 2>&1 && pass "dpkg -r" || fail "dpkg -r"
        [ ! -e /usr/bin/zymolt ] || fail "dpkg -r left /usr/bin/zymolt"
    else
        fail "dpkg -i: $(tail -n 5 "$work/dpkg.log")"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all package checks passed"
