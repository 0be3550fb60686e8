#!/bin/sh
# Builds the browser version and runs its browser test in headless Chromium.
#
#   tools/test-web.sh [WEB_BUILD [NATIVE_BUILD]]     (default: build-web, build)
#
# The test's screenshots go to WEB_BUILD/screenshots.
set -eu
cd "$(dirname "$0")/.."
WEB_BUILD=${1:-build-web}
NATIVE_BUILD=${2:-build}
tools/build-web.sh "$WEB_BUILD" "$NATIVE_BUILD"
# Debian's python3, which has python3-websocket (not one of a version manager's).
# The damaged table's ending is compared with zymolt-sim's when it is built.
SIM="$NATIVE_BUILD/hosts/sim/zymolt-sim"
[ -x "$SIM" ] || SIM=""
/usr/bin/python3 tests/web/browser_test.py "$WEB_BUILD/web" "$WEB_BUILD/web-pack" \
    "$WEB_BUILD/screenshots" $SIM
