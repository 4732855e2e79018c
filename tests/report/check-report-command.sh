#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# vantrel --report without any display: the reports of the example session
# are written; a bad session, an unwritable output, an unknown suffix and a
# wrong command line each give their exit status and a message that names
# the file, and leave no output behind.
# Usage: check-report-command.sh <vantrel> <example.vantrel> <work folder>
set -u
vantrel=$1
example=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
failures=0

# expect STATUS MESSAGE-PART OUTPUT-WRITTEN(yes|no|any) -- ARGS... (the output is
# the last argument)
expect() {
    status=$1 says=$2 made=$3
    shift 4
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$vantrel" "$@" 2>&1)
    code=$?
    last=""
    for a in "$@"; do last=$a; done
    if [ "$code" -ne "$status" ]; then
        echo "FAIL: vantrel $*: exit $code, expected $status; said: $out"
        failures=$((failures + 1))
    elif [ -n "$says" ] && ! printf '%s' "$out" | grep -qF -- "$says"; then
        echo "FAIL: vantrel $*: said '$out', expected it to hold '$says'"
        failures=$((failures + 1))
    elif [ "$made" = yes ] && [ ! -s "$last" ]; then
        echo "FAIL: vantrel $*: $last was not written"
        failures=$((failures + 1))
    elif [ "$made" = no ] && [ -e "$last" ]; then
        echo "FAIL: vantrel $*: $last was written"
        failures=$((failures + 1))
    else
        echo "ok: vantrel $* -> $code"
    fi
}

printf '{"format": "vantrel-session", "version": 1, "experts": [' > "$work/truncated.vantrel"
printf 'not a session\n' > "$work/foreign.vantrel"
: > "$work/plain"

expect 0 "" yes -- --report "$example" "$work/report.html"
expect 0 "" yes -- --report "$example" "$work/report.pdf"
expect 1 "$work/truncated.vantrel" no -- --report "$work/truncated.vantrel" "$work/t.html"
expect 1 "$work/foreign.vantrel" no -- --report "$work/foreign.vantrel" "$work/f.pdf"
expect 1 "$work/missing.vantrel" no -- --report "$work/missing.vantrel" "$work/m.pdf"
expect 1 "$work/plain/r.pdf: cannot write the report" no -- --report "$example" "$work/plain/r.pdf"
expect 2 "$work/r.txt" no -- --report "$example" "$work/r.txt"
# A name that is not UTF-8 would be written under another name.
expect 1 "not UTF-8" no -- --report "$example" "$work/caf$(printf '\351').html"
expect 2 "vantrel --report FILE.vantrel" any -- --report "$example"

# A report replaces an older one whole.
printf 'old' > "$work/again.html"
expect 0 "" yes -- --report "$example" "$work/again.html"
if ! grep -q '</html>' "$work/again.html"; then
    echo "FAIL: the older report was not replaced"
    failures=$((failures + 1))
fi
if ls -A "$work" | grep -v -E '^(truncated|foreign)\.vantrel$|^plain$|^report\.(html|pdf)$|^again\.html$' | grep -q .; then
    echo "FAIL: files left behind: $(ls -A "$work")"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
