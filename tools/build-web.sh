#!/bin/sh
# Builds the browser version of the game into one static folder,
# WEB_BUILD/web: index.html, page.js, zymolt.js, zymolt.wasm, zymolt.data and
# the icons.
#
#   tools/build-web.sh [WEB_BUILD [NATIVE_BUILD]]     (default: build-web, build)
#
# Uses Debian's emscripten (3.1.6), whose system libraries come prebuilt in
# /usr/share/emscripten/cache, so nothing is downloaded or built for it.  The
# data files come from a native build's staged game folder (the picture
# generator runs on this machine), and so do the icons; NATIVE_BUILD is
# configured if it is not.
set -eu
cd "$(dirname "$0")/.."
WEB_BUILD=${1:-build-web}
NATIVE_BUILD=${2:-build}

if ! command -v emcmake >/dev/null 2>&1; then
    echo "emscripten is not installed: apt-get install emscripten (tools/setup-debian.sh does)" >&2
    exit 1
fi
# emcc runs parts of itself on node and needs Debian's node modules (acorn),
# which a node from elsewhere on the PATH does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

if [ ! -f "$NATIVE_BUILD/CMakeCache.txt" ]; then
    cmake --preset dev -B "$NATIVE_BUILD" >/dev/null
fi
cmake --build "$NATIVE_BUILD" --target game_folder icon
GAME_DIR=$(cd "$NATIVE_BUILD/game" && pwd)
ICON_DIR=$(cd "$NATIVE_BUILD/icons" && pwd)

# The "web" preset (CMakePresets.json), its data from this native build.
emcmake cmake --preset web -B "$WEB_BUILD" \
    -DZYMOLT_WEB_GAME_DIR="$GAME_DIR" -DZYMOLT_WEB_ICON_DIR="$ICON_DIR" >/dev/null
cmake --build "$WEB_BUILD"
echo "The page is in $WEB_BUILD/web.  Serve it with"
echo "  python3 -m http.server --bind 127.0.0.1 --directory $WEB_BUILD/web 8000"
echo "and open http://127.0.0.1:8000/"
