#!/usr/bin/env bash
# Table, Insert Document and Document Statistics on a generated 10 MB document and the
# ready-made 1 MB one.
# Usage: bench/insertion.sh [build dir]   (build with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/bench/gen_bigdoc.py" --mb 10 -o "$work/doc-10mb.rtf"
python3 "$here/bench/gen_bigdoc.py" --mb 1 -o "$work/doc-1mb.rtf"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/bench_insertion" "$work/doc-10mb.rtf" "$work/doc-1mb.rtf"
