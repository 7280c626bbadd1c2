#!/usr/bin/env bash
# Builds the fuzzing harnesses of bench/fuzz/ with clang's libFuzzer (address and
# undefined-behaviour sanitizers on the whole model) and runs each for a bounded time.
# Not part of the test command.
#   scripts/fuzz.sh [seconds per harness, default 60]
# FUZZ_BUILD names the build folder (default build-fuzz/ in the checkout). A fault stops the
# run with the input that showed it in <build>/artifacts/; make it a fixture in tests/fixtures/
# once it is mended, so that the round-trip tests keep it.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${FUZZ_BUILD:-$top/build-fuzz}"
if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is not installed (packages clang and libclang-rt-14-dev)" >&2
    exit 1
fi
cmake -S "$top/bench/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" --target ProjectFileFuzz ProjectWriteFuzz -- -j"$(nproc)"

# Qt keeps some allocations until the process ends; they are no leak of the code under test.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
mkdir -p "$build/artifacts"

# fuzz <harness> <corpus folder> [libFuzzer options...]: the corpus grows between runs.
fuzz() {
    local harness="$1" corpus="$2"
    shift 2
    mkdir -p "$corpus"
    echo "---- $harness for $seconds s"
    "$build/$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$build/artifacts/$harness-" -print_final_stats=1 "$@" "$corpus"
}

# The reader's seeds: every project the program ships and every fixture.
reader_corpus="$build/corpus/ProjectFile"
mkdir -p "$reader_corpus"
cp -f "$top/base/demo/demo.qrx" "$reader_corpus/"
find "$top/tests/fixtures" -type f \( -name '*.qrx' -o -name '*.vrp' \) -exec cp -f {} "$reader_corpus/" \;
fuzz ProjectFileFuzz "$reader_corpus" -dict="$top/bench/fuzz/ProjectFile.dict"
fuzz ProjectWriteFuzz "$build/corpus/ProjectWrite"
