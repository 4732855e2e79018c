#!/bin/sh
# Installs the Debian 12 packages the build and the tests use, when any is
# missing: as root with apt-get, otherwise through sudo; with neither it says
# what to run and fails.
# Usage: scripts/deps.sh [extra-package ...]
#        scripts/deps.sh --list    prints the packages, one a line
set -eu

# One package a line, so additions merge without conflicts.
packages="
appstream
cmake
desktop-file-utils
dpkg-dev
file
fonts-dejavu-core
fonts-droid-fallback
fonts-liberation2
g++
groff-base
help2man
libbenchmark-dev
libboost-dev
libgl-dev
libgmock-dev
libgtest-dev
libqt6svg6
locales
make
nlohmann-json3-dev
poppler-utils
pybind11-dev
python3-dev
python3-html5lib
python3-pytest
qt6-base-dev
qt6-svg-dev
r-base-dev
r-cran-rcpp
r-cran-tinytest
shared-mime-info
"
# fonts-liberation2: the calculator's preferred face; fonts-dejavu-core its
#   fallback and the face of the single-font layout test.
# fonts-droid-fallback: the glyphs the Latin faces lack (an expert's name in
#   Chinese, say) for the report's PDF.
# poppler-utils: the report test renders the PDF (pdftoppm) and reads its
#   text (pdftotext).
# python3-html5lib: the hostile-session test parses the HTML report as a
#   browser does (run with /usr/bin/python3).
# shared-mime-info: the session file type's check (update-mime-database).
# libqt6svg6: Qt's SVG icon engine and image plugin, for the window icon.
# nlohmann-json3-dev: reading and writing session files (header only).
# locales: the locale sources the comma-separator tests compile.
# pybind11-dev, python3-dev: the Python module (bindings/python); python3-pytest
#   its tests, run with Debian's /usr/bin/python3.
# r-base-dev, r-cran-rcpp: the R package (bindings/r); r-cran-tinytest its
#   tests.
# help2man, groff-base, desktop-file-utils, appstream, dpkg-dev, file: the
#   manual pages, the desktop-file and metainfo checks, the Debian package.

if [ "${1:-}" = "--list" ]; then
    for p in $packages; do echo "$p"; done
    exit 0
fi
packages="$packages $*"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "scripts/deps.sh: missing:$missing" >&2
    echo "This user is not root and sudo is not installed, so they cannot be installed here." >&2
    echo "Run as root:" >&2
    echo "    apt-get update && apt-get install -y --no-install-recommends$missing" >&2
    exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
