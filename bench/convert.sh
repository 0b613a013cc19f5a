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
    printf '%s' "$runs" | awk -v name="doc-${mb}mb.rtf -> $fmt" '
      { w[NR] = $1; c[NR] = $2 + $3; if ($4 > m) m = $4 }
      END { n = asort(w); asort(c); printf "%s: %.2f s wall, %.2f s CPU (medians of %d), peak %d MB\n", name, w[2], c[2], n, m / 1024 }'
  done
done
