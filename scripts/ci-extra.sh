#!/bin/sh
# CI beyond the README's test command: a short run of each fuzz target on its
# corpus, then the sanitizer build with every test.
# Usage: scripts/ci-extra.sh [seconds per fuzz target (60)]
#
# When VANTREL_CI_START holds the run's start (seconds since the epoch), each
# stage runs only if the run can still end within an hour: the fuzz targets
# (about five minutes with their build) while 10 minutes remain, the
# sanitizer build and its tests (about 20 minutes on a 2-core machine, longer
# where the test command was slower) only when the run has taken at most 25
# minutes so far. What is left out is said.
set -eu
cd "$(dirname "$0")/.."
start=$(date +%s)
run_start=${VANTREL_CI_START:-$start}
hour=3600

elapsed() { echo $(( $(date +%s) - run_start )); }

if [ "$(elapsed)" -gt $(( hour - 600 )) ]; then
    echo "ci-extra: fuzz runs left out: the run has taken $(elapsed) s already"
else
    scripts/fuzz.sh "${1:-60}"
fi

if [ "$(elapsed)" -gt 1500 ]; then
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
echo "ci-extra: $(( $(date +%s) - start )) s in all"
