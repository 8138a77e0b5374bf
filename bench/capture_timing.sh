#!/usr/bin/env bash
# Capture figures under an X server of 1920x1080 of its own. Usage:
# bench/capture_timing.sh [build_dir]   (a release build with benchmarks, default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build/bench}"
exec bash tests/x11/with_xvfb.sh --screen 1920x1080x24 "$build_dir/bench/capture_timing"
