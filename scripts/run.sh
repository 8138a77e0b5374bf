#!/usr/bin/env bash
# Installs what the build needs, builds Lumora (release) and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${LUMORA_SKIP_INSTALL:-0}" != 1 ]; then
  bash scripts/install-deps.sh
fi

build_dir=build/release
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_BUILD_TESTS=OFF
cmake --build "$build_dir" --parallel

program="${1:-lumora-wide}"
if [ -x "$build_dir/src/app/$program" ]; then
  exec "$build_dir/src/app/$program"
fi
echo "Built the recognition core and the benchmarks in $build_dir."
echo "The $program window is not part of this build yet: it arrives with the main-window work."
