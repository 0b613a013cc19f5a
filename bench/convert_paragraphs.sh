#!/usr/bin/env bash
# Times the whole-process conversion to RTF of a document made only of empty paragraphs
# ({\rtf1\ansi \par ... }), the case where the per-paragraph costs dominate, and prints
# peak memory. Usage: bench/convert_paragraphs.sh [build dir] [paragraphs, default 3000000]
# bench_paragraphs (built with the program) splits the same work into its phases.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
count="${2:-3000000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 - "$count" "$work/paragraphs.rtf" <<'PY'
import sys
count, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w", newline="") as f:
    f.write("{\\rtf1\\ansi ")
    f.write("\\par\n" * count)
    f.write("}")
PY
mb=$(( $(stat -c %s "$work/paragraphs.rtf") / 1000000 ))
mkdir -p "$work/out"
best=""
for run in 1 2 3; do
  t=$( { /usr/bin/time -f '%e %M' "$build/bin/quillet" --convert-to rtf --outdir "$work/out" "$work/paragraphs.rtf"; } 2>&1 | tail -n 1)
  secs=${t% *}; kb=${t#* }
  if [ -z "$best" ] || awk "BEGIN{exit !($secs < ${best% *})}"; then best="$secs $kb"; fi
done
echo "$count empty paragraphs (${mb} MB) -> rtf: ${best% *} s, peak $(( ${best#* } / 1024 )) MB (best of 3)"
