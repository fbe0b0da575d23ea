#!/usr/bin/env bash
# Builds the web version: Bullet from Debian's source once (build/web-deps),
# then the web preset (build/web): the page in build/web/site and the node
# program build/web/horse-ride-node.js. Prints the download size.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/build.sh
# emscripten's JS tools find Debian's acorn here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
HR_JOBS=${HR_JOBS:-$(hr_jobs)} tools/web/deps.sh build/web-deps
if [ ! -f build/web/build.ninja ]; then
  mkdir -p build
  echo "[web] configuring 'web' in build/web"
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake --preset web "${launcher[@]}" >build/web.configure.log 2>&1 ||
    { cat build/web.configure.log >&2; exit 1; }
fi
echo "[web] building 'web' (jobs: ${HR_JOBS:-$(hr_jobs)})"
cmake --build build/web --parallel "${HR_JOBS:-$(hr_jobs)}"
site=build/web/site
bytes=$(( $(stat -c %s "$site/horse-ride.wasm") + $(stat -c %s "$site/horse-ride.data") + $(stat -c %s "$site/horse-ride.js") ))
echo "[web] download: $(( bytes / 1024 )) KiB (wasm $(( $(stat -c %s "$site/horse-ride.wasm") / 1024 )) KiB, data $(( $(stat -c %s "$site/horse-ride.data") / 1024 )) KiB, js $(( $(stat -c %s "$site/horse-ride.js") / 1024 )) KiB; before compression)"
if [ "$bytes" -gt $(( 6 * 1024 * 1024 )) ]; then
  echo "[web] the download is over 6 MB" >&2
  exit 1
fi
