#!/bin/sh
# Builds everything with the default preset and runs every test through CTest.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
