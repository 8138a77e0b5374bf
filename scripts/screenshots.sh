#!/usr/bin/env bash
# Starts each build under a virtual X server and saves a picture of its window in docs/.
# Needs xvfb, x11-apps (xwd) and imagemagick; run after a build (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build/release}"
work=$(mktemp -d)
trap 'rm -rf "$work"; kill "${xvfb_pid:-}" 2>/dev/null || true' EXIT

Xvfb :77 -screen 0 1280x1000x24 >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
for program in lumora-wide lumora; do
  # A copy in a folder of its own, so the picture shows the first start without settings.
  cp "$build_dir/src/app/$program" "$work/"
  DISPLAY=:77 "$work/$program" >/dev/null 2>&1 &
  pid=$!
  sleep 2
  case "$program" in
    lumora-wide) size=1137x693 ;;
    lumora) size=958x901 ;;
  esac
  DISPLAY=:77 xwd -root -silent | convert xwd:- -crop "${size}+50+50" "docs/$program.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
echo "Saved docs/lumora-wide.png and docs/lumora.png"
