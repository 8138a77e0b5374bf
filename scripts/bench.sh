#!/usr/bin/env bash
# Builds the benchmarks (release, no sanitizers) and prints their figures.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build/bench
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_BUILD_TESTS=OFF
cmake --build "$build_dir" --parallel
for bench in "$build_dir"/bench/bench_*; do
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
echo "== capture_timing"
bash bench/capture_timing.sh "$build_dir"
