#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The same 10,000 fits in C++, Python and R, to see what each binding adds
# per fit over the engine. Needs a build with the bindings and the
# benchmarks (the default preset builds both; a Release tree gives the
# engine's best figures).
# Usage: bench/binding-loops.sh [build folder (build/default)] [fits (10000)]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/default}
fits=${2:-10000}
"$build/bench/bench_binding_loop" "$fits"
PYTHONPATH="$build/bindings/python" /usr/bin/python3 bench/binding-loop.py "$fits"
R_LIBS="$build/bindings/r/r-library" Rscript bench/binding-loop.R "$fits"
