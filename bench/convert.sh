#!/usr/bin/env bash
# Times whole-process conversions with quillet --convert-to on generated documents
# of 1 and 10 MB, and prints peak memory. Usage: bench/convert.sh [build dir]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
gen="$here/bench/gen_bigdoc.py"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for mb in 1 10; do
  python3 "$gen" --mb "$mb" -o "$work/doc-${mb}mb.rtf" 2>/dev/null
  for fmt in txt rtf; do
    mkdir -p "$work/out-$fmt"
    best=""
    for run in 1 2 3; do
      t=$( { /usr/bin/time -f '%e %M' "$build/bin/quillet" --convert-to "$fmt" --outdir "$work/out-$fmt" "$work/doc-${mb}mb.rtf"; } 2>&1 | tail -n 1)
      secs=${t% *}; kb=${t#* }
      if [ -z "$best" ] || awk "BEGIN{exit !($secs < ${best% *})}"; then best="$secs $kb"; fi
    done
    echo "doc-${mb}mb.rtf -> $fmt: ${best% *} s, peak $(( ${best#* } / 1024 )) MB"
  done
done
