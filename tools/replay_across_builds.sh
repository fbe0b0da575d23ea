#!/usr/bin/env bash
# Usage: tools/replay_across_builds.sh RECORDING_PROGRAM REPLAYING_PROGRAM
# Records a few headless runs with one build of horse-ride and rides each
# recording again with another (./test: the default build records, the
# address and undefined-behaviour sanitizer build replays). A replay exits 0
# only when the run ends exactly as recorded (coins, score, distance and the
# horse's final pose), and the sanitizers stop it on the first fault they see.
set -euo pipefail
recorder=$1
replayer=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name|options|scenario (\n between steps)
cases=(
  "autopilot to the finish|--autoplay|pref int NotFirstTime 1\npref int level_number 1\nwait 60\nexpect active LevelCompletePanel"
  "into the hurdles|--autoplay crash|pref int NotFirstTime 1\npref int level_number 2\nwait 40\nexpect active GameOverPanel"
  "continue by video|--autoplay crash|pref int NotFirstTime 1\npref int level_number 1\nwait 40\nexpect active GameOverPanel\nads video result Finished\npress Level_Manager.continue_button\nwait 12"
  "pause panel in the middle|--autoplay|pref int level_number 3\nwait 12\npress Level_Manager.onclick_pause\nwait 2\npress Level_Manager.onclick_pause\nwait 10"
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name options script <<<"$entry"
  data="$scratch/data"
  rm -rf "$data"
  printf '%b\n' "$script" >"$scratch/run.scn"
  # shellcheck disable=SC2086 # the options are words
  if ! "$recorder" --headless --scene 2 --data-dir "$data" --scenario "$scratch/run.scn" $options \
    >"$scratch/record.out" 2>&1; then
    echo "[replay] $name: the recording run failed" >&2
    tail -5 "$scratch/record.out" >&2
    failed=1
    continue
  fi
  file=$(find "$data/runs" -name 'run-*.hrrun' | head -1)
  if [ -z "$file" ]; then
    echo "[replay] $name: no recording was written" >&2
    failed=1
    continue
  fi
  if "$replayer" --headless --replay "$file" >"$scratch/replay.out" 2>&1; then
    echo "[replay] $name: $(grep -m1 "^coins " "$scratch/replay.out")"
  else
    echo "[replay] $name: the replay did not end as recorded" >&2
    tail -20 "$scratch/replay.out" >&2
    failed=1
  fi
done
exit "$failed"
