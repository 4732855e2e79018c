#!/bin/sh
# Fails when a build used a header or a CMake package file from a Debian
# package that scripts/deps.sh neither installs nor gets through the
# dependencies of what it installs: such a build works here only because this
# machine happens to have the package.
#
# The headers are the ones the compiler's dependency files (*.o.d) name; the
# CMake package files are the config files in the folders CMake found
# (*_DIR entries of CMakeCache.txt). Each is mapped to its package with
# dpkg -S and looked up in the Depends/Pre-Depends closure of deps.sh's list.
# A file of no package outside the source and build folders fails as well.
# Usage: scripts/check-deps.sh [build folder (build/default)]
set -eu
cd "$(dirname "$0")/.."
source_dir=$(pwd)
build=$(realpath "${1:-build/default}")
[ -f "$build/CMakeCache.txt" ] || { echo "check-deps: no CMake build in $build" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every absolute path a dependency file names, written lexically normalized
# (symbolic links kept: dpkg knows the paths as packages ship them).
find "$build" -name '*.o.d' -exec cat {} + |
    tr ' \\' '\n\n' | grep '^/' | grep -v ':$' |
    xargs -r realpath -s -m | sort -u >"$work/headers.all"
grep -v -e "^$source_dir/" -e "^$build/" "$work/headers.all" >"$work/used" || true
headers=$(wc -l <"$work/used")

# The config file of each CMake package found: <Name>_DIR holds
# <Name>Config.cmake or <name>-config.cmake. (Optional plugin files that
# some of them glob for are left out: missing, they change nothing.)
sed -n 's/^\([A-Za-z0-9_]*\)_DIR:PATH=\(\/.*\)$/\1 \2/p' "$build/CMakeCache.txt" |
    while read -r name dir; do
        lower=$(echo "$name" | tr '[:upper:]' '[:lower:]')
        for f in "$dir/${name}Config.cmake" "$dir/${lower}-config.cmake"; do
            [ -f "$f" ] && realpath -s -m "$f"
        done
    done | sort -u >"$work/cmake"
cat "$work/cmake" >>"$work/used"
sort -u -o "$work/used" "$work/used"

# The package of each file: "package<TAB>file". A path dpkg does not know as
# written is tried again with its links resolved.
: >"$work/owners"
: >"$work/unowned"
map_owners() {
    # "pkg:arch, other:arch: /path" names every package that ships the path.
    xargs -r dpkg-query -S 2>/dev/null <"$1" | awk '
        index($0, ": /") > 0 && $0 !~ /^diversion/ {
            at = index($0, ": /")
            path = substr($0, at + 2)
            n = split(substr($0, 1, at - 1), owners, ", ")
            for (i = 1; i <= n; i++) { sub(/:.*/, "", owners[i]); print owners[i] "\t" path }
        }' >>"$work/owners" || true
}
map_owners "$work/used"
cut -f2 "$work/owners" | sort -u >"$work/owned"
comm -23 "$work/used" "$work/owned" >"$work/retry.written"
if [ -s "$work/retry.written" ]; then
    while read -r f; do
        printf '%s\t%s\n' "$f" "$(realpath -m "$f")"
    done <"$work/retry.written" >"$work/retry.pairs"
    cut -f2 "$work/retry.pairs" | sort -u >"$work/retry"
    map_owners "$work/retry"
    cut -f2 "$work/owners" | sort -u >"$work/owned"
    while IFS="$(printf '\t')" read -r written resolved; do
        grep -qxF "$resolved" "$work/owned" || echo "$written" >>"$work/unowned"
    done <"$work/retry.pairs"
fi
cut -f1 "$work/owners" | sort -u >"$work/packages"

# What deps.sh installs, with everything those packages depend on.
scripts/deps.sh --list >"$work/listed"
# shellcheck disable=SC2046
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $(cat "$work/listed") 2>/dev/null |
    sed -n 's/^\([a-z0-9][a-z0-9.+-]*\)\(:[a-z0-9]*\)\{0,1\}$/\1/p' >"$work/closure.raw"
cat "$work/listed" "$work/closure.raw" | sort -u >"$work/closure"

comm -23 "$work/packages" "$work/closure" >"$work/outside"
status=0
if [ -s "$work/outside" ]; then
    status=1
    echo "check-deps: the build used files of packages scripts/deps.sh does not install:"
    while read -r p; do
        echo "  $p (add it to scripts/deps.sh), for example:"
        awk -F '\t' -v p="$p" '$1 == p { print "    " $2 }' "$work/owners" | head -n 3
    done <"$work/outside"
fi
if [ -s "$work/unowned" ]; then
    status=1
    echo "check-deps: the build used files no Debian package installs:"
    sed 's/^/    /' "$work/unowned"
fi
echo "check-deps: $headers headers and $(wc -l <"$work/cmake") CMake package files from" \
    "$(wc -l <"$work/packages") packages; deps.sh lists $(wc -l <"$work/listed")," \
    "$(wc -l <"$work/closure") with their dependencies"
[ "$status" -eq 0 ] && echo "check-deps: every one is installed by scripts/deps.sh"
exit "$status"
