#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs "<program> --help" on a machine without a display and checks it exits
# 0 with a usage text naming its options and its manual page on standard
# output and nothing on standard error: it never opens a window.
# Usage: check-help.sh <program>
set -u
program=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --help >"$out" 2>"$err"
code=$?
failed=0
if [ "$code" -ne 0 ]; then
    echo "$program --help exited with $code"
    failed=1
fi
for word in "Usage: vantrel" "--help" "--version" "Qt's options" "Files:" "man vantrel"; do
    if ! grep -qF -e "$word" "$out"; then
        echo "$program --help does not say: $word"
        failed=1
    fi
done
if [ -s "$err" ]; then
    echo "$program --help wrote to standard error:"
    cat "$err"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "$program --help: usage printed"
exit "$failed"
