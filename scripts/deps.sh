#!/bin/sh
# Installs the Debian 12 packages the build needs, when any is missing.
# Usage: scripts/deps.sh [extra-package ...]
set -eu

packages="g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev libboost-dev qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core $*"

# Manual pages, the desktop-file and metainfo checks, the Debian package.
packages="$packages help2man groff-base desktop-file-utils appstream dpkg-dev file"
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
