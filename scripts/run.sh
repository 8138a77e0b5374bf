#!/usr/bin/env bash
# Installs what the build needs, builds Lumora (release) and starts the program with a local
# recognition engine of its own, which ends with it; the settings file is left as it is.
# Usage: bash scripts/run.sh [lumora-wide|lumora] [--cloud]
# --cloud: no local engine; the service hosts of the settings (the cloud by default).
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
if [ "${2:-}" = "--cloud" ]; then
  exec "$build_dir/src/app/$program"
fi
exec "$build_dir/src/app/$program" --local-engine="$build_dir/src/engine/lumora-engine"
