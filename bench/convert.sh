#!/usr/bin/env bash
# Times whole-process conversions with quillet --convert-to (txt, rtf, pdf) on
# generated documents of 1 and 10 MB, and prints peak memory. Usage: bench/convert.sh [build dir]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
gen="$here/bench/gen_bigdoc.py"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for mb in 1 10; do
  python3 "$gen" --mb "$mb" -o "$work/doc-${mb}mb.rtf" 2>/dev/null
  for fmt in txt rtf pdf; do
    mkdir -p "$work/out-$fmt"
    runs=""
    for run in 1 2 3; do
      t=$( { /usr/bin/time -f '%e %U %S %M' "$build/bin/quillet" --convert-to "$fmt" --outdir "$work/out-$fmt" "$work/doc-${mb}mb.rtf"; } 2>&1 | tail -n 1)
      runs="$runs$t"$'\n'
    done
    # Medians of the three runs: wall, CPU (user + system); the highest peak memory.
    wall=$(printf '%s' "$runs" | awk 'NF {print $1}' | sort -n | sed -n 2p)
    cpu=$(printf '%s' "$runs" | awk 'NF {printf "%.2f\n", $2 + $3}' | sort -n | sed -n 2p)
    peak=$(printf '%s' "$runs" | awk 'NF {print $4}' | sort -n | tail -n 1)
    echo "doc-${mb}mb.rtf -> $fmt: $wall s wall, $cpu s CPU (medians of 3), peak $(( peak / 1024 )) MB"
  done
done
