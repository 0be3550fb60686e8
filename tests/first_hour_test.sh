#!/bin/bash
# A newcomer's first hour: the build steps of the README and of the guide
# (docs/architecture.md), followed in the order they are written, on a copy of
# the source tree, must leave every test step with tests to run.  A play build
# that switched the tests off in the folder the guide's tests then used was
# once such a trap: ctest found no test and said nothing.
#
#   first_hour_test.sh SOURCE_DIR
#
# Only configures: the trap lies in the folders and their cached options, and
# ctest -N lists the tests CMake registered (the GoogleTest cases join them
# when the build has run).
set -euo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tar -C "$src" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$scratch" -xf -
cd "$scratch"

# Every cmake or ctest command with a preset, and every run of tools/play.sh
# in a block of commands, as the two documents give them, in order.
steps=$(grep -hE '^    |`' README.md docs/architecture.md |
    grep -oE '(cmake (--build |--workflow )?--preset [a-z]+|ctest --preset [a-z]+|^    tools/play\.sh)' |
    sed 's/^ *//')
[ -n "$steps" ] || { echo "no build steps found in README.md and docs/architecture.md" >&2; exit 1; }

tested=0
check_tests() {  # the test preset $1 must list tests
    local listed
    listed=$(ctest --preset "$1" -N 2>&1) || { echo "$listed" >&2; echo "ctest --preset $1 failed" >&2; exit 1; }
    local count
    count=$(echo "$listed" | sed -n 's/^Total Tests: //p')
    if [ -z "$count" ] || [ "$count" -eq 0 ]; then
        echo "$listed" >&2
        echo "after the documented steps, ctest --preset $1 finds no test" >&2
        exit 1
    fi
    echo "   ctest --preset $1 finds $count tests before the build"
    tested=$((tested + 1))
}

while read -r step; do
    echo "-- $step"
    set -- $step
    case "$step" in
        tools/play.sh)
            # Its configure steps (it then builds and opens the window).
            grep -oE 'cmake --preset [a-z]+' tools/play.sh | while read -r configure; do
                $configure >/dev/null
            done
            ;;
        # The browser build needs emscripten and a native build's game folder;
        # tools/test-web.sh checks it.
        "cmake --preset web") ;;
        "cmake --preset "*) "$@" >/dev/null ;;
        "cmake --build --preset "*) ;;  # building changes no option
        "cmake --workflow --preset "*)
            cmake --preset "$4" >/dev/null
            check_tests "$4"
            ;;
        "ctest --preset "*) check_tests "$3" ;;
    esac
done <<<"$steps"
[ "$tested" -gt 0 ] || { echo "the documents run no test preset" >&2; exit 1; }
echo "every documented test step finds its tests"
