#!/bin/sh
# Builds the libFuzzer targets (fuzz preset, clang 14) and runs each on its
# committed seed corpus plus the corpus it grew before (build/fuzz/work).
# Usage: scripts/fuzz.sh [seconds per target (60)] [target ...]
# Targets: xvalue percentage solveline judgementline session. Fails on the first
# finding; the input that caused it is left in build/fuzz/work/ as
# <target>-crash-*, -timeout-*, -leak-* or -oom-*.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets="${*:-xvalue percentage solveline judgementline session}"

scripts/deps.sh clang-14 libclang-rt-14-dev
cmake --preset fuzz
build_targets=""
for t in $targets; do build_targets="$build_targets fuzz_$t"; done
# shellcheck disable=SC2086
cmake --build --preset fuzz --target $build_targets

for t in $targets; do
    work="build/fuzz/work/$t"
    mkdir -p "$work"
    echo "== fuzz_$t for $seconds s"
    # A solve can legitimately take seconds under the sanitizers; a minute
    # without an answer is a hang.
    build/fuzz/fuzz/fuzz_"$t" "$work" "fuzz/corpus/$t" \
        -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="build/fuzz/work/$t-" 2>"build/fuzz/work/$t.log" ||
        { tail -n 60 "build/fuzz/work/$t.log"; echo "fuzz_$t: finding above"; exit 1; }
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "build/fuzz/work/$t.log"
done
