#!/usr/bin/env bash
# Starts the built game: a window when a display is there, else the headless
# demo on a fresh data folder (never the player's own saved progress).
set -uo pipefail
cd "$(dirname "$0")/.."
bin=build/default/horse-ride

demo() {
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/horse-ride-demo.XXXXXX")
  echo "[play] no window: running the headless demo (saved progress in $dir)"
  "$bin" --headless --data-dir "$dir" --autoplay --seconds "${HR_DEMO_SECONDS:-60}" "$@"
}

for a in "$@"; do
  [ "$a" = --headless ] && exec "$bin" "$@"
done
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "[play] starting the game in a window"
  "$bin" "$@"
  rc=$?
  # 3 means the window could not be opened (the reason is printed above).
  [ "$rc" -ne 3 ] && exit "$rc"
fi
demo "$@"
