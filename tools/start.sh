#!/usr/bin/env bash
# Starts the built game: a window when a display is there, else the headless
# demo (the whole road of a first game, ridden by the autopilot) on a fresh
# data folder, never the player's own saved progress.
#
#   --demo-services   also start the local version and house-ad service and
#                     point the game at it (the installed version is older,
#                     so the update notice shows; the menu shows a house ad)
set -uo pipefail
cd "$(dirname "$0")/.."
bin=build/default/horse-ride
service=build/default/tools/service/hr-demo-service

args=()
demo_services=0
for a in "$@"; do
  if [ "$a" = --demo-services ]; then demo_services=1; else args+=("$a"); fi
done

cleanup() { [ -n "${service_pid:-}" ] && kill "$service_pid" 2>/dev/null; }
trap cleanup EXIT

if [ "$demo_services" = 1 ]; then
  out=$(mktemp)
  "$service" --port 0 --version 9.9 >"$out" 2>/dev/null &
  service_pid=$!
  for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
  port=$(head -n 1 "$out" | grep -o '[0-9]\+' | tail -n 1)
  if [ -z "$port" ]; then
    echo "[play] the demo service did not start" >&2
    exit 1
  fi
  settings=$(mktemp --suffix=.toml)
  cat >"$settings" <<TOML
[services]
version_base_url = "http://127.0.0.1:$port/"
house_ads_base_url = "http://127.0.0.1:$port/"
publisher_id = "demo"
TOML
  echo "[play] demo services on 127.0.0.1:$port"
  args+=(--settings "$settings")
fi

demo() {
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/horse-ride-demo.XXXXXX")
  echo "[play] no window: the headless demo, a first game ridden by the autopilot"
  echo "[play] (saved progress in $dir; the full log is $dir/horse-ride.log)"
  # The account: what the demo script says, errors, and the autopilot's main events.
  local rc=0
  "$bin" --headless --data-dir "$dir" --autoplay crash --scenario assets/demo/road.scn \
    "${args[@]}" >"$dir/account.txt" 2>&1 || rc=$?
  grep -E '^[^[]|^\[error\]|Autopilot: (race started|crashed|respawned|game over|finish)' \
    "$dir/account.txt"
  [ "$rc" -eq 0 ] || echo "[play] the demo stopped with status $rc (see $dir/account.txt)" >&2
  return "$rc"
}

for a in "${args[@]}"; do
  if [ "$a" = --headless ]; then "$bin" "${args[@]}"; exit $?; fi
done
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "[play] starting the game in a window"
  "$bin" "${args[@]}"
  rc=$?
  # 3: the window could not be opened (the reason is printed above).
  [ "$rc" -ne 3 ] && exit "$rc"
fi
demo
