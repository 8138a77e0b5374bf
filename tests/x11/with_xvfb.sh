#!/usr/bin/env bash
# Runs a command under an X server of its own: Xvfb on a display number it picks itself, started
# for this command alone and stopped after it. Xvfb writes the number once it accepts clients,
# so the command never starts before the server answers.
# Usage: with_xvfb.sh [--screen WxHxD] command [args...]
set -euo pipefail

screen=1280x800x24
if [ "${1:-}" = --screen ]; then
  screen=$2
  shift 2
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

display=
if ! read -r -t 30 display <"$work/display" || [ -z "$display" ]; then
  echo "with_xvfb: Xvfb did not start within 30 s" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$display"
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
