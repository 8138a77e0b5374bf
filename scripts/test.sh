#!/usr/bin/env bash
# Installs what the build needs, builds Lumora with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. Any failure or sanitizer finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${LUMORA_SKIP_INSTALL:-0}" != 1 ]; then
  bash scripts/install-deps.sh
fi

build_dir=build/test
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DLUMORA_SANITIZE=ON \
  -DLUMORA_WERROR=ON \
  -DLUMORA_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --parallel

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# Every X11 test brings its own X server, so the suites run side by side.
ctest --test-dir "$build_dir" --output-on-failure --timeout 300 --parallel "$(nproc)"
