#!/usr/bin/env bash
# The recovery copy's cost to the window on 0.1, 1 and 10 MB documents.
# Usage: bench/recovery.sh [build dir]   (build with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for mb in 0.1 1 10; do python3 "$here/bench/gen_bigdoc.py" --mb "$mb" -o "$work/doc-${mb}mb.rtf"; done
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/bench_recovery" "$work/doc-0.1mb.rtf" "$work/doc-1mb.rtf" "$work/doc-10mb.rtf"
