#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs "<program> --version" on a machine without a display and checks it
# prints exactly "vantrel <version>", nothing else, and exits 0.
# Usage: check-version.sh <program> <version>
set -u
program=$1
version=$2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# No display, and the X11 platform forced: a program that started Qt before
# answering would fail here instead of passing by luck.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --version >"$out" 2>"$err"
code=$?
failed=0
if [ "$code" -ne 0 ]; then
    echo "$program --version exited with $code"
    failed=1
fi
if [ "$(cat "$out")" != "vantrel $version" ] || [ "$(wc -l <"$out")" -ne 1 ]; then
    echo "$program --version printed:"
    cat "$out"
    echo "expected the one line: vantrel $version"
    failed=1
fi
if [ -s "$err" ]; then
    echo "$program --version wrote to standard error:"
    cat "$err"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "$program --version: vantrel $version"
exit "$failed"
