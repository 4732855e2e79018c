#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with scripts/package.sh, checks its control
# fields and file list, unpacks it with dpkg-deb -x into a scratch folder and
# runs the unpacked programs: vantrel-solve on the first worked example, and
# both programs' --version.
# Usage: check-package.sh <source folder> <scratch folder> <version>
# Exits 77 (skipped) when a tool the package build needs is missing.
set -u
source_dir=$1
scratch=$2
version=$3

for tool in dpkg-deb dpkg-shlibdeps file cpack; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed (scripts/deps.sh installs what the package build needs)"
        exit 77
    fi
done

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

start=$(date +%s)
log="$scratch.log"
mkdir -p "$(dirname "$scratch")"
if ! "$source_dir/scripts/package.sh" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "FAIL: scripts/package.sh failed (whole log: $log)"
    exit 1
fi
deb=$(tail -n 1 "$log")
if [ ! -f "$deb" ]; then
    tail -n 20 "$log"
    echo "FAIL: scripts/package.sh did not end with the package's path"
    exit 1
fi
echo "built $deb in $(( $(date +%s) - start )) s"

arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "vantrel_${version}_${arch}.deb" ] ||
    fail "the package is named $(basename "$deb"), not vantrel_${version}_${arch}.deb"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vantrel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Section)" = science ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Homepage)" ] || fail "no Homepage"
# The automatic dependencies name the libraries the programs link.
for lib in libc6 libstdc++6 libqt6widgets6; do
    field Depends | grep -q "\b$lib\b" || fail "Depends lacks $lib: $(field Depends)"
done

# Every file the package must hold, with its permissions: programs 0755,
# everything else 0644, folders 0755, all owned by root.
listing=$(dpkg-deb -c "$deb")
for entry in \
    "-rwxr-xr-x usr/bin/vantrel" \
    "-rwxr-xr-x usr/bin/vantrel-solve" \
    "-rw-r--r-- usr/share/applications/io.github.vantrel.Vantrel.desktop" \
    "-rw-r--r-- usr/share/metainfo/io.github.vantrel.Vantrel.metainfo.xml" \
    "-rw-r--r-- usr/share/mime/packages/io.github.vantrel.Vantrel.xml" \
    "-rw-r--r-- usr/share/icons/hicolor/scalable/apps/vantrel.svg" \
    "-rw-r--r-- usr/share/man/man1/vantrel.1.gz" \
    "-rw-r--r-- usr/share/man/man1/vantrel-solve.1.gz" \
    "-rw-r--r-- usr/share/doc/vantrel/copyright" \
    "-rw-r--r-- usr/share/doc/vantrel/changelog.gz"; do
    mode=${entry%% *}
    path=${entry#* }
    line=$(printf '%s\n' "$listing" | awk -v p="./$path" '$6 == p')
    if [ -z "$line" ]; then
        fail "the package lacks /$path"
    elif [ "$(printf '%s' "$line" | awk '{print $1 " " $2}')" != "$mode root/root" ]; then
        fail "/$path is listed as: $line (expected $mode root/root)"
    fi
done
wrong=$(printf '%s\n' "$listing" | awk '
    $1 ~ /^d/ && $1 != "drwxr-xr-x" { print }
    $1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { print }
    $2 != "root/root" { print }')
[ -z "$wrong" ] || fail "entries with unusual permissions or owners:
$wrong"

# Unpack and run what is inside.
rm -rf "$scratch"
mkdir -p "$scratch"
dpkg-deb -x "$deb" "$scratch" || { echo "FAIL: dpkg-deb -x failed"; exit 1; }
bin="$scratch/usr/bin"
for program in vantrel vantrel-solve; do
    file "$bin/$program" | grep -q ', stripped' || fail "$program is not stripped: $(file -b "$bin/$program")"
    "$source_dir/tests/support/check-version.sh" "$bin/$program" "$version" || failed=1
done

out=$("$bin/vantrel-solve" 5 0.15 15 0.75)
code=$?
[ "$code" -eq 0 ] || fail "vantrel-solve 5 0.15 15 0.75 exited with $code"
printf '%s\n' "$out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 2 ] || fail "expected a header and one row"
# Columns by their names in the header.
column() {
    printf '%s\n' "$out" | awk -F '\t' -v name="$1" '
        NR == 1 { for (i = 1; i <= NF; i++) if ($i == name) c = i }
        NR == 2 && c { print $c }'
}
[ "$(column mean)" = 0.88611364 ] || fail "mean is '$(column mean)', expected 0.88611364"
[ "$(column total)" = 0.53955078 ] || fail "total is '$(column total)', expected 0.53955078"
[ "$(column status)" = fit ] || fail "status is '$(column status)', expected fit"

# The packaged pages render without warnings; the installed tree passes
# AppStream's own check of desktop entry, metainfo and icon together.
"$(dirname "$0")/check-man-pages.sh" "$version" "$scratch"/usr/share/man/man1/*.1.gz || failed=1
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate-tree --no-net --no-color "$scratch" || fail "appstreamcli validate-tree"
else
    echo "appstreamcli is not installed: the unpacked tree's AppStream check is left out"
fi

# The Python module's and the R package's packages, when the build made
# them: their fields, and the unpacked module and package load and fit.
dir=$(dirname "$deb")
for other in python3-vantrel r-other-vantrel; do
    odeb="$dir/${other}_${version}_${arch}.deb"
    [ -f "$odeb" ] || { echo "no $other package: the build has no bindings"; continue; }
    [ "$(dpkg-deb -f "$odeb" Package)" = "$other" ] || fail "$odeb names another package"
    [ "$(dpkg-deb -f "$odeb" Version)" = "$version" ] || fail "$other's Version"
    dpkg-deb -c "$odeb" | grep -q "/usr/share/doc/$other/copyright$" || fail "$other lacks its copyright file"
    dpkg-deb -x "$odeb" "$scratch" || fail "dpkg-deb -x $odeb failed"
done
# The unpacked module and R package load and fit as the unpacked
# vantrel-solve does, to the last bit of a.
set_a=$("$bin/vantrel-solve" --judgements --format json "mean 0.3 sd 0.1" |
    /usr/bin/python3 -c 'import json, sys; print(repr(json.load(sys.stdin)["a"]))')
same() {
    /usr/bin/python3 -c 'import sys; sys.exit(float(sys.argv[1]) != float(sys.argv[2]))' "$1" "$2"
}
if [ -d "$scratch/usr/lib/python3/dist-packages/vantrel" ]; then
    a=$(PYTHONPATH="$scratch/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
        'import vantrel; print(repr(vantrel.fit("mean 0.3 sd 0.1").a))') || fail "import vantrel failed"
    same "$a" "$set_a" || fail "the packaged module's a is '$a', vantrel-solve's '$set_a'"
fi
if [ -d "$scratch/usr/lib/R/site-library/vantrel" ] && command -v Rscript >/dev/null 2>&1; then
    a=$(Rscript -e "library(vantrel, lib.loc = '$scratch/usr/lib/R/site-library')" \
        -e 'cat(sprintf("%.17g", vantrel_fit("mean 0.3 sd 0.1")$a))') || fail "library(vantrel) failed"
    same "$a" "$set_a" || fail "the packaged R package's a is '$a', vantrel-solve's '$set_a'"
fi
# lintian, where installed, on the two binding packages.
if command -v lintian >/dev/null 2>&1; then
    for other in python3-vantrel r-other-vantrel; do
        odeb="$dir/${other}_${version}_${arch}.deb"
        [ -f "$odeb" ] || continue
        lintian --tag-display-limit 0 "$odeb" || fail "lintian $other"
    done
fi

[ "$failed" -eq 0 ] && echo "package $deb: all checks passed"
exit "$failed"
