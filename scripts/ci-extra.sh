#!/bin/sh
# CI beyond the README's test command: the sanitizer build with every test,
# then a short run of each fuzz target on its corpus.
# Usage: scripts/ci-extra.sh [seconds per fuzz target (60)]
#
# When VANTREL_CI_START holds the run's start (seconds since the epoch), each
# stage runs only if the run can still end within an hour: the sanitizer
# build and its tests take about as long again as the test command did, so
# they are left out when the test command took more than 20 minutes, and the
# fuzz targets (about five minutes with their build) when less than 10
# minutes remain. What is left out is said.
set -eu
cd "$(dirname "$0")/.."
start=$(date +%s)
run_start=${VANTREL_CI_START:-$start}
hour_budget=3600

elapsed() { echo $(( $(date +%s) - run_start )); }

if [ "$(elapsed)" -gt 1200 ]; then
    echo "ci-extra: sanitizer build and tests left out: the run has taken $(elapsed) s already, and they would take it past an hour on this machine"
else
    scripts/deps.sh
    cmake --preset asan
    cmake --build --preset asan
    # Qt's widgets need no display for the window tests. The C library's own
    # leak in newlocale() is not the program's.
    QT_QPA_PLATFORM=offscreen LSAN_OPTIONS="suppressions=$(pwd)/tests/robustness/lsan-glibc.supp" \
        ctest --preset asan
    echo "asan build and tests: $(( $(date +%s) - start )) s"
fi

if [ "$(elapsed)" -gt $(( hour_budget - 600 )) ]; then
    echo "ci-extra: fuzz runs left out: the run has taken $(elapsed) s already"
else
    scripts/fuzz.sh "${1:-60}"
fi
echo "ci-extra: $(( $(date +%s) - start )) s in all"
