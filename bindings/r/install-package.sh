#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the R package folder into a library folder with R CMD INSTALL,
# quietly: the installer's output is shown only when it fails.
# Usage: install-package.sh R LIBRARY PACKAGE-FOLDER LOG [R CMD INSTALL option ...]
set -eu
r=$1 library=$2 package=$3 log=$4
shift 4
mkdir -p "$library"
# make's own flags from the build that runs this must not reach R's make.
unset MAKEFLAGS MFLAGS MAKELEVEL
# R's make knows nothing of the engine's headers and libraries, so the
# package's code is compiled afresh (--preclean) whenever they change.
if ! "$r" CMD INSTALL --no-multiarch --preclean "$@" --library="$library" "$package" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
