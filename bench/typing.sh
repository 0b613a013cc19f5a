#!/usr/bin/env bash
# Keystroke latency in the main window on generated documents of 0.1, 1 and 10 MB.
# Usage: bench/typing.sh [build dir] [reps]   (build with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
reps="${2:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
docs=()
for mb in 0.1 1 10; do
  python3 "$here/bench/gen_bigdoc.py" --mb "$mb" -o "$work/doc-${mb}mb.rtf" 2>/dev/null
  docs+=("$work/doc-${mb}mb.rtf")
done
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/bench_typing" --reps "$reps" "${docs[@]}"
