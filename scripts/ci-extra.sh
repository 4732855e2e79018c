#!/bin/sh
# CI beyond the README's test command: the sanitizer build with every test,
# then a short run of each fuzz target on its corpus.
# Usage: scripts/ci-extra.sh [seconds per fuzz target (60)]
set -eu
cd "$(dirname "$0")/.."
start=$(date +%s)

scripts/deps.sh
cmake --preset asan
cmake --build --preset asan
# Qt's widgets need no display for the window tests. The C library's own
# leak in newlocale() is not the program's.
QT_QPA_PLATFORM=offscreen LSAN_OPTIONS="suppressions=$(pwd)/tests/robustness/lsan-glibc.supp" \
    ctest --preset asan
echo "asan build and tests: $(( $(date +%s) - start )) s"

scripts/fuzz.sh "${1:-60}"
echo "ci-extra: $(( $(date +%s) - start )) s in all"
