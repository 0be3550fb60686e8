#!/bin/bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time on its seed
# corpus.  Usage: tools/fuzz.sh [seconds per target, default 60]
#
# Every finding (a crash, a broken check, a hang past -timeout, memory past
# -rss_limit_mb) leaves its input in the artifact folder, build-fuzz/artifacts/
# <target>/ or ZYMOLT_FUZZ_ARTIFACTS/<target>/ (an absolute path: the targets
# run each input in a scratch folder of their own), and the command that
# reproduces it is printed.  All targets run; the script fails at the end if
# any of them found something.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-60}
root=$(pwd)
artifacts=${ZYMOLT_FUZZ_ARTIFACTS:-$root/build-fuzz/artifacts}
case "$artifacts" in
    /*) ;;
    *) artifacts=$root/$artifacts ;;
esac
# The "fuzz" preset (CMakePresets.json): clang, in build-fuzz.
cmake --preset fuzz >/dev/null
targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target $targets
mkdir -p build-fuzz/logs
found=()
for t in $targets; do
    work="build-fuzz/corpus/$t"
    mkdir -p "$work" "$artifacts/$t"
    if [ -d "tests/fuzz/corpus/$t" ]; then cp -r "tests/fuzz/corpus/$t/." "$work/"; fi
    log="build-fuzz/logs/$t.log"
    echo "== fuzzing $t for ${SECONDS_PER_TARGET}s"
    if "build-fuzz/tests/fuzz/$t" -max_total_time="$SECONDS_PER_TARGET" -max_len=8192 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$t/" "$work" >"$log" 2>&1; then
        tail -n 12 "$log"
    else
        tail -n 60 "$log"
        input=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
        if [ -z "$input" ]; then input=$(ls -t "$artifacts/$t/"* 2>/dev/null | head -n 1 || true); fi
        echo "== $t found a failure (whole log: $root/$log)"
        echo "   its input: ${input:-none written}"
        echo "   reproduce: $root/build-fuzz/tests/fuzz/$t ${input:-}"
        found+=("$t")
    fi
done
if [ ${#found[@]} -gt 0 ]; then
    echo "== findings in: ${found[*]}; their inputs are in $artifacts"
    exit 1
fi
