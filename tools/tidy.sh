#!/bin/bash
# Runs clang-tidy with the project's checks (.clang-tidy) over every C++
# source of a configured build (its compile_commands.json); any finding fails.
#
#   tools/tidy.sh [BUILD [FILE...]]     (default: build, every source)
#
# Run it before landing; tools/test.sh runs it on its own build.  A source
# that only the browser build or the fuzz build compiles is not in a native
# build's database and is left out.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -gt 0 ] && shift
[ -f "$build/compile_commands.json" ] || {
    echo "tidy: $build/compile_commands.json is missing: configure the build first (cmake --preset dev)" >&2
    exit 2
}
command -v run-clang-tidy >/dev/null || { echo "tidy: run-clang-tidy is missing (apt-get install clang-tidy)" >&2; exit 2; }
root=$(pwd)
if [ $# -gt 0 ]; then
    files=("$@")
else
    # The project's own sources, not the generated ones in the build folders.
    files=("$root/(machine|tables|pictures|game|scores|shell|hosts|tests|tools|bench)/")
fi
jobs=$(nproc 2>/dev/null || echo 2)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if run-clang-tidy -p "$build" -j "$jobs" -quiet "${files[@]}" >"$log" 2>&1; then
    echo "tidy: clean"
else
    grep -E "(warning|error):" "$log" | sort -u || cat "$log"
    echo "tidy: findings above (checks: .clang-tidy)" >&2
    exit 1
fi
