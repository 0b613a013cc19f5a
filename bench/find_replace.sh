#!/usr/bin/env bash
# Replace All and Find Next on generated 1 MB and 10 MB documents with a needle every 11 words.
# Usage: bench/find_replace.sh [build dir] [presses]   (build with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
presses="${2:-2000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
docs=()
for mb in 1 10; do
  python3 "$here/bench/gen_bigdoc.py" --mb "$mb" --needle zebrafind --needle-every 11 -o "$work/needle-${mb}mb.rtf"
  docs+=("$work/needle-${mb}mb.rtf")
done
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/bench_find_replace" --needle zebrafind \
  --presses "$presses" "${docs[@]}"
