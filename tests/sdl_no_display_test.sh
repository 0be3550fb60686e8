#!/bin/sh
# Without a display the window host says so in one line and ends with status 1.
#   sdl_no_display_test.sh ZYMOLT.EXE
set -u
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: status $status, not 1"; exit 1; }
lines=$(printf '%s\n' "$err" | wc -l)
[ "$lines" -eq 1 ] || { echo "FAIL: $lines lines on standard error:"; echo "$err"; exit 1; }
case "$err" in
    *DISPLAY*WAYLAND_DISPLAY*) echo "PASS: $err" ;;
    *) echo "FAIL: the message names neither DISPLAY nor WAYLAND_DISPLAY: $err"; exit 1 ;;
esac
