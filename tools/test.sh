#!/bin/bash
# Sets up, builds (warnings as errors) and runs every test: the normal build
# and its static checks, a build and install without the tests, the browser version in headless
# Chromium and Firefox, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a bounded run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh test
JOBS=$(nproc 2>/dev/null || echo 2)

echo "== formatting (.clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== build and tests"
# The presets of CMakePresets.json, each in a folder of its own: "dev" here in
# build-ci, "play" for the install, "asan", and "fuzz" in tools/fuzz.sh.
cmake --preset dev -B build-ci
cmake --build build-ci -j "$JOBS"
ctest --test-dir build-ci --output-on-failure -j "$JOBS"

echo "== static checks (clang-tidy, .clang-tidy)"
tools/tidy.sh build-ci

echo "== build and install without the tests (neither GoogleTest nor Google Benchmark)"
# What a player's install needs: the configure must not look for the test
# libraries, and the install targets alone must build and install.
cmake --preset play -B build-notest -DZYMOLT_WERROR=ON \
    --no-warn-unused-cli -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build build-notest -j "$JOBS" --target zymolt_exe game_folder icon
rm -rf build-notest/prefix
cmake --install build-notest --prefix build-notest/prefix >/dev/null
[ -x build-notest/prefix/lib/zymolt/ZYMOLT.EXE ] && [ -f build-notest/prefix/share/zymolt/LEVEL10.PIC ] ||
    { echo "the install without the tests is incomplete" >&2; exit 1; }

echo "== the browser version: build and browser test"
if command -v emcmake >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1 &&
    command -v firefox-esr >/dev/null 2>&1; then
    tools/test-web.sh build-web build-ci
else
    echo "emscripten, chromium or firefox-esr is missing: the browser version is not tested"
fi

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan
cmake --build --preset asan -j "$JOBS"
ctest --preset asan -j "$JOBS"

echo "== fuzzing"
tools/fuzz.sh "${ZYMOLT_FUZZ_SECONDS:-45}"
