#!/usr/bin/env bash
# Usage: tools/compare_frames.sh PROGRAM [OTHER_PROGRAM] [PAIRS]
# The level's frame times in a window at 1280x720 under Xvfb, on the
# software rasteriser with two threads, the autopilot riding and the frame
# limiter off, 15 s a run, each run on a fresh data folder past the consent
# and the tutorial. With two programs the runs alternate, A B A B …: the
# machine's speed drifts from minute to minute, so only runs side by side
# compare. Prints each run's frame report and then the median of the runs'
# medians, 99th percentiles and first frames, per program.
set -euo pipefail
programs=("$1")
pairs=3
if [ $# -ge 2 ]; then
  if [[ $2 =~ ^[0-9]+$ ]]; then
    pairs=$2
  else
    programs+=("$2")
    pairs=${3:-3}
  fi
fi
for program in "${programs[@]}"; do
  [ -x "$program" ] || { echo "not a program: $program" >&2; exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '[display]\nframe_rate = 0\nidle_frame_rate = 0\n' >"$scratch/nolimit.toml"

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

for ((run = 1; run <= pairs; ++run)); do
  for i in "${!programs[@]}"; do
    data="$scratch/data"
    rm -rf "$data"
    mkdir -p "$data"
    echo '{"int":{"isPrivacyAccepted":1,"OldUser":1,"NotFirstTime":1,"level_number":1}}' >"$data/prefs.json"
    load=$(cut -d' ' -f1 /proc/loadavg)
    report=$(LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" "${programs[$i]}" \
      --data-dir "$data" --scene 2 --autoplay --frame-report --seconds 15 \
      --settings "$scratch/nolimit.toml" 2>&1 | grep '^frame report' || true)
    echo "${programs[$i]} (load $load): ${report:-no frame report}"
    # A program that cannot find its course files (built in a folder since
    # removed, run from elsewhere) builds the level without its course: such
    # a run measures something else.
    if grep -q '^\[error\]' "$data/horse-ride.log" 2>/dev/null; then
      echo "  its log has errors, so its figures do not count:"
      grep '^\[error\]' "$data/horse-ride.log" | head -3 | sed 's/^/  /'
      continue
    fi
    sed -nE 's/.*median ([0-9.]+) ms.*99th ([0-9.]+) ms.*first frame ([0-9]+) ms.*/\1 \2 \3/p' \
      <<<"$report" >>"$scratch/figures.$i"
  done
done
echo
for i in "${!programs[@]}"; do
  figures="$scratch/figures.$i"
  [ -s "$figures" ] || { echo "${programs[$i]}: no runs measured"; continue; }
  echo "${programs[$i]}: median $(cut -d' ' -f1 "$figures" | median) ms," \
    "99th $(cut -d' ' -f2 "$figures" | median) ms," \
    "first frame $(cut -d' ' -f3 "$figures" | median) ms ($(wc -l <"$figures") runs)"
done
