#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each for a set time, starting from a copy of its committed corpus.
# Usage: bash scripts/fuzz.sh [seconds per harness, default 600] [harness ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true

build_dir=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMORA_FUZZ=ON -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCHMARKS=OFF
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  harnesses=($(ls fuzz/corpus))
fi
cmake --build "$build_dir" --parallel --target "${harnesses[@]/#/fuzz_}"

for name in "${harnesses[@]}"; do
  work="$build_dir/corpus/$name"
  mkdir -p "$work" "$build_dir/findings/$name"
  cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
  echo "== $name: $seconds s"
  "$build_dir/fuzz/fuzz_$name" "$work" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build_dir/findings/$name/" 2>&1 | grep -E "stat::|^#[0-9]+ +DONE|ERROR|SUMMARY" || true
done
