#!/usr/bin/env bash
# Pictures per second for 50 rendered pages: lumora-engine (model warm, requests side by side)
# against the tesseract command started once per picture, on the same files in the same run;
# the characters right of both, and the engine's peak memory. Two sets: pages of one line (a
# screen selection) and pages of four lines.
# Usage: bash bench/engine_throughput.sh [build_dir]   (default build/bench, built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build/bench}"
pages=50
jobs=$(nproc)

if [ ! -x "$build_dir/src/engine/lumora-engine" ] || [ ! -x "$build_dir/bench/engine_pages" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build_dir" --parallel 2 --target lumora-engine engine_pages
fi

work=$(mktemp -d)
engine_pid=""
trap 'if [ -n "$engine_pid" ]; then kill "$engine_pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

seconds_since() { awk -v s="$1" -v e="$(date +%s.%N)" 'BEGIN { print e - s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
score() { "$build_dir/bench/engine_pages" score "$work" 2>/dev/null; }

start_engine() {
  "$build_dir/src/engine/lumora-engine" --port 0 > "$work/engine.out" &
  engine_pid=$!
  for _ in $(seq 600); do
    [ -s "$work/engine.out" ] && break
    sleep 0.1
  done
  base_url=$(head -n1 "$work/engine.out")
  [ -n "$base_url" ] || { echo "lumora-engine did not start" >&2; exit 1; }
  token=$(curl -s --max-time 10 \
    "$base_url/oauth/2.0/token?grant_type=client_credentials&client_id=bench&client_secret=bench&" |
    sed 's/.*"access_token":"\([^"]*\)".*/\1/')
}

stop_engine() {
  kill "$engine_pid"
  wait "$engine_pid" 2>/dev/null || true
  engine_pid=""
}

measure() {
  local lines=$1 start engine_seconds cli_seconds peak
  rm -f "$work"/page_*
  "$build_dir/bench/engine_pages" render "$work" "$pages" "$lines" 2>/dev/null
  echo "=== $pages pages of $lines line(s), 16 to 40 px"
  # The request bodies are made before the clock starts, as Lumora has them ready when it sends.
  for png in "$work"/page_*.png; do
    { printf 'image='; base64 -w0 "$png" | sed 's/+/%2B/g; s/\//%2F/g; s/=/%3D/g'
      printf '&language_type=CHN_ENG&detect_direction=false'; } > "${png%.png}.body"
  done

  echo "== lumora-engine, $jobs requests at a time"
  start_engine
  start=$(date +%s.%N)
  ls "$work"/page_*.body | xargs -P "$jobs" -I{} sh -c \
    'curl -s --max-time 120 --data-binary @"$1" -o "${1%.body}.answer" "$2"' _ {} \
    "$base_url/rest/2.0/ocr/v1/general_basic?access_token=$token"
  engine_seconds=$(seconds_since "$start")
  peak=$(awk '/VmHWM/ {print $2, $3}' "/proc/$engine_pid/status")
  stop_engine
  printf '%.2f pictures/s (%.1f s); peak memory %s\n' "$(ratio "$pages" "$engine_seconds")" \
    "$engine_seconds" "$peak"
  score
  rm -f "$work"/page_*.answer

  echo "== tesseract command, once per picture ($jobs at a time, one thread each; chi_sim, --psm 6)"
  start=$(date +%s.%N)
  ls "$work"/page_*.png | OMP_THREAD_LIMIT=1 xargs -P "$jobs" -I{} sh -c \
    'tesseract "$1" "${1%.png}.cli" -l chi_sim --psm 6 2>/dev/null' _ {}
  cli_seconds=$(seconds_since "$start")
  printf '%.2f pictures/s (%.1f s)\n' "$(ratio "$pages" "$cli_seconds")" "$cli_seconds"
  score
  printf '== engine / tesseract command: %.1f times as many pictures per second\n' \
    "$(ratio "$cli_seconds" "$engine_seconds")"
}

measure 1
measure 4
