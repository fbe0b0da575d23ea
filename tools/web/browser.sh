#!/usr/bin/env bash
# Plays the built page (build/web/site) in headless Chromium as a phone would
# (tests/web/browser.mjs). puppeteer-core comes from the committed lock file,
# installed into build/web/npm once per lock file: inside tests/ CMake would
# find a dependency's CMakeLists.txt. The run is cut off after five minutes
# so that it can never hold up CI.
set -euo pipefail
cd "$(dirname "$0")/../.."
npm_dir=build/web/npm
out=build/web/browser
lock=tests/web/package-lock.json
if ! cmp -s "$lock" "$npm_dir/.installed-lock.json"; then
  echo "[web] installing puppeteer-core from $lock into $npm_dir"
  rm -rf "$npm_dir"
  mkdir -p "$npm_dir"
  cp tests/web/package.json "$lock" "$npm_dir/"
  (cd "$npm_dir" && npm ci --no-audit --no-fund) >build/web/npm.log 2>&1 ||
    { cat build/web/npm.log >&2; echo "[web] npm ci failed (log: build/web/npm.log)" >&2; exit 1; }
  cp "$lock" "$npm_dir/.installed-lock.json"
fi
rm -rf "$out"
echo "[web] the browser tests (headless Chromium, a phone's touch screen)"
rc=0
timeout --kill-after=15 300 node tests/web/browser.mjs build/web/site "$out" "$npm_dir" || rc=$?
if [ "$rc" -ne 0 ]; then
  [ "$rc" -eq 124 ] && echo "[web] the browser tests took longer than 300 s and were stopped" >&2
  echo "[web] the browser tests failed: the checks marked FAIL above; screenshots in $out/" >&2
  exit 1
fi
