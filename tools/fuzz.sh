#!/bin/bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time on its seed
# corpus.  Usage: tools/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DZYMOLT_FUZZ=ON -DZYMOLT_SDL=OFF -DZYMOLT_BENCH=OFF >/dev/null
targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target $targets
for t in $targets; do
    work="build-fuzz/corpus/$t"
    mkdir -p "$work"
    if [ -d "tests/fuzz/corpus/$t" ]; then cp -r "tests/fuzz/corpus/$t/." "$work/"; fi
    echo "== fuzzing $t for ${SECONDS_PER_TARGET}s"
    "build-fuzz/tests/fuzz/$t" -max_total_time="$SECONDS_PER_TARGET" -max_len=8192 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work" 2>&1 | tail -n 12
done
