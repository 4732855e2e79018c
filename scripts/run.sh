#!/bin/sh
# Builds the program and starts the calculator window.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default
cmake --build --preset default
if [ -x build/default/app/vantrel ]; then
    exec build/default/app/vantrel
fi
# Without the window (built without Qt): solve the first worked example.
exec build/default/app/vantrel-solve 5 0.15 15 0.75
