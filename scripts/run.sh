#!/bin/sh
# Builds the program and runs its main job.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default
cmake --build --preset default
build/default/app/vantrel-demo
