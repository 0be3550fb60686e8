#!/bin/sh
# Builds the browser version and runs its browser test in headless Chromium
# and headless Firefox, one after the other.
#
#   tools/test-web.sh [WEB_BUILD [NATIVE_BUILD [--engine chromium|firefox]]]
#                                                 (default: build-web, build, both)
#
# The test's screenshots go to WEB_BUILD/screenshots/<engine>.
set -eu
cd "$(dirname "$0")/.."
WEB_BUILD=${1:-build-web}
NATIVE_BUILD=${2:-build}
[ $# -gt 2 ] && shift 2 || set --
tools/build-web.sh "$WEB_BUILD" "$NATIVE_BUILD"
# Debian's python3, which has python3-websocket (not one of a version manager's).
# The damaged table's ending is compared with zymolt-sim's when it is built.
SIM="$NATIVE_BUILD/hosts/sim/zymolt-sim"
[ -x "$SIM" ] || SIM=""
/usr/bin/python3 tests/web/browser_test.py "$@" "$WEB_BUILD/web" "$WEB_BUILD/web-pack" \
    "$WEB_BUILD/screenshots" $SIM
