#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: a Release build with the `package` preset (no
# tests, no benchmarks) in build/package, then CPack's DEB generator.
# The package is build/package/vantrel_<version>_<architecture>.deb; its
# full path is the last line printed. The Python module's and the R
# package's packages (python3-vantrel, r-other-vantrel) are beside it, their
# paths printed just before.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
# Time stamps inside the package (the manual page dates) come from the last
# commit, so building the same commit again gives the same files.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi
cmake --preset package
cmake --build --preset package
# Whatever the install rules create without explicit permissions gets the
# usual 0644 and 0755, not the caller's umask.
umask 022
# With the bindings, each package is made by a run of its own, which gives
# it its own summary line (packaging/CPackComponent.cmake).
(
    cd build/package
    rm -f vantrel_*.deb python3-vantrel_*.deb r-other-vantrel_*.deb
    if grep -q '^VANTREL_BUILD_BINDINGS:BOOL=ON' CMakeCache.txt; then
        for component in Unspecified python r; do
            cpack -G DEB -D CPACK_COMPONENTS_ALL=$component
        done
    else
        cpack -G DEB
    fi
)
for other in python3-vantrel r-other-vantrel; do
    ls "$(pwd)"/build/package/${other}_*.deb 2>/dev/null || true
done
ls "$(pwd)"/build/package/vantrel_*.deb
