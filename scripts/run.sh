#!/bin/sh
# Builds the program and starts the calculator window.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default
cmake --build --preset default
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    exec build/default/calculator/vantrel
fi
# No display to show a window on: solve the calculator's first example instead.
echo "No display found; solving the first example with the command-line solver." >&2
exec build/default/solvetool/vantrel-solve 5 0.15 15 0.75
