#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON -DQUILLET_TESTS=ON >/dev/null
cmake --build build-test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The CUPS-PDF queue the CUPS printing test prints through; removed again afterwards.
scripts/cups-test-queue.sh start
trap 'scripts/cups-test-queue.sh stop' EXIT
(cd build-test && ctest --output-on-failure -j"$(nproc)")
# A short fuzzing pass over the reader, seeded with the corpus, when clang is here.
if [ -x scripts/fuzz.sh ] && command -v clang++ >/dev/null 2>&1; then
  scripts/fuzz.sh 60
fi
