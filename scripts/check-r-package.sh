#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# R CMD check of the R package as a built tree prepared it (the package folder
# with its src/Makevars in <build>/bindings/r/vantrel): R CMD build, then
# R CMD check --no-manual on the tarball in a scratch folder. Passes only
# with "Status: OK" (no error, warning or note). The installed size is not
# checked: a build with debug information makes the shared object large,
# the packaged one is stripped.
# Usage: scripts/check-r-package.sh [build folder (build/default)] [scratch folder]
set -eu
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/default}")
package="$build/bindings/r/vantrel"
[ -f "$package/src/Makevars" ] || {
    echo "check-r-package: no prepared package in $package (configure with the bindings first)" >&2
    exit 2
}
scratch=${2:-$build/bindings/r/check}
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"
# The make flags of a build that runs this must not reach R's make; the
# package's own tests run as a user's would, without the build's tool.
unset MAKEFLAGS MFLAGS MAKELEVEL VANTREL_SOURCE_DIR VANTREL_SOLVE
export _R_CHECK_PKG_SIZES_=false _R_CHECK_FORCE_SUGGESTS_=false
R CMD build --no-build-vignettes "$package" >build.log 2>&1 || { cat build.log; exit 1; }
status=0
R CMD check --no-manual vantrel_*.tar.gz >check.log 2>&1 || status=$?
cat check.log
if [ "$status" -ne 0 ] || ! grep -q '^Status: OK' check.log; then
    echo "check-r-package: R CMD check did not pass cleanly (see above)"
    exit 1
fi
