#!/bin/sh
# Sets up, builds (warnings as errors) and runs every test.
set -eu
cd "$(dirname "$0")/.."
tools/setup-debian.sh
JOBS=$(nproc 2>/dev/null || echo 2)

echo "== build and tests"
cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYMOLT_WERROR=ON
cmake --build build-ci -j "$JOBS"
ctest --test-dir build-ci --output-on-failure -j "$JOBS"
