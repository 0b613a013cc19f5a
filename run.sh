#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/ and starts Quillet.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLET_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quillet txt runtime_layout
exec build/bin/quillet "$@"
