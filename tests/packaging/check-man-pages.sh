#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks manual pages (roff, plain or gzip-compressed) the way man shows
# them: groff with every warning on must say nothing, the page must have a
# NAME section for whatis and apropos, and its header must carry this
# version.
# Usage: check-man-pages.sh <version> <page> ...
# Exits 77 (skipped) when groff is missing.
set -u
version=$1
shift
if ! command -v groff >/dev/null 2>&1; then
    echo "skipped: groff is not installed (Debian package groff-base)"
    exit 77
fi
failed=0
for page in "$@"; do
    case $page in
        *.gz) text=$(gzip -dc "$page") || { echo "$page: not gzip data"; failed=1; continue; } ;;
        *) text=$(cat "$page") ;;
    esac
    for device in utf8 ascii; do
        warnings=$(printf '%s\n' "$text" | LC_ALL=C.UTF-8 groff -man -ww -z -T"$device" 2>&1)
        if [ -n "$warnings" ]; then
            echo "$page: groff -man -ww -T$device warns:"
            printf '%s\n' "$warnings"
            failed=1
        fi
    done
    if ! printf '%s\n' "$text" | grep -q '^\.SH NAME'; then
        echo "$page: no NAME section"
        failed=1
    fi
    if ! printf '%s\n' "$text" | grep '^\.TH' | grep -qF "vantrel $version"; then
        echo "$page: the .TH line does not name vantrel $version:"
        printf '%s\n' "$text" | grep '^\.TH'
        failed=1
    fi
    [ "$failed" -eq 0 ] && echo "$page: no warnings"
done
exit "$failed"
