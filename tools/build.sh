#!/usr/bin/env bash
# Configure and build one preset; shared by ./play and ./test. A second run only
# rebuilds what changed (ninja), and ninja's [n/N] lines show the progress.
set -euo pipefail

hr_build() {
  local preset=$1; shift
  local dir="build/$preset"
  if [ ! -f "$dir/build.ninja" ]; then
    mkdir -p build
    echo "[build] configuring '$preset' in $dir"
    cmake --preset "$preset" "$@" >"$dir.configure.log" 2>&1 ||
      { mkdir -p build; cat "$dir.configure.log" >&2; echo "[build] configure failed" >&2; return 1; }
  elif [ "$#" -gt 0 ]; then
    cmake "$dir" "$@" >/dev/null
  fi
  # HR_TARGETS narrows the build (./play needs only the program and its demo service).
  local targets=()
  [ -n "${HR_TARGETS:-}" ] && read -r -a targets <<<"--target $HR_TARGETS"
  echo "[build] building '$preset'${HR_TARGETS:+ ($HR_TARGETS)} (jobs: $(hr_jobs))"
  cmake --build "$dir" --parallel "$(hr_jobs)" "${targets[@]}"
}

# Compiling the game takes about 1 GiB a job; stay inside the machine's memory.
hr_jobs() {
  local cores mem_jobs
  cores=$(nproc)
  mem_jobs=$(( $(awk '/MemAvailable/ {print $2}' /proc/meminfo) / 1100000 ))
  [ "$mem_jobs" -lt 1 ] && mem_jobs=1
  [ "$mem_jobs" -lt "$cores" ] && cores=$mem_jobs
  echo "$cores"
}
