#!/usr/bin/env bash
# The long mode of the fuzz targets: runs one target for minutes from its kept
# corpus (fuzz/corpus/NAME), then merges back only the inputs that add
# coverage, so the kept corpus grows slowly and every later run, the short
# ones of ./test included, starts from it.
#
#   fuzz/long.sh [MINUTES] [TARGET]     default: 10 minutes of fuzz_decode_image
#
# A crash stops the run and leaves crash-<hash> in build/fuzz/long/; replay it
# with the target and the file, turn it into a unit test, then fix it.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
target=${2:-fuzz_decode_image}
case "$target" in
  fuzz_decode_image) corpus=image; dir=net; max_len=1048576 ;;
  fuzz_settings_file) corpus=settings; dir=app; max_len=65536 ;;
  fuzz_json_record) corpus=json; dir=net; max_len=65536 ;;
  fuzz_version_rule) corpus=version; dir=net; max_len=4096 ;;
  fuzz_run_file) corpus=runs; dir=runs; max_len=65536 ;;
  *) echo "long.sh: no fuzz target '$target'" >&2; exit 2 ;;
esac
[[ "$minutes" =~ ^[0-9]+$ ]] && [ "$minutes" -ge 1 ] && [ "$minutes" -le 1440 ] ||
  { echo "long.sh: MINUTES must be a whole number from 1 to 1440, not '$minutes'" >&2; exit 2; }

[ -f build/fuzz/build.ninja ] || cmake --preset fuzz >build/fuzz.configure.log 2>&1 ||
  { cat build/fuzz.configure.log >&2; exit 1; }
cmake --build build/fuzz --target "$target"

kept=fuzz/corpus/$corpus
work=build/fuzz/long/$target
mkdir -p "$kept" "$work/found"
echo "[fuzz] $target for $minutes minutes from $kept ($(ls "$kept" | wc -l) inputs)"
(cd "$work" && "$OLDPWD/build/fuzz/fuzz/$dir/$target" found "$OLDPWD/$kept" \
  -max_len="$max_len" -rss_limit_mb=4096 -max_total_time=$((minutes * 60)) -print_final_stats=1)
before=$(ls "$kept" | wc -l)
"build/fuzz/fuzz/$dir/$target" -merge=1 "$kept" "$work/found" -max_len="$max_len" 2>"$work/merge.log" ||
  { cat "$work/merge.log" >&2; exit 1; }
rm -rf "$work/found"
echo "[fuzz] kept corpus $kept: $before -> $(ls "$kept" | wc -l) inputs"
