#!/bin/sh
# The long soak: random solves under AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan preset), every failure checked to be one of the runtime's messages.
# Usage: scripts/soak.sh [solves (100000)] [seed]
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset asan
cmake --build --preset asan --target vantrel-soak
exec build/asan/tests/robustness/vantrel-soak "${1:-100000}" "${2:-20261216}"
