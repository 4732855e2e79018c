#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The session file's type as the desktop sees it: the shared-mime-info file
# is well-formed XML, update-mime-database builds a database from it in which
# *.vantrel is application/x-vantrel-session (a kind of JSON), and the desktop
# entry names that type and passes the file to vantrel.
# Usage: check-mime-type.sh <mime xml> <desktop entry>
# Exits 77 (skipped) when update-mime-database is missing.
set -u
xml=$1
desktop=$2
type=application/x-vantrel-session
if ! command -v update-mime-database >/dev/null 2>&1; then
    echo "skipped: update-mime-database is not installed (Debian package shared-mime-info)"
    exit 77
fi
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$xml" ||
    fail "$xml is not well-formed XML"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mime/packages"
cp "$xml" "$work/mime/packages/"
# update-mime-database reports what it does not understand on stderr.
complaints=$(XDG_DATA_DIRS="$work" XDG_DATA_HOME="$work" update-mime-database "$work/mime" 2>&1) || fail "update-mime-database failed: $complaints"
[ -z "$complaints" ] || fail "update-mime-database says: $complaints"
grep -qx "50:$type:\*\.vantrel" "$work/mime/globs2" ||
    fail "*.vantrel is not $type in globs2: $(cat "$work/mime/globs2" 2>/dev/null)"
grep -qx "$type application/json" "$work/mime/subclasses" ||
    fail "$type is not a kind of application/json"
grep -q '<comment>Vantrel elicitation session</comment>' "$work/mime/application/x-vantrel-session.xml" ||
    fail "the type has no comment"

grep -qx "MimeType=\(.*;\)\{0,1\}$type;" "$desktop" || fail "$desktop does not name $type in MimeType"
grep -qx 'Exec=vantrel %[fF]' "$desktop" || fail "$desktop does not pass the file to vantrel"

[ "$failures" -eq 0 ] && echo "$xml: $type for *.vantrel, opened by $desktop"
[ "$failures" -eq 0 ]
