#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the desktop entry with desktop-file-validate and the AppStream
# metainfo with appstreamcli (no network: the screenshot's address is not
# fetched), and checks the metainfo's newest release is this version.
# Usage: check-desktop-files.sh desktop <file>
#        check-desktop-files.sh metainfo <file> <version>
# Exits 77 (skipped) when the validator is missing.
set -u
kind=$1
file=$2
case $kind in
    desktop)
        if ! command -v desktop-file-validate >/dev/null 2>&1; then
            echo "skipped: desktop-file-validate is not installed (Debian package desktop-file-utils)"
            exit 77
        fi
        # Errors fail the exit status; warnings only print, and count too.
        report=$(desktop-file-validate "$file" 2>&1)
        code=$?
        [ -n "$report" ] && printf '%s\n' "$report"
        if [ "$code" -ne 0 ] || printf '%s\n' "$report" | grep -qE ' (error|warning): '; then
            echo "$file: rejected"
            exit 1
        fi
        if ! grep -qx 'Categories=Education;Science;Math;' "$file"; then
            echo "$file: the categories are not Education;Science;Math;"
            exit 1
        fi
        echo "$file: valid"
        ;;
    metainfo)
        version=$3
        if ! command -v appstreamcli >/dev/null 2>&1; then
            echo "skipped: appstreamcli is not installed (Debian package appstream)"
            exit 77
        fi
        appstreamcli validate --no-net --no-color "$file" || { echo "$file: rejected"; exit 1; }
        newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$file" | head -n 1)
        if [ "$newest" != "$version" ]; then
            echo "$file: the newest release is '$newest', not $version"
            exit 1
        fi
        ;;
    *)
        echo "unknown kind '$kind'"
        exit 2
        ;;
esac
