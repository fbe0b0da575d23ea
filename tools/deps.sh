#!/usr/bin/env bash
# Installs the Debian packages the game needs, skipping the ones already there.
# Sourced by ./play and ./test; as root it runs apt-get itself, otherwise it
# prints the one line to run and stops.
set -euo pipefail

HR_PACKAGES=(
  cmake ninja-build pkg-config g++ clang libclang-rt-14-dev clang-format
  libsdl2-dev libx11-dev libepoxy-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libbullet-dev libopenal-dev libasound2-dev libcurl4-openssl-dev
  nlohmann-json3-dev libstb-dev libglm-dev libcli11-dev libtomlplusplus-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  ccache fonts-dejavu-core xvfb xauth
)

hr_missing_packages() {
  local p
  for p in "${HR_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$p"
  done
}

hr_install_deps() {
  local missing
  mapfile -t missing < <(hr_missing_packages)
  if [ "${#missing[@]}" -eq 0 ]; then
    echo "[deps] all ${#HR_PACKAGES[@]} packages present"
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "[deps] missing packages: ${missing[*]}" >&2
    echo "[deps] run this once, then try again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  echo "[deps] installing ${#missing[@]} packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q -o Dpkg::Progress-Fancy=0
  apt-get install -y -q --no-install-recommends -o Dpkg::Progress-Fancy=0 "${missing[@]}"
}

# The web stage's tools: emscripten and chromium from Debian; node and npm
# from Debian unless the machine has them already (another node, with its
# own npm, would conflict with Debian's npm package).
hr_install_web_deps() {
  local want=(emscripten chromium) missing=() p
  command -v node >/dev/null || want+=(nodejs)
  command -v npm >/dev/null || want+=(npm)
  for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "[deps] the web stage needs: ${missing[*]}" >&2
    echo "  sudo apt-get install -y ${missing[*]}   (or HR_SKIP_WEB=1 to leave it out)" >&2
    return 1
  fi
  echo "[deps] installing for the web stage: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q -o Dpkg::Progress-Fancy=0
  apt-get install -y -q --no-install-recommends -o Dpkg::Progress-Fancy=0 "${missing[@]}"
}
