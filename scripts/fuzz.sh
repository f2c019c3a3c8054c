#!/usr/bin/env bash
# Fuzzes one target for a number of seconds: scripts/fuzz.sh TARGET SECONDS
#
# TARGET is one of: currency quantity credential validfield selectionformula registry profile
# propertybag settings reportfile labelfile (the files fuzz/TARGET.cpp). The first run configures
# build-fuzz/ with clang, libFuzzer and the address and undefined-behaviour sanitizers; each
# run builds the target there and fuzzes it, starting from the corpus in fuzz/corpus/TARGET.
# What the fuzzer learns is kept in build-fuzz/corpus/TARGET; an input that breaks the target
# is written to build-fuzz/finds/TARGET/ and ends the run with a non-zero status. Replay one with
#   build-fuzz/fuzz/fuzz_TARGET FILE
# and, once mended, copy it into fuzz/corpus/TARGET/ so ./test replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
    echo "usage: $0 TARGET SECONDS" >&2
    exit 2
fi
target=$1
seconds=$2
if [ ! -f "fuzz/$target.cpp" ] || [ "$target" = replay ]; then
    echo "No fuzz target $target (see fuzz/*.cpp)." >&2
    exit 2
fi

if [ ! -f build-fuzz/build.ninja ]; then
    cmake -S . -B build-fuzz -G Ninja \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVT_FUZZ=ON -DBUILD_TESTING=OFF \
        -DKVT_PRECOMPILE_HEADERS=OFF
fi
cmake --build build-fuzz --target "fuzz_$target"

learned="build-fuzz/corpus/$target"
finds="build-fuzz/finds/$target"
mkdir -p "$learned" "$finds"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$finds/" -print_final_stats=1 "$learned" "fuzz/corpus/$target"
