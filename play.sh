#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: start the game from a desktop session, or run it headless: build/tetherfight --headless --scene NAME --frames N --screenshot 60:shot.png" >&2
  exit 1
fi
exec "${TF_BUILD_DIR:-build}/tetherfight" "$@"
