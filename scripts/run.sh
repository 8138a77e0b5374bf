#!/usr/bin/env bash
# Installs what the build needs, builds Lumora (release) and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${LUMORA_SKIP_INSTALL:-0}" != 1 ]; then
  bash scripts/install-deps.sh
fi

build_dir=build/release
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --parallel

# lumora-wide by default; "bash scripts/run.sh lumora" starts the tall build.
program="${1:-lumora-wide}"
exec "$build_dir/src/app/$program"
