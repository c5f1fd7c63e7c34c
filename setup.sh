#!/usr/bin/env bash
# Installs what is missing (Debian 12 packages), then configures and builds incrementally.
# Used by ./play.sh, ./test.sh and ./bench.sh; safe to run again.
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build pkg-config lld
  libbox2d-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsqlite3-dev
  nlohmann-json3-dev libcli11-dev libfmt-dev googletest libgtest-dev libbenchmark-dev
  fonts-dejavu-core libcairo2-dev zlib1g-dev python3
  desktop-file-utils appstream libnotify-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

build=${TF_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TF_CMAKE_ARGS:-}
fi
cmake --build "$build" --parallel "$(nproc)" "$@"
