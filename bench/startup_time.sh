#!/usr/bin/env bash
# Time from process start to the main window shown, for both builds, under a virtual X server.
# Prints every run and the median. Usage: bench/startup_time.sh [build_dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build/bench}"
runs="${2:-9}"
work=$(mktemp -d)
trap 'rm -rf "$work"; kill "${xvfb_pid:-}" 2>/dev/null || true' EXIT

Xvfb :78 -screen 0 1280x1000x24 >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY=:78

for program in lumora-wide lumora; do
  cp "$build_dir/src/app/$program" "$work/"
  times=()
  for _ in $(seq "$runs"); do
    rm -f "$work/lumora_config.ini"
    start=$(date +%s%N)
    "$work/$program" >/dev/null 2>&1 &
    pid=$!
    # This process's own window: an earlier run's may not be gone yet.
    until xdotool search --pid "$pid" --onlyvisible --name '^Lumora ' >/dev/null 2>&1; do
      sleep 0.005
    done
    end=$(date +%s%N)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    times+=($(( (end - start) / 1000000 )))
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  echo "$program: runs ${times[*]} ms; median ${sorted[$(( runs / 2 ))]} ms"
done
