#!/bin/sh
# Times the engine (vantrel-solve --judgements, streaming every set through
# one process) and the usual R ways (peers.R) on the same generated sets, in
# one run, and prints processor milliseconds per fit and the ratio R / engine.
# Usage: bench/peers/run.sh [VANTREL_SOLVE] [COUNT]
#   VANTREL_SOLVE  the program (default build/release/solvetool/vantrel-solve,
#                  else build/default/solvetool/vantrel-solve)
#   COUNT          sets per form (default 300)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
solve=${1:-}
if [ -z "$solve" ]; then
    for candidate in "$root/build/release/solvetool/vantrel-solve" \
                     "$root/build/default/solvetool/vantrel-solve"; do
        if [ -x "$candidate" ]; then solve=$candidate; break; fi
    done
fi
[ -n "$solve" ] && [ -x "$solve" ] || { echo "run.sh: no vantrel-solve; build it first" >&2; exit 2; }
count=${2:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
Rscript "$here/sets.R" "$work" "$count"

# Processor time (user + system), not wall time: on a shared machine the
# wall time measures the other work as much as this.
# The file is streamed over again until the run holds at least 10,000 fits:
# the clock counts in hundredths of a second, and the mode and mean files
# take only a few of them once.
engine_ms() {  # ms per fit of the engine on one file of sets
    once=$(wc -l < "$1")
    : > "$work/repeated.txt"
    lines=0
    while [ "$lines" -lt 10000 ]; do cat "$1" >> "$work/repeated.txt"; lines=$((lines + once)); done
    cpu=$( ( "$solve" --judgements --format tsv < "$work/repeated.txt" > "$work/out.tsv" || true; times ) |
          awk 'NR == 2 { n = split($0, f, " "); s = 0
                         for (i = 1; i <= n; ++i) { split(f[i], t, "m"); s += t[1] * 60 + t[2] }
                         print s }')
    echo "$cpu $lines" | awk '{ printf "%.4f", 1000 * $1 / $2 }'
}
ls_ms=$(engine_ms "$work/least-squares.txt")
mode_ms=$(engine_ms "$work/mode.txt")
mean_ms=$(engine_ms "$work/mean.txt")
Rscript "$here/peers.R" "$work" > "$work/peers.tsv"

printf '%-14s %12s %12s %8s\n' form "engine ms" "R ms" "R/engine"
for form in least-squares mode mean; do
    case $form in
        least-squares) e=$ls_ms ;;
        mode) e=$mode_ms ;;
        mean) e=$mean_ms ;;
    esac
    r=$(awk -v f="$form" '$1 == f { print $2 }' "$work/peers.tsv")
    echo "$form $e $r" | awk '{ printf "%-14s %12.4f %12.4f %8.1f\n", $1, $2, $3, $3 / $2 }'
done
