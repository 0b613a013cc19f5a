#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*.cpp) with clang in build-fuzz/ and runs each one
# seeded from tests/data: the RTF targets (fuzz_rtf_*) with every .rtf under tests/data/rtf, and
# every target with the files of tests/data/fuzz/<target>/ when that folder exists.
#   scripts/fuzz.sh [SECONDS]   total run time, split between the targets (default 60)
# Environment:
#   FUZZ_TIMEOUT=N   an input running longer than N seconds counts as a hang (default 20)
#   FUZZ_CORPUS=DIR  keep the grown corpus in DIR/<target> between runs (default: thrown away)
#   FUZZ_LOGS=DIR    keep each target's libFuzzer log as DIR/<target>.log
# Exits non-zero when a target crashes; the input that did it is kept in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."

total=${1:-60}
timeout=${FUZZ_TIMEOUT:-20}
if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz.sh: clang++ not found, nothing fuzzed" >&2
    exit 0
fi

targets=()
for f in fuzz/*.cpp; do
    [ -e "$f" ] && targets+=("$(basename "$f" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz.sh: no fuzz targets" >&2
    exit 0
fi

# The library is instrumented too, so libFuzzer sees the reader's own branches.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLET_FUZZ=ON -DQUILLET_TESTS=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

# The RTF targets get the reader's control words as a dictionary, so mutations make words it knows.
dict=build-fuzz/rtf.dict
{
    printf '"{\\\\*\\\\"\n"\\\\\x27"\n"\\\\bin"\n"{"\n"}"\n'
    grep -oE 'X\([a-z_0-9]+\)' src/rtf/RtfKeywords.h | sed -E 's/X\(([a-z0-9_]+)\)/\1/; s/_$//' | sort -u \
        | sed -E 's/.*/"\\\\&"/'
} >"$dict"

per=$(( total / ${#targets[@]} ))
[ "$per" -lt 1 ] && per=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/crashes
[ -n "${FUZZ_LOGS:-}" ] && mkdir -p "$FUZZ_LOGS"

status=0
for t in "${targets[@]}"; do
    corpus="$work/$t/corpus"
    [ -n "${FUZZ_CORPUS:-}" ] && corpus="$FUZZ_CORPUS/$t"
    mkdir -p "$corpus" "$work/$t/out"
    seeded=0
    if [[ $t == fuzz_rtf_* ]]; then
        # Subfolders too, each file under a name that keeps its folder so none overwrites another.
        while IFS= read -r -d '' f; do
            rel=${f#tests/data/rtf/}
            cp "$f" "$corpus/${rel//\//_}" && seeded=1
        done < <(find tests/data/rtf -name '*.rtf' -type f -print0)
    fi
    if [ -d "tests/data/fuzz/$t" ] && [ -n "$(ls -A "tests/data/fuzz/$t")" ]; then
        cp -r "tests/data/fuzz/$t/." "$corpus/" && seeded=1
    fi
    [ "$seeded" -eq 0 ] && echo "fuzz.sh: $t has no seeds in tests/data, starting from nothing" >&2
    extra=()
    [[ $t == fuzz_rtf_* ]] && extra+=("-dict=$dict")
    log="$work/$t/log"
    [ -n "${FUZZ_LOGS:-}" ] && log="$FUZZ_LOGS/$t.log"
    echo "fuzz.sh: $t for ${per}s"
    if ! QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "build-fuzz/bin/$t" "$corpus" "${extra[@]}" -max_total_time="$per" -max_len=32768 -timeout="$timeout" \
        -rss_limit_mb=2048 -artifact_prefix="$work/$t/out/" -print_final_stats=1 >"$log" 2>&1; then
        status=1
        cp "$work/$t/out/"* build-fuzz/crashes/ 2>/dev/null || true
        tail -n 60 "$log" >&2
        echo "fuzz.sh: $t FAILED; inputs kept in build-fuzz/crashes/" >&2
    else
        grep -E "stat::number_of_executed_units|cov:" "$log" | tail -n 2 || true
    fi
done
exit $status
