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
# Best of three by wall time; the CPU time (user + system) is less disturbed by a busy machine.
best=""
for run in 1 2 3; do
  read -r secs user sys kb < <( { /usr/bin/time -f '%e %U %S %M' "$build/bin/quillet" --convert-to rtf \
      --outdir "$work/out" "$work/paragraphs.rtf"; } 2>&1 | tail -n 1)
  if [ -z "$best" ] || awk "BEGIN{exit !($secs < ${best%% *})}"; then
    best="$secs $(awk "BEGIN{print $user + $sys}") $kb"
  fi
done
read -r secs cpu kb <<<"$best"
echo "$count empty paragraphs (${mb} MB) -> rtf: $secs s ($cpu s CPU), peak $(( kb / 1024 )) MB (best of 3)"
