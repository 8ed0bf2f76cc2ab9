#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) and runs one of them.
# Usage: fuzz/run.sh TARGET SECONDS     e.g. fuzz/run.sh fuzz_project_reader 600
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?target name, e.g. fuzz_project_reader}"
seconds="${2:-60}"
build="$root/build-fuzz"

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELMORA_BUILD_FUZZ=ON -DPELMORA_BUILD_TESTS=OFF -DPELMORA_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
fi
cmake --build "$build" --target "$target" -j "$(nproc)"

corpus="$root/fuzz/corpus-$target"
mkdir -p "$corpus"
seeds="$root/fuzz/seeds/${target#fuzz_}"
args=("$corpus")
[ -d "$seeds" ] && args+=("$seeds")
dict="$root/fuzz/${target#fuzz_}.dict"
extra=()
[ -f "$dict" ] && extra+=("-dict=$dict")
cd "$root/fuzz"
export QT_QPA_PLATFORM=offscreen
"$build/fuzz/$target" "${args[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -print_final_stats=1 "${extra[@]}"
